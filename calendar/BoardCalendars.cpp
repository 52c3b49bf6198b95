/*
 * Merges the board's orders in memory with those of the order file and turns them, together with
 * the workers' absences, into one list of calendar entries per worker. The merge and the build
 * work on a copied snapshot instead of the live order list; building from it also gives each entry
 * a fingerprint. keepAbsenceUids is a later step on finished calendars: it matches their absences
 * with those the CalendarState remembers, rewrites UIDs where needed and stores the result for the
 * next run. Entries and fingerprints are parallel lists, so whatever changes one has to keep the
 * other in step.
 */
#include "BoardCalendars.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include <QCryptographicHash>
#include <QHash>
#include <QSet>
#include <QUrl>

#include "AbsenceBook.h"
#include "CalendarSettings.h"
#include "CalendarState.h"
#include "OrderEvents.h"
#include "OrderList.h"
#include "PasswordKeeper.h"
#include "WorkerMembers.h"

namespace BoardCalendars {

std::vector<Order::Values> boardOrders(const QString &ordersFile, const OrderList &inMemory)
{
    const Snapshot s = snapshot(ordersFile, inMemory);
    return boardOrders(ordersFile, s.inMemory, s.deleted);
}

// Fills in the order part only. The absence file, workers, folder id and settings stay at their
// defaults, for the caller to set before the snapshot goes to build.
Snapshot snapshot(const QString &ordersFile, const OrderList &inMemory)
{
    Snapshot s;
    s.ordersFile = ordersFile;
    for (const auto &order : inMemory) {
        if (order->tag() == TagDeleted)
            s.deleted.insert(order->labelNumber());
    }
    s.inMemory = OrderEvents::valuesOf(inMemory);
    // A label number still in use does not count as deleted, even if a deleted order carries it
    // too. Otherwise boardOrders would skip the file's row for it, and the order would lose its
    // place in the file's sequence and move to the end.
    for (const Order::Values &v : s.inMemory)
        s.deleted.remove(v.labelNumber);
    return s;
}

// The file sets the sequence, memory sets the content. With 1, 2, 3 in the file, a changed 2 and a
// new 4 in memory and 3 deleted, the result is 1, the changed 2, then 4.
std::vector<Order::Values> boardOrders(const QString &ordersFile, const std::vector<Order::Values> &inMemory,
                                       const QSet<int> &deleted)
{
    QHash<int, qsizetype> current; // label number -> index into inMemory
    current.reserve(static_cast<qsizetype>(inMemory.size()));
    // If a label number occurs twice in memory, the later index wins.
    for (std::size_t i = 0; i < inMemory.size(); ++i)
        current.insert(inMemory[i].labelNumber, static_cast<qsizetype>(i));
    std::vector<Order::Values> orders;
    orders.reserve(inMemory.size());
    for (Order::Values &v : OrderEvents::readOrderFile(ordersFile)) {
        if (deleted.contains(v.labelNumber))
            continue;
        if (const auto kept = current.constFind(v.labelNumber); kept != current.cend()) {
            orders.push_back(inMemory[static_cast<std::size_t>(kept.value())]);
            // Marks the order as placed; what is left in current after this loop are the orders
            // the file does not have.
            current.remove(v.labelNumber);
        } else {
            orders.push_back(std::move(v));
        }
    }
    // New orders, not saved yet, in the order of the board's list.
    for (const Order::Values &v : inMemory) {
        if (current.contains(v.labelNumber))
            orders.push_back(v);
    }
    return orders;
}

QList<WorkerCalendar> build(const Snapshot &snapshot)
{
    const std::vector<Order::Values> orders = boardOrders(snapshot.ordersFile, snapshot.inMemory, snapshot.deleted);
    const AbsenceBook absences = AbsenceBook::load(snapshot.absencesFile, snapshot.workers);
    QList<WorkerCalendar> calendars =
        build(snapshot.workers, orders, absences, snapshot.folderId, snapshot.settings ? &*snapshot.settings : nullptr);
    // Thousands of hashes would hold the window up at the start of the publish.
    for (WorkerCalendar &c : calendars) {
        // One fingerprint per entry in the same order: keepWorkerAbsenceUids and the export use
        // the fingerprints only if both lists have the same length.
        c.fingerprints.reserve(c.entries.size());
        for (const CalendarEntry &e : c.entries)
            c.fingerprints << entryFingerprint(e);
    }
    return calendars;
}

namespace {

// Every absence UID has to begin with this, since keepWorkerAbsenceUids tells absences from orders
// by the prefix alone.
QString absencePrefix(const QString &folderId)
{
    return OrderEvents::uidPrefix(folderId) + QStringLiteral("abwesenheit-");
}

CalendarState::AbsenceDays daysOf(const CalendarEntry &e)
{
    // The end of an all-day event is exclusive, so the last day is the one before it: 3 August
    // 00:00 to 6 August 00:00 gives 3 to 5 August. The max keeps last from falling before first
    // when start and end share a date.
    const QDate first = CalendarTime::wallClock(e.start).date;
    return {e.summary, first, std::max(first, CalendarTime::wallClock(e.end).date.addDays(-1))};
}

// Both ends are inclusive, so one shared day is enough: 3 to 5 and 5 to 8 August overlap, 3 to 5
// and 6 to 8 do not.
bool overlap(const CalendarState::AbsenceDays &a, const CalendarState::AbsenceDays &b)
{
    return a.first <= b.last && b.first <= a.last;
}

// The worker's absence events (indexes into entries) and what the state knows of their UIDs: each event takes
// the UID of its known twin, or of a known absence gone since, or keeps its own when it is new.
void keepWorkerAbsenceUids(WorkerCalendar &calendar, const QString &prefix, CalendarState &state)
{
    using Days = CalendarState::AbsenceDays;
    const QHash<QString, Days> known = state.absencesOf(calendar.worker);
    QList<qsizetype> open; // absence events still without their UID
    QSet<QString> taken;
    QHash<QString, Days> kept;
    for (qsizetype i = 0; i < calendar.entries.size(); ++i) {
        if (calendar.entries.at(i).uid.startsWith(prefix))
            open << i;
    }
    const bool withFingerprints = calendar.fingerprints.size() == calendar.entries.size();
    // Settles the UID of one event and notes it in taken and kept. The UID is part of the
    // fingerprint, so a changed UID needs a new one.
    const auto give = [&](qsizetype i, const QString &uid) {
        if (calendar.entries.at(i).uid != uid) {
            calendar.entries[i].uid = uid;
            if (withFingerprints)
                calendar.fingerprints[i] = entryFingerprint(calendar.entries.at(i));
        }
        taken.insert(uid);
        kept.insert(uid, daysOf(calendar.entries.at(i)));
    };
    // The unchanged ones first, so none of them loses its UID to a changed one.
    QHash<QString, QString> uidOfDays;
    // Two known absences with the same kind and days share one key, so only one UID is found
    // through it; the other stays untaken and ends up in gone.
    for (auto it = known.cbegin(); it != known.cend(); ++it)
        uidOfDays.insert(it->kind + u'\n' + it->first.toString(Qt::ISODate) + u'\n' + it->last.toString(Qt::ISODate),
                         it.key());
    for (auto it = open.begin(); it != open.end();) {
        const Days days = daysOf(calendar.entries.at(*it));
        const QString uid = uidOfDays.value(days.kind + u'\n' + days.first.toString(Qt::ISODate) + u'\n' +
                                            days.last.toString(Qt::ISODate));
        // Of two identical events only the first gets the known UID; the second stays open for the
        // passes below.
        if (!uid.isEmpty() && !taken.contains(uid)) {
            give(*it, uid);
            it = open.erase(it);
        } else {
            ++it;
        }
    }
    QStringList gone;
    for (auto it = known.cbegin(); it != known.cend(); ++it) {
        if (!taken.contains(it.key()))
            gone << it.key();
    }
    gone.sort(); // the same pairing on every machine
    // Goes through the open events in entry order and gives each the UID of a fitting gone
    // absence, which takeAt then removes so that it is used once. Without nearest the first fit in
    // sorted order stands. With it the smallest distance between the first days wins: for an event
    // from 10 August, a gone one from 12 August (2 days) beats one from 1 August (9 days), and a
    // tie keeps the earlier in the list.
    const auto pair = [&](const std::function<bool(const Days &now, const Days &before)> &fits, bool nearest) {
        for (auto it = open.begin(); it != open.end();) {
            const Days now = daysOf(calendar.entries.at(*it));
            qsizetype best = -1;
            qint64 bestDistance = 0;
            for (qsizetype g = 0; g < gone.size(); ++g) {
                const Days &before = known[gone.at(g)];
                if (!fits(now, before))
                    continue;
                const qint64 distance = std::abs(before.first.daysTo(now.first));
                if (best < 0 || (nearest && distance < bestDistance)) {
                    best = g;
                    bestDistance = distance;
                }
            }
            if (best < 0) {
                ++it;
                continue;
            }
            give(*it, gone.takeAt(best));
            it = open.erase(it);
        }
    };
    // From the strictest match to the loosest; each pass sees only what the earlier ones left, so
    // a weak match cannot take a UID that a better one needs.
    pair([](const Days &now, const Days &before) { return now.kind == before.kind && overlap(now, before); }, false);
    pair([](const Days &now, const Days &before) { return overlap(now, before); }, false);
    pair([](const Days &now, const Days &before) { return now.kind == before.kind; }, true);
    // With one left on each side there is no choice to get wrong, so they pair even if kind and
    // days both differ. With more, the rest count as new. Clearing open keeps the loop below from
    // assigning a second UID.
    if (open.size() == 1 && gone.size() == 1) {
        give(open.first(), gone.first());
        open.clear();
    }
    // New absences keep the UID of their days; one taken already by a moved absence gets a number.
    for (const qsizetype i : open) {
        const QString own = calendar.entries.at(i).uid;
        QString uid = own;
        // If the event's own UID X is taken, it tries X-2, then X-3 and so on.
        for (int n = 2; taken.contains(uid); ++n)
            uid = own + QLatin1Char('-') + QString::number(n);
        give(i, uid);
    }
    // kept holds only the UIDs given out in this run, so a gone absence without a successor is not
    // carried on.
    state.setAbsencesOf(calendar.worker, kept);
}

} // namespace

QString absenceUid(const QString &folderId, const QString &worker, const Absence &absence)
{
    // Note and half days are left out of the key: editing them keeps the UID and shows up as a
    // change of the description instead.
    const QString key = worker + QLatin1Char('\n') + AbsenceKinds::name(absence.kind) + QLatin1Char('\n') +
                        absence.first.toString(Qt::ISODate) + QLatin1Char('\n') + absence.last.toString(Qt::ISODate);
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(20);
    return absencePrefix(folderId) + QString::fromLatin1(hash);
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
    calendars.reserve(workers.size());
    for (const QString &worker : workers) {
        WorkerCalendar c;
        c.worker = worker;
        if (settings)
            c.collection = settings->collectionUrl(worker, &c.urlError);
        calendars << c;
    }
    // One pass over the orders, each asked only for the workers it names.
    const WorkerMembers members(workers);
    // Reused for every order; it holds indexes into workers, which are also indexes into calendars
    // because both lists have the same order.
    std::vector<int> found;
    for (const Order::Values &order : orders) {
        members.membersOf(order.worker, found);
        for (const int w : found) {
            // An order that yields no entry for this worker is skipped.
            if (auto e = OrderEvents::entry(order, workers.at(w), folderId))
                calendars[w].entries << std::move(*e);
        }
    }
    for (WorkerCalendar &c : calendars) {
        for (const Absence &absence : absences.absencesOf(c.worker))
            c.entries << absenceEntry(folderId, c.worker, absence);
    }
    return calendars;
}

void keepAbsenceUids(QList<WorkerCalendar> &calendars, const QString &folderId, CalendarState &state)
{
    const QString prefix = absencePrefix(folderId);
    for (WorkerCalendar &calendar : calendars)
        keepWorkerAbsenceUids(calendar, prefix, state);
}

QString passwordAccount(const CalendarSettings &settings)
{
    QString url = settings.serverUrl.trimmed();
    // Without a common server address, the first of the workers' own addresses stands in for it.
    if (url.isEmpty() && !settings.workerUrls.isEmpty())
        url = settings.workerUrls.first().trimmed();
    const QUrl server(url);
    if (url.isEmpty() || server.host().isEmpty())
        return {};
    return PasswordKeeper::account(server, settings.userName);
}

} // namespace BoardCalendars
