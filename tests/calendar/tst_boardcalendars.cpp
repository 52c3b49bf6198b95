// The workers' calendars as the board stands: the order file's orders with the board's unsaved changes, and
// the absences as all-day events of the data folder.

#include <QTemporaryDir>
#include <QTest>

#include "AbsenceBook.h"
#include "BoardCalendars.h"
#include "CalendarEntry.h"
#include "CalendarSettings.h"
#include "CalendarState.h"
#include "OrderEvents.h"
#include "OrderList.h"
#include "TestHome.h"

namespace {

const QString FolderId = QStringLiteral("f0");

// Three orders on file: Anna's, Bernd's and an archived one of Anna's.
const QByteArray OrderFile = "[Orders]\r\nMaxLabelNumber=3\r\n"
                             "Worker_1=Anna\r\nWorkToDo_1=Dach\r\nTop_1=65\r\nHeight_1=79\r\n"
                             "Start_1=18.12.2026 08:00:00\r\nStop_1=18.12.2026 16:00:00\r\n"
                             "Worker_2=Bernd\r\nWorkToDo_2=Gaube\r\nTop_2=145\r\nHeight_2=79\r\n"
                             "Start_2=19.12.2026 08:00:00\r\nStop_2=19.12.2026 12:00:00\r\n"
                             "Worker_3=Anna\r\nWorkToDo_3=Alt\r\nTop_3=225\r\nHeight_3=79\r\n"
                             "Start_3=01.12.2026 08:00:00\r\nStop_3=01.12.2026 12:00:00\r\nArchived_3=1\r\n";

Order::Values values(int label, const QString &worker, const QString &work)
{
    Order::Values v;
    v.labelNumber = label;
    v.worker = worker;
    v.workToDo = work;
    v.start = DateTime::encode(2026, 12, 20, 8);
    v.stop = DateTime::encode(2026, 12, 20, 12);
    return v;
}

QStringList summaries(const QList<CalendarEntry> &entries)
{
    QStringList list;
    for (const CalendarEntry &e : entries)
        list << e.summary;
    return list;
}

} // namespace

