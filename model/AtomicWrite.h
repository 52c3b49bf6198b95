#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Replaces a file by bytes whole or not at all: written to a temporary file beside it, synced, then renamed
// over it. Unbuffered and checked at every step, since a buffered write that fails on a full disk can still
// commit, leaving an empty file in place of the old one. Creates the missing folders. Throws FileError.
void writeAtomically(const QString &path, const QByteArray &bytes);

// A write killed between its temporary file and the rename leaves the temporary file: the target's name, a
// dot and six letters or digits. Removes those beside the named targets in folder ("?" stands for any one
// character of a name). Only while no write of ours can be under way: at start, with the data folder locked.
void removeUnfinishedWrites(const QString &folder, const QStringList &targets);
