// Publishing to a CalDAV server: N orders for W workers to a local Radicale. First publish (every event new,
// every calendar made), a publish with nothing changed, then one with 1 % of the orders moved. For each: the
// wall time, the requests sent, and this program's own CPU time (the rest of the wall time is the server's).
// Before that, building the calendars from the board: the snapshot taken on the window thread, and the
// building from it (order file read and merged, events made) that runs on a thread of its own. Then the .ics
// export of every worker's calendar: how long the window thread is held up when everything runs on it, and
// its share when the board is read, the files written and the state saved on threads of their own. Last,
// after the publishes, the same for saving the publish state.
//
// bench_calendarpublish [--orders N] [--workers W] [--in-flight K] [--storage DIR] [--build-only]
//   defaults 10000 orders, 50 workers, 6 requests in flight; --storage puts the server's collections in DIR
//   (default: a temporary folder), e.g. /dev/shm to leave the server's disk syncs out of the figures.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>

#include "AbsenceBook.h"
#include "BoardCalendars.h"
#include "CalDavPublisher.h"
#include "CalendarBuild.h"
#include "CalendarExport.h"
#include "CalendarFileWriter.h"
#include "CalendarSettings.h"
#include "CalendarState.h"
#include "CalendarStateSaver.h"
#include "OrderEvents.h"
#include "OrderFile.h"
#include "OrderList.h"
#include "RadicaleServer.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

const QString FolderId = QStringLiteral("bench");

std::vector<Order::Values> makeOrders(int count, const QStringList &workers)
{
    std::vector<Order::Values> orders;
    const SerialDateTime first = DateTime::encode(2025, 1, 6);
    for (int n = 1; n <= count; ++n) {
        Order::Values v;
        v.labelNumber = n;
        v.worker = workers.at(n % workers.size());
        v.workToDo = QStringLiteral("Auftrag %1, Dach decken bei Familie Müller").arg(n);
        const int day = (n / workers.size()) % 300;
        if (n % 7 == 0) {
            v.start = first + day;
            v.stop = v.start + 2;
        } else {
            v.start = first + day + DateTime::encodeTime(7 + n % 4, 0);
            v.stop = v.start + DateTime::encodeTime(4 + n % 5, 30);
        }
        v.details.street = QStringLiteral("Hauptstraße %1").arg(n % 200);
        v.details.postcode = QStringLiteral("85276");
        v.details.town = QStringLiteral("Pfaffenhofen");
        if (n % 3 == 0)
            v.details.phone = QStringLiteral("08441 %1").arg(n);
        if (n % 4 == 0)
            v.details.note = QStringLiteral("Schlüssel beim Nachbarn;\nLeiter mitbringen, 8 m");
        orders.push_back(v);
    }
    return orders;
}

QList<WorkerCalendar> calendars(const std::vector<Order::Values> &orders, const QStringList &workers,
                                const CalendarSettings &settings)
{
    QList<WorkerCalendar> result;
    for (const QString &worker : workers) {
        WorkerCalendar c;
        c.worker = worker;
        c.collection = settings.collectionUrl(worker, &c.urlError);
        c.entries = OrderEvents::workerEntries(worker, orders, FolderId);
        result << c;
    }
    return result;
}

double msSince(SteadyClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
}

// The fastest of five runs of each step, in ms.
void measureBuilding(const std::vector<Order::Values> &orders, const QStringList &workers,
                     const CalendarSettings &settings)
{
    QTemporaryDir dir;
    OrderList board;
    for (const Order::Values &v : orders)
        board.create(v);
    const QString ordersFile = dir.filePath(QStringLiteral("ORDERS.INI"));
    OrderFile::save(ordersFile, static_cast<int>(orders.size()), board);
    double snapshotMs = 1e9;
    double buildMs = 1e9;
    double perWorkerMs = 1e9;
    int events = 0;
    for (int round = 0; round < 5; ++round) {
        auto start = SteadyClock::now();
        BoardCalendars::Snapshot snapshot = BoardCalendars::snapshot(ordersFile, board);
        snapshot.absencesFile = dir.filePath(QStringLiteral("ABSENCES.INI"));
        snapshot.workers = workers;
        snapshot.folderId = FolderId;
        snapshot.settings = settings;
        snapshotMs = std::min(snapshotMs, msSince(start));
        start = SteadyClock::now();
        const QList<WorkerCalendar> built = BoardCalendars::build(snapshot);
        buildMs = std::min(buildMs, msSince(start));
        events = 0;
        for (const WorkerCalendar &c : built)
            events += static_cast<int>(c.entries.size());
        // The events alone, each worker's made by a pass over all orders.
        start = SteadyClock::now();
        for (const QString &worker : workers)
            OrderEvents::workerEntries(worker, orders, FolderId);
        perWorkerMs = std::min(perWorkerMs, msSince(start));
    }
    // What a publish still does on the window thread before its first request: a fingerprint of every event.
    BoardCalendars::Snapshot snapshot = BoardCalendars::snapshot(ordersFile, board);
    snapshot.workers = workers;
    snapshot.folderId = FolderId;
    const QList<WorkerCalendar> built = BoardCalendars::build(snapshot);
    double fingerprintMs = 1e9;
    for (int round = 0; round < 5; ++round) {
        const auto start = SteadyClock::now();
        for (const WorkerCalendar &c : built) {
            for (const CalendarEntry &e : c.entries)
                entryFingerprint(e);
        }
        fingerprintMs = std::min(fingerprintMs, msSince(start));
    }
    std::printf("building %d events: snapshot on the window thread %.1f ms; build from it (file read, merged, "
                "events made) %.1f ms; events by one pass per worker %.1f ms; fingerprints of all events %.1f ms\n",
                events, snapshotMs, buildMs, perWorkerMs, fingerprintMs);
    std::fflush(stdout);
}

