/*
 * Checks that customer details survive being kept as single lines in ORDERS.INI. Text goes through
 * escape, the INI engine, bytes and back through unescape, with fixed rows for known hard cases
 * and random strings for the rest. Further tests fix the exact escaped form, the reading of values
 * edited by hand, and that loading and saving orders leaves the details' lines alone. The last
 * ones tie each field to its key and its own place in CustomerDetails and check the address line
 * built from the parts.
 */
#include <QRandomGenerator>
#include <QTest>

#include "CustomerDetails.h"
#include "IniEscape.h"
#include "IniFile.h"
#include "OrderFile.h"
#include "OrderList.h"
#include "TestHome.h"

namespace {

// A note of 100 KB with every kind of line end, blanks at line ends, backslashes and umlauts.
QString hugeNote()
{
    // The text depends on nothing but the counter, so two calls give equal notes;
    // orderFileKeepsTheLines writes one and compares with another.
    QString note;
    int i = 0;
    // Counts UTF-16 units, and the loop stops after the first line that reaches the limit. In
    // UTF-8 the note is larger still, because of the umlauts.
    while (note.size() < 100 * 1024) {
        note += QStringLiteral("Zeile %1: Schlüssel beim Nachbarn; Tor=offen \\ C:\\neu \"ä\"  ").arg(i);
        note += (i % 3 == 0) ? QStringLiteral("\r\n") : (i % 3 == 1) ? QStringLiteral("\n") : QStringLiteral("\r");
        ++i;
    }
    // Blanks at the start and a tab and a blank at the end put white space at both outer ends,
    // where an INI value is most easily trimmed.
    return QStringLiteral("  ") + note + QStringLiteral("\t ");
}

// What a value goes through in ORDERS.INI: written on its line by the INI engine, the file read again.
QString throughIniFile(const QString &text)
{
    // Phone_5 is written after the note as a witness: a line end that got through in the note
    // would break up the lines, and the key after it may no longer read back. The marker text
    // returned then equals no row's text, so the caller's comparison fails.
    IniFile written = IniFile::fromBytes("[Orders]\r\nMaxLabelNumber=5\r\n");
    written.writeString(QStringLiteral("Orders"), QStringLiteral("Note_5"), IniEscape::escape(text));
    written.writeString(QStringLiteral("Orders"), QStringLiteral("Phone_5"), QStringLiteral("next line"));
    const IniFile read = IniFile::fromBytes(written.toBytes());
    if (read.readString(QStringLiteral("Orders"), QStringLiteral("Phone_5")) != QStringLiteral("next line"))
        return QStringLiteral("<the value broke its line>");
    return IniEscape::unescape(read.readString(QStringLiteral("Orders"), QStringLiteral("Note_5")));
}

// Draws 0 to 23 characters, as the upper bound is not included. The empty string is thus among the
// cases.
QString randomText(QRandomGenerator &random)
{
    // Characters that an escape must get right, and some that it must leave alone.
    static const char16_t alphabet[] = {u'a',      u'u',      u'0',    u'F',    u'\\',   u'n',  u'r', u' ',
                                        u'\t',     u'\r',     u'\n',   u'=',    u';',    u'"',  u'[', u']',
                                        u'\0',     u'\x1f',   u'\x7f', u'\x85', u'\xa0', u'ä',  u'ß', u'\u2028',
                                        u'\u3000', u'\ufeff', 0xD83D,  0xDE00,  0xD800,  0xDFFF};
    // The last four entries of the alphabet are halves of surrogate pairs. They are drawn one at a
    // time, so most stand alone or in the wrong order, and a valid pair comes about only by
    // chance.
    const int length = random.bounded(0, 24);
    QString text;
    for (int i = 0; i < length; ++i)
        text += QChar(alphabet[random.bounded(int(std::size(alphabet)))]);
    return text;
}

} // namespace

