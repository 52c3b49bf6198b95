// How orders become calendar entries, and the small parts around them: fingerprints, sequences, settings,
// the server address rules and the WebDAV answers.

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "CalendarSettings.h"
#include "CalendarState.h"
#include "DavAccess.h"
#include "DavXml.h"
#include "OrderEvents.h"
#include "TestHome.h"

namespace {

// Stands in for the data folder's id. It becomes the middle part of a UID, so label 42 in this
// folder gives dorvelin-f00d-42.
const QString Folder = QStringLiteral("f00d");

// Builds the smallest order the tests need. The defaults carry meaning: the tests ask for Anna's
// calendar and expect "Dach" as the summary, so changing them here breaks expectations further
// down. The details and the archived flag keep the defaults of Order::Values until a test sets
// them.
Order::Values order(SerialDateTime start, SerialDateTime stop, const QString &worker = QStringLiteral("Anna"),
                    const QString &work = QStringLiteral("Dach"), int label = 7)
{
    Order::Values v;
    v.start = start;
    v.stop = stop;
    v.worker = worker;
    v.workToDo = work;
    v.labelNumber = label;
    return v;
}

// Gives a time in March 2025. Without an hour it is midnight, and midnight at both ends is what
// turns an order into an all-day event.
SerialDateTime at(int day, int hour = 0, int minute = 0)
{
    return DateTime::encode(2025, 3, day, hour, minute);
}

} // namespace

