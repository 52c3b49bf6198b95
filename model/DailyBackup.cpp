#include "DailyBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "AtomicWrite.h"
#include "FileError.h"
#include "RegularFile.h"

namespace {

QString copyName(const QString &baseName, const QString &suffix, const QString &day)
{
    return baseName + QLatin1Char('-') + day + QLatin1Char('.') + suffix;
}

// Copies file to baseName-YYYY-MM-DD.suffix in the backup folder once a day and keeps the newest copies.
void copyOnce(const QString &file, const QString &backupFolder, const QDate &today, const QString &baseName,
              const QString &suffix, const QString &holding)
{
    const QString target =
        backupFolder + QLatin1Char('/') + copyName(baseName, suffix, today.toString(QStringLiteral("yyyy-MM-dd")));
    if (QFile::exists(target) || !QFile::exists(file))
        return;
    // Copied a piece at a time: the file is never held whole, and a large one costs neither the memory nor the
    // time of taking it in at once.
    bool writing = false;
    bool readFailed = false;
    try {
        writeAtomically(target, [&](const std::function<void(QByteArrayView)> &write) {
            try {
                RegularFile::readInPieces(file, RegularFile::OrderFileLimit, [&](QByteArrayView piece) {
                    writing = true;
                    write(piece);
                    writing = false;
                });
            } catch (const FileError &) {
                readFailed = !writing;
                throw;
            }
        });
    } catch (const FileError &error) {
        if (readFailed)
            throw FileError(
                QStringLiteral("Die tägliche Sicherung %1 ist nicht möglich. %2").arg(holding, error.text()));
        throw FileError(QStringLiteral("Die tägliche Sicherung %1 ist fehlgeschlagen. %2").arg(holding, error.text()));
    }

    // The names sort by date, so the oldest come first.
    QStringList copies =
        QDir(backupFolder)
            .entryList({copyName(baseName, suffix, QStringLiteral("\?\?\?\?-\?\?-\?\?"))}, QDir::Files, QDir::Name);
    while (copies.size() > DailyBackup::KeptCopies)
        QFile::remove(backupFolder + QLatin1Char('/') + copies.takeFirst());
}

} // namespace

namespace DailyBackup {

QString copyPath(const QString &backupFolder, const QDate &day)
{
    return backupFolder + QStringLiteral("/ORDERS-") + day.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(".INI");
}

void takeDailyCopy(const QString &ordersFile, const QString &backupFolder, const QDate &today)
{
    copyOnce(ordersFile, backupFolder, today, QStringLiteral("ORDERS"), QStringLiteral("INI"),
             QStringLiteral("der Aufträge"));
}

QString copyPathOf(const QString &file, const QString &backupFolder, const QDate &day)
{
    const QFileInfo info(file);
    return backupFolder + QLatin1Char('/') +
           copyName(info.completeBaseName(), info.suffix(), day.toString(QStringLiteral("yyyy-MM-dd")));
}

void takeDailyCopyOf(const QString &file, const QString &backupFolder, const QDate &today, const QString &holding)
{
    const QFileInfo info(file);
    copyOnce(file, backupFolder, today, info.completeBaseName(), info.suffix(), holding);
}

} // namespace DailyBackup
