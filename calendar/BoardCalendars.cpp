#include "BoardCalendars.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>
#include <QUrl>

#include "AbsenceBook.h"
#include "CalendarSettings.h"
#include "OrderEvents.h"
#include "OrderList.h"
#include "PasswordKeeper.h"

namespace BoardCalendars {

std::vector<Order::Values> boardOrders(const QString &ordersFile, const OrderList &inMemory)
{
    QHash<int, Order::Values> current;
    QSet<int> deleted;
    for (const auto &order : inMemory) {
        if (order->tag() == TagDeleted)
            deleted.insert(order->labelNumber());
    }
    for (const Order::Values &v : OrderEvents::valuesOf(inMemory)) {
        current.insert(v.labelNumber, v);
        deleted.remove(v.labelNumber);
    }
    std::vector<Order::Values> orders;
    for (Order::Values &v : OrderEvents::readOrderFile(ordersFile)) {
        if (deleted.contains(v.labelNumber))
            continue;
        if (const auto kept = current.constFind(v.labelNumber); kept != current.cend()) {
            orders.push_back(kept.value());
            current.remove(v.labelNumber);
        } else {
            orders.push_back(std::move(v));
        }
    }
    // New orders, not saved yet, in the order of the board's list.
    for (const Order::Values &v : OrderEvents::valuesOf(inMemory)) {
        if (current.contains(v.labelNumber))
            orders.push_back(v);
    }
    return orders;
}

QString absenceUid(const QString &folderId, const QString &worker, const Absence &absence)
{
    const QString key = worker + QLatin1Char('\n') + AbsenceKinds::name(absence.kind) + QLatin1Char('\n') +
                        absence.first.toString(Qt::ISODate) + QLatin1Char('\n') + absence.last.toString(Qt::ISODate);
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(20);
    return OrderEvents::uidPrefix(folderId) + QStringLiteral("abwesenheit-") + QString::fromLatin1(hash);
}

CalendarEntry absenceEntry(const QString &folderId, const QString &worker, const Absence &absence)
{
    QStringList lines;
    if (!absence.note.trimmed().isEmpty())
        lines << absence.note.trimmed();
    if (absence.firstDayHalf)
        lines << QStringLiteral("Am %1 erst ab 12:00 Uhr.").arg(absence.first.toString(QStringLiteral("dd.MM.yyyy")));
    if (absence.lastDayHalf)
        lines << QStringLiteral("Am %1 nur bis 12:00 Uhr.").arg(absence.last.toString(QStringLiteral("dd.MM.yyyy")));
    return OrderEvents::absenceEntry(absenceUid(folderId, worker, absence), absence.first, absence.last,
                                     AbsenceKinds::name(absence.kind), lines.join(QLatin1Char('\n')));
}

QList<WorkerCalendar> build(const QStringList &workers, const std::vector<Order::Values> &orders,
                            const AbsenceBook &absences, const QString &folderId, const CalendarSettings *settings)
{
    QList<WorkerCalendar> calendars;
    for (const QString &worker : workers) {
        WorkerCalendar c;
        c.worker = worker;
        if (settings)
            c.collection = settings->collectionUrl(worker, &c.urlError);
        c.entries = OrderEvents::workerEntries(worker, orders, folderId);
        for (const Absence &absence : absences.absencesOf(worker))
            c.entries << absenceEntry(folderId, worker, absence);
        calendars << c;
    }
    return calendars;
}

QString passwordAccount(const CalendarSettings &settings)
{
    QString url = settings.serverUrl.trimmed();
    if (url.isEmpty() && !settings.workerUrls.isEmpty())
        url = settings.workerUrls.first().trimmed();
    const QUrl server(url);
    if (url.isEmpty() || server.host().isEmpty())
        return {};
    return PasswordKeeper::account(server, settings.userName);
}

} // namespace BoardCalendars
