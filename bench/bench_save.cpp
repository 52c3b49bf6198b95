// The save of the order file and the window thread: how long a save keeps the board from answering, on
// realistic boards of 10,000 and 100,000 orders. Each board is loaded in a fresh process; one order is
// changed before each save, so that every save writes the file.
//
//   bench_save                 both boards, 5 saves each
//   bench_save --saves N       N saves per board
//   bench_save --child ORDERS  one board; prints "name value" lines (used by the above)
//
// Figures, each the median over the saves, with the worst save beside it:
//   start call      the window thread's part of starting a save: the copy of the orders (a pointer per 1,024
//                   orders), the thread's start
//   outcome         the window thread's processor time for the turn of its event loop that takes in the
//                   outcome of the save and lets its copy of the orders go
//   longest stall   the longest the window thread's event loop did not run while the save was under way, by a
//                   1 ms timer, and the same over as long without a save. Beyond the two parts above the window
//                   thread runs no code of the save: what else shows here is the system's scheduler, which on a
//                   machine with every processor taken lets the thread wait while the save's thread runs
//   whole save      from the start call to the outcome taken in: backup check, reading, writing and syncing
//   on the window   the same save done on the window thread, as closing the program does it
// A first save, not counted, writes the settings file, which the board files given here lack.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <utility>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>

#include "BoardFiles.h"
#include "Folders.h"
#include "MainWindow.h"
#include "MessageDialog.h"
#include "OrderFileSaver.h"
#include "OrderList.h"
#include "TestHome.h"

namespace {

class FixedDisk : public RemovableProbe
{
public:
    bool isOnRemovableMedium(const QString &) const override { return false; }
};

double median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

double worst(const std::vector<double> &v)
{
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
}

double msSince(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Runs the event loop, with a 1 ms timer, until done() holds or, without done, for ms. Returns the longest
// time between two turns of the timer, and the processor time of the window thread in the turn of the event
// loop that made done() hold.
template <typename Done> std::pair<double, double> runLoop(Done done, double ms = 0.0)
{
    QElapsedTimer all;
    all.start();
    QElapsedTimer sinceTick;
    sinceTick.start();
    double longest = 0.0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, msSince(sinceTick));
        sinceTick.restart();
    });
    tick.start();
    double lastTurn = 0.0;
    while (ms > 0.0 ? msSince(all) < ms : !done()) {
        const double before = threadCpuMs();
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        lastTurn = threadCpuMs() - before;
    }
    return {std::max(longest, msSince(sinceTick)), lastTurn};
}

int runChild(int saves)
{
    const MessageDialogSeam::ScopedAnswerer answerer(
        [](const QString &, const QString &, DialogKind, DialogButtons, bool &) { return DialogResult::No; });
    const Folders folders = Folders::compute(QStringLiteral("/opt/dorvelin/dorvelin"), FixedDisk());
    Folders::setCurrent(folders);
    OrderList orders;
    MainWindow window(orders, folders);
    window.resize(1900, 900);
    window.show();
    while (window.board().pixelsPerQuarterHour <= 0.0)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
    if (orders.isEmpty())
        return 1;

    // the settings file is written by the first save
    window.saveOrders();

    std::vector<double> call, end, stall, idle, whole, onWindow;
    for (int i = 0; i < saves; ++i) {
        orders.at(i % orders.size()).setWorkToDo(QStringLiteral("geändert %1").arg(i));
        bool done = false;
        const QMetaObject::Connection finished =
            QObject::connect(&window.saver(), &OrderFileSaver::finished, [&done] { done = true; });
        QElapsedTimer clock;
        clock.start();
        window.saveInBackground();
        call.push_back(msSince(clock));
        const auto [longest, lastTurn] = runLoop([&done] { return done; });
        whole.push_back(msSince(clock));
        end.push_back(lastTurn);
        stall.push_back(std::max(longest, call.back()));
        QObject::disconnect(finished);
        idle.push_back(runLoop([] { return true; }, whole.back()).first);

        orders.at(i % orders.size()).setWorkToDo(QStringLiteral("auf dem Fenster %1").arg(i));
        clock.restart();
        window.saveOrders();
        onWindow.push_back(msSince(clock));
    }
    const auto print = [](const char *name, double value) { std::printf("%s %.3f\n", name, value); };
    print("call", median(call));
    print("call_worst", worst(call));
    print("end", median(end));
    print("end_worst", worst(end));
    print("stall", median(stall));
    print("stall_worst", worst(stall));
    print("idle", median(idle));
    print("idle_worst", worst(idle));
    print("whole", median(whole));
    print("whole_worst", worst(whole));
    print("window", median(onWindow));
    print("window_worst", worst(onWindow));
    std::fflush(stdout);
    return 0;
}

std::map<QString, double> runBoard(int orderCount, int saves)
{
    const TestHome home;
    const Folders folders = Folders::compute(QStringLiteral("/opt/dorvelin/dorvelin"), FixedDisk());
    writeAll(folders.workersFile(), BoardFiles::realisticWorkers());
    writeAll(folders.ordersFile(), BoardFiles::realisticOrders(orderCount, Clock::now()));
    writeAll(folders.defaultsFile(), "[Schema]\r\nViewKind=4\r\n");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), QString::number(orderCount),
                                                          QStringLiteral("--saves"), QString::number(saves)});
    child.waitForFinished(-1);
    std::map<QString, double> figures;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 2)
            figures[QString::fromUtf8(parts[0])] = parts[1].toDouble();
    }
    return figures;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const qsizetype savesAt = args.indexOf(QStringLiteral("--saves"));
    const int saves = savesAt >= 0 && savesAt + 1 < args.size() ? args[savesAt + 1].toInt() : 5;
    if (args.contains(QStringLiteral("--child")))
        return runChild(saves);

    std::printf("%-52s %-8s %14s %14s\n", "measure (median of saves; worst)", "goal", "10,000", "100,000");
    std::map<QString, double> small = runBoard(10000, saves);
    std::map<QString, double> large = runBoard(100000, saves);
    const auto row = [&](const char *label, const char *goal, const QString &key) {
        std::printf("%-52s %-8s %7.1f (%4.1f) %7.1f (%4.1f) ms\n", label, goal, small[key], small[key + "_worst"],
                    large[key], large[key + "_worst"]);
    };
    row("window thread: start call of a save", "<= 16 ms", QStringLiteral("call"));
    row("window thread: taking in the outcome (processor)", "<= 16 ms", QStringLiteral("end"));
    row("window thread: longest stall while a save runs", "", QStringLiteral("stall"));
    row("window thread: longest stall as long without one", "", QStringLiteral("idle"));
    row("whole save on its thread, start to outcome", "", QStringLiteral("whole"));
    row("the same save on the window thread (closing)", "", QStringLiteral("window"));
    return 0;
}
