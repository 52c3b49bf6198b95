#pragma once

#include <QLockFile>
#include <QString>

// One running program per data folder: two would each save at close, and the last would silently
// overwrite the other's orders. Held for the whole run; a lock left by a crashed run is taken over.
class DataFolderLock
{
public:
    enum class Result { Acquired, HeldByOther, Unavailable };

    explicit DataFolderLock(const QString &dataFolder);

    // Unavailable: the lock file cannot be made (a read-only folder); the program runs all the same, as
    // it could not save there either.
    Result acquire();
    const QString &lockFile() const { return m_path; }

private:
    QString m_folder;
    QString m_path;
    QLockFile m_lock;
};
