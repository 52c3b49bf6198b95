/*
 * Sets up special file system objects by running mount and umount and by calling POSIX functions.
 * ReadOnlyFolder mounts in its constructor, remounts in makeReadOnly and detaches in its
 * destructor, so its files must be written between the first two. Failures to mount or create come
 * back as false.
 */
#include "FileSystemFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

ReadOnlyFolder::ReadOnlyFolder(const QString &dir) : m_dir(dir)
{
    QDir().mkpath(dir);
    m_mounted =
        QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                    QStringLiteral("size=16m"), QStringLiteral("tmpfs"), dir}) == 0;
}

// The lazy unmount (-l) detaches the folder even while a file in it is still open.
ReadOnlyFolder::~ReadOnlyFolder()
{
    if (m_mounted)
        QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_dir});
}

bool ReadOnlyFolder::makeReadOnly()
{
    return m_mounted &&
           QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro"), m_dir}) == 0;
}

bool makeFifo(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

bool linkToEndlessDevice(const QString &path, const QString &spareFolder)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString device = QStringLiteral("/dev/zero");
    if (::geteuid() == 0) {
        QDir().mkpath(spareFolder);
        device = spareFolder + QStringLiteral("/zero");
        // 1 and 5 are the Linux device numbers of /dev/zero. mknod fails when the node already
        // exists, so a second call as root needs another spareFolder.
        if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 5)) != 0)
            return false;
    }
    return QFile::link(device, path);
}
