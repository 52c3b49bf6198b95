#pragma once

#include <functional>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// Replaces a file by bytes whole or not at all, so that a crash or a power cut leaves the old file or the
// new one: the bytes go into an unnamed file beside it, which is flushed to the disk (fsync), given a
// temporary name for an instant and renamed over the file; then the folder is flushed, so the rename lasts
// too. Where the file system has no unnamed files (FAT), the file has its temporary name from the start.
// A link is followed, and the file it names is replaced. Creates the missing folders. Throws FileError,
// also when the path names something that is not a regular file (a folder, a FIFO, a device): nothing is
// written in its place.
void writeAtomically(const QString &path, const QByteArray &bytes);
// The same with the bytes in pieces: produce calls write for each piece, in order, so that a large file need not
// be held whole. What produce throws leaves the old file as it was and goes on to the caller.
void writeAtomically(const QString &path,
                     const std::function<void(const std::function<void(QByteArrayView piece)> &write)> &produce);

// The temporary name of a write to the file named file: hidden, with a mark no user's copy carries, such
// as ".ORDERS.INI.dorvelin-save-" and six letters or digits.
QString temporaryNamePattern(const QString &file);

// The name of the file whose write left the temporary file of that name, or nothing where the name is none
// of ours.
QString fileOfTemporaryName(const QString &name);