// Checks how orders turn into calendar entries and how the parts that carry those entries to a
// server behave. The order tests build their input with order() and at(), hand it to OrderEvents
// and compare the entry that comes back. The remaining tests cover the stored state, the settings
// file, the address and certificate rules and the parsing of a WebDAV listing, with temporary
// files or literal answers and no server. A slot ending in _data supplies the rows for the slot of
// the same name, which fetches them by column name and type.
class TestOrderEvents : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void timesOfTheEvent_data()
    {
        // A row's values are checked against the column types when the test runs, so the times are
        // doubles here, in the rows and in QFETCH alike.
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("stop");
        QTest::addColumn<bool>("allDay");
        QTest::addColumn<double>("eventStart");
        QTest::addColumn<double>("eventEnd");
        // clang-format off
        QTest::newRow("timed")                << at(3, 8)     << at(3, 16, 30) << false << at(3, 8)  << at(3, 16, 30);
        // The length of an order does not make it an all-day event: from 08:00 on the 3rd to 12:00
        // on the 5th stays timed.
        QTest::newRow("over days")            << at(3, 8)     << at(5, 12)     << false << at(3, 8)  << at(5, 12);
        // The end is exclusive. Midnight of the 3rd to midnight of the 5th covers the 3rd and the
        // 4th, and the event's end stays on the 5th.
        QTest::newRow("midnight to midnight") << at(3)        << at(5)         << true  << at(3)     << at(5);
        QTest::newRow("one whole day")        << at(3)        << at(4)         << true  << at(3)     << at(4);
        // One end at midnight is not enough. This row and the next keep their times, one with the
        // midnight at the start and one at the end.
        QTest::newRow("from midnight")        << at(3)        << at(3, 12)     << false << at(3)     << at(3, 12);
        QTest::newRow("to midnight")          << at(3, 12)    << at(4)         << false << at(3, 12) << at(4);
        // A drag leaves times a few milliseconds off the full hour; the calendars count whole seconds.
        QTest::newRow("a hair past midnight") << at(3) + 3e-9 << at(4) - 3e-9  << true  << at(3)     << at(4);
        // clang-format on
    }
    void timesOfTheEvent()
    {
        QFETCH(double, start);
        QFETCH(double, stop);
        QFETCH(bool, allDay);
        QFETCH(double, eventStart);
        QFETCH(double, eventEnd);
        const auto e = OrderEvents::entry(order(start, stop), QStringLiteral("Anna"), Folder);
        // An order may yield no entry. QVERIFY leaves the function when it fails, so the lines
        // below do not dereference an empty result.
        QVERIFY(e);
        QCOMPARE(e->allDay, allDay);
        // Compared through wallClock and not as raw numbers, because the last row starts and ends
        // a tiny fraction away from midnight and still has to count as midnight.
        QCOMPARE(CalendarTime::wallClock(e->start), CalendarTime::wallClock(eventStart));
        QCOMPARE(CalendarTime::wallClock(e->end), CalendarTime::wallClock(eventEnd));
    }

    void ordersLeftOut_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("stop");
        QTest::addColumn<bool>("archived");
        QTest::addColumn<QString>("worker");
        // clang-format off
        QTest::newRow("archived")          << at(3, 8) << at(3, 9) << true  << "Anna";
        // An unset time is zero. It has to be written 0.0, since a plain 0 would be an int and not
        // fit the double column.
        QTest::newRow("no start")          << 0.0      << at(3, 9) << false << "Anna";
        QTest::newRow("no stop")           << at(3, 8) << 0.0      << false << "Anna";
        // An order without duration gives no event. Equal times are refused just like an end
        // before the start.
        QTest::newRow("ends as it starts") << at(3, 8) << at(3, 8) << false << "Anna";
        QTest::newRow("ends before")       << at(3, 9) << at(3, 8) << false << "Anna";
        // Both ends lie at midnight, so this looks like an all-day order, but with an exclusive
        // end it covers no day at all.
        QTest::newRow("whole day of none") << at(3)    << at(3)    << false << "Anna";
        QTest::newRow("someone else's")    << at(3, 8) << at(3, 9) << false << "Bernd, Carla";
        QTest::newRow("no workers")        << at(3, 8) << at(3, 9) << false << "";
        // clang-format on
    }
    void ordersLeftOut()
    {
        QFETCH(double, start);
        QFETCH(double, stop);
        QFETCH(bool, archived);
        QFETCH(QString, worker);
        Order::Values v = order(start, stop, worker);
        v.archived = archived;
        // The result does not tell why an order was left out. Each row therefore breaks one
        // condition and keeps the others valid; a row with two faults would still pass if one of
        // the checks were lost.
        QVERIFY(!OrderEvents::entry(v, QStringLiteral("Anna"), Folder));
    }

    // The board's membership test decides, as everywhere: only a whole entry of the worker text belongs.
    void workersOfAnOrder_data()
    {
        QTest::addColumn<QString>("workerText");
        QTest::addColumn<QString>("worker");
        QTest::addColumn<bool>("belongs");
        QTest::addColumn<QString>("coWorkers");
        // clang-format off
        QTest::newRow("alone")             << "Anna"                 << "Anna"  << true  << "";
        // The co-workers keep the order of the worker text, with the calendar's own worker taken
        // out.
        QTest::newRow("first of three")    << "Anna, Bernd, Carla"   << "Anna"  << true  << "Bernd, Carla";
        QTest::newRow("middle")            << "Anna, Bernd, Carla"   << "Bernd" << true  << "Anna, Carla";
        QTest::newRow("last")              << "Anna, Bernd, Carla"   << "Carla" << true  << "Anna, Bernd";
        // A name written twice is listed once: for Bernd, "Anna, Bernd, Anna" leaves just "Anna".
        QTest::newRow("twice written")     << "Anna, Bernd, Anna"    << "Bernd" << true  << "Anna";
        // A plain text search would find "Udo" inside "Hans-Udo" and put a stranger's order into
        // his calendar. The row after next tests the same at the start of a name.
        QTest::newRow("end of a name")     << "Hans-Udo, Vera"       << "Udo"   << false << "";
        // The longer name must not hide the real entry behind it, and it stays whole in the
        // co-worker list.
        QTest::newRow("beside a longer")   << "Hans-Udo, Udo"        << "Udo"   << true  << "Hans-Udo";
        QTest::newRow("start of a name")   << "Annabell, Bernd"      << "Anna"  << false << "";
        // clang-format on
    }
    void workersOfAnOrder()
    {
        QFETCH(QString, workerText);
        QFETCH(QString, worker);
        QFETCH(bool, belongs);
        QFETCH(QString, coWorkers);
        // workerEntries takes a list and leaves out orders that give no entry for the worker, so
        // one order results in a list of one or none.
        const auto entries = OrderEvents::workerEntries(worker, {order(at(3, 8), at(3, 9), workerText)}, Folder);
        QCOMPARE(entries.size(), belongs ? 1 : 0);
        if (!belongs)
            return;
        // Without co-workers the whole line is missing, label included. The order has no note or
        // phone either, so the description is then empty.
        const QString expected = coWorkers.isEmpty() ? QString() : QStringLiteral("Zusammen mit: ") + coWorkers;
        QCOMPARE(entries.first().description, expected);
    }

    void description_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("others");
        QTest::addColumn<QString>("description");
        // clang-format off
        QTest::newRow("nothing")    << ""                    << ""         << ""      << "";
        // Blanks and line breaks around the note are trimmed, so no empty line gets into the
        // description.
        QTest::newRow("note")       << "  Hund bellt\n"      << ""         << ""      << "Hund bellt";
        QTest::newRow("phone")      << ""                    << "0171 123" << ""      << "Telefon: 0171 123";
        QTest::newRow("co-workers") << ""                    << ""         << "Bernd" << "Zusammen mit: Bernd";
        // The parts follow in a fixed order, note, phone, co-workers, one to a line. The line
        // break inside the note stays.
        QTest::newRow("all")        << "Zwei Zeilen\nNotiz"  << "030 5"    << "Bernd" << "Zwei Zeilen\nNotiz\nTelefon: 030 5\nZusammen mit: Bernd";
        // clang-format on
    }
    void description()
    {
        QFETCH(QString, note);
        QFETCH(QString, phone);
        QFETCH(QString, others);
        QFETCH(QString, description);
        // Anna has to be in the worker text or there would be no entry to look at. With others set
        // to "Bernd" it reads "Anna, Bernd".
        const QString workers = others.isEmpty() ? QStringLiteral("Anna") : QStringLiteral("Anna, ") + others;
        Order::Values v = order(at(3, 8), at(3, 9), workers);
        // The fields are filled by position: street, postcode, town, phone, note. Swapping two
        // would still compile. The blanks around the street check that the location is trimmed.
        v.details = {QStringLiteral(" Am Hang 3 "), {}, {}, phone, note};
        const auto e = OrderEvents::entry(v, QStringLiteral("Anna"), Folder);
        QVERIFY(e);
        QCOMPARE(e->description, description);
        QCOMPARE(e->location, QStringLiteral("Am Hang 3"));
        QCOMPARE(e->summary, QStringLiteral("Dach"));
    }

    // The event's place is the order's address on one line, whatever part of it is known.
    void location_data()
    {
        QTest::addColumn<QString>("street");
        QTest::addColumn<QString>("postcode");
        QTest::addColumn<QString>("town");
        QTest::addColumn<QString>("location");
        // clang-format off
        QTest::newRow("none")          << ""               << ""        << ""              << "";
        // A comma separates the street from the rest, and a blank separates postcode and town.
        QTest::newRow("whole")         << "Hauptstraße 5"  << "85276"   << "Pfaffenhofen"  << "Hauptstraße 5, 85276 Pfaffenhofen";
        QTest::newRow("street only")   << "Am Hang 3"      << ""        << ""              << "Am Hang 3";
        QTest::newRow("town only")     << ""               << ""        << "Großröhrsdorf" << "Großröhrsdorf";
        // A missing part takes its separator with it, so there is no double blank before "Au".
        QTest::newRow("no postcode")   << "Am Hang 3"      << ""        << "Au"            << "Am Hang 3, Au";
        // A part made of blanks counts as missing. The town drops out here and the trimmed
        // postcode stands alone after the comma.
        QTest::newRow("blanks around") << "  Am Hang 3 "   << " 01234 " << "  "            << "Am Hang 3, 01234";
        QTest::newRow("blanks only")   << "   "            << ""        << " "             << "";
        // clang-format on
    }
    void location()
    {
        QFETCH(QString, street);
        QFETCH(QString, postcode);
        QFETCH(QString, town);
        QFETCH(QString, location);
        Order::Values v = order(at(3, 8), at(3, 9));
        v.details = {street, postcode, town, {}, {}};
        const auto e = OrderEvents::entry(v, QStringLiteral("Anna"), Folder);
        QVERIFY(e);
        QCOMPARE(e->location, location);
        // The address goes into the location field and is not repeated in the description.
        QCOMPARE(e->description, QString());
    }

    // The UID follows the order through every change, and differs between data folders.
    void uidIsStable()
    {
        const auto first = OrderEvents::entry(
            order(at(3, 8), at(3, 9), QStringLiteral("Anna"), QStringLiteral("A"), 42), QStringLiteral("Anna"), Folder);
        // Times, workers and work text all differ from the first order; the label number 42 and
        // the folder stay, and these two make up the UID.
        const auto moved =
            OrderEvents::entry(order(at(9, 7), at(9, 9), QStringLiteral("Bernd, Anna"), QStringLiteral("B"), 42),
                               QStringLiteral("Anna"), Folder);
        // Same order and same label, another folder. Without the folder in the UID, two data
        // folders that both have an order 42 would claim the same event.
        const auto elsewhere =
            OrderEvents::entry(order(at(3, 8), at(3, 9), QStringLiteral("Anna"), QStringLiteral("A"), 42),
                               QStringLiteral("Anna"), QStringLiteral("beef"));
        QVERIFY(first && moved && elsewhere);
        QCOMPARE(first->uid, QStringLiteral("dorvelin-f00d-42"));
        QCOMPARE(moved->uid, first->uid);
        QVERIFY(elsewhere->uid != first->uid);
        // The prefix covers the part before the label number, so it can be matched against a UID
        // without knowing the order.
        QVERIFY(first->uid.startsWith(OrderEvents::uidPrefix(Folder)));
    }

    void absencesAreWholeDays()
    {
        const CalendarEntry e = OrderEvents::absenceEntry(QStringLiteral("a-1"), QDate(2025, 8, 4), QDate(2025, 8, 15),
                                                          QStringLiteral("Urlaub"));
        QVERIFY(e.allDay);
        QCOMPARE(e.start, DateTime::encode(2025, 8, 4));
        // The last day of an absence is given inclusively, but an event's end is exclusive: 15
        // August as the last day ends at midnight of the 16th.
        QCOMPARE(e.end, DateTime::encode(2025, 8, 16));
        QCOMPARE(e.summary, QStringLiteral("Urlaub"));
    }

    void period_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("stop");
        QTest::addColumn<bool>("inside");
        // The period is 10 March 00:00 to 17 March 00:00.
        // clang-format off
        QTest::newRow("inside")            << at(12, 8) << at(12, 9) << true;
        // The period is half open. An event that ends at the very moment the period begins is
        // outside, and so is one that starts when it ends.
        QTest::newRow("ends at the start") << at(9, 8)  << at(10)    << false;
        QTest::newRow("ends after start")  << at(9, 8)  << at(10, 1) << true;
        QTest::newRow("starts at the end") << at(17)    << at(17, 9) << false;
        // Neither end of this event lies in the period. A check that looked just for a start or an
        // end inside it would miss the event.
        QTest::newRow("over all of it")    << at(1, 8)  << at(30, 9) << true;
        // clang-format on
    }
    void period()
    {
        QFETCH(double, start);
        QFETCH(double, stop);
        QFETCH(bool, inside);
        // The entries are made first and filtered afterwards, so inPeriod works on finished events
        // and not on orders.
        const QList<CalendarEntry> entries =
            OrderEvents::workerEntries(QStringLiteral("Anna"), {order(start, stop)}, Folder);
        QCOMPARE(OrderEvents::inPeriod(entries, at(10), at(17)).size(), inside ? 1 : 0);
    }

    void fingerprintTellsChanges()
    {
        const auto base = OrderEvents::entry(order(at(3, 8), at(3, 9)), QStringLiteral("Anna"), Folder);
        QVERIFY(base);
        const QByteArray print = entryFingerprint(*base);
        CalendarEntry same = *base;
        same.start += 0.2 * DateTime::OneSecond; // below the files' resolution
        QCOMPARE(entryFingerprint(same), print);
        // Each function alters one field, so the fingerprint has to cover all seven. One full
        // second is enough to count, unlike the fifth of a second above. A new field in the entry
        // that reaches the calendar needs a line here too.
        const QList<std::function<void(CalendarEntry &)>> changes{
            [](CalendarEntry &e) { e.uid += u'x'; },
            [](CalendarEntry &e) { e.start -= DateTime::OneSecond; },
            [](CalendarEntry &e) { e.end += DateTime::OneHour; },
            [](CalendarEntry &e) { e.allDay = true; },
            [](CalendarEntry &e) { e.summary += u'!'; },
            [](CalendarEntry &e) { e.location = QStringLiteral("Dach"); }, // the same text in another field
            [](CalendarEntry &e) { e.description += u'.'; },
        };
        for (const auto &change : changes) {
            // Every change starts from a fresh copy. Applied one after another to the same entry,
            // an earlier change would hide a field the fingerprint ignores.
            CalendarEntry changed = *base;
            change(changed);
            QVERIFY(entryFingerprint(changed) != print);
        }
        // Text the files cannot carry does not count as a change.
        CalendarEntry withControl = *base;
        // The literal is split because a hex escape takes all hex digits that follow: written in
        // one piece, \x01c would be a single character and the "c" of "Dach" would be gone.
        withControl.summary = QStringLiteral("Da\x01"
                                             "ch");
        QCOMPARE(entryFingerprint(withControl), print);
        // Both CRLF and a lone CR become LF, the delete character is dropped and the tab stays.
        QCOMPARE(calendarText(QStringLiteral("a\r\nb\rc\x7f\td")), QStringLiteral("a\nb\nc\td"));
    }

    // SEQUENCE rises with each change of the event's content, keeps its value otherwise, survives the file, and
    // goes when its order goes.
    void sequences()
    {
        QTemporaryDir dir;
        CalendarState state(dir.filePath(QStringLiteral("state.json")));
        // No file exists yet. That is the normal first start and not an error, so load returns an
        // empty message.
        QVERIFY(state.load().isEmpty());
        // sequenceFor remembers the fingerprint it was given, so the order of these calls matters.
        // A first sight gives 0, the same fingerprint keeps 0, and "b" raises it to 1.
        QCOMPARE(state.sequenceFor(QStringLiteral("Anna"), QStringLiteral("u1"), "a"), 0);
        QCOMPARE(state.sequenceFor(QStringLiteral("Anna"), QStringLiteral("u1"), "a"), 0);
        QCOMPARE(state.sequenceFor(QStringLiteral("Anna"), QStringLiteral("u1"), "b"), 1);
        // The count belongs to worker and UID together. Anna's u1 stands at 1 by now, while
        // Bernd's u1 starts at 0.
        QCOMPARE(state.sequenceFor(QStringLiteral("Bernd"), QStringLiteral("u1"), "b"), 0);
        QCOMPARE(state.sequenceFor(QStringLiteral("Anna"), QStringLiteral("u2"), "c"), 0);
        // collection returns a reference to the stored entry and makes it if needed, so the event
        // and the worker set below end up in the same one. The ETag is kept with its quotes.
        state.collection(QStringLiteral("https://dav/anna/"))
            .events.insert(QStringLiteral("u1"), {QStringLiteral("u1.ics"), QStringLiteral("\"e1\""), "b"});
        state.collection(QStringLiteral("https://dav/anna/")).worker = QStringLiteral("Anna");
        state.save();

        // A second object on the same path knows just what save has written, so it has to be
        // created after that call.
        CalendarState reread(state.path());
        QVERIFY(reread.load().isEmpty());
        QCOMPARE(reread.sequenceFor(QStringLiteral("Anna"), QStringLiteral("u1"), "b"), 1);
        // Returning to the earlier "a" is a change as well. The comparison is with the latest
        // fingerprint and not with older ones, so 1 becomes 2.
        QCOMPARE(reread.sequenceFor(QStringLiteral("Anna"), QStringLiteral("u1"), "a"), 2);
        const CalendarState::Published published =
            reread.collections().value(QStringLiteral("https://dav/anna/")).events.value(QStringLiteral("u1"));
        QCOMPARE(published.name, QStringLiteral("u1.ics"));
        QCOMPARE(published.etag, QStringLiteral("\"e1\""));
        QCOMPARE(published.fingerprint, QByteArray("b"));
        QCOMPARE(reread.collections().value(QStringLiteral("https://dav/anna/")).worker, QStringLiteral("Anna"));

        reread.keepSequencesOnly(QStringLiteral("Anna"), {QStringLiteral("u2")});
        // Anna's u1 stood at 2 and was not in the list to keep, so it counts as new and starts at
        // 0.
        QCOMPARE(reread.sequenceFor(QStringLiteral("Anna"), QStringLiteral("u1"), "a"), 0);
        QCOMPARE(reread.sequenceFor(QStringLiteral("Anna"), QStringLiteral("u2"), "c"), 0);
    }

    void damagedStateStartsEmpty_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // clang-format off
        QTest::newRow("cut off")        << QByteArray("{\"version\":1,\"sequen");
        // This is valid JSON, but the state needs an object at the top level.
        QTest::newRow("not an object")  << QByteArray("[1,2,3]");
        // A file with a higher version number is refused as a whole and not read as far as it is
        // understood.
        QTest::newRow("newer version")  << QByteArray("{\"version\":9}");
        // clang-format on
    }
    void damagedStateStartsEmpty()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("state.json"));
        writeAll(path, bytes);
        CalendarState state(path);
        const QString error = state.load();
        // The message names the file, and the object stays usable after the failure: it has no
        // collections and counts from 0.
        QVERIFY(error.contains(path));
        QVERIFY(state.collections().isEmpty());
        QCOMPARE(state.sequenceFor(QStringLiteral("Anna"), QStringLiteral("u1"), "a"), 0);
    }

    void collectionUrls_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("worker");
        QTest::addColumn<QString>("url");
        // clang-format off
        QTest::newRow("plain name")      << "https://dav.example.de/cal/{Mitarbeiter}/" << "Anna"         << "https://dav.example.de/cal/Anna/";
        // Characters outside ASCII are encoded as UTF-8 bytes, so "ö" becomes %C3%B6, and the
        // blank becomes %20.
        QTest::newRow("blank, umlaut")   << "https://dav.example.de/cal/{Mitarbeiter}/" << "Jörg Weiß"    << "https://dav.example.de/cal/J%C3%B6rg%20Wei%C3%9F/";
        // The slash has to be encoded, or the name would split into two path segments and point to
        // another collection.
        QTest::newRow("slash in a name") << "https://dav.example.de/cal/{Mitarbeiter}/" << "Bau/Dach"     << "https://dav.example.de/cal/Bau%2FDach/";
        QTest::newRow("closing slash")   << "https://dav.example.de/{Mitarbeiter}"      << "Anna"         << "https://dav.example.de/Anna/";
        // A worker with an address of his own gets that one in place of the pattern. It is entered
        // without a closing slash and comes back with one.
        QTest::newRow("listed")          << "https://dav.example.de/cal/{Mitarbeiter}/" << "Bernd"        << "https://other.example.de/b/";
        // Without the placeholder every worker would get the same collection, so this is an error
        // and not a usable address.
        QTest::newRow("no pattern")      << "https://dav.example.de/cal/"               << "Anna"         << "";
        QTest::newRow("not a URL")       << "dav.example.de/{Mitarbeiter}/"             << "Anna"         << "";
        // clang-format on
    }
    void collectionUrls()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, worker);
        QFETCH(QString, url);
        CalendarSettings s;
        s.serverUrl = pattern;
        s.workerUrls.insert(QStringLiteral("Bernd"), QStringLiteral("https://other.example.de/b"));
        QString error;
        const QUrl got = s.collectionUrl(worker, &error);
        // The default toString decodes umlauts for display. The fully encoded form shows what is
        // really in the URL.
        QCOMPARE(got.toString(QUrl::FullyEncoded), url);
        // A URL and an error exclude each other, and the error names the worker it concerns.
        QCOMPARE(error.isEmpty(), !url.isEmpty());
        if (url.isEmpty())
            QVERIFY(error.contains(worker));
    }

    // The settings keep what the user chose, beside other sections of the file; the folder id is made once.
    void settingsFile()
    {
        TestHome home;
        const QString file = home.filePath(QStringLiteral("SysData/CALENDAR.INI"));
        // The file already has a comment and a foreign section, so write has to add to it and not
        // replace it.
        writeAll(file, "; von Hand\n[Fremd]\nA=1\n");
        CalendarSettings s;
        s.serverUrl = QStringLiteral("https://dav.example.de/{Mitarbeiter}/");
        s.userName = QStringLiteral("büro");
        s.certificateFile = QStringLiteral("/etc/dav.pem");
        s.automatic = true;
        // The worker's name has a blank and umlauts and must come back from the file unchanged,
        // since the address is looked up by it.
        s.workerUrls.insert(QStringLiteral("Jörg Weiß"), QStringLiteral("https://x.example.de/j/"));
        s.write(file);
        const CalendarSettings read = CalendarSettings::read(file);
        QCOMPARE(read.serverUrl, s.serverUrl);
        QCOMPARE(read.userName, s.userName);
        QCOMPARE(read.certificateFile, s.certificateFile);
        QCOMPARE(read.automatic, true);
        QCOMPARE(read.workerUrls, s.workerUrls);
        // The other section and the comment stay (the INI engine writes its own line ends).
        QVERIFY(readAll(file).replace("\r\n", "\n").startsWith("; von Hand\n[Fremd]\nA=1\n"));
        QVERIFY(!readAll(file).contains("geheim"));

        const QString id = CalendarSettings::folderId(file);
        QCOMPARE(id.size(), 36);
        // The second call finds the id that the first one stored. Storing it leaves the settings
        // in the same file as they were, and another file gets an id of its own.
        QCOMPARE(CalendarSettings::folderId(file), id);
        QCOMPARE(CalendarSettings::read(file).serverUrl, s.serverUrl);
        const QString other = CalendarSettings::folderId(home.filePath(QStringLiteral("Other/CALENDAR.INI")));
        QVERIFY(other != id);
    }

    void serverAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        // clang-format off
        QTest::newRow("https")            << "https://dav.example.de/a/"  << true;
        QTest::newRow("http loopback")    << "http://127.0.0.1:5232/a/"   << true;
        // The whole 127 block is loopback, not just 127.0.0.1.
        QTest::newRow("http 127.0.0.9")   << "http://127.0.0.9/a/"        << true;
        QTest::newRow("http localhost")   << "http://LocalHost/a/"        << true;
        // An IPv6 address stands in brackets in a URL, while QUrl::host gives it without them.
        QTest::newRow("http ::1")         << "http://[::1]:5232/a/"       << true;
        QTest::newRow("http elsewhere")   << "http://dav.example.de/a/"   << false;
        // An address in the local network is not loopback; the traffic would leave the machine
        // unencrypted.
        QTest::newRow("http own address") << "http://192.168.0.5/a/"      << false;
        // The host name has to match as a whole. A test for its beginning would let this one
        // through.
        QTest::newRow("localhost.evil")   << "http://localhost.evil.de/"  << false;
        QTest::newRow("webdav scheme")    << "dav://dav.example.de/a/"    << false;
        // clang-format on
    }
    void serverAddresses()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        QCOMPARE(DavAccess::refusal(QUrl(url)).isEmpty(), allowed);
    }

    void certificateFile()
    {
        QString error;
        // No certificate file is a valid choice and gives a configuration. A path that cannot be
        // used gives none, together with a message.
        QVERIFY(DavAccess::tlsConfiguration(QString(), &error));
        QVERIFY(!DavAccess::tlsConfiguration(QStringLiteral("/nonexistent/cert.pem"), &error));
        QVERIFY(error.contains(QStringLiteral("/nonexistent/cert.pem")));
        QTemporaryDir dir;
        // This file exists and can be read but holds no certificate, so the failure comes from its
        // content and not from opening it.
        writeAll(dir.filePath(QStringLiteral("no.pem")), "kein Zertifikat");
        QVERIFY(!DavAccess::tlsConfiguration(dir.filePath(QStringLiteral("no.pem")), &error));
        QVERIFY(error.contains(QStringLiteral("PEM")));
        // The server's certificate is checked even when no certificate file is set.
        QCOMPARE(DavAccess::tlsConfiguration(QString(), &error)->peerVerifyMode(), QSslSocket::VerifyPeer);
    }

    // A listing as servers send it: absolute URLs or paths, names percent-encoded, a member without ETag, a
    // sub-collection, a member reported missing.
    void listingOfACollection()
    {
        const QByteArray answer = R"(<?xml version="1.0"?>
<D:multistatus xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:caldav">
 <D:response><D:href>/cal/J%C3%B6rg/</D:href>
  <D:propstat><D:prop><D:resourcetype><D:collection/><C:calendar/></D:resourcetype><D:getetag>"c"</D:getetag></D:prop>
   <D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>
 <D:response><D:href>https://dav.example.de/cal/J%C3%B6rg/a%20b.ics</D:href>
  <D:propstat><D:prop><D:getetag>"1"</D:getetag><D:resourcetype/></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>
 <D:response><D:href>/cal/J%C3%B6rg/x.ics</D:href>
  <D:propstat><D:prop><D:resourcetype/></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat>
  <D:propstat><D:prop><D:getetag/></D:prop><D:status>HTTP/1.1 404 Not Found</D:status></D:propstat></D:response>
 <D:response><D:href>/cal/J%C3%B6rg/sub/</D:href>
  <D:propstat><D:prop><D:resourcetype><D:collection/></D:resourcetype></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>
 <D:response><D:href>/cal/J%C3%B6rg/gone.ics</D:href><D:status>HTTP/1.1 404 Not Found</D:status></D:response>
</D:multistatus>)";
        // The path is that of the collection itself, which the listing contains too. Of the five
        // responses it drops out, and so does gone.ics with its 404, which leaves three members.
        const auto members = DavXml::members(answer, QStringLiteral("/cal/J%C3%B6rg/"));
        QVERIFY(members);
        QCOMPARE(members->size(), 3);
        // The name is the last path segment, decoded, whether the server sent a full URL or a
        // path.
        QCOMPARE(members->at(0).name, QStringLiteral("a b.ics"));
        QCOMPARE(members->at(0).etag, QStringLiteral("\"1\""));
        QVERIFY(!members->at(0).isCollection);
        QCOMPARE(members->at(1).name, QStringLiteral("x.ics"));
        // The 404 here belongs to the ETag alone. The file is still a member, just without an
        // ETag.
        QVERIFY(members->at(1).etag.isEmpty());
        QCOMPARE(members->at(2).name, QStringLiteral("sub"));
        QVERIFY(members->at(2).isCollection);

        // A page that is no multistatus, or one cut off in the middle, gives no result at all. An
        // empty or partial list would look as if events were gone from the server.
        QVERIFY(!DavXml::members("<html>Login</html>", QStringLiteral("/cal/")));
        QVERIFY(!DavXml::members("<D:multistatus xmlns:D=\"DAV:\"><D:response>", QStringLiteral("/cal/")));
    }
};

QTEST_GUILESS_MAIN(TestOrderEvents)
#include "tst_orderevents.moc"