class TestCustomerDetails : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        // clang-format off
        QTest::newRow("empty")                  << QString();
        QTest::newRow("plain")                  << QStringLiteral("Schlüssel beim Nachbarn");
        QTest::newRow("LF")                     << QStringLiteral("Tor links\nHund bellt");
        QTest::newRow("CR LF")                  << QStringLiteral("Tor links\r\nHund bellt\r\n");
        QTest::newRow("CR alone")               << QStringLiteral("a\rb\r");
        QTest::newRow("empty lines")            << QStringLiteral("\n\n\r\n\r\n");
        QTest::newRow("backslashes")            << QStringLiteral("C:\\neu\\\\rund\\");
        QTest::newRow("escape lookalikes")      << QStringLiteral("\\u0041 \\n \\r \\t \\\\ \\u12");
        QTest::newRow("equals, semicolon")      << QStringLiteral("a=b; c==d ;Kommentar");
        QTest::newRow("starts with semicolon")  << QStringLiteral(";nicht auskommentiert");
        QTest::newRow("brackets")               << QStringLiteral("[Orders]");
        QTest::newRow("quotes")                 << QStringLiteral("\"Tor\" 'links'");
        QTest::newRow("blanks at the ends")     << QStringLiteral("  Hauptstraße 5  ");
        QTest::newRow("only blanks")            << QStringLiteral("   ");
        QTest::newRow("tabs at the ends")       << QStringLiteral("\tTel\t");
        QTest::newRow("no-break spaces")        << QStringLiteral("\u00a0 08441 \u00a0");
        QTest::newRow("ideographic space")      << QStringLiteral("\u3000x\u3000");
        QTest::newRow("umlauts")                << QStringLiteral("Ärger über Öfen, Straße");
        QTest::newRow("emoji")                  << QStringLiteral("Dach \U0001F3E0 ok");
        // Half a surrogate pair has no UTF-8 form. It gets through the file's bytes only if it is
        // escaped.
        QTest::newRow("lone high surrogate")    << QString(QChar(char16_t(0xD83D))) + QStringLiteral("x");
        QTest::newRow("lone low surrogate")     << QStringLiteral("x") + QString(QChar(char16_t(0xDE00)));
        QTest::newRow("control characters")     << QString::fromUtf16(u"a\0b\x1b[0m\x7f\x85");
        QTest::newRow("line separators")        << QStringLiteral("a\u2028b\u2029c");
        QTest::newRow("byte order mark")        << QStringLiteral("\ufeffBOM");
        QTest::newRow("100 KB note")            << hugeNote();
        // clang-format on
    }

    void roundTrip()
    {
        QFETCH(QString, text);
        const QString escaped = IniEscape::escape(text);
        // A value ends with its line, so no raw line end may be left in it.
        QVERIFY(!escaped.contains(QLatin1Char('\n')));
        QVERIFY(!escaped.contains(QLatin1Char('\r')));
        // With no white space at either end, trimming around the value takes nothing away. The
        // check for empty comes first because front() and back() need at least one character.
        QVERIFY(escaped.isEmpty() || (!escaped.front().isSpace() && !escaped.back().isSpace()));
        // the INI engine writes it unchanged
        QCOMPARE(IniFile::oneLine(escaped), escaped);
        QCOMPARE(IniEscape::unescape(escaped), text);
        QCOMPARE(throughIniFile(text), text);
    }

    // Fixes the written form itself, which the round trip leaves open: text that needs no escape
    // stays readable in the file.
    void readableWhereNothingNeedsEscaping_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        // clang-format off
        QTest::newRow("umlauts, = ; \"")  << QStringLiteral("Müller; a=b \"x\"")   << QStringLiteral("Müller; a=b \"x\"");
        QTest::newRow("inner blanks")     << QStringLiteral("85276  Pfaffenhofen") << QStringLiteral("85276  Pfaffenhofen");
        QTest::newRow("line break")       << QStringLiteral("a\r\nb")              << QStringLiteral("a\\r\\nb");
        QTest::newRow("backslash")        << QStringLiteral("a\\b")                << QStringLiteral("a\\\\b");
        // Only the outer blanks become codes, and the one between a and b stays. A blank inside
        // the text is in no danger of being trimmed.
        QTest::newRow("blank at the ends") << QStringLiteral(" a b ")              << QStringLiteral("\\u0020a b\\u0020");
        QTest::newRow("tab")              << QStringLiteral("a\tb")                << QStringLiteral("a\\tb");
        QTest::newRow("one blank")        << QStringLiteral(" ")                   << QStringLiteral("\\u0020");
        // clang-format on
    }

    void readableWhereNothingNeedsEscaping()
    {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QCOMPARE(IniEscape::escape(text), escaped);
    }

    // Values that escape would not write itself but a person might. What is no valid escape stays
    // as typed, so no character is lost.
    void handEditedValues_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text");
        // clang-format off
        QTest::newRow("unknown escape")      << QStringLiteral("C:\\Daten")   << QStringLiteral("C:\\Daten");
        QTest::newRow("backslash at the end") << QStringLiteral("abc\\")      << QStringLiteral("abc\\");
        QTest::newRow("code in lower case")  << QStringLiteral("\\u00e4")     << QStringLiteral("ä");
        // Three digits are one too few for a code, so backslash, u and digits all stay.
        QTest::newRow("code too short")      << QStringLiteral("\\u00e")      << QStringLiteral("\\u00e");
        QTest::newRow("code not hex")        << QStringLiteral("\\u00G4x")    << QStringLiteral("\\u00G4x");
        // Read from left to right: the first two backslashes make one, the n after them is a plain
        // letter, and only the last pair is a line feed. Replacing one kind of escape after the
        // other could take the second backslash and the n for a line feed.
        QTest::newRow("escapes in a row")    << QStringLiteral("\\\\n\\n")    << QStringLiteral("\\n\n");
        // clang-format on
    }

    void handEditedValues()
    {
        QFETCH(QString, value);
        QFETCH(QString, text);
        QCOMPARE(IniEscape::unescape(value), text);
    }

    void randomTexts()
    {
        // The fixed seed gives the same texts in each run, so a failure can be repeated.
        QRandomGenerator random(23);
        for (int i = 0; i < 20000; ++i) {
            const QString text = randomText(random);
            const QString escaped = IniEscape::escape(text);
            // The text is reported as hex, since it may hold control characters that a log would
            // not show.
            if (IniEscape::unescape(escaped) != text || IniFile::oneLine(escaped) != escaped)
                QFAIL(
                    qPrintable(QStringLiteral("no round trip for %1").arg(QString::fromLatin1(text.toUtf8().toHex()))));
        }
    }

    // The order file of today keeps the lines it does not know byte for byte; the details' lines are such lines
    // until the file learns them.
    void orderFileKeepsTheLines()
    {
        TestHome home;
        const QString file = home.filePath(QStringLiteral("ORDERS.INI"));
        // Both values go in with one arg() call, which fills the places in a single pass and so
        // does not look for place markers inside the note.
        const QByteArray details = QStringLiteral("Note_1=%1\r\nPhone_1=%2\r\n")
                                       .arg(IniEscape::escape(hugeNote()), IniEscape::escape(QStringLiteral(" 0 ")))
                                       .toUtf8();
        writeAll(file, "[Orders]\r\nMaxLabelNumber=1\r\nWorker_1=Egon\r\nWorkToDo_1=Dach\r\n" + details);
        OrderList orders;
        SerialDateTime axis = DateTime::encode(2026, 1, 1);
        // load hands over the values of each order it reads, and the callback puts them into the
        // list. The file describes one order, hence the size of 1.
        OrderFile::load(file, 2, axis, [&](const Order::Values &v) { orders.create(v); });
        QCOMPARE(orders.size(), 1);
        // One known line is changed, so the test sees a save that carries new data and still
        // leaves the unknown lines as they were.
        orders.at(0).setWorkToDo(QStringLiteral("Dach neu"));
        OrderFile::save(file, 1, orders);
        const QByteArray saved = readAll(file);
        // Both lines are looked for as one block, so their order and the line ends between them
        // must be kept too.
        QVERIFY(saved.contains(details));
        QVERIFY(saved.contains("WorkToDo_1=Dach neu\r\n"));
        // The saved file must also be readable by key, with the values giving back the first
        // texts.
        const IniFile read = IniFile::fromBytes(saved);
        QCOMPARE(IniEscape::unescape(read.readString(QStringLiteral("Orders"), QStringLiteral("Note_1"))), hugeNote());
        QCOMPARE(IniEscape::unescape(read.readString(QStringLiteral("Orders"), QStringLiteral("Phone_1"))),
                 QStringLiteral(" 0 "));
    }

    void keys_data()
    {
        // The field travels through the table as an int and is cast back in the test.
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("key");
        QTest::newRow("street") << int(CustomerDetailsKeys::Street) << QStringLiteral("Street_12");
        QTest::newRow("postcode") << int(CustomerDetailsKeys::Postcode) << QStringLiteral("Postcode_12");
        QTest::newRow("town") << int(CustomerDetailsKeys::Town) << QStringLiteral("Town_12");
        QTest::newRow("phone") << int(CustomerDetailsKeys::Phone) << QStringLiteral("Phone_12");
        QTest::newRow("note") << int(CustomerDetailsKeys::Note) << QStringLiteral("Note_12");
    }

    void keys()
    {
        QFETCH(int, field);
        QFETCH(QString, key);
        const auto f = CustomerDetailsKeys::Field(field);
        QCOMPARE(CustomerDetailsKeys::key(f, 12), key);
        // The order file tells its keys by their stems' beginnings: no stem may begin another.
        const QStringList orderStems{"Worker_", "WorkToDo_", "AColor_",   "Top_",         "Height_",
                                     "Start_",  "Stop_",     "Archived_", "LabelNumber_", "MaxLabelNumber"};
        for (const QString &other : orderStems) {
            QVERIFY2(!key.startsWith(other, Qt::CaseInsensitive), qPrintable(other));
            QVERIFY2(!other.startsWith(CustomerDetailsKeys::stem(f), Qt::CaseInsensitive), qPrintable(other));
        }
        CustomerDetails details;
        // On details that can be changed, value() gives access to the field itself, so assigning
        // writes into the object. as_const below picks the reading form.
        CustomerDetailsKeys::value(details, f) = QStringLiteral("x");
        QVERIFY(!details.isEmpty());
        QCOMPARE(CustomerDetailsKeys::value(std::as_const(details), f), QStringLiteral("x"));
        // each field has its own place
        int set = 0;
        // Counts the fields that are not empty. If two fields shared one place, setting one would
        // fill both and the count would be 2.
        for (int other = 0; other < CustomerDetailsKeys::FieldCount; ++other)
            set += CustomerDetailsKeys::value(details, CustomerDetailsKeys::Field(other)).isEmpty() ? 0 : 1;
        QCOMPARE(set, 1);
    }

    // Street and the rest are joined by a comma and a blank, postcode and town by a blank alone. A
    // missing part takes its separator with it, so no row starts or ends with one.
    void addressText_data()
    {
        QTest::addColumn<QString>("street");
        QTest::addColumn<QString>("postcode");
        QTest::addColumn<QString>("town");
        QTest::addColumn<QString>("address");
        // clang-format off
        QTest::newRow("all")          << "Hauptstraße 5" << "85276" << "Pfaffenhofen" << "Hauptstraße 5, 85276 Pfaffenhofen";
        QTest::newRow("no street")    << ""              << "85276" << "Pfaffenhofen" << "85276 Pfaffenhofen";
        QTest::newRow("no postcode")  << "Hauptstraße 5" << ""      << "Pfaffenhofen" << "Hauptstraße 5, Pfaffenhofen";
        QTest::newRow("no town")      << "Hauptstraße 5" << "85276" << ""             << "Hauptstraße 5, 85276";
        QTest::newRow("street only")  << "Am Hang"       << ""      << ""             << "Am Hang";
        QTest::newRow("none")         << ""              << ""      << ""             << "";
        // clang-format on
    }

    void addressText()
    {
        QFETCH(QString, street);
        QFETCH(QString, postcode);
        QFETCH(QString, town);
        QFETCH(QString, address);
        // The last two members stay empty, so here the details are empty exactly when the address
        // is. With a value in one of those two this would no longer hold.
        const CustomerDetails details{street, postcode, town, {}, {}};
        QCOMPARE(details.addressText(), address);
        QCOMPARE(details.isEmpty(), address.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCustomerDetails)
#include "tst_customerdetails.moc"
