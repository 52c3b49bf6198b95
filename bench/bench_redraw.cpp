// Board redraw: from a full redraw request to the conflict box filled.
//
//   bench_redraw            medians for 1,000 and 10,000 orders of 50 workers over six months,
//                           "Wochenansicht (4 Wochen)", board 1,900 pixels wide
//   bench_redraw --memory   peak memory of the 72-hour view with and without an order two years ahead
#include <algorithm>
#include <cstdio>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScrollArea>
#include <QTemporaryDir>

#include "BoardFiles.h"
#include "Folders.h"
#include "MainWindow.h"
#include "MessageDialog.h"
#include "OrderList.h"
#include "ProcessStatus.h"
#include "Profiler.h"

namespace {

// Times redrawBoard() on a real MainWindow, or compares peak memory with and without a far order.
// Board prepares each case: it writes the files into a temporary home, opens the window on them
// and waits until the board has its width and scale. timeRedraw() then measures repeated redraws,
// while the memory mode starts this program again as a child for each case. FixedDisk reports
// every path as not removable, so the folders do not depend on the medium.
class FixedDisk : public RemovableProbe
{
public:
    bool isOnRemovableMedium(const QString &) const override { return false; }
};

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Opening a file for writing does not create its folders, so they are made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

void writeBoard(const Folders &folders, int orderCount, bool farOrder, int spanDays)
{
    writeFile(folders.workersFile(), BoardFiles::denseWorkers());
    writeFile(folders.ordersFile(), BoardFiles::denseOrders(orderCount, Clock::now(), farOrder, spanDays));
}

// Member order matters: the window is declared last and so destroyed first, while the orders and
// folders it was given and the temporary home still exist.
struct Board
{
    Board(int orderCount, int viewIndex, bool farOrder, int spanDays = 180)
    {
        // The data home is redirected before the folders are computed, and the files are written
        // before the window is created.
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
        folders = Folders::compute(QStringLiteral("/opt/dorvelin/dorvelin"), FixedDisk());
        Folders::setCurrent(folders);
        writeBoard(folders, orderCount, farOrder, spanDays);
        writeFile(folders.defaultsFile(), "[Schema]\r\nViewKind=" + QByteArray::number(viewIndex) + "\r\n");
        window = std::make_unique<MainWindow>(orders, folders);
        window->show();
        window->resize(1900 + 260 + 255 + 24 + 40, 900);
        // size the board's scroll box to 1,900 pixels
        auto *box = window->findChild<QScrollArea *>(QStringLiteral("sbxCalendarClientClient"));
        // Corrects the window by the difference the scroll box still shows: a box of 1,880 pixels
        // widens the window by 20. Events are processed so the layout can follow, and 20 rounds
        // are the limit in case the width is never met.
        for (int i = 0; i < 20 && box->width() != 1900; ++i) {
            window->resize(window->width() + 1900 - box->width(), 900);
            QApplication::processEvents();
        }
        // The scale stays at zero or below until the board has been laid out, so measuring waits
        // for a positive one.
        while (window->board().pixelsPerQuarterHour <= 0.0)
            QApplication::processEvents();
    }

    QTemporaryDir home;
    Folders folders;
    OrderList orders;
    std::unique_ptr<MainWindow> window;
};

void timeRedraw(int orderCount)
{
    Board board(orderCount, 4, false);
    std::vector<double> ms;
    for (int i = 0; i < 15; ++i) {
        QElapsedTimer timer;
        timer.start();
        board.window->redrawBoard(MainWindow::RedrawCause::Change);
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    // With --sections the profiler's totals are printed too, not medians. Entries fill the table
    // from the front, so the first one without a name ends the list.
    if (QCoreApplication::arguments().contains(QStringLiteral("--sections"))) {
        for (int i = 0; i < Profiler::EntryCount && Profiler::entry(i).nameLength > 0; ++i) {
            const Profiler::Entry &e = Profiler::entry(i);
            // Elapsed time is kept in days, and a day has 86,400,000 ms: 0.000001 days print as
            // 86.4 ms.
            std::printf("  %-16.*s %10d starts %10.1f ms\n", e.nameLength, e.sectionName, e.startCount,
                        e.elapsed * 86400000.0);
        }
        // Cleared so that the next board's totals do not include this one.
        Profiler::reset();
    }
    // With 15 sorted values, index 7 is the true middle.
    std::printf("redraw %6d orders, 50 workers, board %d px: median %8.2f ms (min %.2f, max %.2f)\n", orderCount,
                board.window->board().visibleWidth, ms[ms.size() / 2], ms.front(), ms.back());
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    MessageDialogSeam::setAnswerer(
        [](const QString &, const QString &, DialogKind, DialogButtons, bool &) { return DialogResult::No; });

    const QStringList args = QCoreApplication::arguments();
    // The arguments are compared whole, so "--memory-child" does not also count as "--memory".
    if (args.contains(QStringLiteral("--memory-child"))) {
        const bool far = args.contains(QStringLiteral("--far"));
        Board board(10, 7, far, 1);
        // Requests a repaint and lets it run, so that the peak read below includes painting.
        board.window->update();
        QApplication::processEvents();
        std::printf("%s: board width %d px, peak %ld kB\n", far ? "with the order two years ahead" : "without it",
                    board.window->board().boardWidth, peakKilobytes());
        return 0;
    }
    if (args.contains(QStringLiteral("--memory"))) {
        // Each case gets its own process, since a peak never falls and the first case would hide
        // the second.
        for (const bool far : {false, true}) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            QStringList childArgs{QStringLiteral("--memory-child")};
            if (far)
                childArgs << QStringLiteral("--far");
            child.start(QCoreApplication::applicationFilePath(), childArgs);
            // Waits without a time limit, so the children run one after the other and their lines
            // stay in order.
            child.waitForFinished(-1);
        }
        return 0;
    }
    // Times a single board of the given size; without a number after the option, both standard
    // boards run.
    const qsizetype orders = args.indexOf(QStringLiteral("--orders"));
    if (orders >= 0 && orders + 1 < args.size()) {
        timeRedraw(args[orders + 1].toInt());
        return 0;
    }
    timeRedraw(1000);
    timeRedraw(10000);
    return 0;
}