// The export of every worker's calendar for the whole period, each round into a fresh state (every event
// gets its first SEQUENCE, so the state is saved whole); the fastest of five rounds, in ms.
void measureExport(const std::vector<Order::Values> &orders, const QStringList &workers)
{
    QTemporaryDir dir;
    OrderList board;
    for (const Order::Values &v : orders)
        board.create(v);
    const QString ordersFile = dir.filePath(QStringLiteral("ORDERS.INI"));
    const QString absencesFile = dir.filePath(QStringLiteral("ABSENCES.INI"));
    const QString stateFile = dir.filePath(QStringLiteral("CalendarState.json"));
    OrderFile::save(ordersFile, static_cast<int>(orders.size()), board);
    const SerialDateTime from = DateTime::encode(2024, 1, 1);
    const SerialDateTime to = DateTime::encode(2028, 1, 1);

    // As it was: everything on the window thread.
    double allMs = 1e9;
    for (int round = 0; round < 5; ++round) {
        QFile::remove(stateFile);
        CalendarState state(stateFile);
        const auto start = SteadyClock::now();
        QList<WorkerCalendar> calendars = BoardCalendars::build(workers, BoardCalendars::boardOrders(ordersFile, board),
                                                                AbsenceBook::load(absencesFile, workers), FolderId);
        BoardCalendars::keepAbsenceUids(calendars, FolderId, state);
        for (WorkerCalendar &c : calendars)
            c.entries = OrderEvents::inPeriod(c.entries, from, to);
        CalendarExport::writeFiles(dir.filePath(QStringLiteral("before")), calendars, state);
        allMs = std::min(allMs, msSince(start));
    }

    // Now: the window thread takes the snapshot, settles the state's part and hands the rest over.
    double snapshotMs = 1e9, planMs = 1e9, handOverMs = 1e9, buildMs = 1e9, writeMs = 1e9, saveMs = 1e9;
    for (int round = 0; round < 5; ++round) {
        QFile::remove(stateFile);
        CalendarState state(stateFile);
        CalendarBuild build;
        CalendarFileWriter writer;
        CalendarStateSaver saver;
        QList<WorkerCalendar> built;
        QEventLoop loop;
        QObject::connect(&build, &CalendarBuild::built, &loop, [&](const QList<WorkerCalendar> &c, const QString &) {
            built = c;
            loop.quit();
        });
        QObject::connect(&writer, &CalendarFileWriter::written, &loop, [&loop] { loop.quit(); });
        QObject::connect(&saver, &CalendarStateSaver::saved, &loop, [&loop] { loop.quit(); });

        auto start = SteadyClock::now();
        BoardCalendars::Snapshot snapshot = BoardCalendars::snapshot(ordersFile, board);
        snapshot.absencesFile = absencesFile;
        snapshot.workers = workers;
        snapshot.folderId = FolderId;
        build.start(std::move(snapshot));
        snapshotMs = std::min(snapshotMs, msSince(start));
        loop.exec();
        buildMs = std::min(buildMs, msSince(start));

        start = SteadyClock::now();
        BoardCalendars::keepAbsenceUids(built, FolderId, state);
        CalendarExport::keepPeriod(built, from, to);
        writer.start(CalendarExport::plan(dir.filePath(QStringLiteral("after")), built, state));
        planMs = std::min(planMs, msSince(start));
        loop.exec();
        writeMs = std::min(writeMs, msSince(start));

        start = SteadyClock::now();
        saver.save(state);
        handOverMs = std::min(handOverMs, msSince(start));
        loop.exec();
        saveMs = std::min(saveMs, msSince(start));
    }
    std::printf("export of %d orders for %d workers, everything on the window thread: %.1f ms\n",
                static_cast<int>(orders.size()), static_cast<int>(workers.size()), allMs);
    std::printf("export in the background, window thread: snapshot %.1f ms + state and SEQUENCEs %.1f ms + state "
                "handed to its saver %.2f ms = %.1f ms; on threads meanwhile (wall time until reported): build "
                "%.1f ms, files %.1f ms, state %.1f ms\n",
                snapshotMs, planMs, handOverMs, snapshotMs + planMs + handOverMs, buildMs, writeMs, saveMs);
    std::fflush(stdout);
}

