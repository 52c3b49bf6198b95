#include "WorkSheetBackground.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>

#include "FileError.h"

namespace WorkSheetBackground {

namespace {

const QString FileName = QStringLiteral("background.png");
QStringList foldersOverride;

} // namespace

void setFoldersOverride(const QStringList &folders)
{
    foldersOverride = folders;
}

QStringList candidates()
{
    QStringList folders = foldersOverride;
    if (folders.isEmpty()) {
        const QString programFolder = QCoreApplication::applicationDirPath();
        // Beside the program, then the share folder of the prefix it was installed to (found from the program's
        // own place, so a moved installation works too), then the configured one.
        folders << programFolder << QDir::cleanPath(programFolder + QStringLiteral("/../share/dorvelin"))
                << QStringLiteral(DORVELIN_DATA_DIR);
        folders.removeDuplicates();
    }
    QStringList paths;
    for (const QString &folder : folders)
        paths << folder + QLatin1Char('/') + FileName;
    return paths;
}

QImage load()
{
    const QStringList paths = candidates();
    for (const QString &path : paths) {
        if (!QFileInfo::exists(path))
            continue;
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        const QImage image = reader.read();
        if (image.isNull())
            throw FileError(QStringLiteral("Das Hintergrundbild der Arbeitsblätter „%1“ kann nicht gelesen werden.")
                                .arg(QDir::toNativeSeparators(path)));
        return image;
    }
    throw FileError(QStringLiteral("Das Hintergrundbild der Arbeitsblätter wurde nicht gefunden: „%1“.")
                        .arg(QDir::toNativeSeparators(paths.value(0))));
}

} // namespace WorkSheetBackground
