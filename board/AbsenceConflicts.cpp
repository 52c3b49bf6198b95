#include "AbsenceConflicts.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "AbsenceBook.h"
#include "DateTime.h"
#include "HolidayCalendar.h"
#include "WorkerMembers.h"

namespace {

const QDate Epoch(1899, 12, 30);
const qint64 EpochJulianDay = Epoch.toJulianDay();
// 1 January of the year 1 and 31 December 9999: times outside are no dates of a plan.
const SerialDateTime EarliestTime = DateTime::fromDate(QDate(1, 1, 1));
const SerialDateTime LatestTime = DateTime::fromDate(QDate(9999, 12, 31));

// The day that holds a moment, as a Julian day number.
qint64 julianDayOf(SerialDateTime t)
{
    return EpochJulianDay + static_cast<qint64>(std::floor(t));
}

// The first position in a sorted array whose value is not less than x (or, for upper, greater than x),
// without branches in the loop: the searches run for every order and worker, and mispredicted branches
// were most of their cost.
template <bool Upper> std::size_t firstFrom(const std::vector<double> &sorted, double x)
{
    const auto before = [x](double value) { return Upper ? value <= x : value < x; };
    std::size_t length = sorted.size();
    if (length == 0)
        return 0;
    const double *base = sorted.data();
    while (length > 1) {
        const std::size_t half = length / 2;
        base = before(base[half]) ? base + half : base;
        length -= half;
    }
    return static_cast<std::size_t>(base - sorted.data()) + (before(*base) ? 1 : 0);
}

// A worker's absences as times, by start, with the latest end up to each one: the absences that overlap a
// stretch are found by a binary search and a short walk back.
struct WorkerAbsences
{
    std::vector<double> froms;
    std::vector<double> untils;
    std::vector<double> latestUntils; // of this one and all before it
    std::vector<const Absence *> absences;

    explicit WorkerAbsences(const std::vector<Absence> &list)
    {
        // the book keeps them by first day and half first day, so by start
        double latest = -1e300;
        for (const Absence &a : list) {
            froms.push_back(a.from());
            untils.push_back(a.until());
            latest = std::max(latest, untils.back());
            latestUntils.push_back(latest);
            absences.push_back(&a);
        }
    }
};

// The working time of an order from today on: [low, high), or the moment low == high of an order of no
// length. False when the order has none or it lies before today.
bool workingTime(const WorkEntry &r, SerialDateTime todayStart, SerialDateTime &low, SerialDateTime &high)
{
    if (!(r.start >= EarliestTime && r.stop <= LatestTime) || r.start == 0.0 || r.stop < r.start || r.stop < todayStart)
        return false; // not numbers, beyond the calendar, not set or reversed, or past
    if (r.start == r.stop) {
        low = high = r.start;
        return true;
    }
    low = std::max(r.start, todayStart);
    high = r.stop;
    return low < high;
}

// Whether [low, high) (or the moment low == high) shares a moment with [from, until); the shared days.
bool touch(SerialDateTime low, SerialDateTime high, SerialDateTime from, SerialDateTime until, qint64 &firstDay,
           qint64 &lastDay)
{
    if (low == high) {
        if (from > low || until <= low)
            return false;
        firstDay = lastDay = julianDayOf(low);
        return true;
    }
    const SerialDateTime a = std::max(low, from);
    const SerialDateTime b = std::min(high, until);
    if (a >= b)
        return false;
    firstDay = julianDayOf(a);
    lastDay = EpochJulianDay + static_cast<qint64>(std::ceil(b)) - 1; // b is not in the stretch
    return true;
}

struct Span
{
    SerialDateTime from;
    SerialDateTime until;
};

// The spans joined where they overlap or meet, by start.
std::vector<Span> merged(std::vector<Span> spans)
{
    std::sort(spans.begin(), spans.end(), [](const Span &a, const Span &b) { return a.from < b.from; });
    std::vector<Span> result;
    for (const Span &s : spans) {
        if (!result.empty() && s.from <= result.back().until)
            result.back().until = std::max(result.back().until, s.until);
        else
            result.push_back(s);
    }
    return result;
}

// Whether the working time shares a moment with one of the merged spans.
bool touchesAny(const std::vector<Span> &spans, SerialDateTime low, SerialDateTime high)
{
    // the first span that ends after the working time begins; the merged spans end in order too
    const auto it =
        std::upper_bound(spans.begin(), spans.end(), low, [](SerialDateTime t, const Span &s) { return t < s.until; });
    return it != spans.end() && (low == high ? it->from <= low : it->from < high);
}

// A worker's holidays and absences by first day, a holiday before an absence on the same day; both come
// sorted, and there are few, so an insertion sort that keeps equal ones in place does.
void sortWithinWorker(std::vector<AbsenceConflict> &conflicts, std::size_t from)
{
    const auto before = [](const AbsenceConflict &a, const AbsenceConflict &b) {
        return a.first < b.first || (a.first == b.first && a.holiday && !b.holiday);
    };
    for (std::size_t k = from + 1; k < conflicts.size(); ++k) {
        for (std::size_t m = k; m > from && before(conflicts[m], conflicts[m - 1]); --m)
            std::swap(conflicts[m], conflicts[m - 1]);
    }
}

QString dayText(const QDate &day)
{
    return DateTime::dateText(DateTime::fromDate(day));
}

} // namespace

