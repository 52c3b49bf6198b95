// Times the check "Abwesenheiten und Feiertage" as a redraw would run it: 10,000 orders of 50 workers over two
// years, 2,000 absences, the holidays of Bayern with its partial holidays. The orders are planned as an office
// plans them, around the absences and holidays (one in fifty lands on one all the same), or at random, which
// gives thousands of lines. Today lies in the middle of the two years (the orders of the past need no check)
// or at their start (every order is checked). The goal: at most 2 ms per redraw for the planned board.
// Also timed, though they run only when their data changes: working out the holiday calendar and loading
// the absences file.

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QStringList>

#include "AbsenceBook.h"
#include "AbsenceConflicts.h"
#include "DateTime.h"
#include "HolidayCalendar.h"

namespace {

const char *const FirstNames[] = {
    "Anna",   "Bernd",  "Carla",  "Dieter",  "Elke",  "Frank",  "Gabi",   "Heinz",    "Ilse",  "Jürgen",
    "Karin",  "Lothar", "Monika", "Norbert", "Olga",  "Peter",  "Renate", "Stefan",   "Tanja", "Uwe",
    "Vera",   "Walter", "Xenia",  "Yvonne",  "Zoran", "Achim",  "Birgit", "Claus",    "Doris", "Egon",
    "Frieda", "Gerd",   "Hanna",  "Ingo",    "Jutta", "Klaus",  "Lena",   "Manfred",  "Nina",  "Otto",
    "Paula",  "Rainer", "Sabine", "Thomas",  "Ulla",  "Volker", "Wilma",  "Hans-Udo", "Udo",   "Kurt"};

constexpr int OrderCount = 10000;
constexpr int AbsenceCount = 2000;
const QDate FirstDay(2025, 1, 1);
constexpr int Days = 730;

struct Board
{
    QStringList workers;
    std::vector<WorkEntry> records;
    AbsenceBook absences;
};

// Two years of leave of one or two weeks, sick days, school days and courses, some with half days.
void addAbsences(Board &board, QRandomGenerator &random)
{
    for (int a = 0; a < AbsenceCount; ++a) {
        Absence absence;
        absence.kind = AbsenceKinds::all()[static_cast<std::size_t>(random.bounded(5))];
        absence.first = FirstDay.addDays(random.bounded(Days));
        const int length = absence.kind == AbsenceKind::Vacation ? random.bounded(4, 14) : random.bounded(0, 3);
        absence.last = absence.first.addDays(length);
        absence.firstDayHalf = random.bounded(6) == 0;
        absence.lastDayHalf = length > 0 && random.bounded(6) == 0;
        board.absences.add(board.workers[random.bounded(board.workers.size())], absence);
    }
}

// Whether one of the names is away or the time touches a holiday, looked at plainly.
bool blocked(const Board &board, const HolidayCalendar &calendar, const QStringList &names, SerialDateTime start,
             SerialDateTime stop)
{
    for (QDate d = DateTime::decode(start).date; DateTime::fromDate(d) < stop; d = d.addDays(1)) {
        if (calendar.isHoliday(d))
            return true;
    }
    for (const QString &name : names) {
        for (const Absence &a : board.absences.absencesOf(name)) {
            if (a.from() < stop && start < a.until())
                return true;
        }
    }
    return false;
}

// 10,000 orders of one to three of 50 workers over the two years, starting within the working day and
// lasting two hours to two days. planned: as an office plans them, around the absences and holidays it
// knows, with one order in fifty put there all the same; else at random, without regard to either.
Board makeBoard(bool planned, const HolidayCalendar &calendar)
{
    QRandomGenerator random(20261215);
    Board board;
    for (const char *name : FirstNames)
        board.workers.append(QString::fromUtf8(name));
    addAbsences(board, random);
    const SerialDateTime first = DateTime::fromDate(FirstDay);
    for (int i = 0; i < OrderCount; ++i) {
        QStringList names;
        const int count = random.bounded(1, 4);
        while (names.size() < count) {
            const QString &name = board.workers[random.bounded(board.workers.size())];
            if (!names.contains(name))
                names.append(name);
        }
        WorkEntry r;
        r.worker = names.join(QStringLiteral(", "));
        r.workToDo = QStringLiteral("Kunde %1: Dach decken").arg(i);
        const bool regardless = !planned || random.bounded(50) == 0;
        for (int attempt = 0; attempt < 50; ++attempt) {
            r.start = first + random.bounded(Days) + (28 + random.bounded(40)) * DateTime::OneQuarterHour;
            r.stop = r.start + random.bounded(8, 193) * DateTime::OneQuarterHour;
            if (regardless || !blocked(board, calendar, names, r.start, r.stop))
                break;
        }
        board.records.push_back(r);
    }
    return board;
}

// The processor time of this thread: on a machine shared with other work, time spent waiting for the
// processor would otherwise count as the check's.
double threadMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

template <typename F> double milliseconds(F &&f)
{
    const double t0 = threadMilliseconds();
    f();
    return threadMilliseconds() - t0;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// On a machine shared with other work the fastest run tells the cost best (caches stay warm only between other
// programs' turns); the median is printed beside it.
double fastest(const std::vector<double> &v)
{
    return *std::min_element(v.begin(), v.end());
}

void runCheck(const Board &board, const HolidayCalendar &calendar, const QDate &today, const char *label)
{
    constexpr int Runs = 51;
    std::vector<double> found;
    std::vector<double> lines;
    std::size_t count = 0;
    for (int n = 0; n < Runs; ++n) {
        found.push_back(milliseconds([&] {
            count = findAbsenceConflicts(board.records, board.workers, today, calendar, board.absences).size();
        }));
        lines.push_back(
            milliseconds([&] { absenceConflictLines(board.records, board.workers, today, calendar, board.absences); }));
    }
    std::printf("%s, %zu lines over %d runs:\n  findAbsenceConflicts  fastest %7.3f ms, median %7.3f ms\n"
                "  with the line texts   fastest %7.3f ms, median %7.3f ms\n",
                label, count, Runs, fastest(found), median(found), fastest(lines), median(lines));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    HolidaySetting setting;
    setting.state = FederalState::Bayern;
    setting.assumptionInBavaria = true;
    setting.augsburgPeaceFestival = true;
    std::vector<double> build;
    for (int n = 0; n < 21; ++n)
        build.push_back(milliseconds([&] { HolidayCalendar calendar(setting); }));
    std::printf("holiday calendar 1995-2100: median %7.3f ms to work out\n", median(build));
    const HolidayCalendar calendar(setting);

    const Board planned = makeBoard(true, calendar);
    std::printf("%d orders, %d workers, %d absences\n", OrderCount, static_cast<int>(planned.workers.size()),
                planned.absences.count());
    const QByteArray file = planned.absences.toBytes();
    std::vector<double> load;
    for (int n = 0; n < 21; ++n)
        load.push_back(milliseconds([&] { AbsenceBook::fromBytes(file, planned.workers); }));
    std::printf("absences file, %lld bytes: median %7.3f ms to load\n", static_cast<long long>(file.size()),
                median(load));
    std::fflush(stdout);

    runCheck(planned, calendar, FirstDay.addDays(Days / 2), "planned around absences, today in the middle");
    runCheck(planned, calendar, FirstDay, "planned around absences, today at the start: all orders checked");
    const Board random = makeBoard(false, calendar);
    runCheck(random, calendar, FirstDay.addDays(Days / 2), "planned at random, today in the middle");
    runCheck(random, calendar, FirstDay, "planned at random, today at the start: all orders checked");
    return 0;
}
