/*
 * Turns orders and absences into calendar entries, which are plain values without any link to the
 * server. valuesOf and readOrderFile supply the orders from the board's list or from its file,
 * workerEntries filters them for one worker, and entry decides whether an order becomes an event
 * and builds it from the UID, location and description helpers.
 */
#include "OrderEvents.h"

#include "OrderFile.h"
#include "OrderList.h"

namespace OrderEvents {

QString orderUid(const QString &folderId, int labelNumber)
{
    return uidPrefix(folderId) + QString::number(labelNumber);
}

QString uidPrefix(const QString &folderId)
{
    return QStringLiteral("dorvelin-") + folderId + QLatin1Char('-');
}

bool isWholeDay(SerialDateTime start, SerialDateTime stop)
{
    // Looks at hours, minutes and seconds of the wall clock instead of at the fraction of the
    // serial number, so the test agrees with the times that entry puts into the event.
    const auto atMidnight = [](SerialDateTime t) {
        const CalendarTime::WallClock w = CalendarTime::wallClock(t);
        return w.hour == 0 && w.minute == 0 && w.second == 0;
    };
    return atMidnight(start) && atMidnight(stop);
}

QStringList coWorkers(const QString &workerText, const QString &worker)
{
    QStringList others;
    // Names are compared exactly and repeated ones are dropped: "Anna, Ben, Anna, Ben" gives only
    // Ben for Anna. A comma without a space does not separate names.
    for (const QString &name : workerText.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
        if (name != worker && !others.contains(name))
            others << name;
    }
    return others;
}

QString location(const CustomerDetails &details)
{
    // Only street, postcode and town are filled in; the last two members stay empty because they
    // have no place in an address.
    const CustomerDetails trimmed{details.street.trimmed(), details.postcode.trimmed(), details.town.trimmed(), {}, {}};
    return trimmed.addressText();
}

QString description(const CustomerDetails &details, const QStringList &coWorkers)
{
    QStringList lines;
    if (!details.note.trimmed().isEmpty())
        lines << details.note.trimmed();
    if (!details.phone.trimmed().isEmpty())
        lines << QStringLiteral("Telefon: ") + details.phone.trimmed();
    if (!coWorkers.isEmpty())
        lines << QStringLiteral("Zusammen mit: ") + coWorkers.join(QStringLiteral(", "));
    return lines.join(QLatin1Char('\n'));
}

std::optional<CalendarEntry> entry(const Order::Values &order, const QString &worker, const QString &folderId)
{
    // A start or stop of 0.0 means that the order has none.
    if (order.archived || order.start == 0.0 || order.stop == 0.0 || !isWorkerOf(worker, order.worker))
        return std::nullopt;
    CalendarEntry e;
    e.uid = orderUid(folderId, order.labelNumber);
    e.allDay = isWholeDay(order.start, order.stop);
    if (e.allDay) {
        // Only the dates are kept. From 3 May 00:00 to 5 May 00:00 the event covers the 3rd and
        // the 4th, as the end is exclusive.
        e.start = CalendarTime::fromWallClock({CalendarTime::wallClock(order.start).date});
        e.end = CalendarTime::fromWallClock({CalendarTime::wallClock(order.stop).date});
    } else {
        // Going through the wall clock and back leaves only what a clock reading can express.
        e.start = CalendarTime::fromWallClock(CalendarTime::wallClock(order.start));
        e.end = CalendarTime::fromWallClock(CalendarTime::wallClock(order.stop));
    }
    // Checked after the conversion, so it judges the times the event would carry. A whole-day
    // order that starts and stops at the same midnight falls out here.
    if (e.end <= e.start)
        return std::nullopt;
    e.summary = order.workToDo.trimmed();
    e.location = location(order.details);
    e.description = description(order.details, coWorkers(order.worker, worker));
    return e;
}

QList<CalendarEntry> workerEntries(const QString &worker, const std::vector<Order::Values> &orders,
                                   const QString &folderId)
{
    QList<CalendarEntry> entries;
    for (const Order::Values &order : orders) {
        if (!isWorkerOf(worker, order.worker))
            continue;
        if (auto e = entry(order, worker, folderId))
            entries << std::move(*e);
    }
    return entries;
}

std::vector<Order::Values> valuesOf(const OrderList &orders)
{
    std::vector<Order::Values> values;
    values.reserve(static_cast<std::size_t>(orders.size()));
    for (const auto &order : orders) {
        // Deleted orders are still in the list and only carry a tag; without this test their
        // events would stay in the calendars.
        if (order->tag() == TagDeleted)
            continue;
        Order::Values v;
        v.start = order->start();
        v.stop = order->stop();
        v.color = order->color();
        v.top = order->top();
        v.left = order->left();
        v.height = order->height();
        v.worker = order->worker();
        v.workToDo = order->workToDo();
        v.archived = order->archived();
        v.labelNumber = order->labelNumber();
        v.details = order->details();
        values.push_back(std::move(v));
    }
    return values;
}

std::vector<Order::Values> readOrderFile(const QString &ordersFile)
{
    std::vector<Order::Values> values;
    SerialDateTime axisStart = 0.0; // the board's origin, of no use here
    OrderFile::load(ordersFile, 2, axisStart, [&values](const Order::Values &v) { values.push_back(v); });
    return values;
}

CalendarEntry absenceEntry(const QString &uid, const QDate &firstDay, const QDate &lastDay, const QString &summary,
                           const QString &note)
{
    CalendarEntry e;
    e.uid = uid;
    e.allDay = true;
    e.start = DateTime::fromDate(firstDay);
    // The end is exclusive: an absence from 3 to 5 May ends on the 6th, and one with equal first
    // and last day lasts one day.
    e.end = DateTime::fromDate(lastDay.addDays(1));
    e.summary = summary.trimmed();
    e.description = note.trimmed();
    return e;
}

QList<CalendarEntry> inPeriod(const QList<CalendarEntry> &entries, SerialDateTime from, SerialDateTime to)
{
    QList<CalendarEntry> result;
    for (const CalendarEntry &e : entries) {
        // Touching is not overlapping: for a period from 10 to 17 an entry from 8 to 10 is left
        // out, one from 16 to 18 is taken.
        if (e.end > from && e.start < to)
            result << e;
    }
    return result;
}

} // namespace OrderEvents
