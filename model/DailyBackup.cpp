#include "DailyBackup.h"

#include <QDir>
#include <QFile>

#include "AtomicWrite.h"
#include "FileError.h"
#include "RegularFile.h"

namespace DailyBackup {

QString copyPath(const QString &backupFolder, const QDate &day)
{
    return backupFolder + QStringLiteral("/ORDERS-") + day.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(".INI");
}

void takeDailyCopy(const QString &ordersFile, const QString &backupFolder, const QDate &today)
{
    const QString target = copyPath(backupFolder, today);
    if (QFile::exists(target) || !QFile::exists(ordersFile))
        return;
    QByteArray bytes;
    try {
        bytes = RegularFile::read(ordersFile, RegularFile::OrderFileLimit);
    } catch (const FileError &error) {
        throw FileError(QStringLiteral("Die tägliche Sicherung der Aufträge ist nicht möglich. %1").arg(error.text()));
    }
    try {
        writeAtomically(target, bytes);
    } catch (const FileError &error) {
        throw FileError(QStringLiteral("Die tägliche Sicherung der Aufträge ist fehlgeschlagen. %1").arg(error.text()));
    }

    // The names sort by date, so the oldest come first.
    QStringList copies =
        QDir(backupFolder).entryList({QStringLiteral("ORDERS-\?\?\?\?-\?\?-\?\?.INI")}, QDir::Files, QDir::Name);
    while (copies.size() > KeptCopies)
        QFile::remove(backupFolder + QLatin1Char('/') + copies.takeFirst());
}

} // namespace DailyBackup
