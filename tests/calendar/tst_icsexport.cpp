// The exported .ics files, read back by an independent parser (python3-icalendar) field by field.

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include "CalendarExport.h"
#include "CalendarState.h"
#include "CalendarTestTools.h"
#include "IcsReader.h"
#include "IcsWriter.h"

using namespace CalendarTestTools;

namespace {

// The same id must go into the exported entries, the expected ones and the uid prefix handed to
// difference(); a different id in one of the three would make filesReadBackFieldByField fail for
// equal jobs.
const QString FolderId = QStringLiteral("0b5e4c1a-2d3f-4e5a-8b7c-6d5e4f3a2b1c");

// Gives one calendar for each name, in the order of workers and also for a name without a job.
// exportAndRead pairs paths and names by index, so neither the order nor the number of calendars
// may change here.
QList<WorkerCalendar> exportCalendars(const std::vector<TestOrder> &board, const QStringList &workers)
{
    QList<WorkerCalendar> calendars;
    // The values are taken from the board once, and each worker's entries are then picked from the
    // whole list. An order for "Anna, Bernd" so ends up in both calendars, as sequenceRises
    // expects.
    const std::vector<Order::Values> values = valuesOf(board);
    for (const QString &worker : workers)
        calendars << WorkerCalendar{worker, {}, {}, OrderEvents::workerEntries(worker, values, FolderId), {}};
    return calendars;
}

// Sets just the label, worker, work and times; address, phone and note stay as TestOrder has them.
// The times decide the kind of event: with a clock time it is a timed one, while midnight at both
// ends, as in wholeDays, comes out as whole days.
TestOrder timed(int label, const QString &worker, const QString &work, SerialDateTime start, SerialDateTime stop)
{
    TestOrder o;
    o.values.labelNumber = label;
    o.values.worker = worker;
    o.values.workToDo = work;
    o.values.start = start;
    o.values.stop = stop;
    return o;
}

} // namespace

