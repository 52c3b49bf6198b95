#pragma once

#include <optional>
#include <vector>

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "CalendarEntry.h"
#include "CustomerDetails.h"
#include "Order.h"

class OrderList;

// How the board's orders become calendar events.
//
// An order is an event of every worker it belongs to (the board's membership test). Archived orders, orders
// without a start or a stop and orders that end at or before their start are left out. An order that starts
// and stops at 00:00 is a whole-day order: an all-day event from its start day up to the day before its stop
// day, since the board draws such an order up to its stop's midnight. Every other order is a timed event
// from its start to its stop.
namespace OrderEvents {

// "dorvelin-<folderId>-<labelNumber>": stable for the order as long as the data folder keeps its id.
QString orderUid(const QString &folderId, int labelNumber);
// The start of every UID made for the data folder, so resources of its own are told from others.
QString uidPrefix(const QString &folderId);

bool isWholeDay(SerialDateTime start, SerialDateTime stop);

// The other names of an order's worker text (split at ", "), in their order, without the worker itself.
QStringList coWorkers(const QString &workerText, const QString &worker);

// The customer's address on one line ("Hauptstraße 5, 85276 Pfaffenhofen"), its parts trimmed; empty when
// none is known.
QString location(const CustomerDetails &details);

// The note, then "Telefon: …" and "Zusammen mit: …", each only when there is something to say.
QString description(const CustomerDetails &details, const QStringList &coWorkers);

// The order as an event of the worker, its place and description from the order's customer details; nothing
// for an order the calendars leave out.
std::optional<CalendarEntry> entry(const Order::Values &order, const QString &worker, const QString &folderId);

// Every event of the worker, in the order of the orders.
QList<CalendarEntry> workerEntries(const QString &worker, const std::vector<Order::Values> &orders,
                                   const QString &folderId);

// The orders of the board's list, without deleted ones.
std::vector<Order::Values> valuesOf(const OrderList &orders);
// Every order of the order file, whatever the board's archive filter shows. Throws FileError when the file
// exists but cannot be read.
std::vector<Order::Values> readOrderFile(const QString &ordersFile);

// An absence of a worker from firstDay to lastDay, both included, as an all-day event.
CalendarEntry absenceEntry(const QString &uid, const QDate &firstDay, const QDate &lastDay, const QString &summary,
                           const QString &note = {});

// The entries that overlap the period: ending after from and starting before to.
QList<CalendarEntry> inPeriod(const QList<CalendarEntry> &entries, SerialDateTime from, SerialDateTime to);

} // namespace OrderEvents
