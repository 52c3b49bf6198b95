#pragma once

#include <QString>

// What the file system tells of a file without reading it: which file it is, its size and the times of its
// last write and last change of any kind. A write by any program moves the change time, which no program can
// set back, so a file with the same stamp as before has not been written since.
struct FileStamp
{
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedSeconds = 0;
    qint64 modifiedNanoseconds = 0;
    qint64 changedSeconds = 0;
    qint64 changedNanoseconds = 0;

    // The stamp of the file at path now; one that does not exist (or cannot be looked at) has exists false.
    static FileStamp of(const QString &path);
    bool operator==(const FileStamp &other) const = default;
};
