// The board at scale: start, memory, redraw, save, close and drag on boards of up to 100,000 orders, each
// figure measured in a fresh process and given as the median of several runs.
//
//   bench_scale                      every row for this build
//   bench_scale --against OTHER      every row for this build and for OTHER (this bench built from an
//                                    earlier commit), runs paired one after the other: before / after
//   bench_scale --runs N             runs per figure (default 5)
//   bench_scale --only TEXT          only the rows whose measure contains TEXT
//   bench_scale --stress             adds the 1,000,000-order rows: load, start, a save after a change and a
//                                    close after another, then the written file read back and compared with
//                                    what was in memory (order count and a digest of every stored value). One
//                                    run per figure whatever --runs says; it takes some minutes and about 2 GB.
//   bench_scale --child MEASURE ...  one measurement; prints "name value" lines (used by the above)
//
// With BENCH_CHILD_WRAPPER set (say "heaptrack -o /tmp/h" or "perf record -g -o /tmp/p.data"), each child runs
// under that command, for a profile of the measurement alone.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>

#include <sys/resource.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QProcess>
#include <QRadioButton>
#include <QScrollArea>
#include <QTemporaryDir>

#include "BoardCanvas.h"
#include "BoardFiles.h"
#include "ConflictBox.h"
#include "ConflictCheck.h"
#include "Filters.h"
#include "Folders.h"
#include "LargeHeapPages.h"
#include "MainWindow.h"
#include "MessageDialog.h"
#include "OrderFile.h"
#include "OrderFileSaver.h"
#include "OrderList.h"
#include "PanelView.h"
#include "ProcessStatus.h"
#include "TestHome.h"

namespace {

class FixedDisk : public RemovableProbe
{
public:
    bool isOnRemovableMedium(const QString &) const override { return false; }
};

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

template <typename F> double milliseconds(F &&f)
{
    QElapsedTimer timer;
    timer.start();
    f();
    return timer.nsecsElapsed() / 1e6;
}

// ---- the child: one board in this process ------------------------------------------------------------

struct Child
{
    Folders folders = Folders::compute(QStringLiteral("/opt/dorvelin/dorvelin"), FixedDisk());
    OrderList orders;
    std::unique_ptr<MainWindow> window;

    // Shows the main window as the program does and waits until the stored view is drawn and nothing is
    // left to do.
    void start(int width, int height)
    {
        Folders::setCurrent(folders);
        window = std::make_unique<MainWindow>(orders, folders);
        window->resize(width, height);
        window->show();
        while (window->board().pixelsPerQuarterHour <= 0.0)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QApplication::processEvents();
    }

    QRadioButton *viewButton(int index) const
    {
        return window->findChild<QRadioButton *>(QStringLiteral("rgrCalendarClientRightTimeSpan_%1").arg(index));
    }

    // Sizes the board's scroll box to the given width.
    void boardWidth(int width)
    {
        auto *box = window->findChild<QScrollArea *>(QStringLiteral("sbxCalendarClientClient"));
        for (int i = 0; i < 20 && box->width() != width; ++i) {
            window->resize(window->width() + width - box->width(), window->height());
            QApplication::processEvents();
        }
    }
};

void print(const char *name, double value)
{
    std::printf("%s %.6f\n", name, value);
    std::fflush(stdout);
}

// A digest of what the order file keeps of each order, taken in label order.
class StoredDigest
{
public:
    void add(const Order::Values &v) { m_orders.emplace_back(v.labelNumber, text(v)); }
    void add(const Order &o)
    {
        Order::Values v;
        v.start = o.start();
        v.stop = o.stop();
        v.color = o.color();
        v.top = o.top();
        v.height = o.height();
        v.worker = o.worker();
        v.workToDo = o.workToDo();
        v.archived = o.archived();
        v.labelNumber = o.labelNumber();
        v.details = o.details();
        add(v);
    }
    std::size_t count() const { return m_orders.size(); }
    QByteArray result()
    {
        std::sort(m_orders.begin(), m_orders.end());
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const auto &[label, values] : m_orders)
            hash.addData(values);
        return hash.result();
    }

private:
    static QByteArray text(const Order::Values &v)
    {
        const CustomerDetails &d = v.details;
        const QStringList fields{QString::number(v.labelNumber),
                                 v.worker,
                                 v.workToDo,
                                 QString::number(v.color),
                                 QString::number(v.top),
                                 QString::number(v.height),
                                 QString::number(v.start, 'g', 17),
                                 QString::number(v.stop, 'g', 17),
                                 QString::number(int(v.archived)),
                                 d.street,
                                 d.postcode,
                                 d.town,
                                 d.phone,
                                 d.note};
        // each field with its length, so no two different sets of values run together alike
        QByteArray bytes;
        for (const QString &field : fields)
            bytes += QByteArray::number(field.size()) + ':' + field.toUtf8();
        return bytes;
    }

