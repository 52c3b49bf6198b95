#pragma once

#include <functional>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The program reads and replaces only regular files, or links to one: reading a FIFO waits for ever, a
// device such as /dev/zero never ends, and a folder is no file. Reads stop at a size limit, so a file far
// beyond anything the program writes is told instead of filling the memory.
namespace RegularFile {

constexpr qint64 OrderFileLimit = qint64(256) << 20;
constexpr qint64 SettingsFileLimit = qint64(8) << 20;

// The file's bytes; a missing file has none. Throws FileError, naming the file and the reason, for anything
// that is not a regular file, a file larger than limit, or a failed read.
QByteArray read(const QString &path, qint64 limit);

// The same checks and errors, then the file's bytes handed to take in pieces of a megabyte, so that a large file
// is never held whole. False for a missing file.
bool readInPieces(const QString &path, qint64 limit, const std::function<void(QByteArrayView piece)> &take);

// Throws FileError when path names something that is not a regular file; nothing is to be written in its
// place. A missing path is fine.
void checkReplaceable(const QString &path);

} // namespace RegularFile