bool run(const char *what, CalDavPublisher &publisher, const QList<WorkerCalendar> &calendars,
         const PublishOptions &options, const QString &password)
{
    QEventLoop loop;
    PublishReport report;
    QObject::connect(&publisher, &CalDavPublisher::finished, &loop, [&](const PublishReport &r) {
        report = r;
        loop.quit();
    });
    const double cpuBefore = cpuSeconds();
    const auto start = SteadyClock::now();
    publisher.publish(calendars, options, password);
    loop.exec();
    const double wall = std::chrono::duration<double>(SteadyClock::now() - start).count();
    const double cpu = cpuSeconds() - cpuBefore;
    int events = 0;
    for (const WorkerCalendar &c : calendars)
        events += static_cast<int>(c.entries.size());
    std::printf("%-22s %6d events  %6.1f s wall  %6.2f s own CPU  %6d requests  %6d written  %5d deleted  "
                "%6d unchanged\n",
                what, events, wall, cpu, report.requests, report.written, report.deleted, report.unchanged);
    for (const PublishProblem &p : report.failures)
        std::printf("  failure: %s\n", qPrintable(p.text));
    for (const PublishProblem &p : report.conflicts)
        std::printf("  conflict: %s\n", qPrintable(p.text));
    std::fflush(stdout);
    return report.ok();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int orderCount = 10000;
    int workerCount = 50;
    int inFlight = 6;
    QString storage;
    bool buildOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const char *value = i + 1 < argc ? argv[i + 1] : "0";
        if (option == "--build-only") {
            buildOnly = true;
            continue;
        }
        if (option == "--orders")
            orderCount = std::atoi(value);
        else if (option == "--workers")
            workerCount = std::atoi(value);
        else if (option == "--in-flight")
            inFlight = std::atoi(value);
        else if (option == "--storage")
            storage = QString::fromLocal8Bit(value);
        ++i;
    }

    QTemporaryDir storageDir(storage.isEmpty() ? QDir::tempPath() + QStringLiteral("/bench-radicale-XXXXXX")
                                               : storage + QStringLiteral("/bench-radicale-XXXXXX"));
    RadicaleServer::Options serverOptions;
    serverOptions.radicale = QStringLiteral(DORVELIN_RADICALE);
    serverOptions.storageFolder = storageDir.filePath(QStringLiteral("collections"));
    RadicaleServer server(serverOptions);
    if (const QString error = server.start(); !error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("Radicale on port %d, collections in %s\n", server.port(), qPrintable(serverOptions.storageFolder));
    std::fflush(stdout);

    QStringList workers;
    for (int w = 0; w < workerCount; ++w)
        workers << QStringLiteral("Mitarbeiter %1").arg(w + 1, 2, 10, QLatin1Char('0'));
    std::vector<Order::Values> orders = makeOrders(orderCount, workers);
    CalendarSettings settings;
    settings.serverUrl = server.userUrl() + QStringLiteral("{Mitarbeiter}/");
    settings.userName = server.user();
    PublishOptions options;
    options.userName = settings.userName;
    options.maxRequestsInFlight = inFlight;
    options.ownUidPrefix = OrderEvents::uidPrefix(FolderId);

    measureBuilding(orders, workers, settings);
    measureExport(orders, workers);
    if (buildOnly)
        return 0;

    QTemporaryDir stateDir;
    CalendarState state(stateDir.filePath(QStringLiteral("CalendarState.json")));
    CalDavPublisher publisher(state);
    bool ok = run("first publish", publisher, calendars(orders, workers, settings), options, server.password());
    ok = run("nothing changed", publisher, calendars(orders, workers, settings), options, server.password()) && ok;
    for (std::size_t i = 0; i < orders.size(); i += 100) {
        orders[i].start += 1.0;
        orders[i].stop += 1.0;
    }
    ok = run("1 % of orders moved", publisher, calendars(orders, workers, settings), options, server.password()) && ok;
    ok = run("nothing changed", publisher, calendars(orders, workers, settings), options, server.password()) && ok;
    // The publish saves what it published every 10 s and at its end: as it was, on the window thread; now the
    // window thread hands a copy to the saver, and pays for copying the tables only when it changes the state
    // while a save still runs.
    double saveMs = 1e9;
    double handOverMs = 1e9;
    double changeMs = 1e9;
    for (int round = 0; round < 5; ++round) {
        state.markDirty();
        auto start = SteadyClock::now();
        state.save();
        saveMs = std::min(saveMs, msSince(start));

        CalendarStateSaver saver;
        state.markDirty();
        start = SteadyClock::now();
        saver.save(state);
        handOverMs = std::min(handOverMs, msSince(start));
        start = SteadyClock::now();
        state.sequenceFor(workers.first(), QStringLiteral("bench-change-%1").arg(round), "x");
        state.collection(state.collections().cbegin().key()).events.remove(QStringLiteral("none"));
        changeMs = std::min(changeMs, msSince(start));
        saver.waitForIdle();
    }
    std::printf("saving the publish state of %d events: on the window thread %.1f ms; handed to the saver %.2f ms, "
                "first change while it saves %.1f ms\n",
                static_cast<int>(orders.size()), saveMs, handOverMs, changeMs);
    return ok ? 0 : 1;
}