class TestBoardCalendars : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The board's list holds only what its archive filter shows, and changes not saved yet: the file fills in
    // the rest, the list wins where it has the order, and an order deleted on the board is gone.
    void boardOrdersMergeFileAndMemory()
    {
        TestHome home;
        const QString file = home.filePath(QStringLiteral("ORDERS.INI"));
        writeAll(file, OrderFile);
        OrderList board;
        board.create(values(1, QStringLiteral("Anna"), QStringLiteral("Dach, geändert")));
        board.create(values(2, QStringLiteral("Bernd"), QStringLiteral("Gaube"))).setTag(TagDeleted);
        board.create(values(4, QStringLiteral("Bernd"), QStringLiteral("Neu")));

        const std::vector<Order::Values> orders = BoardCalendars::boardOrders(file, board);
        QStringList works;
        for (const Order::Values &v : orders)
            works << QStringLiteral("%1 %2").arg(v.labelNumber).arg(v.workToDo);
        QCOMPARE(works,
                 (QStringList{QStringLiteral("1 Dach, geändert"), QStringLiteral("3 Alt"), QStringLiteral("4 Neu")}));

        // Without an order file: the board's list alone.
        QCOMPARE(BoardCalendars::boardOrders(home.filePath(QStringLiteral("none.ini")), board).size(), std::size_t(2));
    }

    // Each worker's calendar: the worker's orders without the archived ones, and the absences, whose UIDs are
    // the data folder's and stay while the absence stays.
    void calendarsWithAbsences()
    {
        TestHome home;
        const QString file = home.filePath(QStringLiteral("ORDERS.INI"));
        writeAll(file, OrderFile);
        const AbsenceBook absences = AbsenceBook::fromBytes(
            "[Anna]\r\n1=Urlaub;28.12.2026;30.12.2026;1;0;Ski\r\n2=Krank;04.01.2027;04.01.2027;0;0;\r\n",
            {QStringLiteral("Anna"), QStringLiteral("Bernd")});
        CalendarSettings settings;
        settings.serverUrl = QStringLiteral("https://dav.example.de/cal/{Mitarbeiter}/");
        const QList<WorkerCalendar> calendars =
            BoardCalendars::build({QStringLiteral("Anna"), QStringLiteral("Bernd")},
                                  BoardCalendars::boardOrders(file, OrderList()), absences, FolderId, &settings);
        QCOMPARE(calendars.size(), 2);
        QCOMPARE(summaries(calendars.at(0).entries),
                 (QStringList{QStringLiteral("Dach"), QStringLiteral("Urlaub"), QStringLiteral("Krank")}));
        QCOMPARE(summaries(calendars.at(1).entries), QStringList{QStringLiteral("Gaube")});
        QCOMPARE(calendars.at(1).collection, QUrl(QStringLiteral("https://dav.example.de/cal/Bernd/")));

        const CalendarEntry holiday = calendars.at(0).entries.at(1);
        QVERIFY(holiday.allDay);
        QCOMPARE(holiday.start, DateTime::encode(2026, 12, 28));
        QCOMPARE(holiday.end, DateTime::encode(2026, 12, 31));
        QCOMPARE(holiday.description, QStringLiteral("Ski\nAm 28.12.2026 erst ab 12:00 Uhr."));
        QVERIFY(holiday.uid.startsWith(OrderEvents::uidPrefix(FolderId)));
        QCOMPARE(holiday.uid,
                 BoardCalendars::build({QStringLiteral("Anna")}, {}, absences, FolderId).first().entries.first().uid);
        QVERIFY(holiday.uid != calendars.at(0).entries.at(2).uid);
    }

    // The customer details reach the events from the order file and from the board's unsaved changes alike:
    // the address as the place, the note, the phone and the co-workers as the description.
    void customerDetailsReachTheEvents()
    {
        TestHome home;
        const QString file = home.filePath(QStringLiteral("ORDERS.INI"));
        writeAll(file, OrderFile + "Street_2=Ölmühlenweg 12; Hof\r\nPostcode_2=01234\r\nTown_2=Großröhrsdorf\r\n"
                                   "Phone_2=030 123\r\nNote_2=Hund im Hof,\\nTor schließen\r\n"
                                   "Town_1=Alt-Ort\r\n");
        OrderList board;
        Order::Values anna = values(1, QStringLiteral("Anna, Bernd Müller"), QStringLiteral("Dach"));
        anna.details = {QStringLiteral("Am Hang 3"), QStringLiteral("85276"), QStringLiteral("Pfaffenhofen"),
                        QStringLiteral("0171 5"), QString()};
        board.create(anna);

        const QList<WorkerCalendar> calendars =
            BoardCalendars::build({QStringLiteral("Anna"), QStringLiteral("Bernd")},
                                  BoardCalendars::boardOrders(file, board), AbsenceBook(), FolderId);
        const CalendarEntry &annas = calendars.at(0).entries.at(0);
        QCOMPARE(annas.location, QStringLiteral("Am Hang 3, 85276 Pfaffenhofen"));
        QCOMPARE(annas.description, QStringLiteral("Telefon: 0171 5\nZusammen mit: Bernd Müller"));
        const CalendarEntry &bernds = calendars.at(1).entries.at(0);
        QCOMPARE(bernds.summary, QStringLiteral("Gaube"));
        QCOMPARE(bernds.location, QStringLiteral("Ölmühlenweg 12; Hof, 01234 Großröhrsdorf"));
        QCOMPARE(bernds.description, QStringLiteral("Hund im Hof,\nTor schließen\nTelefon: 030 123"));
    }

    // A changed absence keeps its UID, so the phone replaces its event; a new one gets a UID of its own, and
    // the UIDs outlast a restart through the state file.
    void changedAbsenceKeepsItsUid_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        // For each absence after the change, the number of the one before whose UID it must carry; 0 for a
        // UID not given before.
        QTest::addColumn<QList<int>>("uidOf");
        // clang-format off
        QTest::newRow("unchanged")
            << QByteArray("1=Urlaub;03.08.2026;14.08.2026;0;0;\r\n2=Krank;01.09.2026;02.09.2026;0;0;")
            << QByteArray("1=Urlaub;03.08.2026;14.08.2026;0;0;\r\n2=Krank;01.09.2026;02.09.2026;0;0;")
            << QList<int>{1, 2};
        QTest::newRow("a day longer")
            << QByteArray("1=Urlaub;03.08.2026;14.08.2026;0;0;\r\n2=Krank;01.09.2026;02.09.2026;0;0;")
            << QByteArray("1=Urlaub;03.08.2026;17.08.2026;0;0;\r\n2=Krank;01.09.2026;02.09.2026;0;0;")
            << QList<int>{1, 2};
        QTest::newRow("moved a month")
            << QByteArray("1=Urlaub;03.08.2026;14.08.2026;0;0;\r\n2=Krank;01.09.2026;02.09.2026;0;0;")
            << QByteArray("1=Krank;01.09.2026;02.09.2026;0;0;\r\n2=Urlaub;07.10.2026;16.10.2026;0;0;")
            << QList<int>{2, 1};
        QTest::newRow("other kind, same days")
            << QByteArray("1=Urlaub;03.08.2026;14.08.2026;0;0;")
            << QByteArray("1=Fortbildung;03.08.2026;14.08.2026;0;0;")
            << QList<int>{1};
        QTest::newRow("one added")
            << QByteArray("1=Urlaub;03.08.2026;14.08.2026;0;0;")
            << QByteArray("1=Urlaub;03.08.2026;14.08.2026;0;0;\r\n2=Urlaub;07.10.2026;16.10.2026;0;0;")
            << QList<int>{1, 0};
        QTest::newRow("one gone, one moved")
            << QByteArray("1=Urlaub;03.08.2026;14.08.2026;0;0;\r\n2=Krank;01.09.2026;02.09.2026;0;0;")
            << QByteArray("1=Krank;02.09.2026;04.09.2026;0;0;")
            << QList<int>{2};
        // A new absence beside one that stays takes no UID from it, however close it lies.
        QTest::newRow("new overlapping")
            << QByteArray("1=Urlaub;03.08.2026;14.08.2026;0;0;")
            << QByteArray("1=Urlaub;03.08.2026;14.08.2026;0;0;\r\n2=Urlaub;05.08.2026;20.08.2026;0;0;")
            << QList<int>{1, 0};
        // clang-format on
    }
    void changedAbsenceKeepsItsUid()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(QList<int>, uidOf);
        const QStringList workers{QStringLiteral("Anna"), QStringLiteral("Bernd")};
        const auto calendars = [&workers](const QByteArray &lines, CalendarState &state) {
            // Bernd's absence stays as it is and keeps its UID whatever Anna's do.
            const AbsenceBook book = AbsenceBook::fromBytes(
                "[Anna]\r\n" + lines + "\r\n[Bernd]\r\n1=Urlaub;03.08.2026;14.08.2026;0;0;\r\n", workers);
            QList<WorkerCalendar> result = BoardCalendars::build(workers, {}, book, FolderId);
            for (WorkerCalendar &c : result) {
                for (const CalendarEntry &e : c.entries)
                    c.fingerprints << entryFingerprint(e);
            }
            BoardCalendars::keepAbsenceUids(result, FolderId, state);
            return result;
        };
        TestHome home;
        const QString path = home.filePath(QStringLiteral("CalendarState.json"));
        CalendarState state(path);
        const QList<WorkerCalendar> first = calendars(before, state);
        state.save();
        CalendarState restarted(path);
        QCOMPARE(restarted.load(), QString());
        const QList<WorkerCalendar> second = calendars(after, restarted);

        QStringList uidsBefore;
        for (const CalendarEntry &e : first.at(0).entries)
            uidsBefore << e.uid;
        QCOMPARE(second.at(0).entries.size(), uidOf.size());
        QSet<QString> uids;
        for (qsizetype i = 0; i < uidOf.size(); ++i) {
            const QString uid = second.at(0).entries.at(i).uid;
            QVERIFY(uid.startsWith(OrderEvents::uidPrefix(FolderId)));
            QVERIFY2(!uids.contains(uid), qPrintable(uid));
            uids.insert(uid);
            if (uidOf.at(i) > 0)
                QCOMPARE(uid, uidsBefore.at(uidOf.at(i) - 1));
            else
                QVERIFY2(!uidsBefore.contains(uid), qPrintable(uid));
        }
        QCOMPARE(second.at(1).entries.first().uid, first.at(1).entries.first().uid);
        // Fingerprints made before the UIDs were settled follow them.
        for (const WorkerCalendar &c : second) {
            QCOMPARE(c.fingerprints.size(), c.entries.size());
            for (qsizetype i = 0; i < c.entries.size(); ++i)
                QCOMPARE(c.fingerprints.at(i), entryFingerprint(c.entries.at(i)));
        }

        // Without a state (the first time) every absence has the UID of its days.
        const AbsenceBook book = AbsenceBook::fromBytes("[Anna]\r\n" + before, workers);
        QCOMPARE(BoardCalendars::build(workers, {}, book, FolderId).at(0).entries.first().uid, uidsBefore.first());
    }

    void passwordAccount_data()
    {
        QTest::addColumn<QString>("serverUrl");
        QTest::addColumn<QString>("listedUrl");
        QTest::addColumn<QString>("account");
        // clang-format off
        QTest::newRow("pattern")   << "https://dav.example.de:8443/x/{Mitarbeiter}/" << ""                        << "büro@dav.example.de:8443";
        QTest::newRow("list only") << ""                                             << "https://cloud.example.de/a/" << "büro@cloud.example.de";
        QTest::newRow("none")      << ""                                             << ""                        << "";
        // clang-format on
    }
    void passwordAccount()
    {
        QFETCH(QString, serverUrl);
        QFETCH(QString, listedUrl);
        QFETCH(QString, account);
        CalendarSettings settings;
        settings.serverUrl = serverUrl;
        settings.userName = QStringLiteral("büro");
        if (!listedUrl.isEmpty())
            settings.workerUrls.insert(QStringLiteral("Anna"), listedUrl);
        QCOMPARE(BoardCalendars::passwordAccount(settings), account);
    }
};

QTEST_GUILESS_MAIN(TestBoardCalendars)
#include "tst_boardcalendars.moc"
