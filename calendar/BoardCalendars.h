#pragma once

#include <vector>

#include <QList>
#include <QString>
#include <QStringList>

#include "Absence.h"
#include "Order.h"
#include "PublishTypes.h"

class AbsenceBook;
class OrderList;
struct CalendarSettings;

// The workers' calendars as the board stands: its orders and the workers' absences, for the exported files
// and the CalDAV server alike.
namespace BoardCalendars {

// Every order of the board, whatever its archive filter shows: the order file's orders, those in memory in
// place of theirs (they may hold changes not saved yet), without the ones deleted since. Throws FileError
// when the order file exists but cannot be read.
std::vector<Order::Values> boardOrders(const QString &ordersFile, const OrderList &inMemory);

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

// The keyring account of the settings' server and user ("office@dav.example.de"); empty while no server is
// entered.
QString passwordAccount(const CalendarSettings &settings);

} // namespace BoardCalendars
