/*
 * Stores, reads and deletes passwords through asynchronous QtKeychain jobs and keeps a copy in a
 * table that lasts as long as the program. Each request starts one job, and its finished signal is
 * turned into the keeper's own signal. The table has no lock, so keepers have to be used from one
 * thread.
 */
#include "PasswordKeeper.h"

#include <QHash>

#include <qt6keychain/keychain.h>

namespace {

// The session's passwords, shared by every keeper of the program.
QHash<QString, QString> &sessionPasswords()
{
    static QHash<QString, QString> passwords;
    return passwords;
}

template <typename Job> Job *makeJob(PasswordKeeper *keeper, const QString &account)
{
    // The keeper is the job's parent, so a job still running goes with it.
    auto *job = new Job(PasswordKeeper::service(), keeper); // deletes itself once finished
    job->setAutoDelete(true);
    // Never QtKeychain's plain-text file in place of a keyring.
    job->setInsecureFallback(false);
    job->setKey(account);
    return job;
}

} // namespace

PasswordKeeper::PasswordKeeper(QObject *parent) : QObject(parent) {}

QString PasswordKeeper::service()
{
    // Part of the key of each stored password; with another name the existing ones would no longer
    // be found.
    return QStringLiteral("Dorvelin Kalender");
}

QString PasswordKeeper::account(const QUrl &server, const QString &userName)
{
    QString host = server.host();
    if (server.port() > 0)
        host += QLatin1Char(':') + QString::number(server.port());
    return userName + QLatin1Char('@') + host;
}

void PasswordKeeper::read(const QString &account)
{
    auto *job = makeJob<QKeychain::ReadPasswordJob>(this, account);
    connect(job, &QKeychain::Job::finished, this, [this, account](QKeychain::Job *finished) {
        const auto *reading = static_cast<QKeychain::ReadPasswordJob *>(finished);
        if (reading->error() == QKeychain::NoError) {
            const QString password = reading->textData();
            sessionPasswords().insert(account, password);
            Q_EMIT passwordRead(account, password, true);
            return;
        }
        // Any error ends here, a missing entry as well as a missing keyring, and the session's
        // copy is the answer if there is one.
        const auto kept = sessionPasswords().constFind(account);
        if (kept != sessionPasswords().cend())
            Q_EMIT passwordRead(account, kept.value(), true);
        else
            Q_EMIT passwordRead(account, QString(), false);
    });
    job->start();
}

void PasswordKeeper::write(const QString &account, const QString &password)
{
    // Stored before the job starts, so the password can be used even if the keyring refuses it.
    sessionPasswords().insert(account, password);
    auto *job = makeJob<QKeychain::WritePasswordJob>(this, account);
    job->setTextData(password);
    connect(job, &QKeychain::Job::finished, this, [this, account](QKeychain::Job *finished) {
        Q_EMIT passwordWritten(account, finished->error() == QKeychain::NoError);
    });
    job->start();
}

void PasswordKeeper::forget(const QString &account)
{
    sessionPasswords().remove(account);
    auto *job = makeJob<QKeychain::DeletePasswordJob>(this, account);
    // The job's result is not looked at: forgotten tells that the attempt is over, also when there
    // was no entry.
    connect(job, &QKeychain::Job::finished, this, [this, account](QKeychain::Job *) { Q_EMIT forgotten(account); });
    job->start();
}
