#pragma once

#include <QByteArray>
#include <QString>

// Replaces a file by bytes whole or not at all: written to a temporary file beside it, synced, then renamed
// over it. Unbuffered and checked at every step, since a buffered write that fails on a full disk can still
// commit, leaving an empty file in place of the old one. Creates the missing folders. Throws FileError.
void writeAtomically(const QString &path, const QByteArray &bytes);
