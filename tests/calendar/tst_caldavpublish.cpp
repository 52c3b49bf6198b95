// Publishing to a real CalDAV server (Radicale on a loopback port); an independent client (python3-caldav)
// reads back what the server holds.

#include <optional>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "CalDavPublisher.h"
#include "CalendarSettings.h"
#include "CalendarState.h"
#include "CalendarTestTools.h"
#include "RadicaleServer.h"

using namespace CalendarTestTools;

namespace {

// One fixed folder id feeds the published entries, the expected events and uidOf(), so all three
// arrive at the same UIDs. A different id on any one side would make every comparison fail.
const QString FolderId = QStringLiteral("5f0c2d1e-7a4b-4c3d-9e8f-0a1b2c3d4e5f");
// Has to stay below FolderId: objects at namespace scope are initialised in the order they are
// defined, and this one reads the other.
const QString Prefix = OrderEvents::uidPrefix(FolderId);

// The paths of the two programs are macros set by the build. QStringLiteral needs them to be
// string literals, so they cannot be replaced by values read at run time without changing these
// lines.
RadicaleServer::Options serverOptions(bool tls = false)
{
    RadicaleServer::Options options;
    options.radicale = QStringLiteral(DORVELIN_RADICALE);
    options.openssl = QStringLiteral(DORVELIN_OPENSSL);
    options.tls = tls;
    return options;
}

// Counts the logged requests of one HTTP method. The blank after the method name is part of the
// match, so only the whole first word counts: "PUT /a/b.ics" is a PUT, while a longer method that
// merely begins with the same letters is not.
int countOf(const QStringList &requests, const QString &method)
{
    int n = 0;
    for (const QString &request : requests)
        n += request.startsWith(method + QLatin1Char(' ')) ? 1 : 0;
    return n;
}

// Flattens a report into one text for the failure message of a check: failures first, then
// conflicts, then the error about the state file, one per line. The text is empty when the report
// holds none of the three.
QString problems(const PublishReport &report)
{
    QStringList texts;
    for (const PublishProblem &p : report.failures)
        texts << QStringLiteral("failure: ") + p.text;
    for (const PublishProblem &p : report.conflicts)
        texts << QStringLiteral("conflict: ") + p.text;
    if (!report.stateError.isEmpty())
        texts << report.stateError;
    return texts.join(QLatin1Char('\n'));
}

} // namespace

// The tests share one pattern. A board of orders is turned into WorkerCalendar values by
// calendars(), sent by publish(), and the report is checked for its counts. Then
// serverDifference() has Python read the server and compares the result with what
// expectedCalendars() derives from the same board. Tests on the shared server stay apart through a
// tag of their own in the collection URLs and a state file of their own in m_dir, so a new test
// needs an unused tag and file name.
class TestCalDavPublish : public QObject
{
    Q_OBJECT

private:
    // Holds the state files, one name per test. They have to outlive a single CalendarState,
    // because some tests open the same path a second time.
    QTemporaryDir m_dir;
    // The server shared by the tests, running from initTestCase() to cleanupTestCase(). Tests that
    // stop the server or need TLS start one of their own instead, so the others are not disturbed.
    std::unique_ptr<RadicaleServer> m_server;

    // Collections of one test: "<user url><tag>-<worker>/" on the server, or on another base.
    CalendarSettings settings(const QString &tag, const QString &base = {}) const
    {
        // The placeholder {Mitarbeiter} stays in the URL here and is filled in per worker by
        // collectionUrl(). The tag "round" gives "<user url>round-{Mitarbeiter}/", hence one
        // collection for each worker of that test.
        CalendarSettings s;
        s.serverUrl = (base.isEmpty() ? m_server->userUrl() : base) + tag + QStringLiteral("-{Mitarbeiter}/");
        s.userName = m_server->user();
        return s;
    }

    // The same URL with the proxy's port in place of the server's.
    static CalendarSettings throughProxy(CalendarSettings s, int serverPort, int proxyPort)
    {
        // Works on its own copy, so the caller keeps the direct settings for reading back. The
        // colon and the slash belong to the search text, so only a complete port matches: with
        // ports 5000 and 6000, ":5000/" becomes ":6000/" and the path stays, which means both URLs
        // lead to the same collections.
        s.serverUrl.replace(QStringLiteral(":%1/").arg(serverPort), QStringLiteral(":%1/").arg(proxyPort));
        return s;
    }

    // Builds the publisher's input, one calendar per name in workers and in that order. A worker
    // left out of the list gets no calendar at all, not an empty one; boardRoundTrip() uses this
    // to make a worker disappear.
    static QList<WorkerCalendar> calendars(const std::vector<TestOrder> &board, const QStringList &workers,
                                           const CalendarSettings &s)
    {
        QList<WorkerCalendar> result;
        const std::vector<Order::Values> values = valuesOf(board);
        for (const QString &worker : workers) {
            WorkerCalendar c;
            c.worker = worker;
            // A URL that cannot be formed is not checked here. Its error text travels inside the
            // calendar to the publisher.
            c.collection = s.collectionUrl(worker, &c.urlError);
            // Each worker is given the values of the whole board; picking out the worker's own
            // orders is left to workerEntries().
            c.entries = OrderEvents::workerEntries(worker, values, FolderId);
            result << c;
        }
        return result;
    }

    // Built afresh from the settings for each publish, so a change to them, such as a certificate
    // chosen later, only takes effect through a new call. The password is not part of the options
    // and goes to publish() separately.
    static PublishOptions options(const CalendarSettings &s)
    {
        PublishOptions o;
        o.userName = s.userName;
        o.certificateFile = s.certificateFile;
        o.ownUidPrefix = Prefix;
        return o;
    }

