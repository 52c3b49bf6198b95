#pragma once

#include <QString>

class DataFolderLock;

// The data folder's lock at start, with what the user is told or asked on the way.
namespace StartLock {

enum class Outcome {
    Locked,   // this run may write
    ReadOnly, // no lock can be had here: the run reads, and writes nothing
    End,      // another run works on the folder: this start ends
};

// Takes the lock. A lock of another machine is taken over only when the user says that the program there
// no longer runs (the default answer is "Nein", meaning it is taken over); a lock held on this machine ends
// the start; a folder without a lock opens read-only, and the user is told. For ReadOnly, reason says why,
// for the messages of later saves.
Outcome lockDataFolder(DataFolderLock &lock, const QString &dataFolder, QString &reason);

} // namespace StartLock
