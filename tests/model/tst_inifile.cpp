/*
 * Checks IniFile by running edits and lookups on small INI texts and comparing exact bytes or
 * values with what is expected. Table-driven tests feed rows of input to one shared body, while
 * the single tests cover saving, failed writes and size. Lookup tests parse bytes in memory with
 * fromBytes; tests about saving work on a real file under a TestHome folder. In the default mode a
 * change reaches the disk at close(), so those tests close first and then read the file back,
 * whereas WriteThrough tests read it straight after a call.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "FileError.h"
#include "IniFile.h"
#include "TestHome.h"

namespace {

// DORVELIN_TEST_DATA must be a string literal supplied by the build, because it is joined to the
// slash at compile time. A plain path value would not compile here.
QString fixture(const QString &name)
{
    return QStringLiteral(DORVELIN_TEST_DATA "/") + name;
}

// Applies one change given as text: "write" with a value, "delete" a key or "erase" a section.
void apply(IniFile &ini, const QString &op, const QString &section, const QString &key, const QString &value)
{
    if (op == QLatin1String("write"))
        ini.writeString(section, key, value);
    else if (op == QLatin1String("delete"))
        ini.deleteKey(section, key);
    else if (op == QLatin1String("erase"))
        ini.eraseSection(section);
    else
        QFAIL("unknown operation");
}

} // namespace

// Qt Test finds the tests through the meta-object, so a test has to be a private slot. A slot
// whose name ends in _data is not run as a test; it is called first to fill the table for the slot
// with the same name without that ending. Renaming one of a pair without the other cuts the rows
// off from their test.
class TestIniFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void change_data();
    void change();
    void read_data();
    void read();
    void readInteger_data();
    void readInteger();
    void readBool_data();
    void readBool();
    void sectionKeys();
    void fixtureKeptByteForByte();
    void deleteThenWriteAppends();
    void multiLineValueStaysOnOneLine();
    void cachedWritesOnlyOnClose();
    void cachedUnchangedDoesNotWrite();
    void writeThroughWritesEveryKey();
    void missingFoldersCreated();
    void missingFileReadsEmpty();
    void failedWriteParentIsFile();
    void failedWriteKeepsOldFile();
    void writeThroughFailureThrowsAtTheKey();
    void directoryAtPathThrowsOnLoad();
    void bigFile();
};

// Rows for change(): starting bytes, one edit, and the exact bytes wanted after saving. The rows
// fix the layout as well as the values, so a stray blank line or a changed line end fails the
// test.
void TestIniFile::change_data()
{
    // A bare string literal streamed into a row is stored as a QString. Cells of the two byte
    // columns therefore need an explicit QByteArray or they would not match the column type.
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("expected");

    // Shared starting text, with a blank line between the sections. It also serves as the expected
    // result in rows where the edit must change nothing, such as deleting a key that is not there.
    const QByteArray orders = "[Orders]\r\nMaxLabelNumber=2\r\nWorker_1=Egon\r\n\r\n[Other]\r\nb=2\r\n";

    // clang-format off
    QTest::newRow("replace in place")
        << orders << "write" << "Orders" << "MaxLabelNumber" << "7"
        << QByteArray("[Orders]\r\nMaxLabelNumber=7\r\nWorker_1=Egon\r\n\r\n[Other]\r\nb=2\r\n");
    // Lookup ignores case, but the spelling already in the file wins: writing "worker_1" in
    // "ORDERS" changes the value and leaves "Worker_1" and "[Orders]" as they were.
    QTest::newRow("replace keeps the key's spelling")
        << orders << "write" << "ORDERS" << "worker_1" << "Kurt"
        << QByteArray("[Orders]\r\nMaxLabelNumber=2\r\nWorker_1=Kurt\r\n\r\n[Other]\r\nb=2\r\n");
    // A replaced line is built anew as key=value. The indent and the blanks around the equals sign
    // are dropped, while "Key" keeps its spelling although the caller passed "KEY".
    QTest::newRow("replace a key written with blanks")
        << QByteArray("[A]\r\n  Key  =  old  \r\nz=1\r\n") << "write" << "a" << "KEY" << "new"
        << QByteArray("[A]\r\nKey=new\r\nz=1\r\n");
    QTest::newRow("value trimmed on write")
        << orders << "write" << "Other" << "b" << "  drei  "
        << QByteArray("[Orders]\r\nMaxLabelNumber=2\r\nWorker_1=Egon\r\n\r\n[Other]\r\nb=drei\r\n");
    // A new key goes after the last non-blank line of its section, so the blank line still
    // separates it from the next header.
    QTest::newRow("new key before blank separator")
        << orders << "write" << "Orders" << "Worker_2" << "Kurt"
        << QByteArray("[Orders]\r\nMaxLabelNumber=2\r\nWorker_1=Egon\r\nWorker_2=Kurt\r\n\r\n[Other]\r\nb=2\r\n");
    // A comment counts as content when the end of a section is looked for, but blank lines do not.
    // "y=2" lands below "; end of A" and above both blank lines.
    QTest::newRow("new key after a trailing comment")
        << QByteArray("[A]\r\nx=1\r\n; end of A\r\n\r\n\r\n[B]\r\n") << "write" << "A" << "y" << "2"
        << QByteArray("[A]\r\nx=1\r\n; end of A\r\ny=2\r\n\r\n\r\n[B]\r\n");
    QTest::newRow("new key in the last section")
        << orders << "write" << "other" << "c" << "3"
        << QByteArray("[Orders]\r\nMaxLabelNumber=2\r\nWorker_1=Egon\r\n\r\n[Other]\r\nb=2\r\nc=3\r\n");
    QTest::newRow("new key in an empty section")
        << QByteArray("[A]\r\n[B]\r\nx=1\r\n") << "write" << "A" << "k" << "v"
        << QByteArray("[A]\r\nk=v\r\n[B]\r\nx=1\r\n");
    QTest::newRow("new section at the end")
        << orders << "write" << "Schema" << "ViewKind" << "4"
        << QByteArray("[Orders]\r\nMaxLabelNumber=2\r\nWorker_1=Egon\r\n\r\n[Other]\r\nb=2\r\n[Schema]\r\nViewKind=4\r\n");
    // The null QByteArray makes change() create no file at all, so this row starts from a missing
    // file. An empty but non-null array would create a file of zero bytes instead.
    QTest::newRow("new file")
        << QByteArray() << "write" << "Orders" << "MaxLabelNumber" << "0"
        << QByteArray("[Orders]\r\nMaxLabelNumber=0\r\n");
    // A save gives CR LF to the whole file, including lines the edit did not touch, such as the
    // comment and the header.
    QTest::newRow("LF file written with CR LF")
        << QByteArray("; c\n[A]\nx=1\n") << "write" << "A" << "x" << "2"
        << QByteArray("; c\r\n[A]\r\nx=2\r\n");
    // The old last line must first get a line end. Otherwise the new key would run into it and
    // read back as "x=1y=2".
    QTest::newRow("last line without line end")
        << QByteArray("[A]\r\nx=1") << "write" << "A" << "y" << "2"
        << QByteArray("[A]\r\nx=1\r\ny=2\r\n");
    QTest::newRow("BOM read, not written")
        << QByteArray("\xEF\xBB\xBF[A]\r\nx=1\r\n") << "write" << "A" << "x" << "2"
        << QByteArray("[A]\r\nx=2\r\n");
    // The literal is split before "che" because a hex escape takes in as many hex digits as
    // follow. Since "c" is one, an unsplit literal would read as a single escape \xBCc, too large
    // for a byte. "Müller" needs no split, as "l" is no hex digit.
    QTest::newRow("umlauts in UTF-8")
        << QByteArray("[A]\r\nx=1\r\n") << "write" << "A" << "WorkToDo_1" << QStringLiteral("Müller, Küche")
        << QByteArray("[A]\r\nx=1\r\nWorkToDo_1=M\xC3\xBCller, K\xC3\xBC" "che\r\n");
    QTest::newRow("comment with = is no key")
        << QByteArray("[A]\r\n;x=1\r\n") << "write" << "A" << "x" << "2"
        << QByteArray("[A]\r\n;x=1\r\nx=2\r\n");
    // Reading returns the first of two equal keys, so writing must change that same one. Changing
    // "X=2" instead would leave the old value visible to readers.
    QTest::newRow("second of two equal keys untouched")
        << QByteArray("[A]\r\nx=1\r\nX=2\r\n") << "write" << "A" << "x" << "3"
        << QByteArray("[A]\r\nx=3\r\nX=2\r\n");
    QTest::newRow("delete key")
        << orders << "delete" << "orders" << "WORKER_1" << ""
        << QByteArray("[Orders]\r\nMaxLabelNumber=2\r\n\r\n[Other]\r\nb=2\r\n");
    QTest::newRow("delete missing key")
        << orders << "delete" << "Orders" << "Worker_9" << ""
        << orders;
    QTest::newRow("delete key of missing section")
        << orders << "delete" << "Nope" << "Worker_1" << ""
        << orders;
    // The section goes from its header up to the next header, taking its trailing blank line with
    // it. The comment above the header lies outside the section and stays.
    QTest::newRow("erase section")
        << QByteArray("; top\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n") << "erase" << "a" << "" << ""
        << QByteArray("; top\r\n[B]\r\ny=2\r\n");
    QTest::newRow("erase missing section")
        << orders << "erase" << "Nope" << "" << ""
        << orders;
    QTest::newRow("erase the first section")
        << QByteArray("[Workers]\r\nEgon=0\r\n[Other]\r\nb=2\r\n") << "erase" << "Workers" << "" << ""
        << QByteArray("[Other]\r\nb=2\r\n");
    // clang-format on
}

// Runs one row as a full round trip: put the input on disk, load it, make the edit, close, and
// compare the file with the expected bytes.
void TestIniFile::change()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, op);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, expected);

    const TestHome home;
    const QString path = home.filePath(QStringLiteral("test.ini"));
    // Tests for null and not for empty, so that the "new file" row really loads a path with no
    // file behind it.
    if (!input.isNull())
        writeAll(path, input);
    IniFile ini(path);
    apply(ini, op, section, key, value);
    // Nothing is on disk before this call in the default mode, so the comparison below depends on
    // it.
    ini.close();
    QCOMPARE(readAll(path), expected);
}

// Rows for read(). A row with exists set to false leaves its value cell empty, because read() then
// expects the fallback and ignores the cell.
void TestIniFile::read_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("value");

    // clang-format off
    QTest::newRow("plain")             << QByteArray("[A]\r\nx=1\r\n")               << "A"   << "x"  << true  << "1";
    QTest::newRow("section case")      << QByteArray("[Orders]\r\nx=1\r\n")          << "oRDERS" << "x" << true << "1";
    QTest::newRow("key case")          << QByteArray("[A]\r\nWorker_1=Egon\r\n")     << "A"   << "WORKER_1" << true << "Egon";
    QTest::newRow("trimmed")           << QByteArray("[A]\r\n   x   =   a b   \r\n") << "A"   << "x"  << true  << "a b";
    QTest::newRow("tabs trimmed")      << QByteArray("[A]\r\n\tx\t=\tv\t\r\n")       << "A"   << "x"  << true  << "v";
    QTest::newRow("header with blanks")<< QByteArray("  [ A ]  \r\nx=1\r\n")         << "a"   << "x"  << true  << "1";
    QTest::newRow("split at first =")  << QByteArray("[A]\r\nx=a=b\r\n")             << "A"   << "x"  << true  << "a=b";
    // A key with nothing after the equals sign exists and reads as an empty string. It differs
    // from "no = sign", where the line is no key at all and the fallback applies.
    QTest::newRow("empty value")       << QByteArray("[A]\r\nx=\r\n")                << "A"   << "x"  << true  << "";
    QTest::newRow("BOM")               << QByteArray("\xEF\xBB\xBF[A]\r\nx=1\r\n")   << "A"   << "x"  << true  << "1";
    QTest::newRow("LF only")           << QByteArray("[A]\nx=1\ny=2\n")              << "A"   << "y"  << true  << "2";
    QTest::newRow("comment")           << QByteArray("[A]\r\n;x=1\r\n")              << "A"   << "x"  << false << "";
    QTest::newRow("indented comment")  << QByteArray("[A]\r\n  ;x=1\r\n")            << "A"   << "x"  << false << "";
    QTest::newRow("other section")     << QByteArray("[A]\r\nx=1\r\n[B]\r\n")        << "B"   << "x"  << false << "";
    // Keys above the first header belong to no section, so they must not be picked up by the
    // section that follows.
    QTest::newRow("before any section")<< QByteArray("x=1\r\n[A]\r\n")               << "A"   << "x"  << false << "";
    QTest::newRow("first of two")      << QByteArray("[A]\r\nx=1\r\nx=2\r\n")        << "A"   << "x"  << true  << "1";
    QTest::newRow("no = sign")         << QByteArray("[A]\r\nx\r\n")                 << "A"   << "x"  << false << "";
    QTest::newRow("umlaut key")        << QByteArray("[A]\r\nJ\xC3\xBCrgen=0\r\n")   << "A"   << QStringLiteral("Jürgen") << true << "0";
    // clang-format on
}

void TestIniFile::read()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(bool, exists);
    QFETCH(QString, value);

    const IniFile ini = IniFile::fromBytes(input);
    QCOMPARE(ini.valueExists(section, key), exists);
    QCOMPARE(ini.readString(section, key, QStringLiteral("<none>")), exists ? value : QStringLiteral("<none>"));
}

// Rows for readInteger(). The whole trimmed text must be a decimal int or the fallback -7 comes
// back: "  12  " gives 12, while "12a" and "1 2" give -7 and not a partly read number.
void TestIniFile::readInteger_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");

    // clang-format off
    QTest::newRow("decimal")     << "42"          << 42;
    QTest::newRow("negative")    << "-15"         << -15;
    QTest::newRow("zero")        << "0"           << 0;
    QTest::newRow("colour")      << "16777215"    << 16777215;
    // Written as a subtraction because 2147483648 does not fit an int. Its negated literal would
    // have a wider type and would not match the int column.
    QTest::newRow("int min")     << "-2147483648" << -2147483647 - 1;
    QTest::newRow("blanks")      << "  12  "      << 12;
    QTest::newRow("empty")       << ""            << -7;
    QTest::newRow("12a")         << "12a"         << -7;
    QTest::newRow("a12")         << "a12"         << -7;
    QTest::newRow("decimal comma") << "1,5"       << -7;
    // One more than the largest int, 2147483647. The result must be the fallback, not a wrapped or
    // clipped number.
    QTest::newRow("overflow")    << "2147483648"  << -7;
    QTest::newRow("inner blank") << "1 2"         << -7;
    QTest::newRow("missing")     << "<missing>"   << -7;
    // clang-format on
}

void TestIniFile::readInteger()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QByteArray bytes = "[A]\r\n";
    // "<missing>" is a marker, not a value: the line is left out, so the key does not exist. An
    // empty text still adds "v=", which tests a key that is present without a value.
    if (text != QLatin1String("<missing>"))
        bytes += "v=" + text.toUtf8() + "\r\n";
    QCOMPARE(IniFile::fromBytes(bytes).readInteger(QStringLiteral("A"), QStringLiteral("v"), -7), expected);
}

// Rows for readBool(). They fit a rule where the first character after leading blanks decides:
// "1x" and "10" are true, "01" and "true" are false. With no value, or no key, the fallback is
// returned. Most fallbacks are the opposite of the expected result, so a fallback returned by
// mistake would show.
void TestIniFile::readBool_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fallback");
    QTest::addColumn<bool>("expected");

    // clang-format off
    QTest::newRow("1")              << "1"         << false << true;
    QTest::newRow("0")              << "0"         << true  << false;
    QTest::newRow("true")           << "true"      << true  << false;
    QTest::newRow("1x")             << "1x"        << false << true;
    QTest::newRow("10")             << "10"        << false << true;
    QTest::newRow("01")             << "01"        << true  << false;
    QTest::newRow("empty, false")   << ""          << false << false;
    QTest::newRow("empty, true")    << ""          << true  << true;
    QTest::newRow("missing, true")  << "<missing>" << true  << true;
    QTest::newRow("missing, false") << "<missing>" << false << false;
    QTest::newRow("blank then 1")   << "  1"       << false << true;
    // clang-format on
}

void TestIniFile::readBool()
{
    QFETCH(QString, text);
    QFETCH(bool, fallback);
    QFETCH(bool, expected);
    QByteArray bytes = "[A]\r\n";
    if (text != QLatin1String("<missing>"))
        bytes += "v=" + text.toUtf8() + "\r\n";
    QCOMPARE(IniFile::fromBytes(bytes).readBool(QStringLiteral("A"), QStringLiteral("v"), fallback), expected);
}

// The list keeps file order and the first spelling. From the first [Workers] block come Kurt and
// Egon; the commented Egon, the repeated "kurt" and "nokey" without an equals sign are left out.
// The later [workers] block is not merged in, so "Later" does not appear.
void TestIniFile::sectionKeys()
{
    const IniFile ini = IniFile::fromBytes("[Workers]\r\nKurt=0\r\n; Egon=9\r\n\r\n  Egon = 1\r\nkurt=2\r\nnokey\r\n"
                                           "[Other]\r\nZoe=1\r\n[workers]\r\nLater=3\r\n");
    QCOMPARE(ini.sectionKeys(QStringLiteral("WORKERS")), (QStringList{QStringLiteral("Kurt"), QStringLiteral("Egon")}));
    QVERIFY(ini.sectionKeys(QStringLiteral("Missing")).isEmpty());
    QVERIFY(ini.sectionExists(QStringLiteral("other")));
    QVERIFY(!ini.sectionExists(QStringLiteral("Missing")));
}

// Comments, other sections and untouched lines survive a save unchanged; only the BOM goes.
void TestIniFile::fixtureKeptByteForByte()
{
    const QByteArray original = readAll(fixture(QStringLiteral("ini_foreign.ini")));
    // Makes sure the fixture still starts with the three BOM bytes. If an editor had stripped
    // them, mid(3) below would cut off real text.
    QVERIFY(original.startsWith("\xEF\xBB\xBF"));
    const TestHome home;
    const QString path = home.filePath(QStringLiteral("ORDERS.INI"));
    writeAll(path, original);

    IniFile ini(path);
    QCOMPARE(ini.readString(QStringLiteral("fremd"), QStringLiteral("NAME")), QStringLiteral("Wert mit  Blanks"));
    QCOMPARE(ini.readString(QStringLiteral("Orders"), QStringLiteral("Worker_2")), QStringLiteral("Kurt"));
    QCOMPARE(ini.readString(QStringLiteral("Anderes"), QStringLiteral("tab")), QStringLiteral("zwei"));
    ini.writeInteger(QStringLiteral("Orders"), QStringLiteral("MaxLabelNumber"), 3);
    ini.writeString(QStringLiteral("Orders"), QStringLiteral("Worker_3"), QStringLiteral("Vera"));
    ini.close();

    // Expected bytes are derived from the fixture: drop the three BOM bytes, then make the two
    // edits by text replacement. QByteArray::replace changes all matches, so each searched text
    // should occur just once in the fixture. The existing "Worker_2 = Kurt" keeps its blanks,
    // while the new line is written without any.
    QByteArray expected = original.mid(3);
    expected.replace("MaxLabelNumber=2", "MaxLabelNumber=3");
    expected.replace("Worker_2 = Kurt\r\n", "Worker_2 = Kurt\r\nWorker_3=Vera\r\n");
    QCOMPARE(readAll(path), expected);
}

// A deleted key loses its place. After x is removed and written again it follows y, and z then
// follows x, all above the blank line before [B]. Lookup, key list and output must agree after the
// removal, so each of them is checked.
void TestIniFile::deleteThenWriteAppends()
{
    IniFile ini = IniFile::fromBytes("[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\n");
    ini.deleteKey(QStringLiteral("A"), QStringLiteral("x"));
    QVERIFY(!ini.valueExists(QStringLiteral("A"), QStringLiteral("x")));
    QCOMPARE(ini.readString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("gone")), QStringLiteral("gone"));
    ini.writeString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("3"));
    ini.writeString(QStringLiteral("A"), QStringLiteral("z"), QStringLiteral("4"));
    QCOMPARE(ini.toBytes(), QByteArray("[A]\r\ny=2\r\nx=3\r\nz=4\r\n\r\n[B]\r\n"));
    QCOMPARE(ini.sectionKeys(QStringLiteral("A")),
             (QStringList{QStringLiteral("y"), QStringLiteral("x"), QStringLiteral("z")}));
}

// Line breaks inside a value must not reach the output as line breaks, or the next load would find
// a section [B] and put y in it. The text is parsed again to prove this; what the breaks turn into
// is left open.
void TestIniFile::multiLineValueStaysOnOneLine()
{
    IniFile ini = IniFile::fromBytes("[A]\r\n");
    ini.writeString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("one\r\n[B]\nb=2"));
    ini.writeString(QStringLiteral("A"), QStringLiteral("y"), QStringLiteral("1"));
    const IniFile again = IniFile::fromBytes(ini.toBytes());
    QVERIFY(!again.sectionExists(QStringLiteral("B")));
    QCOMPARE(again.sectionKeys(QStringLiteral("A")), (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
}

// Until close() the file keeps its old bytes although the object already holds both changes.
// Closing writes them together and clears the dirty state.
void TestIniFile::cachedWritesOnlyOnClose()
{
    const TestHome home;
    const QString path = home.filePath(QStringLiteral("c.ini"));
    const QByteArray before = "[A]\r\nx=1\r\n";
    writeAll(path, before);

    IniFile ini(path);
    ini.writeString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("2"));
    ini.writeString(QStringLiteral("A"), QStringLiteral("y"), QStringLiteral("3"));
    QVERIFY(ini.isDirty());
    QCOMPARE(readAll(path), before);
    ini.close();
    QVERIFY(!ini.isDirty());
    QCOMPARE(readAll(path), QByteArray("[A]\r\nx=2\r\ny=3\r\n"));

    // a second close without changes leaves a file changed by someone else alone
    writeAll(path, "[A]\r\nx=other\r\n");
    ini.close();
    QCOMPARE(readAll(path), QByteArray("[A]\r\nx=other\r\n"));
}

// Edits that leave the content as it was must not mark the object dirty. Names are compared
// without case and values after trimming, so writing " 1 " over "1" is no change, and neither is
// removing something that is not there.
void TestIniFile::cachedUnchangedDoesNotWrite()
{
    const TestHome home;
    const QString path = home.filePath(QStringLiteral("c.ini"));
    writeAll(path, "[A]\r\nx=1\r\n");

    IniFile ini(path);
    ini.writeString(QStringLiteral("a"), QStringLiteral("X"), QStringLiteral("1"));
    ini.writeString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral(" 1 "));
    ini.deleteKey(QStringLiteral("A"), QStringLiteral("missing"));
    ini.eraseSection(QStringLiteral("missing"));
    QVERIFY(!ini.isDirty());
    // replace the file behind the engine's back: an unchanged close must not write over it
    writeAll(path, "marker\n");
    ini.close();
    QCOMPARE(readAll(path), QByteArray("marker\n"));

    // a missing file read and closed without changes is not created
    const QString absent = home.filePath(QStringLiteral("sub/absent.ini"));
    IniFile empty(absent);
    QCOMPARE(empty.readInteger(QStringLiteral("A"), QStringLiteral("x"), 5), 5);
    empty.close();
    QVERIFY(!QFileInfo::exists(absent));
    // The folder must be missing too: creating parent folders belongs to writing, not to loading
    // or to a close without changes.
    QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("sub"))));
}

// In WriteThrough mode the file is compared after each single edit, with no close() in between.
// Writing, deleting and erasing all have to save by themselves, and the comment on top must
// survive each rewrite.
void TestIniFile::writeThroughWritesEveryKey()
{
    const TestHome home;
    const QString path = home.filePath(QStringLiteral("w.ini"));
    writeAll(path, "; keep\r\n[MessageAgain]\r\nHallo=0\r\n");

    IniFile ini(path, IniFile::Mode::WriteThrough);
    ini.writeString(QStringLiteral("WorkTime"), QStringLiteral("Start"), QStringLiteral("07:00:00"));
    QCOMPARE(readAll(path), QByteArray("; keep\r\n[MessageAgain]\r\nHallo=0\r\n[WorkTime]\r\nStart=07:00:00\r\n"));
    QVERIFY(!ini.isDirty());
    ini.writeString(QStringLiteral("WorkTime"), QStringLiteral("Stop"), QStringLiteral("17:00:00"));
    QCOMPARE(readAll(path), QByteArray("; keep\r\n[MessageAgain]\r\nHallo=0\r\n[WorkTime]\r\nStart=07:00:00\r\n"
                                       "Stop=17:00:00\r\n"));
    ini.deleteKey(QStringLiteral("MessageAgain"), QStringLiteral("hallo"));
    QCOMPARE(readAll(path),
             QByteArray("; keep\r\n[MessageAgain]\r\n[WorkTime]\r\nStart=07:00:00\r\nStop=17:00:00\r\n"));
    ini.eraseSection(QStringLiteral("messageagain"));
    QCOMPARE(readAll(path), QByteArray("; keep\r\n[WorkTime]\r\nStart=07:00:00\r\nStop=17:00:00\r\n"));
}

void TestIniFile::missingFoldersCreated()
{
    const TestHome home;
    const QString path = home.filePath(QStringLiteral("dorvelin/SysData/DEFAULTS.INI"));
    IniFile ini(path);
    ini.writeInteger(QStringLiteral("Schema"), QStringLiteral("ViewKind"), 4);
    ini.close();
    QCOMPARE(readAll(path), QByteArray("[Schema]\r\nViewKind=4\r\n"));

    // the doubled separator of the removable case is accepted
    const QString doubled = home.filePath(QStringLiteral("stick/Karvex64//ORDERS.INI"));
    IniFile orders(doubled, IniFile::Mode::WriteThrough);
    orders.writeInteger(QStringLiteral("Orders"), QStringLiteral("MaxLabelNumber"), 0);
    // Read back through the path with a single separator, which shows that the doubled one led to
    // the same file.
    QCOMPARE(readAll(home.filePath(QStringLiteral("stick/Karvex64/ORDERS.INI"))),
             QByteArray("[Orders]\r\nMaxLabelNumber=0\r\n"));
}

// Loading a path with no file is not an error. The object acts like an empty INI: no sections,
// fallbacks for reads and no bytes to write.
void TestIniFile::missingFileReadsEmpty()
{
    const TestHome home;
    const IniFile ini(home.filePath(QStringLiteral("none.ini")));
    QVERIFY(!ini.sectionExists(QStringLiteral("Orders")));
    QCOMPARE(ini.readInteger(QStringLiteral("Orders"), QStringLiteral("MaxLabelNumber"), 8191), 8191);
    QVERIFY(ini.toBytes().isEmpty());
}

// A regular file stands where a parent folder is needed, so the folder cannot be created. Loading
// still has to succeed, since the constructor is outside the try block; the error is due at
// close().
void TestIniFile::failedWriteParentIsFile()
{
    const TestHome home;
    const QString blocker = home.filePath(QStringLiteral("blocker"));
    writeAll(blocker, "a file, not a folder");
    const QString path = blocker + QStringLiteral("/SysData/DEFAULTS.INI");

    IniFile ini(path);
    ini.writeInteger(QStringLiteral("Schema"), QStringLiteral("ViewKind"), 4);
    bool thrown = false;
    // Caught by hand because the message is checked as well: it must name the path that is in the
    // way. The flag covers the case where close() returns without throwing.
    try {
        ini.close();
    } catch (const FileError &e) {
        thrown = true;
        QVERIFY2(e.text().contains(QStringLiteral("blocker")), qPrintable(e.text()));
    }
    QVERIFY(thrown);
    // nothing is lost: the change is still there and still to be written
    QVERIFY(ini.isDirty());
    QCOMPARE(ini.readInteger(QStringLiteral("Schema"), QStringLiteral("ViewKind"), 0), 4);
    QCOMPARE(readAll(blocker), QByteArray("a file, not a folder"));
}

// The engine writes a temporary file beside the target; a target name at the file system's limit
// leaves no room for it, so the write fails while the old file can still be read.
void TestIniFile::failedWriteKeepsOldFile()
{
    const TestHome home;
    // 250 letters plus ".ini" make 254 characters, one below the usual limit of 255 for a file
    // name. The target itself still fits, but a temporary name that is longer by two or more does
    // not.
    const QString path = home.filePath(QString(250, QLatin1Char('n')) + QStringLiteral(".ini"));
    const QByteArray before = "; old\r\n[A]\r\nx=1\r\n";
    writeAll(path, before);
    // Confirms that the long name works for plain reading and writing here, so the failure below
    // comes from the save and not from the name itself.
    QCOMPARE(readAll(path), before);

    IniFile ini(path);
    ini.writeString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("2"));
    QVERIFY_THROWS_EXCEPTION(FileError, ini.close());
    QCOMPARE(readAll(path), before);
    // Hidden files are counted too, so a leftover whose name starts with a dot would also be
    // noticed. The one file allowed is the target.
    QCOMPARE(QDir(home.path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no temporary left behind
}

// With WriteThrough the error must come from the write call itself, so the caller learns which key
// failed. The constructor is outside the check because loading from this path must not throw.
void TestIniFile::writeThroughFailureThrowsAtTheKey()
{
    const TestHome home;
    const QString blocker = home.filePath(QStringLiteral("blocker"));
    writeAll(blocker, "x");
    IniFile ini(blocker + QStringLiteral("/WORKERS.INI"), IniFile::Mode::WriteThrough);
    QVERIFY_THROWS_EXCEPTION(FileError, ini.writeInteger(QStringLiteral("Workers"), QStringLiteral("Egon"), 0));
}

void TestIniFile::directoryAtPathThrowsOnLoad()
{
    const TestHome home;
    const QString path = home.filePath(QStringLiteral("ORDERS.INI"));
    QVERIFY(QDir().mkpath(path));
    // The braces matter: the macro uses its argument as a statement, and "IniFile(path);" would
    // declare a new variable named path instead of loading the file.
    QVERIFY_THROWS_EXCEPTION(FileError, IniFile{path});
}

// Runs lookups, edits and one save on 90000 keys. No time is measured, but a lookup that scanned
// the lines would need up to 90000 x 90000, about 8 billion, steps for the first loop alone and
// would make the test crawl.
void TestIniFile::bigFile()
{
    constexpr int Keys = 90000;
    QByteArray bytes = "; big\r\n[Orders]\r\n";
    bytes.reserve(Keys * 24);
    for (int i = 0; i < Keys; ++i)
        bytes += "Worker_" + QByteArray::number(i) + "=Name " + QByteArray::number(i) + "\r\n";
    bytes += "\r\n[Tail]\r\nx=1\r\n";

    const TestHome home;
    const QString path = home.filePath(QStringLiteral("big.ini"));
    writeAll(path, bytes);

    IniFile ini(path);
    for (int i = 0; i < Keys; ++i) {
        // The key and section are spelled in another case than in the file, so the large lookup
        // also goes through the matching that ignores case.
        const QString key = QStringLiteral("WORKER_") + QString::number(i);
        if (ini.readString(QStringLiteral("orders"), key) != QStringLiteral("Name ") + QString::number(i))
            QFAIL(qPrintable(key));
    }
    // misses cost the same as hits
    for (int i = Keys; i < 2 * Keys; ++i) {
        if (ini.valueExists(QStringLiteral("Orders"), QStringLiteral("Worker_") + QString::number(i)))
            QFAIL("found a key that is not there");
    }
    // many replacements and appends in one cached session, then one write
    for (int i = 0; i < Keys; i += 2)
        ini.writeString(QStringLiteral("Orders"), QStringLiteral("Worker_") + QString::number(i), QStringLiteral("X"));
    // Adds keys 90000 to 99999, which are new and must go in front of the blank line before
    // [Tail], not at the end of the file.
    for (int i = Keys; i < Keys + 10000; ++i)
        ini.writeString(QStringLiteral("Orders"), QStringLiteral("Worker_") + QString::number(i), QStringLiteral("Y"));
    // Removes the odd keys below 90000, the 45000 that the replacement loop skipped. The appended
    // keys are out of its range and stay, odd ones included.
    for (int i = 1; i < Keys; i += 2)
        ini.deleteKey(QStringLiteral("Orders"), QStringLiteral("Worker_") + QString::number(i));
    ini.close();

    const IniFile again(path);
    const QStringList keys = again.sectionKeys(QStringLiteral("Orders"));
    // 45000 even keys remain from the original 90000, plus 10000 appended ones, which makes 55000.
    QCOMPARE(keys.size(), Keys / 2 + 10000);
    QCOMPARE(keys.first(), QStringLiteral("Worker_0"));
    QCOMPARE(keys.last(), QStringLiteral("Worker_99999"));
    QCOMPARE(again.readString(QStringLiteral("Orders"), QStringLiteral("Worker_2")), QStringLiteral("X"));
    QCOMPARE(again.readString(QStringLiteral("Orders"), QStringLiteral("Worker_95000")), QStringLiteral("Y"));
    QVERIFY(!again.valueExists(QStringLiteral("Orders"), QStringLiteral("Worker_3")));
    QCOMPARE(again.readString(QStringLiteral("Tail"), QStringLiteral("x")), QStringLiteral("1"));
    // The appended keys end the section, and the blank line and [Tail] follow unchanged.
    QVERIFY(readAll(path).endsWith("Worker_99999=Y\r\n\r\n[Tail]\r\nx=1\r\n"));
}

// Starts the tests with a QCoreApplication, so no display is needed. The moc output is included
// after the class because a Q_OBJECT class defined in a .cpp file needs its generated code
// compiled in the same unit.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
