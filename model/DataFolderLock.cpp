#include "DataFolderLock.h"

#include <QDir>

DataFolderLock::DataFolderLock(const QString &dataFolder)
    : m_folder(dataFolder), m_path(dataFolder + QStringLiteral("/.dorvelin.lock")), m_lock(m_path)
{
    // Stale only when its process is gone, never by age: a run may last for weeks.
    m_lock.setStaleLockTime(0);
}

DataFolderLock::Result DataFolderLock::acquire()
{
    QDir().mkpath(m_folder);
    if (m_lock.tryLock(0))
        return Result::Acquired;
    return m_lock.error() == QLockFile::LockFailedError ? Result::HeldByOther : Result::Unavailable;
}
