/*
 * Checks the CSV export of orders on three levels: single cells, the cells of one order, and whole
 * files. For the file test, rows are built by hand, written with OrderCsv::write and read back by
 * Python's csv module, so quoting is judged by what an independent reader gets and not by the
 * bytes chosen. The cell tests pin the German date and decimal forms, and the row test relies on
 * them for its expected dates. Slots ending in _data fill the table for the slot of the same name,
 * which Qt Test runs once per table row.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include "FileError.h"
#include "OrderCsv.h"
#include "OrderList.h"
#include "TestHome.h"

namespace {

// The script's JSON answer in Qt types. After a failed run rows and problems stay empty, so a
// caller looks at error first.
struct ReadBack
{
    // Header included, so the first order stands at index 1.
    QList<QStringList> rows;
    QStringList problems;
    // Python's standard error output from a failed run; empty after a good one.
    QString error;
};

// Reads a CSV file with Python's csv module (tests/data/csv/read.py), the way a spreadsheet reads it, and has it
// check what the module does not: the byte-order mark and CR LF at the end of every record.
ReadBack readWithPython(const QString &path)
{
    ReadBack result;
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral(DORVELIN_TEST_DATA "/csv/read.py"), path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        result.error = QString::fromUtf8(python.readAllStandardError());
        return result;
    }
    // Output that is no JSON gives a null document and so an empty object: no rows come back, and
    // the row count check in cellsThroughPython fails.
    const QJsonObject answer = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    for (const QJsonValue &row : answer.value(QStringLiteral("rows")).toArray()) {
        QStringList cells;
        for (const QJsonValue &cell : row.toArray())
            cells << cell.toString();
        result.rows << cells;
    }
    for (const QJsonValue &problem : answer.value(QStringLiteral("problems")).toArray())
        result.problems << problem.toString();
    return result;
}

// Repeats a text with a semicolon, quotes, a comma, CR LF and LF until the note has at least 100 *
// 1024 = 102400 UTF-16 units. The running number makes the pieces differ, so a lost or doubled one
// shows in the comparison.
QString hugeNote()
{
    QString note;
    int i = 0;
    while (note.size() < 100 * 1024) {
        note += QStringLiteral("Zeile %1; \"Ziegel\" prüfen,\r\nTor links\n").arg(i);
        ++i;
    }
    return note;
}

// A row with fixed times and hours, so that a case varies just its texts. The hours are set here
// and not counted from start and stop: 19.5 has to come out as 19,50 as it stands.
CsvOrderRow row(int number, const QString &text, const CustomerDetails &details, const QString &workers = "Anna")
{
    CsvOrderRow r;
    r.number = number;
    r.start = DateTime::encode(2026, 12, 21, 7);
    r.stop = DateTime::encode(2026, 12, 22, 16, 30);
    r.workers = workers;
    r.text = text;
    r.details = details;
    r.hours = 19.5;
    return r;
}

} // namespace

class TestOrderCsv : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every case a row of one file, so Python starts once.
    void cellsThroughPython()
    {
        struct Case
        {
            const char *name;
            QString text, street, phone, note;
        };
        // clang-format off
        const std::vector<Case> cases{
            {"plain",              "Bäckerei Kurz, Dachrinne", "Hauptstraße 5", "08441 12345",    ""},
            {"semicolons",         "Dach; Gaube; Rinne",      "Weg 1;2",       ";",              ";;"},
            {"quotes",             "\"Zum Löwen\"",           "Am \"Eck\"",    "\"",             "\"\""},
            {"LF",                 "Dach",                    "",              "",               "Tor links\nHund"},
            {"CR LF",              "Dach",                    "",              "",               "Tor links\r\nHund\r\n"},
            {"CR alone",           "a\rb",                    "",              "",               "\r"},
            {"all at once",        "a;\"b\"\r\nc",            "x\ny",          "0;1",            "\"\r\n;\""},
            {"umlauts, ß, €",      "Öfen über Straße 5 €",    "Äußere Gasse",  "",               "Schlüssel beim Nachbarn"},
            {"blanks at the ends", "  Dach  ",                " Weg ",         " 0 ",            "\t "},
            {"commas, tabs",       "a,b\tc",                  "",              "",               ""},
            {"formula-like",       "=1+1",                    "@home",         "+49 8441 12345", "-Hund"},
            {"emoji",              "Dach \U0001F3E0",         "",              "",               ""},
            {"empty text",         "",                        "",              "",               ""},
            {"100 KB note",        "Dach",                    "",              "",               hugeNote()},
        };
        // clang-format on
        TestHome home;
        // The umlaut in the file name also has to pass through the process arguments to Python.
        const QString path = home.filePath(QStringLiteral("export/Aufträge.csv"));
        std::vector<CsvOrderRow> rows;
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const Case &c = cases[i];
            // Numbers start at 1: the case at index i is order i + 1 and, behind the header, also
            // stands at read.rows[i + 1].
            rows.push_back(row(int(i) + 1, c.text, {c.street, "85276", "Pfaffenhofen", c.phone, c.note}));
        }
        // One more row for what the cases leave out: two workers in one cell, no details,
        // archived, and a stop of 0.0, which means not set and gives an empty cell.
        rows.push_back(row(99, QStringLiteral("zweite Art"), {}, QStringLiteral("Anna, Bruno")));
        rows.back().archived = true;
        rows.back().stop = 0.0;
        OrderCsv::write(path, rows);

        const ReadBack read = readWithPython(path);
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        QVERIFY2(read.problems.isEmpty(), qPrintable(read.problems.join('\n')));
        // The cases plus the header and the row numbered 99. QCOMPARE leaves the function on a
        // mismatch, so the indexing below stays in range.
        QCOMPARE(read.rows.size(), qsizetype(cases.size() + 2));
        QCOMPARE(read.rows[0], (QStringList{"Nr.", "Beginn", "Ende", "Mitarbeiter", "Kunde und Tätigkeit", "Adresse",
                                            "Telefon", "Notiz", "Stunden", "Archiviert"}));
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const Case &c = cases[i];
            // An empty street drops its comma too: "Weg 1;2" gives "Weg 1;2, 85276 Pfaffenhofen",
            // no street gives "85276 Pfaffenhofen".
            const QString address =
                c.street.isEmpty() ? QString("85276 Pfaffenhofen") : QString(c.street + ", 85276 Pfaffenhofen");
            // The texts are expected exactly as typed, with outer blanks, a lone CR or a leading =
            // or @; nothing may be trimmed or rewritten.
            const QStringList expected{QString::number(i + 1),
                                       "21.12.2026 07:00",
                                       "22.12.2026 16:30",
                                       "Anna",
                                       c.text,
                                       address,
                                       c.phone,
                                       c.note,
                                       "19,50",
                                       "nein"};
            const QStringList &cells = read.rows[qsizetype(i) + 1];
            QVERIFY2(cells == expected, c.name);
        }
        // With postcode and town empty as well, the address is an empty cell without a leftover
        // comma.
        QCOMPARE(read.rows.back(),
                 (QStringList{"99", "21.12.2026 07:00", "", "Anna, Bruno", "zweite Art", "", "", "", "19,50", "ja"}));
    }

    void noOrders()
    {
        // An empty list still gives the header record. EF BB BF is the UTF-8 byte-order mark and
        // C3 A4 is ä.
        const QByteArray bytes = OrderCsv::bytes({});
        QCOMPARE(bytes, QByteArray("\xEF\xBB\xBFNr.;Beginn;Ende;Mitarbeiter;Kunde und T\xC3\xA4tigkeit;Adresse;"
                                   "Telefon;Notiz;Stunden;Archiviert\r\n"));
    }

    // A moment is rounded to the nearest second first; the seconds are written if they are not 0
    // after that.
    void dateTimeCells_data()
    {
        QTest::addColumn<SerialDateTime>("t");
        QTest::addColumn<QString>("cell");
        using DateTime::encode;
        // clang-format off
        QTest::newRow("not set")            << 0.0                                         << "";
        QTest::newRow("minutes")            << encode(2026, 12, 21, 7, 5)                  << "21.12.2026 07:05";
        // Midnight of a set date keeps its 00:00; the empty cell is for 0.0.
        QTest::newRow("midnight")           << encode(2026, 12, 21)                        << "21.12.2026 00:00";
        QTest::newRow("seconds set")        << encode(2026, 12, 21, 7, 5, 30)              << "21.12.2026 07:05:30";
        // 499 ms round down, the 500 ms of the next row round up: 07:05:59.500 becomes 07:06:00
        // and is shown without seconds.
        QTest::newRow("to the second")      << encode(2026, 12, 21, 7, 5, 30, 499)         << "21.12.2026 07:05:30";
        QTest::newRow("rounded up")         << encode(2026, 12, 21, 7, 5, 59, 500)         << "21.12.2026 07:06";
        // The carry runs from the second up to the year, so date and time have to be taken from
        // the rounded value.
        QTest::newRow("into the next year") << encode(2026, 12, 31, 23, 59, 59, 700)       << "01.01.2027 00:00";
        QTest::newRow("first of March")     << encode(2024, 3, 1, 23, 0)                   << "01.03.2024 23:00";
        // clang-format on
    }

    void dateTimeCells()
    {
        QFETCH(SerialDateTime, t);
        QFETCH(QString, cell);
        QCOMPARE(OrderCsv::dateTimeCell(t), cell);
    }

    // Two decimals behind a comma, rounded: a third of an hour is 0.333 and gives 0,33.
    void hoursCells_data()
    {
        QTest::addColumn<double>("hours");
        QTest::addColumn<QString>("cell");
        QTest::newRow("none") << 0.0 << "0,00";
        QTest::newRow("quarter") << 7.25 << "7,25";
        QTest::newRow("twenty minutes") << 1.0 / 3.0 << "0,33";
        QTest::newRow("thousands, no separator") << 1234.5 << "1234,50";
    }

    void hoursCells()
    {
        QFETCH(double, hours);
        QFETCH(QString, cell);
        QCOMPARE(OrderCsv::hoursCell(hours), cell);
    }

    // Hours count just the part inside the working day: two days from 07:00 to 17:00 are 10 + 10 =
    // 20, and 18:00 to 06:00 touches no working time.
    void rowOfAnOrder_data()
    {
        QTest::addColumn<SerialDateTime>("start");
        QTest::addColumn<SerialDateTime>("stop");
        QTest::addColumn<QString>("hours");
        using DateTime::encode;
        // Monday 14 December 2026; working day 07:00 to 17:00 as the panel counts it
        QTest::newRow("two days") << encode(2026, 12, 14, 7) << encode(2026, 12, 15, 17) << "20,00";
        QTest::newRow("twenty minutes") << encode(2026, 12, 14, 10) << encode(2026, 12, 14, 10, 20) << "0,33";
        // Without a stop there is no span to count, and the stop cell is empty.
        QTest::newRow("no stop") << encode(2026, 12, 14, 10) << 0.0 << "0,00";
        QTest::newRow("outside working hours") << encode(2026, 12, 14, 18) << encode(2026, 12, 15, 6) << "0,00";
    }

    void rowOfAnOrder()
    {
        QFETCH(SerialDateTime, start);
        QFETCH(SerialDateTime, stop);
        QFETCH(QString, hours);
        OrderList orders;
        Order::Values v;
        v.start = start;
        v.stop = stop;
        v.worker = QStringLiteral("Egon, Klaus");
        v.workToDo = QStringLiteral("Müller, Küche");
        v.archived = true;
        // Becomes the "Nr." cell; 41 cannot be mistaken for the order's place in a list of one.
        v.labelNumber = 41;
        const Order &order = orders.create(v);
        const CustomerDetails details{"Weg 1", "85276", "Pfaffenhofen", "0844", "Hund"};
        // the working day comes as date-times of the pickers; only their time of day counts
        const CsvOrderRow r =
            OrderCsv::rowOf(order, details, DateTime::encode(2020, 1, 1, 7), DateTime::encode(2020, 1, 1, 17));
        // The date cells are expected through dateTimeCell itself; a mistake in their form shows
        // in dateTimeCells, not here.
        QCOMPARE(OrderCsv::cells(r),
                 (QStringList{"41", OrderCsv::dateTimeCell(start), OrderCsv::dateTimeCell(stop), "Egon, Klaus",
                              "Müller, Küche", "Weg 1, 85276 Pfaffenhofen", "0844", "Hund", hours, "ja"}));
    }

    void unwritableFolder()
    {
        TestHome home;
        // A plain file stands where the path needs a folder, so datei/a.csv cannot be created
        // whatever rights the user has.
        writeAll(home.filePath(QStringLiteral("datei")), "x");
        QVERIFY_THROWS_EXCEPTION(FileError, OrderCsv::write(home.filePath(QStringLiteral("datei/a.csv")), {}));
    }
};

// Runs on a QCoreApplication, so no display is needed. The Q_OBJECT class is defined in this .cpp,
// so its moc output has to be included below it.
QTEST_GUILESS_MAIN(TestOrderCsv)
#include "tst_ordercsv.moc"