    // Runs one publish to its end and returns its report, or nothing after ten minutes without a
    // finished signal. Callers have to check the optional before they dereference it. A password
    // left out is a null string and stands for the shared server's password; an empty but non-null
    // one would be passed on as given.
    std::optional<PublishReport> publish(CalDavPublisher &publisher, const QList<WorkerCalendar> &calendars,
                                         const PublishOptions &o, const QString &password = {}) const
    {
        // The spy has to be connected before the publish starts. wait() only reacts to signals
        // that arrive while it is waiting, so this helper relies on finished being emitted from
        // the event loop, after publish() has returned. That holds for refused URLs too.
        QSignalSpy finished(&publisher, &CalDavPublisher::finished);
        publisher.publish(calendars, o, password.isNull() ? m_server->password() : password);
        if (!finished.wait(600000))
            return std::nullopt;
        // The first signal's first argument, unpacked from its QVariant.
        return finished.first().first().value<PublishReport>();
    }

    // What the server holds in the workers' collections, read by python3-caldav: events by worker.
    QHash<QString, QJsonArray> readServer(const CalendarSettings &s, const QStringList &workers,
                                          const QString &ca = {}) const
    {
        QStringList arguments{QStringLiteral("--user"), m_server->user(), QStringLiteral("--password"),
                              m_server->password()};
        if (!ca.isEmpty())
            arguments << QStringLiteral("--ca") << ca;
        // The script names its results by URL, the tests by worker, so this table leads back. Both
        // sides must use the same fully encoded spelling. A URL returned in another spelling would
        // be filed under the empty name, and serverDifference() would then say "nothing read" for
        // that worker.
        QHash<QString, QString> workerOfUrl;
        for (const QString &worker : workers) {
            const QString url = s.collectionUrl(worker).toString(QUrl::FullyEncoded);
            workerOfUrl.insert(url, worker);
            arguments << url;
        }
        const QJsonObject read = runPython(QStringLiteral("caldav_read.py"), arguments);
        QHash<QString, QJsonArray> byWorker;
        for (auto it = read.begin(); it != read.end(); ++it)
            byWorker.insert(workerOfUrl.value(it.key()),
                            it.value().toObject().value(QStringLiteral("events")).toArray());
        return byWorker;
    }

    // The server holds exactly the board's events for every worker (besides events of other programs).
    QString serverDifference(const CalendarSettings &s, const std::vector<TestOrder> &board, const QStringList &workers,
                             const QString &ca = {}) const
    {
        // Returns the first difference found, with the worker's name in front, or an empty string
        // when all the calendars match. The expectation is computed from the board as it is now,
        // so call this before changing the board for the next step.
        const auto expected = expectedCalendars(board, workers, FolderId);
        const auto read = readServer(s, workers, ca);
        for (const QString &worker : workers) {
            // Looks for the key and not just for events: QHash::value() gives an empty array for a
            // worker that was not read, which could pass for a calendar with nothing in it.
            if (!read.contains(worker))
                return QStringLiteral("%1: nothing read").arg(worker);
            // The prefix tells the comparison which events are the program's own, so entries added
            // by others do not count as differences.
            const QString d = difference(read.value(worker), expected.value(worker), Prefix);
            if (!d.isEmpty())
                return worker + QStringLiteral(": ") + d;
        }
        return {};
    }

    // Adds up the expected events per calendar, not per order. An order that appears in the
    // calendars of two workers counts twice, just as it costs two PUT requests.
    static int eventCount(const std::vector<TestOrder> &board, const QStringList &workers)
    {
        int n = 0;
        for (const auto &events : expectedCalendars(board, workers, FolderId))
            n += static_cast<int>(events.size());
        return n;
    }

    // Gives an empty object when no event has the UID, so callers can test with isEmpty(), and a
    // value looked up in the result then compares as an empty string.
    static QJsonObject findEvent(const QJsonArray &events, const QString &uid)
    {
        for (const QJsonValue &e : events) {
            if (e.toObject().value(QStringLiteral("uid")).toString() == uid)
                return e.toObject();
        }
        return {};
    }

