#pragma once

#include <QDateTime>
#include <QLockFile>
#include <QString>

struct stat;

// One running program per data folder: two would each save at close, and the last would silently
// overwrite the other's orders. Held for the whole run.
class DataFolderLock
{
public:
    enum class Result {
        Acquired,
        HeldByOther,     // a program on this machine holds it
        HeldOnOtherHost, // the lock names another machine (a removable drive last used there): ask the user
        Unavailable,     // no lock can be made here (a read-only folder); see problem()
    };

    explicit DataFolderLock(const QString &dataFolder);

    // Takes the lock. A stale lock is taken over: one that is empty, unreadable or not a regular file (as
    // a power cut or a hand leave it), or one of this machine whose program is gone.
    Result acquire();
    // Takes over the lock of another machine, once the user has said that the program there no longer runs.
    Result takeOver();

    const QString &lockFile() const { return m_path; }
    // After HeldByOther or HeldOnOtherHost: the holder's machine and process, and when it took the lock.
    const QString &holderHost() const { return m_holderHost; }
    qint64 holderPid() const { return m_holderPid; }
    const QDateTime &takenAt() const { return m_takenAt; }
    // After Unavailable: why, in German, for the user.
    const QString &problem() const { return m_problem; }

private:
    enum class Holder { Running, OtherHost, Stale };
    Holder inspectHolder();
    // False, and the thing noted for removeStale, when something else than a regular file has the lock's name.
    bool isRegularOrMissing();
    bool removeStale();

    QString m_folder;
    QString m_path;
    QLockFile m_lock;
    QString m_holderHost;
    qint64 m_holderPid = 0;
    QDateTime m_takenAt;
    QString m_problem;
    // the stale lock found by inspectHolder, so that removeStale takes only that one and not a new lock
    // another start has made meanwhile (which may even have the same inode)
    struct Identity
    {
        quint64 inode = 0; // 0: nothing to remove
        qint64 modifiedNs = 0;
        qint64 size = 0;
        bool operator==(const Identity &) const = default;
    };
    static Identity identityOf(const struct stat &info);
    Identity m_stale;
    bool m_staleIsFolder = false;
};
