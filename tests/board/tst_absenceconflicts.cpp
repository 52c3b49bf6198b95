/*
 * Tests the search for orders that collide with holidays or absences, and the text made from the
 * result. Table rows give short order strings, absence bytes and the lines expected. A second,
 * deliberately plain search, literalConflicts(), is compared with the real one on those same rows
 * and then serves as the yardstick for random boards. A last test changes random orders step by
 * step and compares the mended text with a newly made one. Times are day numbers with the time of
 * day as fraction, so one day is 1.0, and the random generators have fixed seeds, so a failure can
 * be repeated.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include <QRandomGenerator>
#include <QTest>

#include "AbsenceBook.h"
#include "AbsenceConflicts.h"
#include "ConflictCheck.h"
#include "DateTime.h"
#include "HolidayCalendar.h"
#include "Order.h"
#include "OrderList.h"

namespace {

// The order matters: conflicts of a shared order come in the order of this list, not in that of
// the order's text. "Kurt, Egon" therefore gives Egon's line first.
const QStringList Workers = {QStringLiteral("Egon"), QStringLiteral("Klaus"), QStringLiteral("Kurt")};

// "worker text|start|stop|work", times as "dd.MM.yyyy HH:mm"
std::vector<WorkEntry> recordsOf(const QStringList &rows)
{
    std::vector<WorkEntry> records;
    for (const QString &row : rows) {
        // A missing field becomes an empty string through value(), and text after a fourth bar
        // would be dropped.
        const QStringList f = row.split(u'|');
        records.push_back(
            {f.value(0), DateTime::parseDateTime(f.value(1)), DateTime::parseDateTime(f.value(2)), f.value(3)});
    }
    return records;
}

HolidayCalendar calendarOf(const QString &state)
{
    HolidaySetting setting;
    // The code has to be a known one, as the result is unwrapped without a check. The rows use BY,
    // where 6 January is a holiday, and DE, where it is not.
    setting.state = FederalStates::fromCode(state).value();
    return HolidayCalendar(setting);
}

// Each order, worker, day and holiday or absence looked at one by one: what the check must find.
std::vector<AbsenceConflict> literalConflicts(const std::vector<WorkEntry> &records, const QStringList &workers,
                                              const QDate &today, const HolidayCalendar &holidays,
                                              const AbsenceBook &book)
{
    const SerialDateTime todayStart = DateTime::fromDate(today);
    // whether the working time [s, e) (the moment s for s == e) shares a moment with [from, until)
    const auto shares = [](double s, double e, double from, double until) {
        // Both ranges leave out their end. An order until 25.12. 00:00 therefore shares nothing
        // with 25.12., and one from 27.12. 00:00 nothing with 26.12. An order without length
        // counts as a single moment: it matches at the start of the range but not at its end.
        return s == e ? from <= s && s < until : s < until && from < e;
    };
    std::vector<AbsenceConflict> result;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const WorkEntry &r = records[i];
        // The finite check has to be there because every comparison with NaN is false and would
        // let the record through. A start of 0.0 means that there is none. The outer limits also
        // keep the day loop below finite: near 1e300, adding 1.0 no longer changes a double.
        if (!std::isfinite(r.start) || !std::isfinite(r.stop) || r.start == 0.0 || r.stop < r.start ||
            r.stop < todayStart || r.stop > 3e6 || r.start < -7e5)
            continue;
        // Days before today do not count, so a longer order is cut at today's midnight. With today
        // 28.12., an order from 20.12. 08:00 is looked at from 28.12. 00:00.
        const double s = r.start == r.stop ? r.start : std::max(r.start, todayStart);
        const double e = r.stop;
        // An order that ended exactly at today's midnight has shrunk to nothing by the cut.
        // Without this line it would pass for an order without length and match a holiday today.
        if (s == e && r.start != r.stop)
            continue;
        QStringList members;
        // Going through the list rather than the order's text gives list order, and one entry even
        // for a worker named twice.
        for (const QString &w : workers) {
            if (isWorkerOf(w, r.worker))
                members << w;
        }
        // An empty name stands for the order itself when nobody in the list is on it. Such an
        // order still meets holidays, but no absences.
        if (members.isEmpty())
            members << QString();
        for (const QString &w : members) {
            std::vector<AbsenceConflict> found;
            // The day on which the order ends is visited too, even if it ends at midnight;
            // shares() then decides. This is also what lets an order without length see its own
            // day.
            for (double day = std::floor(s); day <= e; day += 1.0) {
                const QDate date = DateTime::decode(day).date;
                for (const Holiday &h : holidays.between(date, date)) {
                    if (shares(s, e, day, day + 1.0)) {
                        AbsenceConflict c;
                        c.record = static_cast<int>(i);
                        c.worker = w;
                        c.first = c.last = date;
                        c.holiday = true;
                        c.holidayId = h.id;
                        found.push_back(c);
                    }
                }
            }
            for (const Absence &a : w.isEmpty() ? std::vector<Absence>() : book.absencesOf(w)) {
                // The bounds already take half days into account: leave with a half first day on
                // 07.07. begins at 12:00, so an order from 08:00 to 12:00 on that day does not
                // touch it.
                if (!shares(s, e, a.from(), a.until()))
                    continue;
                AbsenceConflict c;
                c.record = static_cast<int>(i);
                c.worker = w;
                // the days of the absence that share a moment with the working time
                for (QDate d = a.first; d <= a.last; d = d.addDays(1)) {
                    // The day is clipped to the absence, so on a half day only the free half is
                    // compared with the working time.
                    const double from = std::max(a.from(), DateTime::fromDate(d));
                    const double until = std::min(a.until(), DateTime::fromDate(d.addDays(1)));
                    if (!shares(s, e, from, until))
                        continue;
                    // The first shared day is set once while the last moves on, which leaves the
                    // span of shared days. Leave from 07.07. to 10.07. against an order ending on
                    // 09.07. gives 07.07. to 09.07.
                    if (!c.first.isValid())
                        c.first = d;
                    c.last = d;
                }
                // A noon mark is kept only if the absence's own first or last day is still in the
                // span. Leave from noon on 01.07., seen on 06.07., starts in the line with 06.07.
                // and without a noon mark.
                c.fromNoon = a.firstDayHalf && c.first == a.first;
                c.untilNoon = a.lastDayHalf && c.last == a.last;
                c.kind = a.kind;
                found.push_back(c);
            }
            // Sorts by first shared day, and on the same day puts the holiday before absences, as
            // false sorts before true. The sort has to be stable so that absences starting on the
            // same day keep the order of the book.
            std::stable_sort(found.begin(), found.end(), [](const AbsenceConflict &x, const AbsenceConflict &y) {
                return std::tuple(x.first, !x.holiday) < std::tuple(y.first, !y.holiday);
            });
            // Appended worker by worker within a record, so the result runs by record, then by
            // worker, then by day.
            result.insert(result.end(), found.begin(), found.end());
        }
    }
    return result;
}

// tries absences of random kinds and lengths within 90 days from first, each of a random one of names
AbsenceBook randomAbsences(QRandomGenerator &random, const QStringList &names, SerialDateTime first, int tries)
{
    AbsenceBook book;
    for (int a = 0; a < tries; ++a) {
        Absence absence;
        absence.kind = AbsenceKinds::all()[static_cast<std::size_t>(random.bounded(5))];
        absence.first = DateTime::decode(first + random.bounded(90)).date;
        // Half of the absences last one or two days, the others one to fifteen, as the upper bound
        // is not included. Short ones make half days count more often.
        absence.last = absence.first.addDays(random.bounded(random.bounded(2) ? 2 : 15));
        absence.firstDayHalf = random.bounded(3) == 0;
        absence.lastDayHalf = random.bounded(3) == 0;
        // Invalid combinations are dropped, not drawn again, so the book can hold fewer entries
        // than tries.
        if (absence.isValid())
            book.add(names[random.bounded(names.size())], absence);
    }
    return book;
}

} // namespace

char *toString(const AbsenceConflict &c)
{
    // The text is allocated with new[] by QTest::toString(), and whoever receives it has to
    // release it with delete[].
    return QTest::toString(QStringLiteral("%1 %2").arg(c.record).arg(absenceConflictLine(c, QStringLiteral("…"))));
}

class TestAbsenceConflicts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lines_data();
    void lines();
    void onlyShownOrders();
    void ordersWithoutWorkingTime();
    void sameAsLookingAtEveryDay();
    void mendedTextEqualsFreshText();
};

// An absence line holds kind, first day, last day and two flags for a half first and a half last
// day. The first flag frees the afternoon of the first day, the second the morning of the last
// day.
void TestAbsenceConflicts::lines_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QByteArray>("absences");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QStringList>("orders");
    QTest::addColumn<QStringList>("lines");

    const QByteArray none;
    // Both dates lie no later than the orders of the rows that use them, so nothing is cut off
    // there. The rows about past days bring their own date.
    const QDate dec15(2026, 12, 15);
    const QDate jul1(2026, 7, 1);
    const QByteArray leave = "[Egon]\r\n1=Urlaub;07.07.2026;10.07.2026;1;0;\r\n";
    const QByteArray school = "[Egon]\r\n1=Berufsschule;14.09.2026;14.09.2026;0;1;\r\n";
    // clang-format off
    QTest::newRow("across a holiday")
        << "BY" << none << dec15 << QStringList{"Egon|24.12.2026 08:00|28.12.2026 17:00|Dach Müller"}
        << QStringList{"Egon: 25.12.2026 (1. Weihnachtstag) – Dach Müller",
                       "Egon: 26.12.2026 (2. Weihnachtstag) – Dach Müller"};
    QTest::newRow("a holiday, two workers, in list order")
        << "BY" << none << dec15 << QStringList{"Kurt, Egon|06.01.2027 07:00|06.01.2027 12:00|Gaube"}
        << QStringList{"Egon: 06.01.2027 (Heilige Drei Könige) – Gaube",
                       "Kurt: 06.01.2027 (Heilige Drei Könige) – Gaube"};
    QTest::newRow("a holiday of other states only")
        << "DE" << none << dec15 << QStringList{"Egon|06.01.2027 07:00|06.01.2027 12:00|Gaube"}
        << QStringList{};
    QTest::newRow("no worker of the list: the order's line")
        << "DE" << none << dec15 << QStringList{"Vera|25.12.2026 08:00|25.12.2026 12:00|Notdienst"}
        << QStringList{"25.12.2026 (1. Weihnachtstag) – Notdienst"};
    QTest::newRow("ends as the holiday begins")
        << "DE" << none << dec15 << QStringList{"Egon|24.12.2026 08:00|25.12.2026 00:00|Dach"}
        << QStringList{};
    QTest::newRow("starts as the holiday ends")
        << "DE" << none << dec15 << QStringList{"Egon|27.12.2026 00:00|27.12.2026 10:00|Dach"}
        << QStringList{};
    QTest::newRow("an order of no length on a holiday")
        << "DE" << none << dec15 << QStringList{"Egon|25.12.2026 10:00|25.12.2026 10:00|Termin"}
        << QStringList{"Egon: 25.12.2026 (1. Weihnachtstag) – Termin"};
    QTest::newRow("across a half day of leave")
        << "DE" << leave << jul1 << QStringList{"Egon|07.07.2026 08:00|07.07.2026 16:00|Rinne"}
        << QStringList{"Egon: 07.07.2026 ab 12:00 (Urlaub) – Rinne"};
    QTest::newRow("done before the afternoon off")
        << "DE" << leave << jul1 << QStringList{"Egon|07.07.2026 08:00|07.07.2026 12:00|Rinne"}
        << QStringList{};
    // The line ends with the order on 09.07., although the leave goes on until 10.07.
    QTest::newRow("into the leave")
        << "DE" << leave << jul1 << QStringList{"Egon|06.07.2026 08:00|09.07.2026 17:00|Rinne"}
        << QStringList{"Egon: 07.07.2026 ab 12:00 bis 09.07.2026 (Urlaub) – Rinne"};
    QTest::newRow("over the whole leave")
        << "DE" << leave << jul1 << QStringList{"Egon|01.07.2026 08:00|31.07.2026 17:00|Rinne"}
        << QStringList{"Egon: 07.07.2026 ab 12:00 bis 10.07.2026 (Urlaub) – Rinne"};
    QTest::newRow("morning at school, order before noon")
        << "DE" << school << jul1 << QStringList{"Egon|14.09.2026 11:00|14.09.2026 17:00|Kamin"}
        << QStringList{"Egon: 14.09.2026 bis 12:00 (Berufsschule) – Kamin"};
    QTest::newRow("morning at school, order from noon")
        << "DE" << school << jul1 << QStringList{"Egon|14.09.2026 12:00|14.09.2026 17:00|Kamin"}
        << QStringList{};
    QTest::newRow("half last day inside the order")
        << "DE" << QByteArray("[Egon]\r\n1=Krank;06.07.2026;10.07.2026;0;1;\r\n") << jul1
        << QStringList{"Egon|08.07.2026 08:00|13.07.2026 17:00|Rinne"}
        << QStringList{"Egon: 08.07.2026 bis 10.07.2026 12:00 (Krank) – Rinne"};
    QTest::newRow("both ends half")
        << "DE" << QByteArray("[Egon]\r\n1=Fortbildung;06.07.2026;10.07.2026;1;1;\r\n") << jul1
        << QStringList{"Egon|01.07.2026 08:00|17.07.2026 17:00|Rinne"}
        << QStringList{"Egon: 06.07.2026 ab 12:00 bis 10.07.2026 12:00 (Fortbildung) – Rinne"};
    QTest::newRow("an absence of another worker")
        << "DE" << QByteArray("[Klaus]\r\n1=Urlaub;06.07.2026;10.07.2026;0;0;\r\n") << jul1
        << QStringList{"Egon|07.07.2026 08:00|07.07.2026 16:00|Rinne"}
        << QStringList{};
    QTest::newRow("shared order, one away")
        << "DE" << QByteArray("[Klaus]\r\n1=Urlaub;06.07.2026;10.07.2026;0;0;\r\n") << jul1
        << QStringList{"Egon, Klaus|07.07.2026 08:00|07.07.2026 16:00|Rinne"}
        << QStringList{"Klaus: 07.07.2026 (Urlaub) – Rinne"};
    // The later leave comes first in the bytes, so file order alone would fail here. On 25.12. the
    // holiday precedes the leave, and 26.12. follows even though the leave line already spans it.
    QTest::newRow("holidays within leave, by day, the holiday first")
        << "BY" << QByteArray("[Egon]\r\n1=Urlaub;25.12.2026;31.12.2026;0;0;\r\n2=Krank;23.12.2026;23.12.2026;0;0;\r\n") << dec15
        << QStringList{"Egon|23.12.2026 08:00|29.12.2026 17:00|Dach"}
        << QStringList{"Egon: 23.12.2026 (Krank) – Dach",
                       "Egon: 25.12.2026 (1. Weihnachtstag) – Dach",
                       "Egon: 25.12.2026 bis 29.12.2026 (Urlaub) – Dach",
                       "Egon: 26.12.2026 (2. Weihnachtstag) – Dach"};
    // The absences start on 01.07. and 06.07., but both are first met on 07.07. The tie is then
    // settled by the order in the book.
    QTest::newRow("overlapping absences, each its line")
        << "DE" << QByteArray("[Egon]\r\n1=Urlaub;01.07.2026;31.07.2026;0;0;\r\n2=Krank;06.07.2026;08.07.2026;0;0;\r\n") << jul1
        << QStringList{"Egon|07.07.2026 08:00|09.07.2026 16:00|Rinne"}
        << QStringList{"Egon: 07.07.2026 bis 09.07.2026 (Urlaub) – Rinne",
                       "Egon: 07.07.2026 bis 08.07.2026 (Krank) – Rinne"};
    QTest::newRow("orders in their order")
        << "DE" << none << dec15
        << QStringList{"Klaus|26.12.2026 08:00|26.12.2026 12:00|Zweites", "Egon|25.12.2026 08:00|25.12.2026 12:00|Erstes"}
        << QStringList{"Klaus: 26.12.2026 (2. Weihnachtstag) – Zweites",
                       "Egon: 25.12.2026 (1. Weihnachtstag) – Erstes"};
    QTest::newRow("ended yesterday")
        << "DE" << none << QDate(2026, 12, 27) << QStringList{"Egon|25.12.2026 08:00|26.12.2026 17:00|Dach"}
        << QStringList{};
    // Cut at today's midnight, the order still covers 00:00 to 10:00 of the holiday.
    QTest::newRow("ends today: today's holiday")
        << "DE" << none << QDate(2026, 12, 25) << QStringList{"Egon|24.12.2026 08:00|25.12.2026 10:00|Dach"}
        << QStringList{"Egon: 25.12.2026 (1. Weihnachtstag) – Dach"};
    // Both Christmas holidays lie within the order but before 28.12., so New Year's Day is the one
    // left. Epiphany comes after the order's end.
    QTest::newRow("begun before today: the days from today on")
        << "BY" << none << QDate(2026, 12, 28) << QStringList{"Egon|20.12.2026 08:00|04.01.2027 17:00|Dach"}
        << QStringList{"Egon: 01.01.2027 (Neujahr) – Dach"};
    QTest::newRow("leave begun before today")
        << "DE" << QByteArray("[Egon]\r\n1=Urlaub;01.07.2026;10.07.2026;1;0;\r\n") << QDate(2026, 7, 6)
        << QStringList{"Egon|01.07.2026 08:00|08.07.2026 16:00|Rinne"}
        << QStringList{"Egon: 06.07.2026 bis 08.07.2026 (Urlaub) – Rinne"};
    // Vera's order is treated as one without a listed worker, which looks up no absences. The
    // holiday rule for such orders is covered by the row with Notdienst.
    QTest::newRow("a name of the book not in the list")
        << "DE" << QByteArray("[Vera]\r\n1=Urlaub;06.07.2026;10.07.2026;0;0;\r\n") << jul1
        << QStringList{"Vera|07.07.2026 08:00|07.07.2026 16:00|Rinne"}
        << QStringList{};
    // clang-format on
}

void TestAbsenceConflicts::lines()
{
    QFETCH(QString, state);
    QFETCH(QByteArray, absences);
    QFETCH(QDate, today);
    QFETCH(QStringList, orders);
    QFETCH(QStringList, lines);
    // the book knows Vera, the check's worker list does not
    const AbsenceBook book = AbsenceBook::fromBytes(absences, Workers + QStringList{QStringLiteral("Vera")});
    // Catches a mistyped row: an absence that could not be read would otherwise look like no
    // absence at all.
    QVERIFY(book.problems().empty());
    const std::vector<WorkEntry> records = recordsOf(orders);
    const HolidayCalendar calendar = calendarOf(state);
    QCOMPARE(absenceConflictLines(records, Workers, today, calendar, book), lines);
    // Also ties the plain search to the hand-written rows, so that the random test can rely on it.
    QCOMPARE(findAbsenceConflicts(records, Workers, today, calendar, book),
             literalConflicts(records, Workers, today, calendar, book));
    QCOMPARE(absenceConflictHeading(), QStringLiteral("Abwesenheiten und Feiertage"));
}

// The board hands over the orders it shows: deleted ones and those of hidden workers are not among them.
void TestAbsenceConflicts::onlyShownOrders()
{
    // All four orders have the same times on a holiday, so the tag alone decides which of them
    // reach the result.
    OrderList orders;
    const auto add = [&](const QString &worker, const QString &work, int tag) {
        Order::Values v;
        v.worker = worker;
        v.workToDo = work;
        v.start = DateTime::encode(2026, 12, 25, 8);
        v.stop = DateTime::encode(2026, 12, 25, 12);
        orders.create(v).setTag(tag);
    };
    add(QStringLiteral("Egon"), QStringLiteral("gezeigt"), TagNormal);
    add(QStringLiteral("Egon"), QStringLiteral("gelöscht"), TagDeleted);
    add(QStringLiteral("Klaus"), QStringLiteral("ausgeblendet"), TagWorkerHidden);
    add(QStringLiteral("Kurt"), QStringLiteral("vor dem Anfang der Achse"), TagOutOfView);
    const AbsenceBook book;
    // An order outside the visible axis still counts, whereas the deleted and the hidden one must
    // be gone from the records before the search starts.
    QCOMPARE(absenceConflictLines(conflictRecords(orders), Workers, QDate(2026, 12, 15),
                                  calendarOf(QStringLiteral("DE")), book),
             (QStringList{QStringLiteral("Egon: 25.12.2026 (1. Weihnachtstag) – gezeigt"),
                          QStringLiteral("Kurt: 25.12.2026 (1. Weihnachtstag) – vor dem Anfang der Achse")}));
}

void TestAbsenceConflicts::ordersWithoutWorkingTime()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double christmas = DateTime::encode(2026, 12, 25, 10);
    // Each record has one flaw and otherwise touches Christmas Day. With Egon ill for the whole of
    // December, any record that slipped through the filter would show up as a conflict.
    const std::vector<WorkEntry> records = {
        {QStringLiteral("Egon"), 0.0, christmas, QStringLiteral("kein Start")},
        {QStringLiteral("Egon"), christmas, 0.0, QStringLiteral("kein Stop")},
        {QStringLiteral("Egon"), christmas + 1.0, christmas, QStringLiteral("rückwärts")},
        {QStringLiteral("Egon"), nan, christmas, QStringLiteral("keine Zahl")},
        {QStringLiteral("Egon"), christmas, std::numeric_limits<double>::infinity(), QStringLiteral("unendlich")},
        {QStringLiteral("Egon"), christmas, 1e300, QStringLiteral("zu weit")},
        {QStringLiteral("Egon"), -1e300, christmas, QStringLiteral("zu früh")},
    };
    const AbsenceBook book = AbsenceBook::fromBytes("[Egon]\r\n1=Krank;01.12.2026;31.12.2026;0;0;\r\n", Workers);
    QVERIFY(
        findAbsenceConflicts(records, Workers, QDate(2026, 12, 15), calendarOf(QStringLiteral("DE")), book).empty());
    // The same records with a null date as today, which must not bring any of them back in.
    QVERIFY(findAbsenceConflicts(records, Workers, QDate(), calendarOf(QStringLiteral("DE")), book).empty());
}

// Random boards against the literal look at every order, worker and day.
void TestAbsenceConflicts::sameAsLookingAtEveryDay()
{
    QRandomGenerator random(4711);
    // Udo is part of Hans-Udo, so matching by substring would give wrong members. The last name
    // has letters outside Latin-1.
    const QStringList names = {QStringLiteral("Egon"),       QStringLiteral("Klaus"),    QStringLiteral("Kurt"),
                               QStringLiteral("Udo"),        QStringLiteral("Hans-Udo"), QStringLiteral("Vera"),
                               QStringLiteral("Ömer Yılmaz")};
    const QStringList listed = names.mid(0, 6); // Ömer is not in the worker list
    const SerialDateTime first = DateTime::encode(2026, 11, 1);
    for (int round = 0; round < 40; ++round) {
        const AbsenceBook book = randomAbsences(random, names, first, 40);
        std::vector<WorkEntry> records;
        for (int i = 0; i < 200; ++i) {
            WorkEntry r;
            QStringList team;
            // Draws one to three names, as n starts at 0 to 2 and the loop includes 0. The same
            // name can come up twice, which must not double its conflicts.
            for (int n = random.bounded(0, 3); n >= 0; --n)
                team << names[random.bounded(names.size())];
            r.worker = team.join(QStringLiteral(", "));
            // Starts lie on a grid of quarter hours, 96 to a day, so that some fall exactly on
            // midnight or noon, where the limits of days and half days are decided.
            r.start = first + random.bounded(90) + random.bounded(96) * DateTime::OneQuarterHour;
            const int kind = random.bounded(10);
            // One order in ten has no length. Four in ten last up to 23:45 hours, and the other
            // five up to a quarter hour less than twelve days, enough to run across several
            // holidays and absences.
            r.stop =
                kind == 0 ? r.start : r.start + random.bounded(1, 96 * (kind < 5 ? 1 : 12)) * DateTime::OneQuarterHour;
            r.workToDo = QStringLiteral("Auftrag %1").arg(i);
            records.push_back(r);
        }
        HolidaySetting setting;
        setting.state = FederalStates::all()[static_cast<std::size_t>(random.bounded(17))];
        const HolidayCalendar calendar(setting);
        // Falls within the first 60 of the 90 days, so boards can have orders that are over, under
        // way and still to come.
        const QDate today = DateTime::decode(first + random.bounded(60)).date;
        const std::vector<AbsenceConflict> found = findAbsenceConflicts(records, listed, today, calendar, book);
        QCOMPARE(found, literalConflicts(records, listed, today, calendar, book));
        if (round == 0)
            QVERIFY(found.size() > 50); // the boards are busy enough to say something
    }
}

// The text kept and mended after changes of some orders equals the text made afresh, byte for byte.
void TestAbsenceConflicts::mendedTextEqualsFreshText()
{
    QRandomGenerator random(2612);
    const QStringList names = {QStringLiteral("Egon"), QStringLiteral("Klaus"),    QStringLiteral("Kurt"),
                               QStringLiteral("Udo"),  QStringLiteral("Hans-Udo"), QStringLiteral("Vera")};
    const QStringList listed = names.mid(0, 5); // Vera is not in the worker list
    const SerialDateTime first = DateTime::encode(2026, 11, 1);
    // One book for the whole test. Only the records change between the steps, and that is the kind
    // of change mend() is told about.
    const AbsenceBook book = randomAbsences(random, names, first, 60);
    const auto team = [&] {
        QStringList members;
        for (int n = random.bounded(0, 3); n >= 0; --n)
            members << names[random.bounded(names.size())];
        return members.join(QStringLiteral(", "));
    };
    const auto someTime = [&] { return first + random.bounded(90) + random.bounded(96) * DateTime::OneQuarterHour; };
    std::vector<WorkEntry> records;
    for (int i = 0; i < 150; ++i) {
        const SerialDateTime start = someTime();
        // Lasts from a quarter hour to 99.75 hours, a little over four days.
        records.push_back({team(), start, start + random.bounded(1, 400) * DateTime::OneQuarterHour,
                           QStringLiteral("Auftrag %1").arg(i)});
    }
    HolidaySetting setting;
    setting.state = FederalStates::fromCode(QStringLiteral("BY")).value();
    const HolidayCalendar calendar(setting);
    // This is 21 November, so orders can start out in the past and others can be moved across the
    // border of today.
    const QDate today = DateTime::decode(first + 20).date;

    // Holds its text from one call to the next. It has to be made once before it can be mended,
    // and as each mend builds on the one before, an error in one step can also surface in a later
    // one.
    AbsenceConflictText kept;
    QCOMPARE(kept.make(records, listed, today, calendar, book),
             absenceConflictText(records, listed, today, calendar, book));
    int mendedLines = 0;
    for (int step = 0; step < 300; ++step) {
        std::vector<int> changed;
        // One to three picks a step; the same record can be picked twice and then gets both
        // changes.
        for (int n = random.bounded(1, 4); n > 0; --n) {
            const int i = random.bounded(static_cast<int>(records.size()));
            changed.push_back(i);
            WorkEntry &r = records[static_cast<std::size_t>(i)];
            switch (random.bounded(7)) {
            case 0: // moved
            {
                // Between 20 hours back and 20 hours ahead, with zero possible. Both ends move
                // alike, so the length stays.
                const double by = (random.bounded(41) - 20) * DateTime::OneHour;
                r.start += by;
                r.stop += by;
                break;
            }
            case 1: // stretched or shortened
                // The stop is held at the start or later. A one-hour order shortened by 20 hours
                // ends up without length instead of running backwards.
                r.stop = std::max(r.start, r.stop + (random.bounded(41) - 20) * DateTime::OneHour);
                break;
            case 2:
                r.worker = team();
                break;
            case 3:
                r.workToDo = QStringLiteral("Kunde %1").arg(step);
                break;
            case 4: // no length
                r.stop = r.start;
                break;
            case 5: // into the past, or without a start
                // Either no start at all, or one on 2 October with the stop a day later. Both ways
                // the order is over before today and its lines have to disappear from the text.
                r.start = random.bounded(2) ? 0.0 : first - 30;
                r.stop = first - 29;
                break;
            // A record reported as changed without being different must leave the text as it was.
            default: // listed as changed, but as it was
                break;
            }
        }
        // Brings the indices into ascending order, which also puts equal ones side by side, as
        // unique() needs to remove them.
        std::sort(changed.begin(), changed.end());
        changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
        const QString mended = kept.mend(records, listed, today, calendar, book, changed);
        const QString fresh = absenceConflictText(records, listed, today, calendar, book);
        // Names the step on failure; with the fixed seed the same step fails again on the next
        // run.
        QVERIFY2(mended == fresh, qPrintable(QStringLiteral("step %1").arg(step)));
        mendedLines += static_cast<int>(mended.count(u'\n'));
    }
    QVERIFY(mendedLines > 3000); // the lines were many, not an empty text compared again and again
}

QTEST_MAIN(TestAbsenceConflicts)
#include "tst_absenceconflicts.moc"