    // The UID comes from the folder and the label number alone, not from the worker. Look it up
    // within one worker's events, since the same UID may occur in another calendar.
    static QString uidOf(int labelNumber) { return OrderEvents::orderUid(FolderId, labelNumber); }

private Q_SLOTS:
    // Runs before the tests; when a check in here fails, Qt Test skips them all. The Python check
    // comes first, so a missing reader is named at once instead of showing up later as calendars
    // that cannot be read.
    void initTestCase()
    {
        QVERIFY2(!QStringLiteral(DORVELIN_CALENDAR_PYTHON).isEmpty(),
                 "no python3 with caldav and icalendar was found at configure time (scripts/deps.sh)");
        QVERIFY(m_dir.isValid());
        m_server = std::make_unique<RadicaleServer>(serverOptions());
        // start() answers with an error text, and an empty one means the server is up.
        const QString error = m_server->start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // Ends the server at a fixed point, after the last test, rather than whenever the test object
    // happens to be destroyed.
    void cleanupTestCase() { m_server.reset(); }

    // 200 orders for 5 workers, published, changed in every way, published again; the requests counted by a
    // proxy between program and server.
    void boardRoundTrip()
    {
        SlowProxy proxy(m_server->port());
        QVERIFY(proxy.port() > 0);
        // Two views of the same collections: publishing goes through the proxy and is counted,
        // while reading back goes straight to the server. Reading through the proxy would add the
        // Python client's requests to the counts.
        const CalendarSettings direct = settings(QStringLiteral("round"));
        const CalendarSettings viaProxy = throughProxy(direct, m_server->port(), proxy.port());
        const QStringList workers = testWorkers();
        std::vector<TestOrder> board = makeBoard(200, 24);
        CalendarState state(m_dir.filePath(QStringLiteral("round.json")));
        CalDavPublisher publisher(state);

        // First publish: every collection made, every event written once.
        const int events = eventCount(board, workers);
        // More events than the 200 orders means that some orders give more than one event, so the
        // board does exercise that case.
        QVERIFY(events > 200);
        auto report = publish(publisher, calendars(board, workers, viaProxy), options(viaProxy));
        QVERIFY(report);
        QVERIFY2(report->ok(), qPrintable(problems(*report)));
        QCOMPARE(report->written, events);
        QCOMPARE(report->calendarsDone, 5);
        QStringList requests = proxy.requests();
        QCOMPARE(countOf(requests, QStringLiteral("PROPFIND")), 5);
        QCOMPARE(countOf(requests, QStringLiteral("MKCALENDAR")), 5);
        QCOMPARE(countOf(requests, QStringLiteral("PUT")), events);
        // Five listings, five new collections and one PUT per event. Comparing the total as well
        // rules out requests of any other kind, such as reading an event back after writing it.
        QCOMPARE(requests.size(), events + 10);
        // The publisher's own count has to agree with what really passed through the proxy.
        QCOMPARE(report->requests, requests.size());
        QString d = serverDifference(direct, board, workers);
        QVERIFY2(d.isEmpty(), qPrintable(d));
        for (const QJsonValue &e : readServer(direct, workers).value(workers.first()))
            QCOMPARE(e.toObject().value(QStringLiteral("sequence")).toInt(), 0);

        // Another program's event in Anna's calendar.
        const QString annaUrl = direct.collectionUrl(workers.first()).toString(QUrl::FullyEncoded);
        // The UID "foreign-1" lacks the program's prefix, which is all that marks the event as
        // someone else's. It goes directly to the server and so leaves no trace in the proxy's
        // log.
        QVERIFY(runPythonAction(QStringLiteral("caldav_change.py"),
                                {QStringLiteral("--user"), m_server->user(), QStringLiteral("--password"),
                                 m_server->password(), annaUrl, QStringLiteral("add"), QStringLiteral("foreign-1"),
                                 QStringLiteral("Zahnarzt")}));

        // Move, edit, reassign, archive, delete, add.
        const auto before = expectedCalendars(board, workers, FolderId);
        // The remainder of the label number by 17 picks the change: label 18 gives 1 and is moved,
        // label 19 gives 2 and gets a new text. Remainder 6 is kept for the deletion below.
        // Remainders 0 and 9 to 16 stay untouched, so the second publish also meets events it must
        // leave alone.
        for (TestOrder &order : board) {
            Order::Values &v = order.values;
            const int n = v.labelNumber;
            // A stop of 0.0 means there is no time to shift, and such an order is left as it is.
            // Times count in days, so 1.0 + OneHour is a day and an hour; start and stop move
            // together to keep the duration.
            if (n % 17 == 1 && v.stop != 0.0) { // moved a day and an hour later
                v.start += 1.0 + DateTime::OneHour;
                v.stop += 1.0 + DateTime::OneHour;
            } else if (n % 17 == 2) {
                v.workToDo += QStringLiteral(" (geändert)");
            } else if (n % 17 == 3) {
                // Goes to the third worker, or to the fourth if the third already has the order,
                // so the assignment changes in either case.
                v.worker = v.worker == workers.at(2) ? workers.at(3) : workers.at(2);
            } else if (n % 17 == 4) {
                v.archived = true;
            } else if (n % 17 == 5) {
                v.details.street = QStringLiteral("Neue Straße 1, Rückgebäude");
            } else if (n % 17 == 7) {
                v.details.phone = QStringLiteral("0171 98765; ab 17 Uhr");
            } else if (n % 17 == 8) {
                v.details.note += QStringLiteral("\r\nNeu: Gerüst steht, bitte nicht betreten.");
            }
        }
        // Deleted in a separate step because erasing inside the loop above would invalidate its
        // iterators.
        std::erase_if(board, [](const TestOrder &o) { return o.values.labelNumber % 17 == 6; });
        for (int n = 0; n < 3; ++n) {
            TestOrder added;
            added.values.labelNumber = 1000 + n;
            added.values.worker = workers.at(n);
            added.values.workToDo = QStringLiteral("Neuer Auftrag %1").arg(n);
            added.values.start = DateTime::encode(2025, 4, 2 + n, 7, 30);
            added.values.stop = DateTime::encode(2025, 4, 2 + n, 15);
            board.push_back(added);
        }
        const auto after = expectedCalendars(board, workers, FolderId);
        int changed = 0;
        int gone = 0;
        QSet<QString> changedUids;
        for (const QString &worker : workers) {
            for (auto it = after.value(worker).cbegin(); it != after.value(worker).cend(); ++it) {
                // A key missing from the old calendar yields a default value here, so a new event
                // counts as changed too. Each such event costs one PUT.
                if (before.value(worker).value(it.key()) != it.value()) {
                    ++changed;
                    // Only events that were already in this calendar are remembered, since only
                    // they get a higher SEQUENCE. A reassigned order is gone from one calendar and
                    // new in the other, where it starts at 0 again. The worker's name is part of
                    // the key because a UID alone does not identify one calendar's copy.
                    if (before.value(worker).contains(it.key()))
                        changedUids.insert(worker + QLatin1Char('/') + it.key());
                }
            }
            for (auto it = before.value(worker).cbegin(); it != before.value(worker).cend(); ++it)
                gone += after.value(worker).contains(it.key()) ? 0 : 1;
        }
        // Guards the test itself: if the board ever produced hardly any changes, the comparisons
        // below would still hold but show little.
        QVERIFY(changed > 20);
        QVERIFY(gone > 10);

        // The log runs on across publishes, so it has to be emptied before each one that is
        // counted.
        proxy.clearRequests();
        report = publish(publisher, calendars(board, workers, viaProxy), options(viaProxy));
        QVERIFY(report);
        QVERIFY2(report->ok(), qPrintable(problems(*report)));
        QCOMPARE(report->written, changed);
        QCOMPARE(report->deleted, gone);
        requests = proxy.requests();
        QCOMPARE(countOf(requests, QStringLiteral("PROPFIND")), 5);
        QCOMPARE(countOf(requests, QStringLiteral("PUT")), changed);
        QCOMPARE(countOf(requests, QStringLiteral("DELETE")), gone);
        // One listing per worker plus the writes and deletions. There is no room for an
        // MKCALENDAR, as the collections exist by now.
        QCOMPARE(requests.size(), 5 + changed + gone);
        d = serverDifference(direct, board, workers);
        QVERIFY2(d.isEmpty(), qPrintable(d));

        // The other program's event stays; changed events carry a higher SEQUENCE, the others keep theirs.
        const auto read = readServer(direct, workers);
        QCOMPARE(findEvent(read.value(workers.first()), QStringLiteral("foreign-1"))
                     .value(QStringLiteral("summary"))
                     .toString(),
                 QStringLiteral("Zahnarzt"));
        for (const QString &worker : workers) {
            for (const QJsonValue &value : read.value(worker)) {
                const QJsonObject e = value.toObject();
                const QString uid = e.value(QStringLiteral("uid")).toString();
                // Leaves out the foreign event, whose SEQUENCE is not the program's business. For
                // our own, one rewrite gives 1, and an untouched or newly added event has 0.
                if (uid.startsWith(Prefix))
                    QCOMPARE(e.value(QStringLiteral("sequence")).toInt(),
                             changedUids.contains(worker + QLatin1Char('/') + uid) ? 1 : 0);
            }
        }

        // Nothing changed: one listing per worker and nothing else.
        proxy.clearRequests();
        report = publish(publisher, calendars(board, workers, viaProxy), options(viaProxy));
        QVERIFY(report);
        QVERIFY2(report->ok(), qPrintable(problems(*report)));
        QCOMPARE(report->written + report->deleted, 0);
        QCOMPARE(proxy.requests().size(), 5);
        QCOMPARE(countOf(proxy.requests(), QStringLiteral("PROPFIND")), 5);
        QCOMPARE(report->requests, 5);

        // A worker gone from the board: what we wrote to the worker's calendar goes, and nothing else.
        const QStringList four = workers.mid(0, 4);
        proxy.clearRequests();
        // The fifth worker is not passed with an empty calendar but not passed at all. The
        // publisher can only know from its state that there is something to remove.
        report = publish(publisher, calendars(board, four, viaProxy), options(viaProxy));
        QVERIFY(report);
        QVERIFY2(report->ok(), qPrintable(problems(*report)));
        QCOMPARE(report->deleted, static_cast<int>(after.value(workers.last()).size()));
        const QJsonArray eva = readServer(direct, {workers.last()}).value(workers.last());
        for (const QJsonValue &e : eva)
            QVERIFY(!e.toObject().value(QStringLiteral("uid")).toString().startsWith(Prefix));
        // Once the events are deleted, the collection of the missing worker is dropped from the
        // state, so later publishes no longer ask for it.
        QVERIFY(state.collections().size() == 4);

        // The state survives the program: a new publisher with the saved state has nothing to do.
        CalendarState reread(state.path());
        QVERIFY(reread.load().isEmpty());
        CalDavPublisher second(reread);
        proxy.clearRequests();
        report = publish(second, calendars(board, four, viaProxy), options(viaProxy));
        QVERIFY(report);
        QVERIFY2(report->ok(), qPrintable(problems(*report)));
        // Just one listing for each of the four workers. A publisher without the saved state would
        // need further requests to learn what its events hold, as stateLost() shows.
        QCOMPARE(report->requests, 4);
        QCOMPARE(report->written + report->deleted, 0);
    }

    // An event changed on the server (by a phone) answers 412: reported, never overwritten, and reported
    // again at the next publish.
    void changeOnServerIsReported()
    {
        const CalendarSettings s = settings(QStringLiteral("conflict"));
        const QStringList workers = testWorkers().mid(0, 2);
        std::vector<TestOrder> board = makeBoard(20, 7, workers);
        CalendarState state(m_dir.filePath(QStringLiteral("conflict.json")));
        CalDavPublisher publisher(state);
        auto report = publish(publisher, calendars(board, workers, s), options(s));
        QVERIFY(report && report->ok());

        // Two timed orders of the first worker: the phone changes one of them.
        std::vector<TestOrder *> mine;
        for (TestOrder &order : board) {
            // Orders that give no event for this worker are skipped, since there would be nothing
            // on the server for the phone to edit. The pointers lead into the board and are good
            // only until it grows or shrinks.
            if (order.values.worker == workers.first() && !expectedEvent(order, workers.first(), FolderId).isEmpty())
                mine.push_back(&order);
        }
        QVERIFY(mine.size() >= 2);
        TestOrder &onPhone = *mine.at(0);
        TestOrder &other = *mine.at(1);
        const QString url = s.collectionUrl(workers.first()).toString(QUrl::FullyEncoded);
        const QStringList login{QStringLiteral("--user"), m_server->user(), QStringLiteral("--password"),
                                m_server->password(), url};
        QVERIFY(runPythonAction(QStringLiteral("caldav_change.py"),
                                login + QStringList{QStringLiteral("edit"), uidOf(onPhone.values.labelNumber),
                                                    QStringLiteral("Vom Handy geändert")}));

        // Both orders change on the board, but only one was also changed on the server. This shows
        // that a conflict holds back its own event and not the rest of the calendar.
        onPhone.values.workToDo = QStringLiteral("Im Büro geändert");
        other.values.workToDo = QStringLiteral("Auch geändert");
        // The first round writes the other order and reports the conflict. The second has nothing
        // left to write, yet must report the same conflict again: the publisher may not take the
        // phone's version for its own merely because it has seen it once.
        for (int round = 0; round < 2; ++round) {
            report = publish(publisher, calendars(board, workers, s), options(s));
            QVERIFY(report);
            QVERIFY2(report->failures.isEmpty(), qPrintable(problems(*report)));
            QCOMPARE(report->conflicts.size(), 1);
            QCOMPARE(report->conflicts.first().worker, workers.first());
            QVERIFY2(report->conflicts.first().text.contains(workers.first()) &&
                         report->conflicts.first().text.contains(QStringLiteral("Im Büro geändert")),
                     qPrintable(report->conflicts.first().text));
            QCOMPARE(report->written, round == 0 ? 1 : 0);
            const QJsonArray read = readServer(s, workers).value(workers.first());
            QCOMPARE(findEvent(read, uidOf(onPhone.values.labelNumber)).value(QStringLiteral("summary")).toString(),
                     QStringLiteral("Vom Handy geändert"));
            QCOMPARE(findEvent(read, uidOf(other.values.labelNumber)).value(QStringLiteral("summary")).toString(),
                     QStringLiteral("Auch geändert"));
        }

        // Deleting the order on the board does not delete the changed event either.
        const int label = onPhone.values.labelNumber;
        // Erasing moves the elements behind it, so onPhone and other must not be used from here
        // on. That is why the label was copied out beforehand and is captured by value.
        std::erase_if(board, [label](const TestOrder &o) { return o.values.labelNumber == label; });
        report = publish(publisher, calendars(board, workers, s), options(s));
        QVERIFY(report);
        QCOMPARE(report->conflicts.size(), 1);
        QVERIFY(report->conflicts.first().text.contains(QStringLiteral("nicht gelöscht")));
        QVERIFY(!findEvent(readServer(s, workers).value(workers.first()), uidOf(label)).isEmpty());

        // Told to, the program overwrites what the server holds.
        PublishOptions overwrite = options(s);
        // The order is already gone from the board at this point, so overwriting means deleting
        // the phone's version. The comparison below expects the calendar without that event.
        overwrite.overwriteServerChanges = true;
        report = publish(publisher, calendars(board, workers, s), overwrite);
        QVERIFY(report);
        QVERIFY2(report->ok(), qPrintable(problems(*report)));
        const QString d = serverDifference(s, board, workers);
        QVERIFY2(d.isEmpty(), qPrintable(d));
    }

    // A refused login ends the whole run with a single failure and leaves nothing behind, neither
    // a collection nor a state file. The same publisher must then work normally with the right
    // password.
    void wrongPassword()
    {
        const CalendarSettings s = settings(QStringLiteral("password"));
        const QStringList workers = testWorkers();
        const std::vector<TestOrder> board = makeBoard(20, 3);
        CalendarState state(m_dir.filePath(QStringLiteral("password.json")));
        CalDavPublisher publisher(state);
        auto report = publish(publisher, calendars(board, workers, s), options(s), QStringLiteral("falsch"));
        QVERIFY(report);
        QCOMPARE(report->failures.size(), 1);
        const PublishProblem &failure = report->failures.first();
        // Which worker's listing is refused first is not fixed, so any of the names is accepted,
        // but the text has to carry the same name as the report.
        QVERIFY(workers.contains(failure.worker));
        QVERIFY2(failure.text.contains(failure.worker) && failure.text.contains(QStringLiteral("401")) &&
                     failure.text.contains(QStringLiteral("Anmeldung")),
                 qPrintable(failure.text));
        // It stops at the refusal: no more than the listings already under way.
        QVERIFY(report->requests <= workers.size());
        QCOMPARE(report->written, 0);
        // Saving a state here would record calendars that were never written.
        QVERIFY(!QFile::exists(state.path()));
        // Calls the script directly because the "missing" flag is needed, and readServer() passes
        // on only the events. Just one URL is asked for, so the first entry of the result is the
        // one wanted.
        const QJsonObject read =
            runPython(QStringLiteral("caldav_read.py"),
                      {QStringLiteral("--user"), m_server->user(), QStringLiteral("--password"), m_server->password(),
                       s.collectionUrl(workers.first()).toString(QUrl::FullyEncoded)});
        QVERIFY(read.begin().value().toObject().value(QStringLiteral("missing")).toBool());

        report = publish(publisher, calendars(board, workers, s), options(s));
        QVERIFY(report);
        QVERIFY2(report->ok(), qPrintable(problems(*report)));
        const QString d = serverDifference(s, board, workers);
        QVERIFY2(d.isEmpty(), qPrintable(d));
    }

    // A server that is down: the failure names the worker and the reason; what was published stays known, and
    // once the server is back the next publish writes only what is still missing.
    void serverDown()
    {
        // Declared before the server, so the folder is removed only after the server has gone. The
        // storage is given explicitly because the collections have to be there again after the
        // restart.
        QTemporaryDir storage;
        RadicaleServer::Options o = serverOptions();
        o.storageFolder = storage.filePath(QStringLiteral("collections"));
        RadicaleServer server(o);
        QString error = server.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        CalendarSettings s;
        s.serverUrl = server.userUrl() + QStringLiteral("down-{Mitarbeiter}/");
        s.userName = server.user();
        const QStringList workers = testWorkers().mid(0, 3);
        std::vector<TestOrder> board = makeBoard(30, 11, workers);
        CalendarState state(m_dir.filePath(QStringLiteral("down.json")));
        CalDavPublisher publisher(state);
        // publish() falls back to the password of the shared server, so this test depends on both
        // servers accepting the same one.
        auto report = publish(publisher, calendars(board, workers, s), options(s));
        QVERIFY(report);
        QVERIFY2(report->ok(), qPrintable(problems(*report)));
        // The exact bytes of the state file after a good publish, for comparison after the failed
        // one.
        const QByteArray published = readAll(state.path());

        server.stop();
        // An order with a single worker gives one event, so changing it makes exactly one write
        // necessary later. The reference points into the board, which must not be resized while it
        // is in use.
        TestOrder &changed = singleWorkerOrder(board, FolderId);
        changed.values.workToDo = QStringLiteral("Während der Server schläft");
        report = publish(publisher, calendars(board, workers, s), options(s));
        QVERIFY(report);
        // One failure for three workers: the publisher stops at the first sign that the server
        // cannot be reached instead of repeating it for each calendar.
        QCOMPARE(report->failures.size(), 1);
        QVERIFY2(workers.contains(report->failures.first().worker) &&
                     report->failures.first().text.contains(report->failures.first().worker) &&
                     report->failures.first().text.contains(QStringLiteral("nicht erreichbar")),
                 qPrintable(report->failures.first().text));
        QCOMPARE(readAll(state.path()), published);

        // The same port as before, because the collection URLs in the settings contain it. On
        // another port the old URLs would lead nowhere.
        error = server.start(server.port());
        QVERIFY2(error.isEmpty(), qPrintable(error));
        report = publish(publisher, calendars(board, workers, s), options(s));
        QVERIFY(report);
        QVERIFY2(report->ok(), qPrintable(problems(*report)));
        QCOMPARE(report->written, 1);
        // Three listings and a single PUT. The events published before the outage are recognised
        // from the state and cost no request of their own.
        QCOMPARE(report->requests, 3 + 1);
        QCOMPARE(findEvent(readServerOf(server, s, changed.values.worker), uidOf(changed.values.labelNumber))
                     .value(QStringLiteral("summary"))
                     .toString(),
                 QStringLiteral("Während der Server schläft"));
    }

    // A slow server: answers held back still give the right calendars. Answers that come too late fail the
    // publish, although the server did the work; the next publish finds that out without a conflict.
    void slowServer()
    {
        SlowProxy proxy(m_server->port());
        QVERIFY(proxy.port() > 0);
        const CalendarSettings direct = settings(QStringLiteral("slow"));
        const CalendarSettings viaProxy = throughProxy(direct, m_server->port(), proxy.port());
        const QStringList workers = testWorkers().mid(0, 2);
        std::vector<TestOrder> board = makeBoard(30, 5, workers);
        CalendarState state(m_dir.filePath(QStringLiteral("slow.json")));
        CalDavPublisher publisher(state);

        // Without a method name the delay applies to all answers, well below the time limit of the
        // default options.
        proxy.setDelay(300);
        auto report = publish(publisher, calendars(board, workers, viaProxy), options(viaProxy));
        QVERIFY(report);
        QVERIFY2(report->ok(), qPrintable(problems(*report)));
        QString d = serverDifference(direct, board, workers);
        QVERIFY2(d.isEmpty(), qPrintable(d));

        // Changes the text of every order, so the next publish has plenty of PUT requests to run
        // into the delay.
        for (TestOrder &order : board)
            order.values.workToDo += QStringLiteral(" – spät");
        // Only PUT answers are held back, for 4000 ms against a limit of 1000 ms. The listings
        // come through in time, so the failure falls on a write the server has already been given.
        // The pause of 5000 ms further down is chosen to outlast this delay; change the two
        // together.
        proxy.setDelay(4000, QStringLiteral("PUT"));
        // The short limit belongs to this copy. The last publish takes fresh options and so has
        // the usual limit again.
        PublishOptions impatient = options(viaProxy);
        impatient.timeoutMs = 1000;
        report = publish(publisher, calendars(board, workers, viaProxy), impatient);
        QVERIFY(report);
        QCOMPARE(report->failures.size(), 1);
        QVERIFY2(report->failures.first().text.contains(report->failures.first().worker) &&
                     report->failures.first().text.contains(QStringLiteral("nicht innerhalb")),
                 qPrintable(report->failures.first().text));
        // At least one of the two calendars must have remained unfinished.
        QVERIFY(report->calendarsDone < 2);
        // Let the held-back answers drain before the next publish.
        QTest::qWait(5000);

        // Lifts the delay for all methods. The server now holds texts the publisher got no answer
        // for, and the final publish still has to end without failure or conflict.
        proxy.setDelay(0);
        report = publish(publisher, calendars(board, workers, viaProxy), options(viaProxy));
        QVERIFY(report);
        QVERIFY2(report->ok(), qPrintable(problems(*report)));
        d = serverDifference(direct, board, workers);
        QVERIFY2(d.isEmpty(), qPrintable(d));
    }

    // Cancelled in the middle (the program closing): what was written is kept, and the next publish completes
    // the calendars without rewriting or doubling anything the server already took.
    void cancelledPublish()
    {
        SlowProxy proxy(m_server->port());
        QVERIFY(proxy.port() > 0);
        const CalendarSettings direct = settings(QStringLiteral("cancel"));
        const CalendarSettings viaProxy = throughProxy(direct, m_server->port(), proxy.port());
        const QStringList workers = testWorkers().mid(0, 3);
        const std::vector<TestOrder> board = makeBoard(40, 19, workers);
        CalendarState state(m_dir.filePath(QStringLiteral("cancel.json")));
        CalDavPublisher publisher(state);
        // Slows the writes so that the run is still going when the cancel arrives; at full speed
        // all three calendars could be finished first.
        proxy.setDelay(400, QStringLiteral("PUT"));
        QSignalSpy progress(&publisher, &CalDavPublisher::progress);
        QSignalSpy finished(&publisher, &CalDavPublisher::finished);
        // Calls the publisher directly because the publish() helper returns only at the end, when
        // there is nothing left to cancel.
        publisher.publish(calendars(board, workers, viaProxy), options(viaProxy), m_server->password());
        // The first progress signal reports 0 of 3, the second 1 of 3, so two signals mean one
        // finished calendar.
        QTRY_VERIFY_WITH_TIMEOUT(progress.size() >= 2, 120000); // the first calendar is through
        publisher.cancel();
        // cancel() may emit finished before it returns, and wait() would then wait in vain for
        // another signal. Checking the count first covers both cases.
        QVERIFY(finished.size() == 1 || finished.wait(60000));
        const auto cancelled = finished.first().first().value<PublishReport>();
        QVERIFY(cancelled.cancelled);
        QVERIFY(cancelled.calendarsDone >= 1 && cancelled.calendarsDone < 3);
        QVERIFY(!publisher.isRunning());
        // Even a cancelled run saves its state, which is what allows the next one to skip the
        // finished calendar.
        QVERIFY(QFile::exists(state.path()));

        proxy.setDelay(0);
        const int events = eventCount(board, workers);
        const auto report = publish(publisher, calendars(board, workers, viaProxy), options(viaProxy));
        QVERIFY(report);
        QVERIFY2(report->ok(), qPrintable(problems(*report)));
        QVERIFY(report->written < events);
        // Each event is either written now or found unchanged, so the two add up to the total.
        // With the check above this shows that part of the work was carried over from the
        // cancelled run.
        QCOMPARE(report->written + report->unchanged, events);
        const QString d = serverDifference(direct, board, workers);
        QVERIFY2(d.isEmpty(), qPrintable(d));
    }

    // HTTPS with a certificate the server made for itself: refused until the certificate is chosen.
    void selfSignedServer()
    {
        RadicaleServer server(serverOptions(true));
        const QString error = server.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        CalendarSettings s;
        s.serverUrl = server.userUrl() + QStringLiteral("tls-{Mitarbeiter}/");
        s.userName = server.user();
        QVERIFY(s.serverUrl.startsWith(QStringLiteral("https://")));
        const QStringList workers = testWorkers().mid(0, 2);
        const std::vector<TestOrder> board = makeBoard(20, 9, workers);
        CalendarState state(m_dir.filePath(QStringLiteral("tls.json")));
        CalDavPublisher publisher(state);

        // This server's own password is passed, not the shared server's default.
        auto report = publish(publisher, calendars(board, workers, s), options(s), server.password());
        QVERIFY(report);
        // The handshake fails before any calendar is touched, so there is one failure for the run
        // and nothing is written.
        QCOMPARE(report->failures.size(), 1);
        QVERIFY2(report->failures.first().text.contains(QStringLiteral("Zertifikat")) &&
                     report->failures.first().text.contains(report->failures.first().worker),
                 qPrintable(report->failures.first().text));
        QCOMPARE(report->written, 0);

        // Naming the certificate file in the settings is the only difference between the refused
        // and the accepted publish. options(s) has to be called again to pick it up.
        s.certificateFile = server.certificateFile();
        report = publish(publisher, calendars(board, workers, s), options(s), server.password());
        QVERIFY(report);
        QVERIFY2(report->ok(), qPrintable(problems(*report)));

        const auto expected = expectedCalendars(board, workers, FolderId);
        // readServer() logs in with the shared server's user and password, so the arguments are
        // put together here for this server and its certificate.
        QStringList arguments{QStringLiteral("--user"), server.user(),          QStringLiteral("--password"),
                              server.password(),        QStringLiteral("--ca"), server.certificateFile()};
        for (const QString &worker : workers)
            arguments << s.collectionUrl(worker).toString(QUrl::FullyEncoded);
        const QJsonObject read = runPython(QStringLiteral("caldav_read.py"), arguments);
        // Both collections have to be in the answer; a missing URL would otherwise only show up as
        // an empty list of events.
        QCOMPARE(read.size(), 2);
        for (const QString &worker : workers) {
            const QJsonArray events = read.value(s.collectionUrl(worker).toString(QUrl::FullyEncoded))
                                          .toObject()
                                          .value(QStringLiteral("events"))
                                          .toArray();
            const QString d = difference(events, expected.value(worker), Prefix);
            QVERIFY2(d.isEmpty(), qPrintable(d));
        }
    }

    // Unencrypted HTTP carries the password readably, so it is accepted only towards the machine
    // itself. The column names and types must match the QFETCH lines of the test. The rows that
    // are allowed use different collections, so the second does not meet events of the first.
    void plainHttpOnlyToThisMachine_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("refused");
        // clang-format off
        QTest::newRow("http elsewhere")   << "http://example.org/dav/anna/"  << true;
        QTest::newRow("http on a LAN")    << "http://192.168.1.20/dav/anna/" << true;
        // Refused although it names the local machine: the scheme matters as well as the host.
        QTest::newRow("ftp")              << "ftp://127.0.0.1/anna/"         << true;
        // %1 is replaced by the shared server's port in the test. The refused rows have no such
        // marker and are tested as they stand.
        QTest::newRow("http to itself")   << "http://127.0.0.1:%1/office/x1/" << false;
        QTest::newRow("localhost")        << "http://localhost:%1/office/x2/" << false;
        // clang-format on
    }
    // Runs once per row, each time with a fresh state and publisher. The rows share a file name,
    // but load() is not called, so what one row saved does not reach the next.
    void plainHttpOnlyToThisMachine()
    {
        QFETCH(QString, url);
        QFETCH(bool, refused);
        CalendarState state(m_dir.filePath(QStringLiteral("http.json")));
        CalDavPublisher publisher(state);
        WorkerCalendar c;
        c.worker = QStringLiteral("Anna");
        // arg() is used only where the marker exists, because QString prints a warning when there
        // is nothing to replace.
        c.collection = QUrl(url.contains(QLatin1String("%1")) ? url.arg(m_server->port()) : url);
        c.entries = OrderEvents::workerEntries(c.worker, valuesOf(makeBoard(5, 1, {c.worker})), FolderId);
        PublishOptions o;
        o.userName = m_server->user();
        const auto report = publish(publisher, {c}, o);
        QVERIFY(report);
        if (refused) {
            // The refusal must come before anything is sent. This also means the test makes no
            // contact with the foreign addresses in the table.
            QCOMPARE(report->requests, 0);
            QCOMPARE(report->failures.size(), 1);
            QVERIFY(report->failures.first().text.startsWith(QStringLiteral("Kalender von Anna: ")));
        } else {
            QVERIFY2(report->ok(), qPrintable(problems(*report)));
        }
    }

