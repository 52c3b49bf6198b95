#pragma once

#include <QDate>
#include <QString>

// A copy of the order file per calendar day, taken before the day's first save, so a day's mistakes
// (a deleted order, an archive gone wrong) can be undone from the copy of the morning.
namespace DailyBackup {

constexpr int KeptCopies = 14;

// The copy of a day: ORDERS-YYYY-MM-DD.INI in the backup folder.
QString copyPath(const QString &backupFolder, const QDate &day);

// Copies the order file as it is on disk, whole or not at all, unless the day's copy exists or there is
// no order file yet; then removes the oldest copies beyond KeptCopies. Throws FileError.
void takeDailyCopy(const QString &ordersFile, const QString &backupFolder, const QDate &today);

// The same for another file of ours: the copy is named after the file (ABSENCES.INI gives
// ABSENCES-YYYY-MM-DD.INI), and its errors name what it holds ("der Abwesenheiten").
QString copyPathOf(const QString &file, const QString &backupFolder, const QDate &day);
void takeDailyCopyOf(const QString &file, const QString &backupFolder, const QDate &today, const QString &holding);

} // namespace DailyBackup