    std::vector<std::pair<int, QByteArray>> m_orders;
};

int runChild(const QString &measure)
{
    // The files are in place: the parent wrote them before starting this process.
    const MessageDialogSeam::ScopedAnswerer answerer(
        [](const QString &, const QString &, DialogKind, DialogButtons, bool &) { return DialogResult::No; });
    Child child;
    if (measure == QLatin1String("start")) {
        child.start(1920, 1080);
        print("cpu", cpuSeconds());
        print("peak", peakKilobytes());
        return 0;
    }
    if (measure == QLatin1String("stress")) {
        child.start(1920, 1080);
        print("cpu", cpuSeconds());
        print("peak", peakKilobytes());
        print("orders", child.orders.size());
        // one change saved as the timer after a change saves it
        Order &first = child.orders.at(child.orders.size() / 2);
        first.setWorkToDo(first.workToDo() + QStringLiteral(" geändert"));
        QElapsedTimer whole;
        whole.start();
        print("blocked", milliseconds([&] { child.window->saveInBackground(); }));
        child.window->saver().waitForIdle();
        print("whole", whole.nsecsElapsed() / 1e6);
        // another change, left to the close
        Order &second = child.orders.at(child.orders.size() / 3);
        second.setStop(second.stop() + 1.0);
        StoredDigest kept;
        for (const auto &order : child.orders) {
            if (order->tag() != TagDeleted)
                kept.add(*order);
        }
        const double cpuBefore = cpuSeconds();
        if (!child.window->close())
            return 1;
        print("closecpu", (cpuSeconds() - cpuBefore) * 1000.0);
        // what the file holds now, read by the loader into plain values
        StoredDigest written;
        SerialDateTime axisStart = Clock::now();
        OrderFile::load(child.folders.ordersFile(), ArchiveFilterAll, axisStart,
                        [&written](const Order::Values &values) { written.add(values); });
        print("reloaded", double(written.count()));
        print("intact", written.count() == kept.count() && written.result() == kept.result() ? 1.0 : 0.0);
        return 0;
    }
    child.start(1900 + 260 + 255 + 24 + 40, 900);
    child.boardWidth(1900);
    if (measure == QLatin1String("redraw")) {
        std::vector<double> ms;
        for (int i = 0; i < 15; ++i)
            ms.push_back(milliseconds([&] { child.window->redrawBoard(MainWindow::RedrawCause::Change); }));
        print("ms", median(ms));
        return 0;
    }
    if (measure == QLatin1String("redrawchange")) {
        // one order moved by an hour and back, as a drag ends, then the redraw
        Order &order = child.orders.at(child.orders.size() / 2);
        std::vector<double> ms;
        for (int i = 0; i < 15; ++i) {
            const double hour = i % 2 ? -1.0 / 24 : 1.0 / 24;
            order.setStart(order.start() + hour);
            order.setStop(order.stop() + hour);
            ms.push_back(milliseconds([&] { child.window->redrawBoard(MainWindow::RedrawCause::Change); }));
        }
        print("ms", median(ms));
        return 0;
    }
    if (measure == QLatin1String("close") || measure == QLatin1String("closesaved")) {
        // nothing changed since the load, or since a save of this run
        if (measure == QLatin1String("closesaved") && !child.window->saveOrders())
            return 1;
        const long peakBefore = peakKilobytes();
        const double cpuBefore = cpuSeconds();
        if (!child.window->close())
            return 1;
        print("cpu", (cpuSeconds() - cpuBefore) * 1000.0);
        print("peakrise", double(peakKilobytes() - peakBefore));
        return 0;
    }
    if (measure == QLatin1String("savechange")) {
        // one order changed, then saved as the timer after a change saves: what the window thread spends, and
        // the whole write until the file holds the change
        Order &order = child.orders.at(child.orders.size() / 2);
        order.setWorkToDo(order.workToDo() + QStringLiteral(" geändert"));
        const long peakBefore = peakKilobytes();
        QElapsedTimer whole;
        whole.start();
        print("blocked", milliseconds([&] { child.window->saveInBackground(); }));
        child.window->saver().waitForIdle();
        print("whole", whole.nsecsElapsed() / 1e6);
        print("peakrise", double(peakKilobytes() - peakBefore));
        return child.window->hasUnsavedChanges() ? 1 : 0;
    }
    if (measure == QLatin1String("boxfill")) {
        // the conflict box filled for the first time, as at start
        auto *shown = child.window->findChild<ConflictBox *>(QStringLiteral("memCalendarClientRightConsistence"));
        ConflictBox box(shown->parentWidget());
        box.setGeometry(shown->geometry());
        box.show();
        QApplication::processEvents();
        const double ms = milliseconds([&] {
            updateConflictList(child.orders, child.folders.workersFile(), &box);
            QApplication::processEvents();
        });
        print("ms", ms);
        // the same text put into a box of its own, without the check that makes it
        const QString text = updateConflictList(child.orders, child.folders.workersFile(), nullptr);
        ConflictBox other(shown->parentWidget());
        other.setGeometry(shown->geometry());
        other.show();
        QApplication::processEvents();
        print("fill", milliseconds([&] {
                  other.setText(text);
                  QApplication::processEvents();
              }));
        print("lines", other.lineCount());
        return 0;
    }
    if (measure == QLatin1String("view")) {
        // a change of view as the user makes it, with the paint of the whole board it brings
        std::vector<double> ms;
        for (int i = 0; i < 16; ++i) {
            QRadioButton *button = child.viewButton(i % 2 ? 4 : 3);
            ms.push_back(milliseconds([&] {
                button->click();
                QApplication::processEvents();
            }));
        }
        print("ms", median(ms));
        return 0;
    }
    if (measure == QLatin1String("save")) {
        std::vector<double> unchanged;
        std::vector<double> fresh;
        for (int i = 0; i < 7; ++i) {
            unchanged.push_back(milliseconds([&] { child.window->saveOrders(); }));
            QFile::remove(child.folders.ordersFile());
            fresh.push_back(milliseconds([&] { child.window->saveOrders(); }));
        }
        print("unchanged", median(unchanged));
        print("fresh", median(fresh));
        print("bytes", QFile(child.folders.ordersFile()).size());
        return 0;
    }
    if (measure == QLatin1String("drag")) {
        // a panel standing in the middle of the visible board
        PanelView *panel = nullptr;
        for (PanelView *p : child.window->findChildren<PanelView *>()) {
            if (p->isVisible() && p->x() > 400 && p->x() < 1200 && p->width() > 40 && (!panel || p->y() < panel->y()))
                panel = p;
        }
        if (!panel)
            return 1;
        const QPoint grab(panel->width() / 2, panel->height() / 2);
        const auto send = [&](QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
            QMouseEvent event(type, pos, panel->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(panel, &event);
        };
        send(QEvent::MouseButtonPress, grab, Qt::LeftButton);
        // the drag begins past the drag distance
        const int begun = QApplication::startDragDistance() + 1;
        send(QEvent::MouseMove, grab + QPoint(begun, 0), Qt::LeftButton);
        std::vector<double> ms;
        for (int i = 1; i <= 41; ++i) {
            // sideways, one pixel a step: the panel follows the mouse
            ms.push_back(milliseconds(
                [&] { send(QEvent::MouseMove, grab + QPoint(begun + (i % 2 ? 2 : 1), 0), Qt::LeftButton); }));
        }
        send(QEvent::MouseButtonRelease, grab, Qt::NoButton);
        print("ms", median(ms));
        return 0;
    }
    return 1;
}

// ---- the parent: boards on disk, children, table ----------------------------------------------------

enum class Kind { Empty, Realistic, Dense, LongValue };

struct Row
{
    const char *label;
    const char *goal;
    QString measure;
    Kind kind;
    int orders;
    const char *value; // the child's figure
    const char *unit;
    double scale = 1.0;  // figure -> unit
    bool stress = false; // one run, and only with --stress
};

std::map<QString, double> runOnce(const QString &bench, const Row &row)
{
    const TestHome home;
    Folders folders = Folders::compute(QStringLiteral("/opt/dorvelin/dorvelin"), FixedDisk());
    const SerialDateTime now = Clock::now();
    switch (row.kind) {
    case Kind::Empty:
        writeAll(folders.workersFile(), BoardFiles::realisticWorkers());
        break;
    case Kind::Realistic:
        writeAll(folders.workersFile(), BoardFiles::realisticWorkers());
        writeAll(folders.ordersFile(), BoardFiles::realisticOrders(row.orders, now));
        break;
    case Kind::Dense:
        writeAll(folders.workersFile(), BoardFiles::denseWorkers());
        writeAll(folders.ordersFile(), BoardFiles::denseOrders(row.orders, now));
        break;
    case Kind::LongValue: {
        // one order whose work text is 20 MB, in the view of today
        const QByteArray start = DateTime::dateTimeText(DateTime::wholeDays(now) + 7.0 / 24.0).toUtf8();
        const QByteArray stop = DateTime::dateTimeText(DateTime::wholeDays(now) + 17.0 / 24.0).toUtf8();
        writeAll(folders.workersFile(), "[Workers]\r\nEgon=0\r\n");
        writeAll(folders.ordersFile(),
                 "[Orders]\r\nMaxLabelNumber=1\r\nWorker_1=Egon\r\nWorkToDo_1=" + QByteArray(20 << 20, 'x') +
                     "\r\nStart_1=" + start + "\r\nStop_1=" + stop + "\r\n");
        break;
    }
    }
    writeAll(folders.defaultsFile(), "[Schema]\r\nViewKind=4\r\n");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    child.setProcessEnvironment(env);
    QStringList command = QProcessEnvironment::systemEnvironment()
                              .value(QStringLiteral("BENCH_CHILD_WRAPPER"))
                              .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    command << bench << QStringLiteral("--child") << row.measure;
    child.start(command.takeFirst(), command);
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
    // A child starts as the program does; the parent leaves the setting out of the children of an older build.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--child") == 0)
            restartWithLargeHeapPages(argv);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const qsizetype childAt = args.indexOf(QStringLiteral("--child"));
    if (childAt >= 0 && childAt + 1 < args.size())
        return runChild(args[childAt + 1]);

    QStringList benches{QCoreApplication::applicationFilePath()};
    const qsizetype against = args.indexOf(QStringLiteral("--against"));
    if (against >= 0 && against + 1 < args.size())
        benches.prepend(args[against + 1]);
    const qsizetype runsAt = args.indexOf(QStringLiteral("--runs"));
    const int runs = runsAt >= 0 && runsAt + 1 < args.size() ? args[runsAt + 1].toInt() : 5;

    const std::vector<Row> rows = {
        {"start to an idle painted board, 1,000 orders", "", QStringLiteral("start"), Kind::Realistic, 1000, "cpu",
         "s CPU"},
        {"start to an idle painted board, 10,000 orders", "<= 0.7 s", QStringLiteral("start"), Kind::Realistic, 10000,
         "cpu", "s CPU"},
        {"peak resident memory after start, no orders", "", QStringLiteral("start"), Kind::Empty, 0, "peak", "MB",
         1.0 / 1024},
        {"peak resident memory after start, 1,000 orders", "", QStringLiteral("start"), Kind::Realistic, 1000, "peak",
         "MB", 1.0 / 1024},
        {"peak resident memory after start, 10,000 orders", "<= 100 MB", QStringLiteral("start"), Kind::Realistic,
         10000, "peak", "MB", 1.0 / 1024},
        {"peak resident memory after start, one 20 MB work text", "", QStringLiteral("start"), Kind::LongValue, 1,
         "peak", "MB", 1.0 / 1024},
        {"CPU to an idle painted board, one 20 MB work text", "", QStringLiteral("start"), Kind::LongValue, 1, "cpu",
         "s CPU"},
        {"full redraw, 1,000 orders (dense), 4 weeks, 1,900 px", "<= 10 ms", QStringLiteral("redraw"), Kind::Dense,
         1000, "ms", "ms"},
        {"full redraw, 10,000 orders, realistic", "<= 50 ms", QStringLiteral("redraw"), Kind::Realistic, 10000, "ms",
         "ms"},
        {"full redraw, 10,000 orders, dense", "<= 50 ms", QStringLiteral("redraw"), Kind::Dense, 10000, "ms", "ms"},
        {"view change (8 / 4 weeks) and its paint, 1,000 (dense)", "", QStringLiteral("view"), Kind::Dense, 1000, "ms",
         "ms"},
        {"view change (8 / 4 weeks) and its paint, 10,000 realistic", "", QStringLiteral("view"), Kind::Realistic,
         10000, "ms", "ms"},
        {"save of 10,000 orders, file unchanged", "<= 100 ms", QStringLiteral("save"), Kind::Realistic, 10000,
         "unchanged", "ms"},
        {"save of 10,000 orders, file written anew", "<= 100 ms", QStringLiteral("save"), Kind::Realistic, 10000,
         "fresh", "ms"},
        {"one mouse-move step of a drag, 10,000 orders", "<= 2 ms", QStringLiteral("drag"), Kind::Realistic, 10000,
         "ms", "ms"},
        {"first fill of the conflict box, 10,000 orders, dense", "<= 100 ms", QStringLiteral("boxfill"), Kind::Dense,
         10000, "ms", "ms"},
        {"the box's part of it: the text put in and shown", "", QStringLiteral("boxfill"), Kind::Dense, 10000, "fill",
         "ms"},
        {"lines in that box", "", QStringLiteral("boxfill"), Kind::Dense, 10000, "lines", "k", 1.0 / 1000},
        {"start to an idle painted board, 100,000 orders", "<= 0.35 s", QStringLiteral("start"), Kind::Realistic,
         100000, "cpu", "s CPU"},
        {"peak resident memory after start, 100,000 orders", "<= 90 MB", QStringLiteral("start"), Kind::Realistic,
         100000, "peak", "MB", 1.0 / 1024},
        {"full redraw, 100,000 orders, 4 weeks", "<= 16 ms", QStringLiteral("redraw"), Kind::Realistic, 100000, "ms",
         "ms"},
        {"redraw after one order moved, 100,000 orders, 4 weeks", "<= 16 ms", QStringLiteral("redrawchange"),
         Kind::Realistic, 100000, "ms", "ms"},
        {"close, nothing changed since the load, 100,000 orders", "<= 50 ms", QStringLiteral("close"), Kind::Realistic,
         100000, "cpu", "ms CPU"},
        {"rise of peak memory at the close after the load", "0 MB", QStringLiteral("close"), Kind::Realistic, 100000,
         "peakrise", "MB", 1.0 / 1024},
        {"close, nothing changed since a save, 100,000 orders", "<= 50 ms", QStringLiteral("closesaved"),
         Kind::Realistic, 100000, "cpu", "ms CPU"},
        {"rise of peak memory at the close after a save", "0 MB", QStringLiteral("closesaved"), Kind::Realistic, 100000,
         "peakrise", "MB", 1.0 / 1024},
        {"save after a change, 100,000: window thread blocked", "<= 16 ms", QStringLiteral("savechange"),
         Kind::Realistic, 100000, "blocked", "ms"},
        {"save after a change, 100,000: the whole write", "<= 300 ms", QStringLiteral("savechange"), Kind::Realistic,
         100000, "whole", "ms"},
        {"save after a change, 100,000: rise of peak memory", "<= 30 MB", QStringLiteral("savechange"), Kind::Realistic,
         100000, "peakrise", "MB", 1.0 / 1024},
        {"one mouse-move step of a drag, 100,000 orders", "<= 2 ms", QStringLiteral("drag"), Kind::Realistic, 100000,
         "ms", "ms"},
        {"1,000,000 orders (stress): orders loaded", "1,000 k", QStringLiteral("stress"), Kind::Realistic, 1000000,
         "orders", "k", 1.0 / 1000, true},
        {"1,000,000 orders: start to an idle painted board", "<= 5 s", QStringLiteral("stress"), Kind::Realistic,
         1000000, "cpu", "s CPU", 1.0, true},
        {"1,000,000 orders: peak resident memory after start", "", QStringLiteral("stress"), Kind::Realistic, 1000000,
         "peak", "MB", 1.0 / 1024, true},
        {"1,000,000 orders: save after a change, thread blocked", "", QStringLiteral("stress"), Kind::Realistic,
         1000000, "blocked", "ms", 1.0, true},
        {"1,000,000 orders: save after a change, the whole write", "", QStringLiteral("stress"), Kind::Realistic,
         1000000, "whole", "ms", 1.0, true},
        {"1,000,000 orders: close after another change", "", QStringLiteral("stress"), Kind::Realistic, 1000000,
         "closecpu", "ms CPU", 1.0, true},
        {"1,000,000 orders: orders read back from the file", "1,000 k", QStringLiteral("stress"), Kind::Realistic,
         1000000, "reloaded", "k", 1.0 / 1000, true},
        {"1,000,000 orders: file holds every value (1 yes, 0 no)", "1", QStringLiteral("stress"), Kind::Realistic,
         1000000, "intact", "", 1.0, true},
    };
    const bool stress = args.contains(QStringLiteral("--stress"));

    // rows that share a child run share its figures
    std::map<std::pair<QString, int>, std::vector<std::vector<std::map<QString, double>>>> cache;
    const auto figuresOf = [&](const Row &row) -> const std::vector<std::vector<std::map<QString, double>>> & {
        auto &runsOf = cache[{row.measure + QString::number(int(row.kind)), row.orders}];
        if (runsOf.empty()) {
            runsOf.resize(static_cast<std::size_t>(benches.size()));
            for (int r = 0; r < (row.stress ? 1 : runs); ++r) {
                for (qsizetype b = 0; b < benches.size(); ++b) // paired: before and after one after the other
                    runsOf[static_cast<std::size_t>(b)].push_back(runOnce(benches[b], row));
            }
        }
        return runsOf;
    };

    std::printf("%-56s %-10s", "measure (median of runs)", "goal");
    if (benches.size() == 2)
        std::printf(" %12s %12s %8s\n", "before", "after", "ratio");
    else
        std::printf(" %12s\n", "figure");
    const qsizetype onlyAt = args.indexOf(QStringLiteral("--only"));
    const QString only = onlyAt >= 0 && onlyAt + 1 < args.size() ? args[onlyAt + 1] : QString();
    std::vector<std::vector<double>> peaks(static_cast<std::size_t>(benches.size()));
    for (const Row &row : rows) {
        if (!QString::fromUtf8(row.label).contains(only) || (row.stress && !stress))
            continue;
        const auto &all = figuresOf(row);
        std::vector<double> medians;
        for (const auto &perBench : all) {
            std::vector<double> values;
            for (const auto &figures : perBench) {
                const auto it = figures.find(QString::fromLatin1(row.value));
                if (it != figures.end())
                    values.push_back(it->second * row.scale);
            }
            medians.push_back(values.empty() ? -1.0 : median(values));
        }
        std::printf("%-56s %-10s", row.label, row.goal);
        for (const double m : medians) {
            if (m < 0) // a measure that bench did not have yet
                std::printf(" %12s", "-");
            else
                std::printf(" %9.3f %-2s", m, row.unit);
        }
        if (medians.size() == 2 && medians[0] > 0 && medians[1] > 0)
            std::printf(" %7.1fx", medians[0] / medians[1]);
        std::printf("\n");
        std::fflush(stdout);
        if (QString::fromLatin1(row.value) == QLatin1String("peak") && !row.stress) {
            for (std::size_t b = 0; b < medians.size(); ++b)
                peaks[b].push_back(medians[b]);
        }
    }
    // the cost of one order: the growth from the empty board to 10,000 orders
    if (peaks.front().size() < 3)
        return 0;
    std::printf("%-56s %-10s", "memory per order (10,000 orders against none)", "<= 5 KB");
    for (const auto &p : peaks)
        std::printf(" %9.3f %-2s", (p[2] - p[0]) * 1024.0 / 10000.0, "KB");
    std::printf("\n");
    if (peaks.front().size() < 5)
        return 0;
    std::printf("%-56s %-10s", "memory per order (100,000 orders against none)", "<= 0.4 KB");
    for (const auto &p : peaks)
        std::printf(" %9.3f %-2s", (p[4] - p[0]) * 1024.0 / 100000.0, "KB");
    std::printf("\n");
    return 0;
}