    // The saved state lost: the next publish finds its own events by their names, rewrites none that is
    // right, and removes one whose order went meanwhile.
    void stateLost()
    {
        const CalendarSettings s = settings(QStringLiteral("lost"));
        const QStringList workers = testWorkers().mid(0, 2);
        std::vector<TestOrder> board = makeBoard(30, 13, workers);
        {
            CalendarState state(m_dir.filePath(QStringLiteral("lost.json")));
            CalDavPublisher publisher(state);
            const auto report = publish(publisher, calendars(board, workers, s), options(s));
            QVERIFY(report && report->ok());
        }
        // The inner block has destroyed the first state and its publisher by now, so nothing is
        // left that could write the file again.
        QVERIFY(QFile::remove(m_dir.filePath(QStringLiteral("lost.json"))));
        const int events = eventCount(board, workers);
        const TestOrder removed = board.front();
        board.erase(board.begin());
        // Counted as a difference because an order can have events in both calendars. With 31
        // events before and 29 after, the order accounted for 2, and that many deletions are
        // expected.
        const int removedEvents = events - eventCount(board, workers);
        QVERIFY(removedEvents >= 1);

        CalendarState fresh(m_dir.filePath(QStringLiteral("lost.json")));
        // A file that does not exist is no error for load(); the state simply starts empty.
        QVERIFY(fresh.load().isEmpty());
        CalDavPublisher publisher(fresh);
        const auto report = publish(publisher, calendars(board, workers, s), options(s));
        QVERIFY(report);
        QVERIFY2(report->ok(), qPrintable(problems(*report)));
        QCOMPARE(report->written, 0);
        QCOMPARE(report->deleted, removedEvents);
        QCOMPARE(report->unchanged, events - removedEvents);
        // Two listings, one request for every event that stays and one for every event removed:
        // with 31 events of which 2 go, 2 + 29 + 2 = 33. With the state lost the listing alone
        // does not show whether an event is right, so each has to be looked at once.
        QCOMPARE(report->requests, 2 + (events - removedEvents) + removedEvents);
        const QString d = serverDifference(s, board, workers);
        QVERIFY2(d.isEmpty(), qPrintable(d));
    }