QString absenceConflictHeading()
{
    return QStringLiteral("Abwesenheiten und Feiertage");
}

std::vector<AbsenceConflict> findAbsenceConflicts(const std::vector<WorkEntry> &records, const QStringList &workers,
                                                  const QDate &today, const HolidayCalendar &holidays,
                                                  const AbsenceBook &absences)
{
    return findAbsenceConflicts(records, workers, today, holidays, absences, nullptr);
}

std::vector<AbsenceConflict> findAbsenceConflicts(const std::vector<WorkEntry> &records, const QStringList &workers,
                                                  const QDate &today, const HolidayCalendar &holidays,
                                                  const AbsenceBook &absences, const std::vector<int> *only)
{
    std::vector<AbsenceConflict> result;
    if (!today.isValid())
        return result;
    const SerialDateTime todayStart = DateTime::fromDate(today);
    const WorkerMembers members(workers);
    std::vector<WorkerAbsences> away;
    away.reserve(static_cast<std::size_t>(workers.size()));
    for (const QString &name : workers)
        away.emplace_back(absences.absencesOf(name));

    // Every listed worker's absences on one timeline: an order off it and off the holidays needs no look at
    // its workers.
    std::vector<Span> anyone;
    for (const WorkerAbsences &w : away) {
        for (std::size_t k = 0; k < w.froms.size(); ++k)
            anyone.push_back({w.froms[k], w.untils[k]});
    }
    anyone = merged(std::move(anyone));

    std::vector<int> orderMembers;
    const std::size_t count = only ? only->size() : records.size();
    for (std::size_t n = 0; n < count; ++n) {
        const std::size_t i = only ? static_cast<std::size_t>((*only)[n]) : n;
        const WorkEntry &r = records[i];
        SerialDateTime low = 0.0;
        SerialDateTime high = 0.0;
        if (!workingTime(r, todayStart, low, high))
            continue;
        // the holidays within the days the order touches
        const qint64 firstDay = julianDayOf(low);
        const qint64 lastDay = high > low ? EpochJulianDay + static_cast<qint64>(std::ceil(high)) - 1 : firstDay;
        const std::span<const HolidayCalendar::Day> days = holidays.anyBetween(firstDay, lastDay)
                                                               ? holidays.daysBetween(firstDay, lastDay)
                                                               : std::span<const HolidayCalendar::Day>();
        if (days.empty() && !touchesAny(anyone, low, high))
            continue;
        const auto addHoliday = [&](const QString &worker, const HolidayCalendar::Day &day) {
            AbsenceConflict &c = result.emplace_back();
            c.record = static_cast<int>(i);
            c.worker = worker;
            c.first = c.last = QDate::fromJulianDay(day.julianDay);
            c.holiday = true;
            c.holidayId = day.id;
        };
        members.membersOf(r.worker, orderMembers);
        if (orderMembers.empty()) {
            for (const HolidayCalendar::Day &day : days)
                addHoliday(QString(), day);
            continue;
        }
        for (const int j : orderMembers) {
            const QString &worker = workers[j];
            const std::size_t ofWorker = result.size();
            for (const HolidayCalendar::Day &day : days)
                addHoliday(worker, day);
            const std::size_t ofAbsences = result.size();
            const WorkerAbsences &w = away[static_cast<std::size_t>(j)];
            // the candidates start before the working time ends (at its moment, for one of no length)
            for (std::size_t k = low == high ? firstFrom<true>(w.froms, low) : firstFrom<false>(w.froms, high);
                 k-- > 0;) {
                if (w.latestUntils[k] <= low)
                    break; // none before this one reaches into the working time
                qint64 first = 0;
                qint64 last = 0;
                if (!touch(low, high, w.froms[k], w.untils[k], first, last))
                    continue;
                const Absence &a = *w.absences[k];
                AbsenceConflict &c = result.emplace_back();
                c.record = static_cast<int>(i);
                c.worker = worker;
                c.first = QDate::fromJulianDay(first);
                c.last = QDate::fromJulianDay(last);
                c.fromNoon = a.firstDayHalf && c.first == a.first;
                c.untilNoon = a.lastDayHalf && c.last == a.last;
                c.kind = a.kind;
            }
            // the walk went from the latest start back
            std::reverse(result.begin() + static_cast<std::ptrdiff_t>(ofAbsences), result.end());
            if (ofAbsences > ofWorker && result.size() > ofAbsences)
                sortWithinWorker(result, ofWorker);
        }
    }
    return result;
}

