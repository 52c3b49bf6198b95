// Times the conflict search on boards of 1,000 and 5,000 orders: the fast search and the literal
// three-loop search side by side, with medians and their ratio. Pass "--no-literal-5000" to skip the
// literal run on the large board, which takes minutes, or "--fast-only" to time the fast search alone.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include <QApplication>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

#include "ConflictBox.h"
#include "ConflictCheck.h"
#include "ConflictOracle.h"
#include "DateTime.h"
#include "Folders.h"
#include "MessageDialog.h"
#include "OrderList.h"
#include "TestHome.h"

namespace {

// Builds a repeatable random board, times the conflict search on it and prints medians. run()
// handles one board size: it times the bare search, then the same orders going through
// updateConflictList with a workers file and a ConflictBox, and last the literal search, whose
// blocks it compares with those of the fast one. main() sets the platform, the temporary home and
// the current folders before the first run. Among the worker names below, "Udo" is also part of
// another, "Hans-Udo".
const char *const FirstNames[] = {
    "Anna",   "Bernd",  "Carla",  "Dieter",  "Elke",  "Frank",  "Gabi",   "Heinz",    "Ilse",  "Jürgen",
    "Karin",  "Lothar", "Monika", "Norbert", "Olga",  "Peter",  "Renate", "Stefan",   "Tanja", "Uwe",
    "Vera",   "Walter", "Xenia",  "Yvonne",  "Zoran", "Achim",  "Birgit", "Claus",    "Doris", "Egon",
    "Frieda", "Gerd",   "Hanna",  "Ingo",    "Jutta", "Klaus",  "Lena",   "Manfred",  "Nina",  "Otto",
    "Paula",  "Rainer", "Sabine", "Thomas",  "Ulla",  "Volker", "Wilma",  "Hans-Udo", "Udo",   "Kurt"};

struct Board
{
    QStringList workers;
    std::vector<WorkEntry> records;
};

// Six months of orders of 1 to 3 workers each, starting at quarter hours within the working day and lasting
// two hours to two days.
Board makeBoard(int orderCount, quint32 seed)
{
    // The generator is seeded by the caller, so the same order count gives the same board each
    // time and timings can be compared.
    QRandomGenerator random(seed);
    Board board;
    for (const char *name : FirstNames)
        board.workers.append(QString::fromUtf8(name));
    const SerialDateTime first = DateTime::encode(2024, 1, 1);
    for (int i = 0; i < orderCount; ++i) {
        QStringList names;
        // The upper bound is exclusive, so this gives 1, 2 or 3. The loop below draws again on a
        // duplicate and can end because there are more than 3 different names.
        const int count = random.bounded(1, 4);
        while (names.size() < count) {
            const QString &name = board.workers[random.bounded(board.workers.size())];
            if (!names.contains(name))
                names.append(name);
        }
        WorkEntry r;
        r.worker = names.join(QStringLiteral(", "));
        r.workToDo = QStringLiteral("Kunde %1: Bad fliesen").arg(i);
        // Times count in days, so a day number and quarter hours add up. 28 quarters are 7:00, and
        // the largest draw, 28 + 39 = 67, is 16:45.
        r.start = first + random.bounded(182) + (28 + random.bounded(40)) * DateTime::OneQuarterHour;
        // 8 to 192 quarter hours, so an order can run past midnight into the following days.
        r.stop = r.start + random.bounded(8, 193) * DateTime::OneQuarterHour;
        board.records.push_back(r);
    }
    return board;
}

template <typename F> double milliseconds(F &&f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Takes a copy because sorting reorders the values. An even count averages the two middle ones: 1,
// 2, 3, 4 gives 2.5. The vector must not be empty, as there would be no middle element to read.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

void run(int orderCount, int fastRuns, int literalRuns)
{
    const Board board = makeBoard(orderCount, 4711u + static_cast<quint32>(orderCount));
    QStringList fastBlocks;
    std::vector<double> fast;
    // Only the blocks of the last run are kept, for the comparison with the literal search.
    for (int n = 0; n < fastRuns; ++n)
        fast.push_back(milliseconds([&] { fastBlocks = findConflictBlocks(board.records, board.workers); }));
    std::printf("%5d orders, %d workers: fast search    median %10.3f ms over %d runs, %lld blocks\n", orderCount,
                static_cast<int>(board.workers.size()), median(fast), fastRuns,
                static_cast<long long>(fastBlocks.size()));
    std::fflush(stdout);

    // The whole check as the redraw runs it: workers file, records, search and filling the box.
    QTemporaryDir dir;
    const QString workersFile = dir.filePath(QStringLiteral("WORKERS.INI"));
    QByteArray ini = "[Workers]\r\n";
    // Each worker becomes a line of name and position, such as Anna=0.
    for (int n = 0; n < board.workers.size(); ++n)
        ini += board.workers[n].toUtf8() + '=' + QByteArray::number(n) + "\r\n";
    writeAll(workersFile, ini);
    OrderList orders;
    for (const WorkEntry &r : board.records) {
        Order::Values values;
        values.worker = r.worker;
        values.workToDo = r.workToDo;
        values.start = r.start;
        values.stop = r.stop;
        orders.create(values);
    }
    // Answers a message with Ok at once, so that no dialog waits for a click while the clock runs.
    const MessageDialogSeam::ScopedAnswerer answerer(
        [](const QString &, const QString &, DialogKind, DialogButtons, bool &) { return DialogResult::Ok; });
    ConflictBox box;
    std::vector<double> whole;
    // Capped at 11 runs, which both board sizes reach (51 and 21 fast runs). Orders and box are
    // set up once, outside the clock.
    for (int n = 0; n < std::min(fastRuns, 11); ++n)
        whole.push_back(milliseconds([&] { updateConflictList(orders, workersFile, &box); }));
    std::printf("%5d orders, %d workers: updateConflictList  median %10.3f ms over %d runs, %d lines in the box\n",
                orderCount, static_cast<int>(board.workers.size()), median(whole), static_cast<int>(whole.size()),
                box.lineCount());
    // Flushed now because the literal search can take minutes, and redirected output would hold
    // the lines back until then.
    std::fflush(stdout);

    // Returning here also keeps the ratio below from taking the median of an empty vector.
    if (literalRuns == 0)
        return;
    QStringList literalBlocks;
    std::vector<double> literal;
    for (int n = 0; n < literalRuns; ++n)
        literal.push_back(milliseconds([&] { literalBlocks = literalConflictBlocks(board.records, board.workers); }));
    std::printf("%5d orders, %d workers: literal search median %10.3f ms over %d runs, %lld blocks\n", orderCount,
                static_cast<int>(board.workers.size()), median(literal), literalRuns,
                static_cast<long long>(literalBlocks.size()));
    std::printf("%5d orders: literal / fast = %.0f, same output: %s\n", orderCount, median(literal) / median(fast),
                literalBlocks == fastBlocks ? "yes" : "NO");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    // Has to happen before QApplication is created, which picks its platform plugin then. A
    // platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The message seam still reads and writes DEFAULTS.INI: keep it in a temporary home.
    const TestHome home;
    Folders folders;
    folders.dataFolder = home.filePath(QStringLiteral("dorvelin"));
    folders.settingsFolder = folders.dataFolder + QStringLiteral("/SysData/");
    Folders::setCurrent(folders);
    QApplication app(argc, argv);
    bool literalLarge = true;
    bool literalSmall = true;
    // The options only ever clear flags, so their order does not matter.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-literal-5000") == 0)
            literalLarge = false;
        if (std::strcmp(argv[i], "--fast-only") == 0)
            literalLarge = literalSmall = false;
    }
    run(1000, 51, literalSmall ? 3 : 0);
    run(5000, 21, literalLarge ? 1 : 0);
    return 0;
}
