#include "DataFolderLock.h"

#include <algorithm>
#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int MaxAttempts = 5;

class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

DataFolderLock::Identity DataFolderLock::identityOf(const struct stat &info)
{
    return {static_cast<quint64>(info.st_ino), qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
            static_cast<qint64>(info.st_size)};
}

DataFolderLock::DataFolderLock(const QString &dataFolder)
    : m_folder(dataFolder), m_path(dataFolder + QStringLiteral("/.dorvelin.lock")), m_lock(m_path)
{
    // Stale only when its process is gone, never by age: a run may last for weeks.
    m_lock.setStaleLockTime(0);
}

DataFolderLock::Result DataFolderLock::acquire()
{
    if (!QDir().mkpath(m_folder)) {
        m_problem = QStringLiteral("der Ordner kann nicht angelegt werden");
        return Result::Unavailable;
    }
    for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
        // QLockFile would open a FIFO in the lock's place to read it, and wait for ever.
        if (!isRegularOrMissing() && !removeStale())
            return Result::Unavailable;
        if (m_lock.tryLock(0))
            return Result::Acquired;
        switch (m_lock.error()) {
        case QLockFile::LockFailedError:
            break;
        case QLockFile::PermissionError:
            m_problem = QStringLiteral("der Ordner ist schreibgeschützt, oder es fehlt das Recht, darin zu schreiben");
            return Result::Unavailable;
        default:
            m_problem = QStringLiteral("die Sperrdatei „%1“ kann nicht angelegt werden, etwa weil der Datenträger voll "
                                       "ist")
                            .arg(m_path);
            return Result::Unavailable;
        }
        // Held: QLockFile has already taken over the lock of a process of this machine that is gone.
        switch (inspectHolder()) {
        case Holder::Running:
            return Result::HeldByOther;
        case Holder::OtherHost:
            return Result::HeldOnOtherHost;
        case Holder::Stale:
            if (!removeStale())
                return Result::Unavailable;
            break;
        }
    }
    return Result::HeldByOther;
}

DataFolderLock::Result DataFolderLock::takeOver()
{
    // only the lock the user was asked about: removeStale leaves a newer one alone
    if (!removeStale())
        return Result::Unavailable;
    return acquire();
}

bool DataFolderLock::isRegularOrMissing()
{
    struct stat info
    {};
    if (::lstat(QFile::encodeName(m_path).constData(), &info) != 0 || S_ISREG(info.st_mode))
        return true;
    m_stale = identityOf(info);
    m_staleIsFolder = S_ISDIR(info.st_mode);
    return false;
}

DataFolderLock::Holder DataFolderLock::inspectHolder()
{
    const QByteArray native = QFile::encodeName(m_path);
    struct stat info
    {};
    if (::lstat(native.constData(), &info) != 0) {
        m_stale = {}; // gone meanwhile: nothing to remove, try again
        return Holder::Stale;
    }
    m_stale = identityOf(info);
    m_staleIsFolder = S_ISDIR(info.st_mode);
    if (!S_ISREG(info.st_mode))
        return Holder::Stale; // a folder, a link, a FIFO: never a lock of ours
    const Descriptor file(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (file.get() < 0)
        return Holder::Stale; // unreadable
    QByteArray content(4096, '\0');
    const ssize_t got = ::read(file.get(), content.data(), static_cast<std::size_t>(content.size()));
    content.resize(std::max<ssize_t>(got, 0));
    // A live lock's program holds it locked from the moment it made it, also while it is still empty.
    const bool held = ::flock(file.get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;

    const QList<QByteArray> lines = content.split('\n');
    bool numeric = false;
    const qint64 pid = lines.value(0).trimmed().toLongLong(&numeric);
    if (lines.size() < 3 || !numeric || pid <= 0)
        return held ? Holder::Running : Holder::Stale; // empty or not a lock of ours: a power cut's remains
    m_holderPid = pid;
    m_holderHost = QString::fromUtf8(lines.value(2).trimmed());
    m_takenAt = QDateTime::fromSecsSinceEpoch(info.st_mtime);
    if (m_holderHost.isEmpty() || m_holderHost == QSysInfo::machineHostName())
        return Holder::Running; // QLockFile would have taken it over if its process were gone
    return Holder::OtherHost;
}

bool DataFolderLock::removeStale()
{
    if (m_stale.inode == 0)
        return true;
    const QByteArray native = QFile::encodeName(m_path);
    struct stat info
    {};
    // another start may have put its own lock in place of the stale one meanwhile
    if (::lstat(native.constData(), &info) != 0 || !(identityOf(info) == m_stale))
        return true;
    if ((m_staleIsFolder ? ::rmdir(native.constData()) : ::unlink(native.constData())) == 0 || errno == ENOENT)
        return true;
    m_problem = m_staleIsFolder
                    ? QStringLiteral("an der Stelle der Sperrdatei „%1“ steht ein Ordner, der nicht leer ist; bitte "
                                     "benennen Sie ihn um")
                          .arg(m_path)
                    : QStringLiteral("die veraltete Sperrdatei „%1“ lässt sich nicht entfernen: %2")
                          .arg(m_path, qt_error_string(errno));
    return false;
}