    // With creation switched off, a missing collection is a failure with a text of its own instead
    // of an MKCALENDAR. The tag must not be used by any other test, or the collection would exist
    // already.
    void collectionNotMadeWhenTold()
    {
        const CalendarSettings s = settings(QStringLiteral("nomake"));
        CalendarState state(m_dir.filePath(QStringLiteral("nomake.json")));
        CalDavPublisher publisher(state);
        PublishOptions o = options(s);
        o.createMissingCollections = false;
        const QStringList workers{testWorkers().first()};
        const auto report = publish(publisher, calendars(makeBoard(5, 2, workers), workers, s), o);
        QVERIFY(report);
        QCOMPARE(report->failures.size(), 1);
        QVERIFY2(report->failures.first().text.contains(QStringLiteral("gibt es auf dem Server nicht")),
                 qPrintable(report->failures.first().text));
    }

    // The progress counts workers; a publish asked for while one runs follows it.
    void progressAndWaitingPublish()
    {
        QCOMPARE(CalDavPublisher::progressText(3, 12), QStringLiteral("Kalender: 3 von 12 Mitarbeitern"));
        const CalendarSettings s = settings(QStringLiteral("progress"));
        const QStringList workers = testWorkers();
        std::vector<TestOrder> board = makeBoard(40, 17);
        CalendarState state(m_dir.filePath(QStringLiteral("progress.json")));
        CalDavPublisher publisher(state);
        QSignalSpy progress(&publisher, &CalDavPublisher::progress);
        QSignalSpy finished(&publisher, &CalDavPublisher::finished);
        publisher.publish(calendars(board, workers, s), options(s), m_server->password());
        QVERIFY(publisher.isRunning());
        // Changed after the first publish was started. That run has received calendars built from
        // the earlier board, so the new text can only arrive with the second run, which is why the
        // second has exactly one event to write.
        singleWorkerOrder(board, FolderId).values.workToDo = QStringLiteral("Zweiter Durchgang");
        publisher.publish(calendars(board, workers, s), options(s), m_server->password());
        // wait() returns at the first finished signal. The next line keeps the event loop going
        // until the second run has ended too.
        QVERIFY(finished.wait(600000));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 600000);
        QVERIFY(!publisher.isRunning());
        const auto first = finished.at(0).first().value<PublishReport>();
        const auto second = finished.at(1).first().value<PublishReport>();
        QVERIFY2(first.ok() && second.ok(), qPrintable(problems(first) + problems(second)));
        QCOMPARE(second.written, 1);
        // Each run counts from 0 to 5, one step per worker.
        QCOMPARE(progress.size(), 12);
        for (int i = 0; i < 12; ++i) {
            QCOMPARE(progress.at(i).at(0).toInt(), i % 6);
            QCOMPARE(progress.at(i).at(1).toInt(), 5);
        }
        const QString d = serverDifference(s, board, workers);
        QVERIFY2(d.isEmpty(), qPrintable(d));
    }

private:
    // Like readServer(), but for one worker on a server the test started itself, using that
    // server's login. A URL missing from the answer gives an empty array.
    QJsonArray readServerOf(const RadicaleServer &server, const CalendarSettings &s, const QString &worker) const
    {
        const QString url = s.collectionUrl(worker).toString(QUrl::FullyEncoded);
        const QJsonObject read =
            runPython(QStringLiteral("caldav_read.py"),
                      {QStringLiteral("--user"), server.user(), QStringLiteral("--password"), server.password(), url});
        return read.value(url).toObject().value(QStringLiteral("events")).toArray();
    }

    // Returns empty bytes when the file cannot be opened, so a missing file and an empty one look
    // the same to the caller.
    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// The publisher, the spies and the waits need an event loop but no windows, so an application
// object without GUI is enough. The moc output is included below because the class with Q_OBJECT
// is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestCalDavPublish)
#include "tst_caldavpublish.moc"
