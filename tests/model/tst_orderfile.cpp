/*
 * Checks loading and saving of the order file against fixtures and against files built in place.
 * The tests load through loadInto into a Loaded, change the list in memory, save, and then compare
 * bytes or load again. They pin that foreign sections, comments, unknown keys and entries the
 * filter left out stay as they were. Beside the plain save they cover two shortcuts: a load that
 * notes when a save would change nothing, and a save that writes changed values over a file known
 * by its stamp.
 */
#include <map>

#include <QFile>
#include <QTest>

#include "FileError.h"
#include "OrderFile.h"
#include "OrderList.h"
#include "StoredOrders.h"
#include "TestHome.h"

namespace {

// Fixtures are loaded from here in place; a test that saves works on a copy from copyFixture, so
// the originals can serve as the expected bytes.
const QString DataDir = QStringLiteral(DORVELIN_TEST_DATA "/orders/");

// What one load gives: the orders made by its callback, its result, and the axis start it was
// handed and may have moved.
struct Loaded
{
    OrderList orders;
    OrderFile::LoadResult result;
    SerialDateTime axisStart = 0.0;
};

// The filter is 0 for regular, 1 for archived and 2 for all orders. The default axis start is late
// enough for mixed.ini to pull it back, and it also shows when a load leaves it alone, as in
// missingFileLoadsNothing.
void loadInto(Loaded &loaded, const QString &path, int filter, SerialDateTime axisStart = 50000.0)
{
    // Has to be set before the load, which takes this value as its starting point and may replace
    // it.
    loaded.axisStart = axisStart;
    // The load hands out plain values; the callback makes the orders, so they stand in the list in
    // the sequence of the calls.
    loaded.result =
        OrderFile::load(path, filter, loaded.axisStart, [&](const Order::Values &v) { loaded.orders.create(v); });
}

// A copy of a fixture in the temporary home, to be loaded and saved.
QString copyFixture(const TestHome &home, const char *name)
{
    // QFile::copy does not overwrite, so a second call in the same home would keep the first copy.
    const QString path = home.filePath(QStringLiteral("ORDERS.INI"));
    QFile::copy(DataDir + QLatin1String(name), path);
    return path;
}

// The worker names in list order, enough to tell which entries a load took and in which sequence.
QStringList workers(const OrderList &orders)
{
    QStringList names;
    for (const auto &order : orders)
        names << order->worker();
    return names;
}

} // namespace

class TestOrderFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A missing file is no error: the result is empty and the axis start keeps the 50000.0 it was
    // given. A path that exists but cannot be read as a file throws instead, see
    // unreadableFileThrows.
    void missingFileLoadsNothing()
    {
        TestHome home;
        Loaded loaded;
        loadInto(loaded, home.filePath(QStringLiteral("none/ORDERS.INI")), 0);
        QVERIFY(!loaded.result.created);
        QVERIFY(!loaded.result.offerBackup);
        QCOMPARE(loaded.result.maxLabelNumber, 0);
        QCOMPARE(loaded.axisStart, 50000.0);
    }

    // mixed.ini holds Egon under label 1, not archived, and Klaus under label 2, archived.
    void archiveFilter_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("regular") << 0 << QStringList{QStringLiteral("Egon")};
        QTest::newRow("archived") << 1 << QStringList{QStringLiteral("Klaus")};
        QTest::newRow("all") << 2 << QStringList{QStringLiteral("Egon"), QStringLiteral("Klaus")};
    }
    void archiveFilter()
    {
        QFETCH(int, filter);
        QFETCH(QStringList, expected);
        Loaded loaded;
        loadInto(loaded, DataDir + QStringLiteral("mixed.ini"), filter);
        QCOMPARE(workers(loaded.orders), expected);
        // the highest label number counts whatever the filter
        QCOMPARE(loaded.result.maxLabelNumber, 2);
        QVERIFY(!loaded.result.offerBackup);
    }

    void valuesAndAxisStart()
    {
        Loaded loaded;
        loadInto(loaded, DataDir + QStringLiteral("mixed.ini"), 2);
        const Order &first = loaded.orders.at(0);
        QCOMPARE(first.workToDo(), QStringLiteral("Meier, Dach eindecken"));
        QCOMPARE(first.color(), 255);
        QCOMPARE(first.start(), DateTime::encode(2026, 12, 14, 7));
        QCOMPARE(first.stop(), DateTime::encode(2026, 12, 15, 17));
        QCOMPARE(first.left(), 1);
        // Rows lie 80 apart from -15 on: 65 is the second, the 225 in
        // saveAppendsNewAndRemovesDeleted the fourth. A top between two rows is not kept, see "row
        // off the grid" in writtenFormNoted_data.
        QCOMPARE(first.top(), 65);
        QCOMPARE(first.height(), 79);
        QVERIFY(loaded.orders.at(1).archived());
        QCOMPARE(loaded.orders.at(1).start(), DateTime::encode(2026, 12, 16));
        // the day before the earliest start
        QCOMPARE(loaded.axisStart, DateTime::encode(2026, 12, 13));

        Loaded later;
        // Already before 13.12.2026, so it stays: a load moves the axis start back but not
        // forward.
        loadInto(later, DataDir + QStringLiteral("mixed.ini"), 2, DateTime::encode(2026, 1, 1));
        QCOMPARE(later.axisStart, DateTime::encode(2026, 1, 1));
    }

    // A file without "MaxLabelNumber": entries 0..8191 searched, the backup offered.
    void olderVersionFile()
    {
        Loaded loaded;
        loadInto(loaded, DataDir + QStringLiteral("older.ini"), 2);
        // Two entries have no worker and still count as orders; their empty names keep their place
        // in the sequence.
        QCOMPARE(workers(loaded.orders),
                 (QStringList{QStringLiteral("Egon"), QString(), QString(), QStringLiteral("Kurt")}));
        QVERIFY(loaded.result.offerBackup);
        // Archived_5 alone is no entry; Top_3=0 loads as -15 with a missing height as 79
        const Order &third = loaded.orders.at(1);
        QCOMPARE(third.workToDo(), QStringLiteral("Nur Text"));
        QCOMPARE(third.top(), -15);
        QCOMPARE(third.height(), 79);
        // "true" is not a leading "1"
        QVERIFY(!loaded.orders.at(2).archived());
        QCOMPARE(loaded.orders.at(2).color(), 128);
        // hand-edited LabelNumber_7=9
        QCOMPARE(loaded.orders.at(3).labelNumber(), 9);
        // Without a MaxLabelNumber line the maximum comes from the orders found, and it counts the
        // label 9 rather than the key number 7.
        QCOMPARE(loaded.result.maxLabelNumber, 9);
    }

    // A huge "MaxLabelNumber" finds exactly the entries a walk over 0..M would find, in no time.
    void hugeMaxLabelNumber()
    {
        Loaded loaded;
        loadInto(loaded, DataDir + QStringLiteral("huge.ini"), 0);
        QCOMPARE(workers(loaded.orders), (QStringList{QStringLiteral("Egon"), QStringLiteral("Udo")}));
        // Still fits an int, whose limit is 2147483647. A loop asking for the keys of each number
        // would make two billion rounds, so the running time is part of what is checked here.
        QCOMPARE(loaded.result.maxLabelNumber, 2000000000);
        QVERIFY(!loaded.result.offerBackup);
    }

    // Loads Egon alone and saves; Klaus, unknown to the list, has to survive. An order that is
    // merely absent from the list is therefore kept in the file, while one tagged TagDeleted is
    // removed.
    void saveKeepsWhatIsNotInMemory()
    {
        TestHome home;
        const QString path = copyFixture(home, "mixed.ini");
        Loaded loaded;
        loadInto(loaded, path, 0);
        QCOMPARE(loaded.orders.size(), 1);
        loaded.orders.at(0).setWorkToDo(QStringLiteral("Meier, Küche"));
        // The maximum from the load goes back in, 2 because of the archived Klaus. Counting the
        // loaded orders would hand over 1.
        OrderFile::save(path, loaded.result.maxLabelNumber, loaded.orders);

        QByteArray expected = readAll(DataDir + QStringLiteral("mixed.ini"));
        // The literal is split after \xBC because c is a hex digit: in one piece the escape would
        // run on as \xBCc.
        expected.replace("WorkToDo_1=Meier, Dach eindecken", "WorkToDo_1=Meier, K\xC3\xBC"
                                                             "che");
        QCOMPARE(readAll(path), expected);
    }

    void saveAppendsNewAndRemovesDeleted()
    {
        TestHome home;
        const QString path = copyFixture(home, "mixed.ini");
        Loaded loaded;
        loadInto(loaded, path, 2);
        // The deleted order stays in the list with its tag, which is how the save learns whose
        // keys to take out.
        loaded.orders.at(1).setTag(TagDeleted);
        // Text, colour and stop are left at their defaults, which then show in the file: an empty
        // WorkToDo_3, colour 0, and 30.12.1899 as the date form of the value 0.
        Order::Values v;
        v.worker = QStringLiteral("Vera");
        v.start = DateTime::encode(2026, 12, 20, 7);
        v.top = 225;
        v.height = 79;
        v.labelNumber = 3;
        loaded.orders.create(v);
        OrderFile::save(path, 3, loaded.orders);

        const QByteArray bytes = readAll(path);
        QVERIFY(!bytes.contains("_2="));
        QVERIFY(bytes.contains("[Orders]\r\nMaxLabelNumber=3\r\nWorker_1=Egon\r\n"));
        // The new block goes behind the last key of [Orders] and before the blank line; [Other]
        // keeps its comment and the blanks round its equals sign.
        QVERIFY(bytes.contains("LabelNumber_1=1\r\nWorker_3=Vera\r\nWorkToDo_3=\r\nAColor_3=0\r\nTop_3=225\r\n"
                               "Height_3=79\r\nStart_3=20.12.2026 07:00:00\r\nStop_3=30.12.1899\r\n"
                               "Archived_3=0\r\nLabelNumber_3=3\r\n\r\n[Other]\r\n; kept\r\nKey = Value\r\n"));

        // After the reload the deleted number is free again.
        Loaded again;
        loadInto(again, path, 2);
        QCOMPARE(workers(again.orders), (QStringList{QStringLiteral("Egon"), QStringLiteral("Vera")}));
        QCOMPARE(again.result.maxLabelNumber, 3);
    }

    // A file made from nothing: the section line, MaxLabelNumber and the nine keys of the order in
    // fixed sequence, in UTF-8 without a byte-order mark and with CR LF after the last line too.
    // The order has no details, so no detail key appears.
    void newFileLayout()
    {
        TestHome home;
        const QString path = home.filePath(QStringLiteral("data/dorvelin/ORDERS.INI"));
        OrderList orders;
        Order::Values v;
        v.worker = QStringLiteral("Egon");
        v.workToDo = QStringLiteral("<b>Müller</b>");
        v.color = 12639424;
        v.top = 65;
        v.height = 79;
        v.start = DateTime::encode(2026, 12, 14, 7);
        // Midnight, so Stop_1 is written as a bare date while Start_1 carries its time with
        // seconds.
        v.stop = DateTime::encode(2026, 12, 14);
        v.archived = true;
        v.labelNumber = 1;
        orders.create(v);
        OrderFile::save(path, 1, orders);
        QCOMPARE(readAll(path), QByteArray("[Orders]\r\nMaxLabelNumber=1\r\nWorker_1=Egon\r\n"
                                           "WorkToDo_1=<b>M\xC3\xBCller</b>\r\nAColor_1=12639424\r\nTop_1=65\r\n"
                                           "Height_1=79\r\nStart_1=14.12.2026 07:00:00\r\nStop_1=14.12.2026\r\n"
                                           "Archived_1=1\r\nLabelNumber_1=1\r\n"));
    }

    // Any text in any detail comes back as it was typed, through one key line per field.
    void detailsRoundTrip_data()
    {
        QTest::addColumn<QString>("field"); // which detail holds the text
        QTest::addColumn<QString>("text");
        // 40 characters repeated 2500 times are 100,000, and they have to fit on one key line with
        // 2500 escaped line breaks.
        const QString longNote = QStringLiteral("Schlüssel beim Nachbarn; Hund „Bello“.\r\n").repeated(2500);
        QTest::newRow("street with umlauts") << "street" << QStringLiteral("Hauptstraße 5 ½, Hinterhaus");
        QTest::newRow("postcode as typed") << "postcode" << QStringLiteral("D-85276 ");
        // The blanks at both ends have to survive, although INI readers commonly trim values.
        QTest::newRow("town with blanks around") << "town" << QStringLiteral("  Pfaffenhofen a. d. Ilm  ");
        QTest::newRow("phone free text") << "phone" << QStringLiteral("+49 (0)8441/12-34 ab 17 Uhr; \"Frau K.\"");
        QTest::newRow("note CR LF") << "note" << QStringLiteral("Schlüssel beim Nachbarn\r\nHund!");
        QTest::newRow("note LF and CR") << "note" << QStringLiteral("eins\nzwei\rdrei\n");
        // The text itself holds a backslash followed by n and ends in a backslash. Unless
        // backslashes are escaped too, the first would come back as a line break.
        QTest::newRow("note with backslashes") << "note" << QStringLiteral("C:\\Daten\\n ist kein Umbruch \\");
        // Written with real line breaks, this note would open a second [Orders] section and add a
        // worker line.
        QTest::newRow("note with = and [section]") << "note" << QStringLiteral("a=b\r\n[Orders]\r\nWorker_1=x");
        // Starts with a tab and ends with a no-break space, both of which QString::trimmed would
        // cut off.
        QTest::newRow("note with tab and control") << "note" << QStringLiteral("\tTab\u0001\u00A0");
        QTest::newRow("note of 100 KB") << "note" << longNote;
    }

    void detailsRoundTrip()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        TestHome home;
        const QString path = copyFixture(home, "mixed.ini");
        Loaded loaded;
        loadInto(loaded, path, 2);
        CustomerDetails details;
        // Turns the field name of the data row into a member pointer, so one test body serves
        // these five details. An unknown name makes at() throw instead of quietly testing another
        // field.
        const std::map<QString, QString CustomerDetails::*> fields = {
            {QStringLiteral("street"), &CustomerDetails::street},
            {QStringLiteral("postcode"), &CustomerDetails::postcode},
            {QStringLiteral("town"), &CustomerDetails::town},
            {QStringLiteral("phone"), &CustomerDetails::phone},
            {QStringLiteral("note"), &CustomerDetails::note}};
        details.*fields.at(field) = text;
        loaded.orders.at(1).setDetails(details);
        OrderFile::save(path, loaded.result.maxLabelNumber, loaded.orders);

        // the other lines stay as they were, one more line holds the detail
        const QByteArray bytes = readAll(path);
        const QByteArray before = readAll(DataDir + QStringLiteral("mixed.ini"));
        // One CR LF more than before and, in the next check, as many LF as CR LF: no line feed of
        // the text got into the file unescaped.
        QCOMPARE(bytes.count("\r\n"), before.count("\r\n") + 1);
        QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
        // 17 is the length of LabelNumber_2=2 with its CR LF, so the file has to match the fixture
        // through the end of that line, and the detail comes after it.
        QVERIFY(bytes.startsWith(before.first(before.indexOf("LabelNumber_2=2\r\n") + 17)));
        QVERIFY(bytes.endsWith(before.sliced(before.indexOf("\r\n[Other]"))));

        Loaded again;
        loadInto(again, path, 2);
        QCOMPARE(again.orders.size(), 2);
        // The detail went to the order it was set on and not to its neighbour.
        QVERIFY(again.orders.at(0).details().isEmpty());
        QCOMPARE(again.orders.at(1).details(), details);
        // saved again unchanged, the file is not written
        QVERIFY(!OrderFile::wouldChange(path, StoredOrders(again.orders.stored(), again.result.maxLabelNumber)));
    }

    // A file of today without details loads with empty ones and, saved unchanged, stays byte for byte.
    void fileWithoutDetailsUnchanged()
    {
        TestHome home;
        const QString path = copyFixture(home, "mixed.ini");
        Loaded loaded;
        loadInto(loaded, path, 2);
        QCOMPARE(loaded.orders.size(), 2);
        for (const auto &order : loaded.orders)
            QVERIFY(order->details().isEmpty());
        QVERIFY(!OrderFile::wouldChange(path, StoredOrders(loaded.orders.stored(), loaded.result.maxLabelNumber)));
        // wouldChange just answers the question; here a save is really run and its bytes are
        // compared with the fixture.
        OrderFile::saveThroughIniFile(path, loaded.result.maxLabelNumber, loaded.orders);
        QCOMPARE(readAll(path), readAll(DataDir + QStringLiteral("mixed.ini")));
    }

    // Details as a file holds them; a cleared detail loses its key, a deleted order all of them; lines the
    // program does not know stay.
    void detailsFromTheFile()
    {
        TestHome home;
        const QString path = copyFixture(home, "details.ini");
        Loaded loaded;
        loadInto(loaded, path, 2);
        QCOMPARE(loaded.orders.size(), 2);
        const CustomerDetails first = loaded.orders.at(0).details();
        QCOMPARE(first.street, QStringLiteral("Hauptstraße 5"));
        QCOMPARE(first.postcode, QStringLiteral("85276"));
        QCOMPARE(first.town, QStringLiteral("Pfaffenhofen"));
        QCOMPARE(first.phone, QStringLiteral("08441 / 12 34 (ab 17 Uhr)"));
        // The stored form is unescaped on loading: this note has a real line break, a single
        // backslash in C:\Daten and an equals sign in its text.
        QCOMPARE(first.note, QStringLiteral("Schlüssel beim Nachbarn\nHund! C:\\Daten; a=b"));
        QCOMPARE(loaded.orders.at(1).details().note, QStringLiteral(" eingerückt"));
        // Asked before the changes below, so that the differences found later come from them
        // alone.
        QVERIFY(!OrderFile::wouldChange(path, StoredOrders(loaded.orders.stored(), loaded.result.maxLabelNumber)));

        CustomerDetails changed = first;
        changed.phone.clear();
        // Sets the full details again with just the phone emptied; an empty field drops its key
        // line instead of leaving an empty value.
        loaded.orders.at(0).setDetails(changed);
        loaded.orders.at(1).setTag(TagDeleted);
        OrderFile::save(path, loaded.result.maxLabelNumber, loaded.orders);
        QByteArray expected = readAll(DataDir + QStringLiteral("details.ini"));
        // Cuts from Phone_1= up to Note_1=, which is the phone line alone as long as the fixture
        // keeps the two keys next to each other.
        expected.remove(expected.indexOf("Phone_1="), expected.indexOf("Note_1=") - expected.indexOf("Phone_1="));
        // Cuts the block of order 2 but leaves the blank line before [Other].
        expected.remove(expected.indexOf("Worker_2="), expected.indexOf("\r\n[Other]") - expected.indexOf("Worker_2="));
        QCOMPARE(readAll(path), expected);
        // The comparison above would also pass if the fixture had lost this line; this check makes
        // sure the unknown key is really there.
        QVERIFY(readAll(path).contains("Gutachter_1=Herr Lang\r\n"));
    }

    // The order with LabelNumber_7=9 is written under 9; the keys ending in 7 stay.
    void renumberedEntrySavedUnderItsLabel()
    {
        TestHome home;
        const QString path = copyFixture(home, "older.ini");
        Loaded loaded;
        loadInto(loaded, path, 0);
        OrderFile::save(path, loaded.result.maxLabelNumber, loaded.orders);
        const QByteArray bytes = readAll(path);
        // Worker_0 still comes directly after the section line, so MaxLabelNumber, new to this
        // file, was not put on top.
        QVERIFY(bytes.startsWith("[Orders]\r\nWorker_0=Egon\r\n"));
        QVERIFY(bytes.contains("Worker_7=Kurt\r\nLabelNumber_7=9\r\n"));
        QVERIFY(bytes.contains("Worker_9=Kurt\r\n"));
        QVERIFY(bytes.contains("MaxLabelNumber=9\r\n"));
        Loaded again;
        loadInto(again, path, 0);
        // MaxLabelNumber is in the file now, so the file no longer counts as an older one.
        QVERIFY(!again.result.offerBackup);
    }

    void failedSaveReportedAndFileKept()
    {
        TestHome home;
        const QString path = copyFixture(home, "mixed.ini");
        Loaded loaded;
        loadInto(loaded, path, 2);
        // A change that exists in memory alone; it has to outlast the failed save, or the edit
        // would be gone from both places.
        loaded.orders.at(0).setWorker(QStringLiteral("Vera"));
        // a folder where the file should be: the write cannot replace it
        const QString blocked = home.filePath(QStringLiteral("blocked/ORDERS.INI"));
        // The name blocked becomes a plain file, so the path below it has no folder to be written
        // in.
        writeAll(home.filePath(QStringLiteral("blocked")), "a file, not a folder");
        QVERIFY_THROWS_EXCEPTION(FileError, OrderFile::save(blocked, 2, loaded.orders));
        QCOMPARE(loaded.orders.at(0).worker(), QStringLiteral("Vera"));
        QCOMPARE(readAll(path), readAll(DataDir + QStringLiteral("mixed.ini")));
    }

    // The load tells whether the file stands as a save of what it took would write it, so that a close
    // right after it need not build the file: only when a save would leave the file as it is, and for every
    // file in the form the program writes. A line that a save reads character-wise is not looked into.
    void writtenFormNoted_data()
    {
        // In these columns, written says that the load vouches for the file, changes that a save
        // would alter it. Both cannot be true; both can be false, when the load does not commit
        // itself although a save would change nothing.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("filter");
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("changes"); // by default, when not written

        // One order in exactly the form a save writes; the rows below start from it.
        const QByteArray one = "Worker_1=Egon, Kurt\r\nWorkToDo_1=Dach Müller\r\nAColor_1=255\r\nTop_1=65\r\n"
                               "Height_1=79\r\nStart_1=14.12.2026 07:00:00\r\nStop_1=15.12.2026\r\n"
                               "Archived_1=0\r\nLabelNumber_1=1\r\n";
        const QByteArray head = "[Orders]\r\nMaxLabelNumber=1\r\n";
        // replace swaps each occurrence, so the text to be replaced has to be one that is found
        // once; a text not found would leave the file as written and test nothing.
        const auto with = [&](const char *from, const char *to) {
            QByteArray text = head + one;
            return text.replace(from, to);
        };
        QTest::newRow("as written") << head + one << 0 << true << false;
        QTest::newRow("other sections, comments, blanks")
            << "; Notiz\r\n[Schema]\r\nx=1\r\n" + head + one + "\r\n[Other]\r\nFoo=Bär\r\n"
            << 2 << true << false;
        // A save leaves the case of the keys and the blanks round the equals sign alone, so they
        // do not count against the form.
        QTest::newRow("keys in other case, blanks round '='")
            << with("Worker_1=", "WORKER_1 = ").replace("MaxLabelNumber", "maxlabelnumber") << 0 << true << false;
        // Udo is left out by filter 0, so a save does not touch his lines and his missing keys do
        // not matter. The replace has to run before Worker_2 is appended: until then just the
        // MaxLabelNumber line ends in 1 with a W after it, afterwards LabelNumber_1=1 would match
        // too and become 2.
        QTest::newRow("archived entry not taken")
            << QByteArray(head + one).replace("=1\r\nW", "=2\r\nW") + "Worker_2=Udo\r\nArchived_2=1\r\n"
            << 0 << true << false;
        QTest::newRow("detail escaped as written") << head + one + "Note_1=Hund\\nKatze\r\n" << 2 << true << false;
        QTest::newRow("CR only line ends") << QByteArray(head + one).replace("\r\n", "\r") << 2 << true << false;
        QTest::newRow("byte-order mark") << "\xEF\xBB\xBF" + head + one << 2 << true << false;

        // From this row to the one with the inner CR, a save would write the file differently.
        QTest::newRow("no MaxLabelNumber") << "[Orders]\r\n" + one << 0 << false << true;
        // The highest label is 1, so a save would not write the 5 back.
        QTest::newRow("MaxLabelNumber higher")
            << QByteArray(head + one).replace("=1\r\nW", "=5\r\nW") << 0 << false << true;
        QTest::newRow("MaxLabelNumber 01")
            << QByteArray(head + one).replace("=1\r\nW", "=01\r\nW") << 0 << false << true;
        // 70 lies between the rows at 65 and 145, so the order gets another top than the line
        // says.
        QTest::newRow("row off the grid") << with("Top_1=65", "Top_1=70") << 0 << false << true;
        QTest::newRow("height off the grid") << with("Height_1=79", "Height_1=80") << 0 << false << true;
        QTest::newRow("height missing") << with("Height_1=79\r\n", "") << 0 << false << true;
        QTest::newRow("colour with leading zero") << with("AColor_1=255", "AColor_1=0255") << 0 << false << true;
        QTest::newRow("colour in hex") << with("AColor_1=255", "AColor_1=$FF") << 0 << false << true;
        QTest::newRow("short date") << with("15.12.2026", "15.12.26") << 0 << false << true;
        QTest::newRow("one-digit day") << with("Stop_1=15.12.2026", "Stop_1=5.12.2026") << 0 << false << true;
        // A save writes midnight as a bare date: the moment is the same, but the line is not.
        QTest::newRow("midnight with time") << with("15.12.2026", "15.12.2026 00:00:00") << 0 << false << true;
        QTest::newRow("time without seconds") << with("07:00:00", "07:00") << 0 << false << true;
        QTest::newRow("archived as text") << with("Archived_1=0", "Archived_1=false") << 0 << false << true;
        QTest::newRow("renumbered") << with("LabelNumber_1=1", "LabelNumber_1=2") << 0 << false << true;
        QTest::newRow("empty detail key") << head + one + "Street_1=\r\n" << 0 << false << true;
        QTest::newRow("detail not in its escape") << head + one + "Note_1=a\\qb\r\n" << 0 << false << true;
        QTest::newRow("inner CR in a value") << with("Egon, Kurt", "Egon,\rKurt") << 0 << false << true;
        // In this row and the next a save would change nothing, yet the load gives no note. That
        // costs just a needless build at the close, whereas a wrong note would skip a save that is
        // needed.
        QTest::newRow("comment with umlaut") << "; Aufträge\r\n" + head + one << 0 << false << false;
        QTest::newRow("key with umlaut") << head + one + "Wörker_1=x\r\n" << 0 << false << false;
        // The empty text stands for no file at all, as writtenFormNoted then writes none. A save
        // would create one, which counts as a change.
        QTest::newRow("missing file") << QByteArray() << 0 << false << true;
    }

    void writtenFormNoted()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, filter);
        QFETCH(bool, written);
        QFETCH(bool, changes);
        TestHome home;
        const QString path = home.filePath(QStringLiteral("ORDERS.INI"));
        if (!text.isEmpty()) {
            // Its scope ends before the load: the destructor flushes and closes the file, so the
            // whole text is there when it is read.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text);
        }
        Loaded loaded;
        loadInto(loaded, path, filter);
        // What an untouched close would save: the orders the load took, with the maximum it found.
        const StoredOrders stored = StoredOrders(loaded.orders.stored(), loaded.result.maxLabelNumber);
        QCOMPARE(OrderFile::wouldChange(path, stored), changes);
        QCOMPARE(loaded.result.inWrittenForm.has_value(), written);
        if (written)
            QCOMPARE(*loaded.result.inWrittenForm, FileStamp::of(path));
    }

    // A file the program wrote is in written form when it is loaded again.
    void savedFileInWrittenForm()
    {
        TestHome home;
        const QString path = copyFixture(home, "mixed.ini");
        Loaded loaded;
        loadInto(loaded, path, 0);
        // One row down, from 65 to 145. A step that is no multiple of 80 would leave the grid, and
        // the file would not count as in written form.
        loaded.orders.at(0).setTop(loaded.orders.at(0).top() + 80);
        CustomerDetails details;
        // The outer blanks and the line break have to be escaped by the save and recognised by the
        // load as the program's own form.
        details.note = QStringLiteral(" Schlüssel\nbeim Nachbarn ");
        loaded.orders.at(0).setDetails(details);
        OrderFile::save(path, loaded.result.maxLabelNumber, loaded.orders);
        Loaded again;
        loadInto(again, path, 0);
        QVERIFY(again.result.inWrittenForm);
    }

    // The save of changes over the file a save left: the same bytes as the whole save; a file written by
    // another program since (its stamp moved) is left to the whole save, untouched by this one.
    void changesSavedOverTheHeldFile()
    {
        TestHome home;
        const QString path = copyFixture(home, "mixed.ini");
        const QString whole = home.filePath(QStringLiteral("WHOLE.INI"));
        Loaded loaded;
        loadInto(loaded, path, 2);
        QVERIFY(loaded.orders.size() > 1);
        // Saved in full first, so that the values, the stamp and the copy taken next belong to the
        // same bytes.
        OrderFile::save(path, loaded.result.maxLabelNumber, loaded.orders);
        const StoredOrders earlier(loaded.orders.stored(), loaded.result.maxLabelNumber);
        const FileStamp stamp = FileStamp::of(path);
        QVERIFY(QFile::copy(path, whole));

        loaded.orders.at(1).setWorkToDo(QStringLiteral("Meier, Küche"));
        // The maximum goes up by one as well, so a line that belongs to no single order changes
        // too.
        const StoredOrders now(loaded.orders.stored(), loaded.result.maxLabelNumber + 1);
        QVERIFY(OrderFile::saveChanges(path, stamp, earlier, now));
        // The same values through the whole save, on a copy that started from the same bytes.
        OrderFile::save(whole, now);
        QCOMPARE(readAll(path), readAll(whole));
        QVERIFY(readAll(path).contains("WorkToDo_2=Meier, K\xC3\xBC"
                                       "che"));

        // written by someone else since the stamp: nothing written here
        QFile other(path);
        QVERIFY(other.open(QIODevice::Append));
        other.write(";fremd\r\n");
        // Flushes the appended line; without it the read below could miss it and compare against
        // too little.
        other.close();
        const QByteArray foreign = readAll(path);
        loaded.orders.at(1).setWorkToDo(QStringLiteral("wieder anders"));
        QVERIFY(!OrderFile::saveChanges(path, stamp, now, StoredOrders(loaded.orders.stored(), 9)));
        QCOMPARE(readAll(path), foreign);
        // an order added is more than values
        loaded.orders.create(Order::Values{});
        // The stamp is taken anew, so a stale stamp is not what stops this save.
        QVERIFY(!OrderFile::saveChanges(path, FileStamp::of(path), now, StoredOrders(loaded.orders.stored(), 9)));
        QCOMPARE(readAll(path), foreign);
    }

    void unreadableFileThrows()
    {
        TestHome home;
        const QString path = home.filePath(QStringLiteral("ORDERS.INI"));
        QVERIFY(QDir().mkpath(path)); // a folder cannot be read as a file
        Loaded loaded;
        // The exception has to come out of the load itself; an empty result would look like a
        // missing file.
        QVERIFY_THROWS_EXCEPTION(FileError, loadInto(loaded, path, 0));
    }
};

// As a console test it needs no display; the moc output is included below because the class is
// defined in this .cpp.
QTEST_GUILESS_MAIN(TestOrderFile)
#include "tst_orderfile.moc"
