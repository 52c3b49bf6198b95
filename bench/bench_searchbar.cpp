// The search field of the main window at 100,000 orders: the time from a keystroke in the field to the hits
// found, the list of them made anew and the panels' marks set (the goal: 30 ms, as the median of the
// keystrokes), and the same with the repaint of the window that follows. A fifth of the orders are archived and
// stay in the order file, so the search also reads the file's orders that are not loaded.
//
// bench_searchbar [--orders N]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <time.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>

#include "Folders.h"
#include "MainWindow.h"
#include "MessageDialog.h"
#include "OrderFile.h"
#include "OrderList.h"
#include "ProcessStatus.h"
#include "SearchBar.h"
#include "SettingsFiles.h"
#include "TestHome.h"

namespace {

// Answers no for any path, so the folders computed with it do not depend on the medium the machine
// really uses.
class FixedDisk : public RemovableProbe
{
public:
    bool isOnRemovableMedium(const QString &) const override { return false; }
};

const QStringList Names{"Kurz",   "Müller", "Schmidt", "Schneider", "Fischer",  "Weber",   "Meyer",   "Wagner",
                        "Becker", "Schulz", "Koch",    "Schäfer",   "Bauer",    "Richter", "Klein",   "Wolf",
                        "Braun",  "Krüger", "Lange",   "Werner",    "Schröder", "Neumann", "Schwarz", "Hofmann"};
const QStringList Trades{"Bäckerei", "Metzgerei", "Familie", "Gasthof", "Autohaus", "Praxis", "Kanzlei", "Hof"};
const QStringList Works{"Dachrinne erneuern", "Ziegel tauschen", "Gaube abdichten", "Kamin verblechen",
                        "Flachdach prüfen",   "Sturmschaden",    "Dachfenster",     "Schneefang montieren"};
const QStringList Streets{"Hauptstraße", "Am Hang", "Kirchweg", "Bahnhofstraße", "Lindenallee", "Mühlgasse"};
const QStringList Towns{"Pfaffenhofen", "Rosenheim", "Ingolstadt", "Freising", "Dachau", "Wolnzach"};
const QStringList Notes{"Schlüssel beim Nachbarn.", "Hund im Garten!", "Bitte vorher anrufen.",
                        "Zufahrt über den Hof."};

// The list must not be empty. The number of draws before a call decides its result, so a new draw
// in writeBoard shifts the data that follows.
QString pick(QRandomGenerator &random, const QStringList &list)
{
    return list[random.bounded(int(list.size()))];
}

// Leaves its result in the files alone: the list filled here is dropped at the end, and the window
// later starts with an empty one of its own. It therefore has to run before the window is made.
void writeBoard(const Folders &folders, int count)
{
    QRandomGenerator random(23);
    QStringList workers;
    // Surnames are taken in turn from the 24, first names at random. Workers 0, 24 and 48 are all
    // called Kurz and may draw the same first name, hence the removal of duplicates below.
    for (int i = 0; i < 50; ++i)
        workers << QStringLiteral("%1 %2").arg(pick(random, {"Anna", "Bruno", "Carla", "Jürgen", "Ömer"}),
                                               Names[i % Names.size()]);
    workers.removeDuplicates();
    SettingsFiles::rewriteWorkers(folders.workersFile(), workers);
    OrderList orders;
    const SerialDateTime first = Clock::now() - 3 * 365;
    for (int i = 0; i < count; ++i) {
        Order::Values v;
        // The orders spread evenly over four years, from three years back to one year ahead. With
        // 100,000 orders that is about 68 a day; order 50,000 lies 730 days after the first. Seven
        // hours are added for the start of work.
        v.start = DateTime::wholeDays(first + i * (4 * 365.0 / count)) + 7.0 / 24.0;
        // The end lies 0 to 3 days and ten hours after the start.
        v.stop = v.start + random.bounded(0, 4) + 10.0 / 24.0;
        v.worker = pick(random, workers);
        v.workToDo =
            pick(random, Trades) + QLatin1Char(' ') + pick(random, Names) + QStringLiteral(", ") + pick(random, Works);
        // The values go in by position: street, postcode, town, phone, note. About a third of the
        // orders get a note, the others an empty text.
        v.details = {pick(random, Streets) + QStringLiteral(" %1").arg(random.bounded(1, 120)),
                     QString::number(random.bounded(80000, 89999)), pick(random, Towns),
                     QStringLiteral("0%1 / %2").arg(random.bounded(8000, 8999)).arg(random.bounded(10000, 999999)),
                     random.bounded(3) == 0 ? pick(random, Notes) : QString()};
        v.archived = random.bounded(5) == 0;
        v.color = 0x00FF00;
        // Twelve rows, 80 apart: order 0 lies at 65, order 1 at 145, and order 12 at 65 again.
        // With a height of 79, one unit stays free between neighbouring rows.
        v.top = 65 + 80 * (i % 12);
        v.height = 79;
        v.labelNumber = i + 1;
        orders.create(v);
    }
    OrderFile::save(folders.ordersFile(), orders.size(), orders);
}

// The processor time of this thread, in ms: on a busy machine the wall clock also counts the others' work.
double cpuMs()
{
    timespec t{};
    // Counts only the thread that calls it, here the one that runs the window; work done in other
    // threads is left out.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// Takes a copy, so the caller's values keep their order. The array must not be empty; with an even
// number of values the upper of the two middle ones is returned.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    // Has to exist before any widget. It also takes Qt's own options out of argc and argv, so
    // these do not upset the pairs read below.
    QApplication app(argc, argv);
    int count = 100000;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--orders")
            count = std::max(1, std::atoi(argv[i + 1]));
    }
    TestHome home;
    const Folders folders = Folders::compute(QStringLiteral("/opt/dorvelin/dorvelin"), FixedDisk());
    Folders::setCurrent(folders);
    // Answers every message box with No while it is in scope, so no dialog waits for a click in an
    // unattended run. It must outlive the window's work, so it stays a named variable.
    const MessageDialogSeam::ScopedAnswerer answerer(
        [](const QString &, const QString &, DialogKind, DialogButtons, bool &) { return DialogResult::No; });
    writeBoard(folders, count);

