#pragma once

#include <optional>
#include <vector>

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "Absence.h"
#include "CalendarSettings.h"
#include "Order.h"
#include "PublishTypes.h"

class AbsenceBook;
class CalendarState;
class OrderList;

// The workers' calendars as the board stands: its orders and the workers' absences, for the exported files
// and the CalDAV server alike.
namespace BoardCalendars {

// Every order of the board, whatever its archive filter shows: the order file's orders, those in memory in
// place of theirs (they may hold changes not saved yet), without the ones deleted since. Throws FileError
// when the order file exists but cannot be read.
std::vector<Order::Values> boardOrders(const QString &ordersFile, const OrderList &inMemory);

// What building the calendars needs of the board, copied on the window thread so the building can run on
// another: the orders in memory (without deleted ones) and the label numbers of the deleted ones, and where the
// order and absence files are.
struct Snapshot
{
    std::vector<Order::Values> inMemory;
    QSet<int> deleted;
    QString ordersFile;
    QString absencesFile;
    QStringList workers;
    QString folderId;
    std::optional<CalendarSettings> settings; // with it, each calendar carries its collection URL
};
Snapshot snapshot(const QString &ordersFile, const OrderList &inMemory);
std::vector<Order::Values> boardOrders(const QString &ordersFile, const std::vector<Order::Values> &inMemory,
                                       const QSet<int> &deleted);
// The workers' calendars of a snapshot: the order file read and merged with the orders in memory, the
// absences read. Safe on any thread. Throws FileError when a file exists but cannot be read.
QList<WorkerCalendar> build(const Snapshot &snapshot);

// The UID of an absence: of the data folder (so the publisher counts it as its own) and the same as long as
// the absence keeps its worker, kind and days.
QString absenceUid(const QString &folderId, const QString &worker, const Absence &absence);
// An absence as an all-day event: its kind as the summary, the note and the half days as the description.
CalendarEntry absenceEntry(const QString &folderId, const QString &worker, const Absence &absence);

// One calendar per worker with the worker's orders and absences. With settings, each calendar carries its
// collection URL (or why it has none).
QList<WorkerCalendar> build(const QStringList &workers, const std::vector<Order::Values> &orders,
                            const AbsenceBook &absences, const QString &folderId,
                            const CalendarSettings *settings = nullptr);

// An absence's UID stays with the absence when its days or kind change, so a phone updates its event instead
// of showing a second one: each absence of the calendars that the state does not know as it stands takes the
// UID of an absence of the same worker that is gone since (first one of overlapping days, then one of the same
// kind, nearest first; the last one left, whatever it was). The state keeps the UIDs for the next time.
void keepAbsenceUids(QList<WorkerCalendar> &calendars, const QString &folderId, CalendarState &state);

// The keyring account of the settings' server and user ("office@dav.example.de"); empty while no server is
// entered.
QString passwordAccount(const CalendarSettings &settings);

} // namespace BoardCalendars
