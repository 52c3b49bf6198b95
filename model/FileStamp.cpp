#include "FileStamp.h"

#include <QFile>

#include <sys/stat.h>

FileStamp FileStamp::of(const QString &path)
{
    struct stat info
    {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    FileStamp stamp;
    stamp.exists = true;
    stamp.device = static_cast<quint64>(info.st_dev);
    stamp.inode = static_cast<quint64>(info.st_ino);
    stamp.size = static_cast<qint64>(info.st_size);
    stamp.modifiedSeconds = static_cast<qint64>(info.st_mtim.tv_sec);
    stamp.modifiedNanoseconds = static_cast<qint64>(info.st_mtim.tv_nsec);
    stamp.changedSeconds = static_cast<qint64>(info.st_ctim.tv_sec);
    stamp.changedNanoseconds = static_cast<qint64>(info.st_ctim.tv_nsec);
    return stamp;
}