QString absenceConflictLine(const AbsenceConflict &c, const QString &workToDo)
{
    const QString what = c.holiday ? Holidays::name(c.holidayId) : AbsenceKinds::name(c.kind);
    QString line;
    line.reserve(c.worker.size() + what.size() + workToDo.size() + 48);
    if (!c.worker.isEmpty()) {
        line += c.worker;
        line += u": ";
    }
    line += dayText(c.first);
    if (c.fromNoon)
        line += u" ab 12:00";
    if (c.last != c.first) {
        line += u" bis ";
        line += dayText(c.last);
        if (c.untilNoon)
            line += u" 12:00";
    } else if (c.untilNoon) {
        line += u" bis 12:00";
    }
    line += u" (";
    line += what;
    line += u") – ";
    line += workToDo;
    return line;
}

QStringList absenceConflictLines(const std::vector<WorkEntry> &records, const QStringList &workers, const QDate &today,
                                 const HolidayCalendar &holidays, const AbsenceBook &absences)
{
    const std::vector<AbsenceConflict> conflicts = findAbsenceConflicts(records, workers, today, holidays, absences);
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(conflicts.size()));
    for (const AbsenceConflict &c : conflicts)
        lines.append(absenceConflictLine(c, records[static_cast<std::size_t>(c.record)].workToDo));
    return lines;
}

QString absenceConflictText(const std::vector<WorkEntry> &records, const QStringList &workers, const QDate &today,
                            const HolidayCalendar &holidays, const AbsenceBook &absences)
{
    const QStringList lines = absenceConflictLines(records, workers, today, holidays, absences);
    if (lines.isEmpty())
        return {};
    return absenceConflictHeading() + QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
}

QString AbsenceConflictText::make(const std::vector<WorkEntry> &records, const QStringList &workers, const QDate &today,
                                  const HolidayCalendar &holidays, const AbsenceBook &absences)
{
    m_found = findAbsenceConflicts(records, workers, today, holidays, absences);
    m_lines.clear();
    m_lines.reserve(static_cast<qsizetype>(m_found.size()));
    for (const AbsenceConflict &c : m_found)
        m_lines.append(absenceConflictLine(c, records[static_cast<std::size_t>(c.record)].workToDo));
    return joined();
}

QString AbsenceConflictText::mend(const std::vector<WorkEntry> &records, const QStringList &workers, const QDate &today,
                                  const HolidayCalendar &holidays, const AbsenceBook &absences,
                                  const std::vector<int> &changed)
{
    // The lines of an order follow from it alone and stand together, by order: those of the changed ones are made
    // again and take the place of their old ones.
    std::vector<AbsenceConflict> fresh = findAbsenceConflicts(records, workers, today, holidays, absences, &changed);
    std::vector<AbsenceConflict> found;
    QStringList lines;
    found.reserve(m_found.size() + fresh.size());
    lines.reserve(static_cast<qsizetype>(m_found.size() + fresh.size()));
    std::size_t k = 0;
    const auto takeFreshBefore = [&](int record) {
        for (; k < fresh.size() && fresh[k].record < record; ++k) {
            lines.append(absenceConflictLine(fresh[k], records[static_cast<std::size_t>(fresh[k].record)].workToDo));
            found.push_back(std::move(fresh[k]));
        }
    };
    for (std::size_t n = 0; n < m_found.size(); ++n) {
        const int record = m_found[n].record;
        if (std::binary_search(changed.begin(), changed.end(), record))
            continue;
        takeFreshBefore(record);
        found.push_back(std::move(m_found[n]));
        lines.append(std::move(m_lines[static_cast<qsizetype>(n)]));
    }
    takeFreshBefore(INT_MAX);
    m_found = std::move(found);
    m_lines = std::move(lines);
    return joined();
}

QString AbsenceConflictText::joined() const
{
    if (m_lines.isEmpty())
        return {};
    return absenceConflictHeading() + QLatin1Char('\n') + m_lines.join(QLatin1Char('\n'));
}