// Most tests go the whole way: a board of orders becomes calendars, CalendarExport writes them,
// and a Python script reads the files back as JSON for the comparison. The CalendarState passed
// along carries the sequence numbers, so a test that looks at one export takes a fresh state,
// while sequenceRises lets a state file live on between exports.
class TestIcsExport : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests and removed with its contents when the object goes. Each test therefore
    // uses a folder or file name of its own below it, so that no test reads what another one left.
    QTemporaryDir m_dir;

    // Exports the board and reads the files back: what ics_read.py printed, by worker.
    QHash<QString, QJsonObject> exportAndRead(const std::vector<TestOrder> &board, const QStringList &workers,
                                              CalendarState &state, const QString &folder)
    {
        // The paths come back in the order of the calendars, which is the order of workers.
        const QStringList paths = CalendarExport::writeFiles(folder, exportCalendars(board, workers), state);
        const QJsonObject read = runPython(QStringLiteral("ics_read.py"), paths);
        QHash<QString, QJsonObject> byWorker;
        // The script's answer is keyed by file path; this turns it into one keyed by worker. A
        // path missing from the answer gives an empty object, which then fails in the caller's
        // comparison and not here.
        for (int i = 0; i < workers.size(); ++i)
            byWorker.insert(workers.at(i), read.value(paths.at(i)).toObject());
        return byWorker;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A failure in initTestCase makes Qt Test skip the test functions, so a machine without
        // the Python packages reports this one reason instead of a failure for each file read.
        QVERIFY2(!QStringLiteral(DORVELIN_CALENDAR_PYTHON).isEmpty(),
                 "no python3 with caldav and icalendar was found at configure time (scripts/deps.sh)");
        QVERIFY(m_dir.isValid());
    }

    // Every field of every event, as another program reads the files.
    void filesReadBackFieldByField()
    {
        const QStringList workers = testWorkers();
        std::vector<TestOrder> board = makeBoard(80, 31);
        // Texts iCalendar escapes or folds, and characters outside the basic plane.
        TestOrder special = timed(500, workers.at(1), QStringLiteral("Komma, Semikolon; Backslash \\ \"Zitat\" 🏠"),
                                  DateTime::encode(2025, 4, 1, 7), DateTime::encode(2025, 4, 1, 12));
        // The semicolon and the comma are separators in some iCalendar values, so here they must
        // come back as plain text. The leading zero of the postcode below would be lost if it were
        // ever handled as a number.
        special.values.details.street = QStringLiteral("Ölmühlenweg 12; Hof, links");
        special.values.details.postcode = QStringLiteral("01234");
        special.values.details.town = QStringLiteral("Großröhrsdorf");
        // The repeated sentence has 59 characters, so four of them make 236 before the line breaks
        // and must be folded. The CRLF pairs and the blank line must get through as escaped text,
        // since a raw line end would cut the property short.
        special.values.details.note =
            QString(QStringLiteral("Äußerst lange Notiz mit Umlauten ÄÖÜäöüß, Komma; Semikolon ").repeated(4) +
                    QStringLiteral("\r\nzweite Zeile\r\n\r\ndritte nach Leerzeile"));
        special.values.details.phone = QStringLiteral("+49 (0)30 / 123 45-6");
        board.push_back(special);
        CalendarState state(m_dir.filePath(QStringLiteral("fields.json")));
        const QString folder = m_dir.filePath(QStringLiteral("fields"));
        const auto read = exportAndRead(board, workers, state, folder);
        // Worked out from the board and not from the files, so a mistake in the export cannot
        // appear on both sides. The special order has to be on the board before both calls.
        const auto expected = expectedCalendars(board, workers, FolderId);
        for (const QString &worker : workers) {
            const QJsonObject file = read.value(worker);
            // An empty text means that the events agree; otherwise it describes the difference and
            // is shown with the worker's name.
            const QString d = difference(file.value(QStringLiteral("events")).toArray(), expected.value(worker),
                                         OrderEvents::uidPrefix(FolderId));
            QVERIFY2(d.isEmpty(), qPrintable(worker + QStringLiteral(": ") + d));
            // Exactly one zone is expected, which holds for a calendar with at least one timed
            // event. A board that gave a worker nothing but whole days would fail here, as
            // wholeDays shows.
            QCOMPARE(file.value(QStringLiteral("zones")).toArray(), QJsonArray{QStringLiteral("Europe/Berlin")});
            QCOMPARE(file.value(QStringLiteral("calendarName")).toString(), QStringLiteral("Dorvelin – ") + worker);
            QCOMPARE(file.value(QStringLiteral("method")).toString(), QStringLiteral("PUBLISH"));
            QCOMPARE(file.value(QStringLiteral("version")).toString(), QStringLiteral("2.0"));
        }
    }

    // The bytes of the files: the zone's plain name, CRLF line ends, lines of at most 75 octets that each hold
    // whole UTF-8 characters, and no zone rule that ends (every rule runs on, as the EU's rule does).
    void fileText()
    {
        // A hundred Ä are 200 octets in UTF-8. With the 8 of "SUMMARY:" that makes 208, so the
        // property needs at least three lines of 75 octets.
        std::vector<TestOrder> board{timed(1, QStringLiteral("Anna"), QStringLiteral("Ä").repeated(100),
                                           DateTime::encode(2025, 6, 2, 7), DateTime::encode(2025, 6, 2, 9))};
        // No file is involved: calendarFor returns the bytes, and the time stamp is passed in, so
        // that DTSTAMP can be compared exactly below.
        CalendarState state;
        const QByteArray text = CalendarExport::calendarFor(
            QStringLiteral("Anna"), exportCalendars(board, {QStringLiteral("Anna")}).first().entries, state,
            QDateTime(QDate(2025, 5, 1), QTime(12, 0), Qt::UTC));
        // libical puts a prefix with this word before the TZID of its built-in zones; the file
        // must carry the plain name instead.
        QVERIFY(!text.contains("freeassociation"));
        QVERIFY(text.contains("\r\nTZID:Europe/Berlin\r\n"));
        QVERIFY(text.contains("DTSTART;TZID=Europe/Berlin:20250602T070000\r\n"));
        QVERIFY(text.contains("DTSTAMP:20250501T120000Z\r\n"));
        // The one job does not repeat, so an UNTIL could come only from a rule of the zone.
        QVERIFY(!text.contains("UNTIL="));
        QVERIFY(text.endsWith("END:VCALENDAR\r\n"));
        // The counts are equal only if each line feed has a carriage return before it; a single
        // bare one makes the second count larger.
        QCOMPARE(text.count("\r\n"), text.count('\n'));
        for (const QByteArray &line : text.split('\n')) {
            QVERIFY2(line.size() <= 76, line.constData()); // 75 octets and the CR
            QStringDecoder utf8(QStringDecoder::Utf8);
            utf8.decode(line);
            QVERIFY2(!utf8.hasError(), line.constData());
        }
    }

    // A job across a change of the clocks keeps its wall-clock times: its offsets differ at both ends.
    void clockChanges_data()
    {
        // The column types must be the very types QFETCH names in clockChanges, or Qt Test stops
        // the run. The ISO texts can be given as plain literals because Qt Test stores those as
        // QString.
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("stop");
        QTest::addColumn<QString>("isoStart");
        QTest::addColumn<QString>("isoEnd");
        // clang-format off
        QTest::newRow("into summer time") << DateTime::encode(2025, 3, 29, 8)  << DateTime::encode(2025, 3, 31, 16)
                                          << "2025-03-29T08:00:00+01:00"       << "2025-03-31T16:00:00+02:00";
        // Three hours on the clock but two in real time, as 02:00 to 03:00 does not exist that
        // night. An end computed as start plus three real hours would come out as 05:00.
        QTest::newRow("the night itself") << DateTime::encode(2025, 3, 30, 1)  << DateTime::encode(2025, 3, 30, 4)
                                          << "2025-03-30T01:00:00+01:00"       << "2025-03-30T04:00:00+02:00";
        // The other way round: 56 hours on the clock are 57 in real time, because one hour of the
        // night to 26 October runs twice.
        QTest::newRow("into winter time") << DateTime::encode(2025, 10, 25, 8) << DateTime::encode(2025, 10, 27, 16)
                                          << "2025-10-25T08:00:00+02:00"       << "2025-10-27T16:00:00+01:00";
        // In 2031 the clocks change on 30 March, between the two ends, so the rule has to hold for
        // years beyond the other rows.
        QTest::newRow("a later year")     << DateTime::encode(2031, 3, 29, 9)  << DateTime::encode(2031, 4, 1, 15)
                                          << "2031-03-29T09:00:00+01:00"       << "2031-04-01T15:00:00+02:00";
        // clang-format on
    }
    void clockChanges()
    {
        QFETCH(double, start);
        QFETCH(double, stop);
        QFETCH(QString, isoStart);
        QFETCH(QString, isoEnd);
        const std::vector<TestOrder> board{timed(3, QStringLiteral("Anna"), QStringLiteral("Dach"), start, stop)};
        CalendarState state;
        // The row's name is part of the folder, so each row reads back its own file.
        const auto read = exportAndRead(board, {QStringLiteral("Anna")}, state,
                                        m_dir.filePath(QStringLiteral("clock-%1").arg(QTest::currentDataTag())));
        const QJsonArray events = read.value(QStringLiteral("Anna")).value(QStringLiteral("events")).toArray();
        QCOMPARE(events.size(), 1);
        const QJsonObject e = events.first().toObject();
        QCOMPARE(e.value(QStringLiteral("start")).toString(), isoStart);
        QCOMPARE(e.value(QStringLiteral("end")).toString(), isoEnd);
        // The offsets alone would also fit times written with a fixed offset; the zone names show
        // that the events are tied to Berlin time.
        QCOMPARE(e.value(QStringLiteral("startZone")).toString(), QStringLiteral("Europe/Berlin"));
        QCOMPARE(e.value(QStringLiteral("endZone")).toString(), QStringLiteral("Europe/Berlin"));
    }

    // Whole-day orders and absences are dates; a calendar of nothing but dates needs no zone.
    void wholeDays()
    {
        // The entries are put in by hand, the August absence before the March job, so that the
        // order checked below must come from the export and not from this list.
        WorkerCalendar calendar{QStringLiteral("Anna"), {}, {}, {}, {}};
        calendar.entries << OrderEvents::absenceEntry(QStringLiteral("absence-1"), QDate(2025, 8, 4),
                                                      QDate(2025, 8, 15), QStringLiteral("Urlaub"));
        // The dereference relies on entry() giving an event for this worker. Both times are
        // midnight, which makes the job a whole-day one.
        calendar.entries << *OrderEvents::entry(timed(4, QStringLiteral("Anna"), QStringLiteral("Gerüst"),
                                                      DateTime::encode(2025, 3, 29), DateTime::encode(2025, 4, 1))
                                                    .values,
                                                QStringLiteral("Anna"), FolderId);
        CalendarState state;
        const QStringList paths = CalendarExport::writeFiles(m_dir.filePath(QStringLiteral("days")), {calendar}, state);
        const QJsonObject file = runPython(QStringLiteral("ics_read.py"), paths).value(paths.first()).toObject();
        QCOMPARE(file.value(QStringLiteral("zones")).toArray(), QJsonArray());
        const QJsonArray events = file.value(QStringLiteral("events")).toArray();
        QCOMPARE(events.size(), 2);
        // By start: the job first.
        QCOMPARE(events.at(0).toObject().value(QStringLiteral("start")).toString(), QStringLiteral("2025-03-29"));
        // The stop, midnight of 1 April, is already the exclusive end iCalendar wants, so the date
        // stays: the job covers 29 to 31 March.
        QCOMPARE(events.at(0).toObject().value(QStringLiteral("end")).toString(), QStringLiteral("2025-04-01"));
        QVERIFY(events.at(0).toObject().value(QStringLiteral("allDay")).toBool());
        QCOMPARE(events.at(1).toObject().value(QStringLiteral("summary")).toString(), QStringLiteral("Urlaub"));
        QCOMPARE(events.at(1).toObject().value(QStringLiteral("start")).toString(), QStringLiteral("2025-08-04"));
        // An absence is given with its last day, 15 August, while the end of a whole-day event is
        // exclusive, so one day is added.
        QCOMPARE(events.at(1).toObject().value(QStringLiteral("end")).toString(), QStringLiteral("2025-08-16"));
        QVERIFY(events.at(1).toObject().value(QStringLiteral("allDay")).toBool());
    }

    // SEQUENCE rises with every change of an event, from one export to the next, and only then.
    void sequenceRises()
    {
        const QStringList workers{QStringLiteral("Anna"), QStringLiteral("Bernd")};
        std::vector<TestOrder> board{timed(1, QStringLiteral("Anna"), QStringLiteral("Eins"),
                                           DateTime::encode(2025, 5, 5, 7), DateTime::encode(2025, 5, 5, 9)),
                                     timed(2, QStringLiteral("Anna, Bernd"), QStringLiteral("Zwei"),
                                           DateTime::encode(2025, 5, 6, 7), DateTime::encode(2025, 5, 6, 9))};
        const QString folder = m_dir.filePath(QStringLiteral("sequence"));
        const QString stateFile = m_dir.filePath(QStringLiteral("sequence.json"));
        // Each call makes a state, loads it, exports and drops it again, so no number is carried
        // over in memory from one call to the next.
        const auto sequences = [&](const std::vector<TestOrder> &b) {
            CalendarState state(stateFile); // as a new run of the program would
            state.load();
            const auto read = exportAndRead(b, workers, state, folder);
            // The key is worker and summary, for example "Bernd/Zwei", so a job shared by two
            // workers is counted for each of them. Two jobs of one worker with the same summary
            // would overwrite each other here.
            QMap<QString, int> result;
            for (const QString &worker : workers) {
                for (const QJsonValue &v : read.value(worker).value(QStringLiteral("events")).toArray())
                    result.insert(worker + QLatin1Char('/') + v.toObject().value(QStringLiteral("summary")).toString(),
                                  v.toObject().value(QStringLiteral("sequence")).toInt());
            }
            return result;
        };
        using Seq = QMap<QString, int>;
        // The extra parentheses keep the commas inside the braces from being taken as separate
        // arguments of the macro.
        QCOMPARE(sequences(board), (Seq{{"Anna/Eins", 0}, {"Anna/Zwei", 0}, {"Bernd/Zwei", 0}}));
        QCOMPARE(sequences(board), (Seq{{"Anna/Eins", 0}, {"Anna/Zwei", 0}, {"Bernd/Zwei", 0}}));
        // Only Anna's first job changes, so the two entries of the shared job must stay at 0.
        board[0].values.stop += DateTime::OneHour;
        QCOMPARE(sequences(board), (Seq{{"Anna/Eins", 1}, {"Anna/Zwei", 0}, {"Bernd/Zwei", 0}}));
        // The shared job changes for both workers. The new summary gives new keys, yet the number
        // is 1 and not 0: the event is still known as the same one under its new text.
        board[1].values.workToDo = QStringLiteral("Drei");
        QCOMPARE(sequences(board), (Seq{{"Anna/Eins", 1}, {"Anna/Drei", 1}, {"Bernd/Drei", 1}}));
        // The content equals that of the first export, but what counts is the difference from the
        // last one, so the number goes from 1 to 2 and never back.
        board[0].values.stop -= DateTime::OneHour; // back as it was: still a change for the phone
        QCOMPARE(sequences(board), (Seq{{"Anna/Eins", 2}, {"Anna/Drei", 1}, {"Bernd/Drei", 1}}));
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("worker");
        QTest::addColumn<QString>("name");
        // clang-format off
        QTest::newRow("plain")      << "Anna Berger" << "Anna Berger.ics";
        // Letters outside ASCII are kept; only characters that file systems refuse are replaced.
        QTest::newRow("umlauts")    << "Jörg Weiß"   << "Jörg Weiß.ics";
        QTest::newRow("slash")      << "Bau/Dach"    << "Bau_Dach.ics";
        // One underscore for each replaced character: the last five, from the question mark to the
        // bar, give five in a row.
        QTest::newRow("windows")    << "a:b*c?\"<>|" << "a_b_c_____.ics";
        // The underscore is put in front and the dot stays; a name that began with the dot would
        // be a hidden file on Unix.
        QTest::newRow("dot first")  << ".versteckt"  << "_.versteckt.ics";
        // Two spaces give a single underscore, not two and not a bare ".ics".
        QTest::newRow("nothing")    << "  "          << "_.ics";
        // clang-format on
    }
    void fileNames()
    {
        QFETCH(QString, worker);
        QFETCH(QString, name);
        // fileName looks at one name alone, so "Bau/Dach" and "Bau_Dach" both give "Bau_Dach.ics";
        // keeping such files apart is left to writeFiles, which namesThatMeet checks.
        QCOMPARE(CalendarExport::fileName(worker), name);
    }

    // Two workers whose names give the same file name get two files.
    void namesThatMeet()
    {
        CalendarState state;
        // Neither calendar has an entry, and a file is still expected for each.
        const QList<WorkerCalendar> calendars{{QStringLiteral("Bau/Dach"), {}, {}, {}, {}},
                                              {QStringLiteral("Bau_Dach"), {}, {}, {}, {}}};
        const QStringList paths = CalendarExport::writeFiles(m_dir.filePath(QStringLiteral("meet")), calendars, state);
        QCOMPARE(paths.size(), 2);
        QVERIFY(paths.at(0) != paths.at(1));
        const QJsonObject read = runPython(QStringLiteral("ics_read.py"), paths);
        // The calendar name inside the file keeps the worker's name as it is, slash included, and
        // so shows which of the two files belongs to whom.
        QCOMPARE(read.value(paths.at(0)).toObject().value(QStringLiteral("calendarName")).toString(),
                 QStringLiteral("Dorvelin – Bau/Dach"));
        QCOMPARE(read.value(paths.at(1)).toObject().value(QStringLiteral("calendarName")).toString(),
                 QStringLiteral("Dorvelin – Bau_Dach"));
    }

    // The publisher tells its own resources on a server by reading them back: what it reads must match what it
    // wrote, for every kind of event.
    void ownReaderAgrees()
    {
        const std::vector<TestOrder> board = makeBoard(60, 41);
        for (const WorkerCalendar &calendar : exportCalendars(board, testWorkers())) {
            for (const CalendarEntry &entry : calendar.entries) {
                // The sequence is 3 and not 0, so that a number lost on the way cannot pass for a
                // default.
                const QByteArray resource = IcsWriter::eventResource({entry, 3}, QDateTime::currentDateTimeUtc());
                const QList<IcsReader::Event> events = IcsReader::events(resource);
                QCOMPARE(events.size(), 1);
                QCOMPARE(events.first().sequence, 3);
                // The fingerprints stand for the content of the entries, so one comparison serves
                // timed and whole-day events alike.
                QCOMPARE(entryFingerprint(events.first().entry), entryFingerprint(entry));
            }
        }
        // Times another program wrote in UTC or in another zone come back as Berlin wall-clock times.
        const QByteArray utc = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:u\r\n"
                               "DTSTART:20250701T060000Z\r\nDURATION:PT2H\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
        // Berlin is two hours ahead of UTC in July, so 06:00Z is 08:00 there. The event has no
        // DTEND: its end, 10:00, must be worked out from the duration of two hours.
        const auto fromUtc = IcsReader::events(utc);
        QCOMPARE(fromUtc.size(), 1);
        // Both sides go through wallClock, so the comparison does not hang on two doubles being
        // equal to the last bit.
        QCOMPARE(CalendarTime::wallClock(fromUtc.first().entry.start),
                 CalendarTime::wallClock(DateTime::encode(2025, 7, 1, 8)));
        QCOMPARE(CalendarTime::wallClock(fromUtc.first().entry.end),
                 CalendarTime::wallClock(DateTime::encode(2025, 7, 1, 10)));
        // Text that is no calendar gives an empty list, so a caller can treat it like a resource
        // without events.
        QVERIFY(IcsReader::events("kein Kalender").isEmpty());
    }
};

// Runs with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestIcsExport)
#include "tst_icsexport.moc"