    OrderList orders;
    MainWindow window(orders, folders);
    window.resize(1600, 900);
    window.show();
    QElapsedTimer started;
    started.start();
    // The scale stays at zero until the board has been laid out. Waiting for events lets the
    // process sleep between them instead of spinning; the call after the loop handles what is
    // still pending.
    while (window.board().pixelsPerQuarterHour <= 0.0)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
    std::printf("%d orders (%d loaded, the archived ones left in the file); window drawn in %.0f ms\n", count,
                orders.size(), double(started.elapsed()));

    SearchBar &bar = window.searchBar();
    QElapsedTimer opened;
    opened.start();
    // Opened and timed apart from the typing, so the one-time work of the first opening does not
    // count towards the first keystroke.
    bar.openSearch();
    std::printf("first opening of the field (the index made, the file's other orders read): %.0f ms\n",
                double(opened.elapsed()));
    // Clears the events left by the opening, which would otherwise be charged to the first
    // keystroke's repaint.
    QApplication::processEvents();

    const QStringList typings{QStringLiteral("Bäckerei Kurz"),  QStringLiteral("baeckerei"),
                              QStringLiteral("0844112345"),     QStringLiteral("schlüssel beim"),
                              QStringLiteral("hauptstrasse 7"), QStringLiteral("Jürgen Schäfer"),
                              QStringLiteral("xyzzy")};
    std::vector<double> update;
    std::vector<double> withPaint;
    std::vector<double> updateCpu;
    std::vector<double> withPaintCpu;
    for (const QString &text : typings) {
        QString typed;
        const auto keystroke = [&] {
            QElapsedTimer timer;
            timer.start();
            const double cpu = cpuMs();
            // QLineEdit reports the change before setText returns, so the work connected directly
            // to it falls into the first reading. Work that is only posted falls into the second.
            bar.field()->setText(typed);
            update.push_back(timer.nsecsElapsed() / 1e6);
            updateCpu.push_back(cpuMs() - cpu);
            // Handles the repaint that the change asked for. The second reading runs from the same
            // start, so it includes the first and is never the smaller one.
            QApplication::processEvents();
            withPaint.push_back(timer.nsecsElapsed() / 1e6);
            withPaintCpu.push_back(cpuMs() - cpu);
        };
        for (const QChar c : text) {
            typed += c;
            keystroke();
        }
        // Read between typing and deleting, while the label still belongs to the whole text.
        std::printf("%-16s %s\n", qPrintable(text), qPrintable(bar.countLabel()->text()));
        // Goes down to the empty field, so clearing the search is measured as well.
        while (!typed.isEmpty()) {
            typed.chop(1);
            keystroke();
        }
    }
    // Sorts its own copy, so the four arrays stay in keystroke order. The texts give 158
    // keystrokes: the 90th percentile is entry 158 * 9 / 10 = 142.
    const auto figures = [](const char *what, std::vector<double> v) {
        std::sort(v.begin(), v.end());
        std::printf("%zu keystrokes, %s: median %.2f ms, 90th percentile %.2f ms, slowest %.2f ms (goal: median "
                    "30 ms)\n",
                    v.size(), what, v[v.size() / 2], v[v.size() * 9 / 10], v.back());
    };
    figures("hits found, listed and marked, wall clock", update);
    figures("the same, processor time", updateCpu);
    figures("with the repaint, wall clock", withPaint);
    figures("with the repaint, processor time", withPaintCpu);
    std::printf("resident: %ld KiB, peak %ld KiB\n", statusKiB("VmRSS"), peakKilobytes());
    // Only the processor time without the repaint decides the result, and by its median: a few
    // slow keystrokes do not fail the run, and the other three rows are for reading only.
    return median(updateCpu) <= 30.0 ? 0 : 1;
}
