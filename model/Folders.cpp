#include "Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

Folders currentFolders;

QString readFirstLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readLine()).trimmed();
}

} // namespace

bool SysfsRemovableProbe::isOnRemovableMedium(const QString &filePath) const
{
    struct stat info
    {};
    if (::stat(QFile::encodeName(filePath).constData(), &info) != 0)
        return false;
    const unsigned maj = major(info.st_dev);
    const unsigned min = minor(info.st_dev);
    // /sys/dev/block/MAJ:MIN points at the partition or the whole disk.
    QString device = QFileInfo(QStringLiteral("/sys/dev/block/%1:%2").arg(maj).arg(min)).canonicalFilePath();
    if (device.isEmpty())
        return false; // not a block device: tmpfs, overlay, network file systems
    if (QFile::exists(device + QStringLiteral("/partition")))
        device = QFileInfo(device).path();
    return readFirstLine(device + QStringLiteral("/removable")) == QLatin1String("1");
}

Folders Folders::compute(const QString &executablePath, const RemovableProbe &probe)
{
    const QFileInfo exe(executablePath);
    Folders f;
    if (probe.isOnRemovableMedium(executablePath)) {
        f.dataFolder = exe.absolutePath() + QStringLiteral("/Karvex64/");
        f.settingsFolder = exe.absolutePath() + QStringLiteral("/Karvex64/SysData/");
    } else {
        const QString appData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                QLatin1Char('/') + exe.completeBaseName();
        f.dataFolder = appData;
        f.settingsFolder = appData + QStringLiteral("/SysData/");
    }
    return f;
}

const Folders &Folders::current()
{
    return currentFolders;
}

void Folders::setCurrent(const Folders &folders)
{
    currentFolders = folders;
}
