/*
 * Checks how absences become text lines and are read back, and how a book of them is loaded,
 * changed by worker and saved without losing what it could not read. A test builds its book from a
 * fixture or a short text, changes it through the book's own methods, then compares the absences,
 * the reported problems or the bytes. Tests share nothing but the constant worker list, so their
 * order does not matter, and those that write files do so under a TestHome of their own. The
 * expected line numbers, counts and lines follow the fixtures closely: a change to mixed.ini or
 * simple.ini means changing several tests.
 */
#include <QDir>
#include <QFileInfo>
#include <QTest>

#include "AbsenceBook.h"
#include "DailyBackup.h"
#include "FileError.h"
#include "TestHome.h"

// Shown by a failed comparison.
char *toString(const Absence &a)
{
    // QTest releases the returned text with delete[], which is how QTest::toString allocates it.
    // The function stands outside the unnamed namespace because QTest finds it through its
    // argument's type, and that lookup does not look into unnamed namespaces.
    return QTest::toString(AbsenceLine::format(a));
}

namespace {

// Hans is left out on purpose of the tests: mixed.ini has a section for him, and its handling as
// an unknown worker is checked in several places. The third name has letters outside ASCII, so
// section headers go through the text encoding as well.
const QStringList Workers = {QStringLiteral("Egon"), QStringLiteral("Klaus"), QStringLiteral("Ömer Yılmaz")};

// The defaults give whole days and no note. firstHalf means away from 12:00 on the first day,
// lastHalf away until 12:00 on the last one.
Absence absence(AbsenceKind kind, QDate first, QDate last, bool firstHalf = false, bool lastHalf = false,
                const QString &note = {})
{
    // Filled by position, so the order must follow the members of Absence. The two bools side by
    // side would swap without a compiler error.
    return Absence{kind, first, last, firstHalf, lastHalf, note};
}

// Returns the raw bytes, so a test can compare a file byte for byte. The path is joined while
// compiling, so DORVELIN_TEST_DATA has to be a string literal.
QByteArray fixture(const char *name)
{
    const QByteArray bytes = readAll(QStringLiteral(DORVELIN_TEST_DATA "/absences/") + QLatin1String(name));
    // An empty file counts as missing too. qFatal ends the whole run; the QVERIFY macros are no
    // use here, as they leave the function with a plain return and this one has to return bytes.
    if (bytes.isEmpty())
        qFatal("fixture %s missing", name);
    return bytes;
}

// The lines of a file, without their ends.
QList<QByteArray> linesOf(const QByteArray &bytes)
{
    // "a\r\nb\r\n" splits into "a\r", "b\r" and an empty rest; the rest is dropped and the
    // carriage returns are cut, which leaves "a" and "b".
    QList<QByteArray> lines = bytes.split('\n');
    // Takes off one empty piece, the one after the final line feed. A blank line before it stays
    // in the list, so the tests still see blank lines at the end of a file.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray &line : lines) {
        // Lines ended by a line feed alone pass unchanged. Comparing through this function
        // therefore says nothing about the line ends; a test that cares must look at the bytes.
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

} // namespace

// QtTest runs each private slot as a test, in the order declared. A slot ending in _data is not a
// test but fills the table for the slot of the same name without the ending, which then runs once
// per row. A new test needs its declaration here, or it does not run.
class TestAbsences : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void kinds();
    void validity_data();
    void validity();
    void timeAway_data();
    void timeAway();
    void parseLine_data();
    void parseLine();
    void formatRoundTrip();
    void loadTakesWhatItCan();
    void problemReport();
    void unchangedIsNotWritten();
    void saveKeepsWhatItDidNotRead();
    void roundTrip();
    void newFile();
    void renameKeepsAbsences();
    void renameIntoAnotherWorker();
    void deleteDropsOrKeeps();
    void aNameBackInTheList();
    void undoSteps();
    void refusesInvalidAbsences();
    void namesWithoutRegardToCase();
    void textEncodings();
    void unreadableFileIsNotOverwritten();
    void dailyBackup();
    void failedWriteKeepsChanges();
};

// Pins the names and their order, and checks that each name leads back to its kind. The names are
// what the file holds, so changing one would make lines already written unreadable.
void TestAbsences::kinds()
{
    QStringList names;
    for (const AbsenceKind kind : AbsenceKinds::all()) {
        names << AbsenceKinds::name(kind);
        QCOMPARE(AbsenceKinds::fromName(AbsenceKinds::name(kind)), kind);
    }
    QCOMPARE(names, (QStringList{QStringLiteral("Urlaub"), QStringLiteral("Krank"), QStringLiteral("Berufsschule"),
                                 QStringLiteral("Fortbildung"), QStringLiteral("Sonstiges")}));
    // Blanks around the name and the letter case are ignored, but a misspelt or empty name gives
    // no value rather than some default kind.
    QCOMPARE(AbsenceKinds::fromName(u" urlaub "), AbsenceKind::Vacation);
    QVERIFY(!AbsenceKinds::fromName(u"Urlab"));
    QVERIFY(!AbsenceKinds::fromName(u""));
}

// The first and last day both belong to the absence, so one day has the same date twice and
// d.addDays(13) makes fourteen days, 6 to 19 July.
void TestAbsences::validity_data()
{
    QTest::addColumn<Absence>("absence");
    QTest::addColumn<bool>("valid");
    const QDate d(2026, 7, 6);
    // clang-format off
    QTest::newRow("one day")                 << absence(AbsenceKind::Vacation, d, d)                     << true;
    QTest::newRow("two weeks")               << absence(AbsenceKind::Vacation, d, d.addDays(13))         << true;
    QTest::newRow("afternoon of one day")    << absence(AbsenceKind::Other, d, d, true, false)           << true;
    QTest::newRow("morning of one day")      << absence(AbsenceKind::Other, d, d, false, true)           << true;
    // Starting at 12:00 and ending at 12:00 of the same day leaves no time at all. Spread over two
    // days, as in the next row, the same flags leave 6 July 12:00 to 7 July 12:00.
    QTest::newRow("both halves of one day")  << absence(AbsenceKind::Other, d, d, true, true)            << false;
    QTest::newRow("both halves of two days") << absence(AbsenceKind::Other, d, d.addDays(1), true, true) << true;
    QTest::newRow("end before start")        << absence(AbsenceKind::Sickness, d, d.addDays(-1))         << false;
    // A default QDate is null, so a missing day has to be refused by itself and not just through
    // the comparison of the two days.
    QTest::newRow("no first day")            << absence(AbsenceKind::Sickness, QDate(), d)               << false;
    QTest::newRow("no last day")             << absence(AbsenceKind::Sickness, d, QDate())               << false;
    // clang-format on
}

void TestAbsences::validity()
{
    QFETCH(Absence, absence);
    QFETCH(bool, valid);
    QCOMPARE(absence.isValid(), valid);
    // problem() must be empty exactly when isValid() is true. Code that shows the one and decides
    // by the other relies on this.
    QCOMPARE(absence.problem().isEmpty(), valid);
}

// The end is the first moment the worker is back: whole days from 6 to 10 July end at 11 July
// 0:00. The text leaves the time out at midnight, which is why that row expects the bare
// "11.07.2026".
void TestAbsences::timeAway_data()
{
    QTest::addColumn<Absence>("absence");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("until");
    const QDate d(2026, 7, 6);
    // clang-format off
    QTest::newRow("whole days")        << absence(AbsenceKind::Vacation, d, d.addDays(4))             << "06.07.2026" << "11.07.2026";
    QTest::newRow("first day half")    << absence(AbsenceKind::Vacation, d, d.addDays(4), true)       << "06.07.2026 12:00:00" << "11.07.2026";
    // A half last day ends at 12:00 of that day itself and not at the following midnight, so the
    // end moves back from 11 July 0:00 to 10 July 12:00.
    QTest::newRow("last day half")     << absence(AbsenceKind::Vacation, d, d.addDays(4), false, true) << "06.07.2026" << "10.07.2026 12:00:00";
    QTest::newRow("an afternoon")      << absence(AbsenceKind::Training, d, d, true)                  << "06.07.2026 12:00:00" << "07.07.2026";
    QTest::newRow("a morning")         << absence(AbsenceKind::VocationalSchool, d, d, false, true)   << "06.07.2026" << "06.07.2026 12:00:00";
    // clang-format on
}

// from() and until() are compared as text, so this test depends on the format of
// DateTime::dateTimeText too.
void TestAbsences::timeAway()
{
    QFETCH(Absence, absence);
    QFETCH(QString, from);
    QFETCH(QString, until);
    QCOMPARE(DateTime::dateTimeText(absence.from()), from);
    QCOMPARE(DateTime::dateTimeText(absence.until()), until);
}

// The fields are kind, first day, last day, first day half, last day half and note, separated by
// semicolons. Rows that parse leave "why" empty; rows that fail expect a default Absence, which
// the test does not look at.
void TestAbsences::parseLine_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("parses");
    QTest::addColumn<Absence>("expected");
    QTest::addColumn<QString>("why"); // part of the reason given
    const Absence none;
    // clang-format off
    QTest::newRow("all fields")       << "Urlaub;06.07.2026;17.07.2026;0;1;Sommer"  << true  << absence(AbsenceKind::Vacation, {2026, 7, 6}, {2026, 7, 17}, false, true, "Sommer") << "";
    // Day and month may have one digit, and an empty half-day field counts as 0: "2.3.2026" with
    // ";;;" after the last day is whole days from 2 March on.
    QTest::newRow("short date")       << "Krank;2.3.2026;4.3.2026;;;"               << true  << absence(AbsenceKind::Sickness, {2026, 3, 2}, {2026, 3, 4}) << "";
    QTest::newRow("no note field")    << "Fortbildung;01.10.2026;02.10.2026;1;0"    << true  << absence(AbsenceKind::Training, {2026, 10, 1}, {2026, 10, 2}, true) << "";
    // Only the first five semicolons separate fields. Whatever follows is the note, so "a; b"
    // comes back whole and needs no escaping.
    QTest::newRow("note with ;")      << "Sonstiges;01.10.2026;01.10.2026;0;0;a; b" << true  << absence(AbsenceKind::Other, {2026, 10, 1}, {2026, 10, 1}, false, false, "a; b") << "";
    // Blanks around each field are dropped, those around the note too: " x " is read as "x".
    QTest::newRow("blanks")           << " krank ; 2.3.2026 ; 4.3.2026 ; 0 ; 0 ; x " << true << absence(AbsenceKind::Sickness, {2026, 3, 2}, {2026, 3, 4}, false, false, "x") << "";
    QTest::newRow("unknown kind")     << "Urlab;01.01.2026;02.01.2026;0;0;"         << false << none << "Unbekannte Art „Urlab“";
    // The fields are fine one by one here; the line fails because the absence they make is not
    // valid. The row "both halves" is the same case.
    QTest::newRow("end before start") << "Urlaub;10.08.2026;09.08.2026;0;0;"        << false << none << "vor dem ersten";
    // A day the calendar lacks is refused and not moved on to March. The reason quotes the text as
    // it stands in the line, so the user can find it.
    QTest::newRow("no such day")      << "Urlaub;31.02.2026;31.02.2026;0;0;"        << false << none << "„31.02.2026“ ist kein Datum";
    // Refused rather than guessed, since 26 could be read as a year of another century.
    QTest::newRow("two-digit year")   << "Urlaub;01.02.26;03.02.26;0;0;"            << false << none << "kein Datum";
    QTest::newRow("a time")           << "Urlaub;01.02.2026 08:00;03.02.2026;0;0;"  << false << none << "kein Datum";
    QTest::newRow("half as text")     << "Urlaub;01.02.2026;03.02.2026;ja;0;"       << false << none << "1 oder 0";
    QTest::newRow("both halves")      << "Urlaub;01.01.2026;01.01.2026;1;1;"        << false << none << "12:00";
    QTest::newRow("too few fields")   << "Urlaub;01.01.2026;02.01.2026"             << false << none << "Es fehlen Angaben";
    QTest::newRow("empty")            << ""                                         << false << none << "Es fehlen Angaben";
    // clang-format on
}

void TestAbsences::parseLine()
{
    QFETCH(QString, value);
    QFETCH(bool, parses);
    QFETCH(Absence, expected);
    QFETCH(QString, why);
    QString reason;
    const std::optional<Absence> parsed = AbsenceLine::parse(value, &reason);
    // A wrong outcome ends the test here, because QCOMPARE returns from the function on failure.
    // The dereference below is thus reached only with a value.
    QCOMPARE(parsed.has_value(), parses);
    if (parses) {
        QCOMPARE(*parsed, expected);
        QVERIFY(reason.isEmpty());
    } else {
        // Only part of the reason is looked for, so its wording may change around that part. The
        // full reason is printed when the part is missing.
        QVERIFY2(reason.contains(why), qPrintable(reason));
    }
}

// An absence takes exactly one line, so format() turns the line break in a note into a blank. What
// comes back is equal to the absence except for that, hence the copy with the changed note.
void TestAbsences::formatRoundTrip()
{
    const Absence a = absence(AbsenceKind::Training, {2026, 9, 21}, {2026, 9, 25}, true, false,
                              QStringLiteral("Meisterkurs\nTeil 2; Kassel"));
    const QString line = AbsenceLine::format(a);
    QCOMPARE(line, QStringLiteral("Fortbildung;21.09.2026;25.09.2026;1;0;Meisterkurs Teil 2; Kassel"));
    Absence oneLine = a;
    oneLine.note = QStringLiteral("Meisterkurs Teil 2; Kassel");
    // parse() is called without a place for the reason here, so that argument must stay optional.
    QCOMPARE(AbsenceLine::parse(line), oneLine);
}

// Loading does not stop at a bad line: it takes the good lines of each listed worker and reports
// the others with line number, text and reason.
void TestAbsences::loadTakesWhatItCan()
{
    const AbsenceBook book = AbsenceBook::fromBytes(fixture("mixed.ini"), Workers);
    QCOMPARE(book.absencesOf(QStringLiteral("Egon")),
             (std::vector<Absence>{absence(AbsenceKind::Sickness, {2026, 3, 2}, {2026, 3, 4}),
                                   absence(AbsenceKind::Vacation, {2026, 7, 6}, {2026, 7, 17}, false, false,
                                           QStringLiteral("Sommerurlaub"))}));
    QCOMPARE(book.absencesOf(QStringLiteral("Ömer Yılmaz")),
             (std::vector<Absence>{absence(AbsenceKind::VocationalSchool, {2026, 9, 14}, {2026, 9, 14}, false, true,
                                           QStringLiteral("Vormittag Berufsschule; danach Baustelle")),
                                   absence(AbsenceKind::Training, {2026, 9, 21}, {2026, 9, 25}, true, false,
                                           QStringLiteral("Meisterkurs"))}));
    // the section [klaus] is Klaus's
    QCOMPARE(book.absencesOf(QStringLiteral("Klaus")),
             (std::vector<Absence>{absence(AbsenceKind::Other, {2026, 12, 24}, {2026, 12, 24}, true, false,
                                           QStringLiteral("Heiligabend nachmittags"))}));
    // Hans is no longer in the worker list: not loaded
    QVERIFY(book.absencesOf(QStringLiteral("Hans")).empty());
    // Two of Egon, two of Ömer Yılmaz and one of Klaus. Bad lines are not counted, nor is the line
    // of Hans, and having them does not make the book modified.
    QCOMPARE(book.count(), 5);
    QVERIFY(!book.isModified());

    struct Expected
    {
        int line;
        const char *why;
    };
    const Expected expected[] = {{6, "Unbekannte Art „Urlab“"},
                                 {7, "Der letzte Tag liegt vor dem ersten"},
                                 {8, "„31.02.2026“ ist kein Datum"},
                                 {9, "nicht die Form Nr=Abwesenheit"},
                                 {15, "„Hans“ steht nicht in der Mitarbeiterliste"},
                                 {21, "zugleich erst ab 12:00 und nur bis 12:00"}};
    const std::vector<AbsenceBook::Problem> &problems = book.problems();
    // Must come before the loop, which indexes expected by the position in problems and would run
    // past its end if there were more of them.
    QCOMPARE(problems.size(), std::size(expected));
    const QList<QByteArray> lines = linesOf(fixture("mixed.ini"));
    for (std::size_t i = 0; i < problems.size(); ++i) {
        QCOMPARE(problems[i].line, expected[i].line);
        QVERIFY2(problems[i].why.contains(QString::fromUtf8(expected[i].why)), qPrintable(problems[i].why));
        // Problem lines are counted from 1, as an editor does, while the list counts from 0.
        QCOMPARE(problems[i].text, QString::fromUtf8(lines[problems[i].line - 1]));
    }
}

// The report has an opening sentence with the path, then one line per problem, with line breaks
// between but none at the end. Without problems it is empty, so a caller can test for that before
// showing it.
void TestAbsences::problemReport()
{
    TestHome home;
    const QString path = home.filePath(QStringLiteral("SysData/ABSENCES.INI"));
    writeAll(path, "[Egon]\r\n1=Urlab;01.01.2026;02.01.2026;0;0;\r\n[Hans]\r\n1=Urlaub;01.06.2026;05.06.2026;0;0;\r\n");
    const AbsenceBook book = AbsenceBook::load(path, Workers);
    QCOMPARE(book.problemReport(),
             QStringLiteral("Aus der Datei „%1“ konnten nicht alle Abwesenheiten gelesen werden. Die folgenden "
                            "Zeilen bleiben unverändert in der Datei:\r\n"
                            "Zeile 2: 1=Urlab;01.01.2026;02.01.2026;0;0; – Unbekannte Art „Urlab“.\r\n"
                            "Zeile 3: [Hans] – „Hans“ steht nicht in der Mitarbeiterliste.")
                 .arg(path));
    QVERIFY(AbsenceBook::fromBytes(fixture("simple.ini"), Workers).problemReport().isEmpty());
}

void TestAbsences::unchangedIsNotWritten()
{
    TestHome home;
    const QString path = home.filePath(QStringLiteral("SysData/ABSENCES.INI"));
    const QString backups = home.filePath(QStringLiteral("SysData/Sicherung"));
    writeAll(path, fixture("mixed.ini"));
    AbsenceBook book = AbsenceBook::load(path, Workers);
    // save() returns a text when something went wrong that did not stop it, and an empty one
    // otherwise. An unmodified book is left unwritten, bad lines or not, and no backup folder is
    // made for it.
    QVERIFY(book.save(backups, QDate(2026, 12, 15)).isEmpty());
    QCOMPARE(readAll(path), fixture("mixed.ini"));
    QVERIFY(!QDir(backups).exists());
    // a change back to what was read is no change
    QVERIFY(book.setAbsencesOf(QStringLiteral("Egon"), book.absencesOf(QStringLiteral("Egon"))));
    QVERIFY(!book.isModified());
}

void TestAbsences::saveKeepsWhatItDidNotRead()
{
    TestHome home;
    const QString path = home.filePath(QStringLiteral("SysData/ABSENCES.INI"));
    writeAll(path, fixture("mixed.ini"));
    AbsenceBook book = AbsenceBook::load(path, Workers);
    // Dated after Egon's two other absences, so it comes third. The lines that were not read hold
    // the numbers 3, 4 and 5, so the three absences get 1, 2 and 6 and no number appears twice in
    // the section.
    QVERIFY(book.add(QStringLiteral("Egon"), absence(AbsenceKind::Sickness, {2026, 12, 14}, {2026, 12, 15})));
    QVERIFY(book.isModified());
    // save() clears the modified state once the file is written; the next line relies on that.
    book.save(home.filePath(QStringLiteral("SysData/Sicherung")), QDate(2026, 12, 15));
    QVERIFY(!book.isModified());

    // Egon's absences by date in place of the lines read, numbered around the numbers of the kept lines;
    // everything else as it was, the lines of Hans and the bad lines included.
    QCOMPARE(linesOf(readAll(path)), (QList<QByteArray>{
                                         "; Abwesenheiten der Dachdeckerei",
                                         "[Egon]",
                                         "1=Krank;02.03.2026;04.03.2026;0;0;",
                                         "2=Urlaub;06.07.2026;17.07.2026;0;0;Sommerurlaub",
                                         "6=Krank;14.12.2026;15.12.2026;0;0;",
                                         "Farbe=blau",
                                         "3=Urlab;01.01.2026;02.01.2026;0;0;",
                                         "4=Urlaub;10.08.2026;09.08.2026;0;0;rückwärts",
                                         "5=Berufsschule;31.02.2026;31.02.2026;0;0;",
                                         "kein Gleichheitszeichen",
                                         "",
                                         "[Ömer Yılmaz]",
                                         "1=Berufsschule;14.09.2026;14.09.2026;0;1;Vormittag Berufsschule; danach "
                                         "Baustelle",
                                         "2=Fortbildung;21.09.2026;25.09.2026;1;0;Meisterkurs",
                                         "",
                                         "[Hans]",
                                         "1=Urlaub;01.06.2026;05.06.2026;0;0;",
                                         "; Hans ist ausgeschieden",
                                         "",
                                         "[klaus]",
                                         "1=Sonstiges;24.12.2026;24.12.2026;1;0;Heiligabend nachmittags",
                                         "2=Urlaub;01.01.2026;01.01.2026;1;1;beides halb",
                                     }));
}

void TestAbsences::roundTrip()
{
    TestHome home;
    const QString path = home.filePath(QStringLiteral("SysData/ABSENCES.INI"));
    writeAll(path, fixture("mixed.ini"));
    AbsenceBook book = AbsenceBook::load(path, Workers);
    // Both halves are allowed since the absence covers more than one day. The note has quotation
    // marks and an umlaut, to see that they survive the way through the file.
    const Absence added = absence(AbsenceKind::Vacation, {2027, 1, 4}, {2027, 1, 8}, true, true,
                                  QStringLiteral("Skiurlaub „Österreich“"));
    QVERIFY(book.add(QStringLiteral("Ömer Yılmaz"), added));
    QVERIFY(book.add(QStringLiteral("Klaus"), added));
    book.save(home.filePath(QStringLiteral("Sicherung")), QDate(2026, 12, 15));

    const AbsenceBook again = AbsenceBook::load(path, Workers);
    for (const QString &worker : Workers)
        QCOMPARE(again.absencesOf(worker), book.absencesOf(worker));
    // The five absences of the fixture and the two added.
    QCOMPARE(again.count(), 7);
    // the same lines are told again, nothing more
    QCOMPARE(again.problems().size(), book.problems().size());
    for (std::size_t i = 0; i < again.problems().size(); ++i) {
        QCOMPARE(again.problems()[i].text, book.problems()[i].text);
        QCOMPARE(again.problems()[i].why, book.problems()[i].why);
    }
    // a second save of the same absences writes the same bytes
    const QByteArray written = readAll(path);
    // The bytes are taken from toBytes() and not from another save(), which would leave the file
    // alone as the book is unmodified, and so show nothing.
    AbsenceBook third = AbsenceBook::load(path, Workers);
    QCOMPARE(third.toBytes(), written);
}

void TestAbsences::newFile()
{
    TestHome home;
    const QString path = home.filePath(QStringLiteral("dorvelin/SysData/ABSENCES.INI"));
    // A file that does not exist is an ordinary start: an empty book without problems. A path that
    // exists but cannot be read is reported instead, see unreadableFileIsNotOverwritten().
    AbsenceBook book = AbsenceBook::load(path, Workers);
    QVERIFY(book.problems().empty());
    QCOMPARE(book.count(), 0);
    book.save(home.filePath(QStringLiteral("dorvelin/SysData/Sicherung")), QDate(2026, 12, 15));
    QVERIFY(!QFile::exists(path)); // nothing to write yet

    // Klaus is added first, so his section comes first in the new file although Egon leads the
    // worker list. Numbering starts at 1 in each section.
    QVERIFY(book.add(QStringLiteral("Klaus"), absence(AbsenceKind::VocationalSchool, {2026, 12, 16}, {2026, 12, 16})));
    QVERIFY(book.add(QStringLiteral("Egon"), absence(AbsenceKind::Vacation, {2026, 12, 21}, {2027, 1, 1})));
    book.save(home.filePath(QStringLiteral("dorvelin/SysData/Sicherung")), QDate(2026, 12, 15));
    QCOMPARE(linesOf(readAll(path)),
             (QList<QByteArray>{
                 "; Abwesenheiten: ein Abschnitt je Mitarbeiter, eine Zeile je Abwesenheit:",
                 "; Nr=Art;erster Tag;letzter Tag;erster Tag halb (ab 12:00);letzter Tag halb (bis 12:00);Notiz",
                 "[Klaus]",
                 "1=Berufsschule;16.12.2026;16.12.2026;0;0;",
                 "[Egon]",
                 "1=Urlaub;21.12.2026;01.01.2027;0;0;",
             }));
    // linesOf() has taken the line ends off above, so the carriage return is checked on the bytes.
    QVERIFY(readAll(path).endsWith("\r\n"));
    QVERIFY(!QDir(home.filePath(QStringLiteral("dorvelin/SysData/Sicherung"))).exists()); // there was no file
}

void TestAbsences::renameKeepsAbsences()
{
    AbsenceBook book = AbsenceBook::fromBytes(fixture("mixed.ini"), Workers);
    // Copied before the rename, since the book no longer gives anything for the old name
    // afterwards.
    const std::vector<Absence> egon = book.absencesOf(QStringLiteral("Egon"));
    book.renameWorker(QStringLiteral("Egon"), QStringLiteral("Egon Maier"));
    QVERIFY(book.isModified());
    QVERIFY(book.absencesOf(QStringLiteral("Egon")).empty());
    QCOMPARE(book.absencesOf(QStringLiteral("Egon Maier")), egon);
    QVERIFY(!book.workers().contains(QStringLiteral("Egon")));

    // the section goes with the name, its lines that were not read too
    const QByteArray bytes = book.toBytes();
    const QList<QByteArray> lines = linesOf(bytes);
    // Index 0 is the comment at the top, 1 the header, 2 and 3 the two absences, 4 "Farbe=blau"
    // and 5 the first line that was not read.
    QCOMPARE(lines[1], QByteArray("[Egon Maier]"));
    QCOMPARE(lines[5], QByteArray("3=Urlab;01.01.2026;02.01.2026;0;0;"));
    QVERIFY(!bytes.contains("[Egon]"));
    // The new name has to be in the worker list for this load; with the old list the section would
    // count as that of an unknown worker and its absences would be missing.
    const AbsenceBook reloaded = AbsenceBook::fromBytes(
        bytes, {QStringLiteral("Egon Maier"), QStringLiteral("Klaus"), QStringLiteral("Ömer Yılmaz")});
    QCOMPARE(reloaded.absencesOf(QStringLiteral("Egon Maier")), egon);
    QCOMPARE(reloaded.problems().size(), std::size_t(6));

    // a rename of the letter case only keeps the section
    AbsenceBook cased = AbsenceBook::fromBytes(fixture("simple.ini"), Workers);
    // The worker is found although the given old name differs in case. The book then uses the new
    // spelling, while the header stays as it was because it still matches.
    cased.renameWorker(QStringLiteral("klaus"), QStringLiteral("KLAUS"));
    QVERIFY(cased.workers().contains(QStringLiteral("KLAUS")));
    QVERIFY(cased.toBytes().contains("[Klaus]\r\n"));
    // a name the book does not know: nothing happens
    cased.renameWorker(QStringLiteral("Nobody"), QStringLiteral("Somebody"));
    QVERIFY(!cased.workers().contains(QStringLiteral("Somebody")));
}

// Renaming to a name that already has absences joins the two lists by date instead of replacing
// one: Egon's two and the one of Klaus make three. Reading the bytes again must give the same list
// without problems, so the numbers must not clash either.
void TestAbsences::renameIntoAnotherWorker()
{
    AbsenceBook book = AbsenceBook::fromBytes(fixture("simple.ini"), Workers);
    book.renameWorker(QStringLiteral("Egon"), QStringLiteral("Klaus"));
    QCOMPARE(book.absencesOf(QStringLiteral("Klaus")),
             (std::vector<Absence>{
                 absence(AbsenceKind::Vacation, {2026, 7, 6}, {2026, 7, 17}, false, true, QStringLiteral("Sommer")),
                 absence(AbsenceKind::Sickness, {2026, 12, 14}, {2026, 12, 14}),
                 absence(AbsenceKind::VocationalSchool, {2026, 12, 16}, {2026, 12, 16})}));
    QVERIFY(book.absencesOf(QStringLiteral("Egon")).empty());
    const AbsenceBook reloaded = AbsenceBook::fromBytes(book.toBytes(), Workers);
    QCOMPARE(reloaded.absencesOf(QStringLiteral("Klaus")), book.absencesOf(QStringLiteral("Klaus")));
    QVERIFY(reloaded.problems().empty());
}

void TestAbsences::deleteDropsOrKeeps()
{
    AbsenceBook book = AbsenceBook::fromBytes(fixture("mixed.ini"), Workers);
    const QByteArray before = book.toBytes();
    // With KeepAbsences the book does nothing at all: the list stays, the bytes stay, and the
    // empty result means that nothing was taken out. With DropAbsences the result is the list
    // removed.
    QVERIFY(book.deleteWorker(QStringLiteral("Ömer Yılmaz"), AbsenceBook::OnDelete::KeepAbsences).empty());
    QVERIFY(!book.isModified());
    QCOMPARE(book.toBytes(), before);
    QCOMPARE(book.absencesOf(QStringLiteral("Ömer Yılmaz")).size(), std::size_t(2));

    const std::vector<Absence> omer = book.absencesOf(QStringLiteral("Ömer Yılmaz"));
    QCOMPARE(book.deleteWorker(QStringLiteral("Ömer Yılmaz"), AbsenceBook::OnDelete::DropAbsences), omer);
    QVERIFY(book.isModified());
    QVERIFY(book.absencesOf(QStringLiteral("Ömer Yılmaz")).empty());
    // his section held only absences: it goes whole
    QVERIFY(!book.toBytes().contains("Ömer"));

    // Egon's section keeps the lines the book did not read
    book.deleteWorker(QStringLiteral("Egon"), AbsenceBook::OnDelete::DropAbsences);
    const QList<QByteArray> lines = linesOf(book.toBytes());
    QCOMPARE(lines.mid(0, 8),
             (QList<QByteArray>{"; Abwesenheiten der Dachdeckerei", "[Egon]", "Farbe=blau",
                                "3=Urlab;01.01.2026;02.01.2026;0;0;", "4=Urlaub;10.08.2026;09.08.2026;0;0;rückwärts",
                                "5=Berufsschule;31.02.2026;31.02.2026;0;0;", "kein Gleichheitszeichen", ""}));
    // The header of Hans follows Egon's closing blank line directly, so the blank line that ended
    // the section of Ömer Yılmaz went with it.
    QCOMPARE(lines[8], QByteArray("[Hans]"));
    // A name without absences gives an empty list and no error.
    QVERIFY(book.deleteWorker(QStringLiteral("Nobody"), AbsenceBook::OnDelete::DropAbsences).empty());
}

// Hans was not in the worker list when the file was read; a worker of that name, added or renamed, has his
// absences again, as the next load would give them.
void TestAbsences::aNameBackInTheList()
{
    const Absence june = absence(AbsenceKind::Vacation, {2026, 6, 1}, {2026, 6, 5});
    const Absence december = absence(AbsenceKind::Other, {2026, 12, 1}, {2026, 12, 1});
    AbsenceBook book = AbsenceBook::fromBytes(fixture("mixed.ini"), Workers);
    QVERIFY(book.absencesOf(QStringLiteral("Hans")).empty());
    // add() takes a name that was not in the worker list. The lines kept under that name are read
    // at this moment, so the list has the one from June as well as the new one.
    QVERIFY(book.add(QStringLiteral("Hans"), december));
    QCOMPARE(book.absencesOf(QStringLiteral("Hans")), (std::vector<Absence>{june, december}));
    const QByteArray bytes = book.toBytes();
    QCOMPARE(bytes.count("[Hans]"), 1); // in its place, with its comment
    QVERIFY(bytes.contains("[Hans]\r\n1=Urlaub;01.06.2026;05.06.2026;0;0;\r\n2=Sonstiges;01.12.2026;01.12.2026;0;0;\r\n"
                           "; Hans ist ausgeschieden\r\n"));
    // Hans has to be added to the worker list for the reload, otherwise his section would be
    // skipped again.
    QCOMPARE(
        AbsenceBook::fromBytes(bytes, Workers + QStringList{QStringLiteral("Hans")}).absencesOf(QStringLiteral("Hans")),
        book.absencesOf(QStringLiteral("Hans")));

    AbsenceBook renamed = AbsenceBook::fromBytes(fixture("mixed.ini"), Workers);
    renamed.renameWorker(QStringLiteral("Klaus"), QStringLiteral("Hans"));
    // One absence from Klaus and one from the kept section of Hans. The rename must merge with
    // that section, or the file would have two for the same worker.
    QCOMPARE(renamed.absencesOf(QStringLiteral("Hans")).size(), std::size_t(2));
    QCOMPARE(AbsenceBook::fromBytes(renamed.toBytes(), {QStringLiteral("Egon"), QStringLiteral("Hans")})
                 .absencesOf(QStringLiteral("Hans")),
             renamed.absencesOf(QStringLiteral("Hans")));
}

// What an undo step of the absences window holds: a worker's list before and after.
void TestAbsences::undoSteps()
{
    AbsenceBook book = AbsenceBook::fromBytes(fixture("simple.ini"), Workers);
    const QByteArray original = book.toBytes();
    // A copy by date: in simple.ini the vacation in July is before[0] and the sickness in December
    // before[1]. The test relies on this order.
    const std::vector<Absence> before = book.absencesOf(QStringLiteral("Egon"));
    const Absence sick = before[1];
    Absence longer = sick;
    longer.last = QDate(2026, 12, 18);
    longer.lastDayHalf = true;
    // The entry is found by comparing the whole absence, not by an index or a number. Once
    // replaced, the old value matches nothing, so the second call returns false and changes
    // nothing.
    QVERIFY(book.replace(QStringLiteral("Egon"), sick, longer));
    QVERIFY(!book.replace(QStringLiteral("Egon"), sick, longer)); // no longer there
    QVERIFY(book.remove(QStringLiteral("Egon"), before[0]));
    QVERIFY(!book.remove(QStringLiteral("Egon"), before[0]));
    QCOMPARE(book.absencesOf(QStringLiteral("Egon")), std::vector<Absence>{longer});
    const std::vector<Absence> after = book.absencesOf(QStringLiteral("Egon"));

    QVERIFY(book.setAbsencesOf(QStringLiteral("Egon"), before)); // undo
    // Undo brings back the very bytes, so numbers and places of the lines must depend on the list
    // set and not on the changes made in between.
    QCOMPARE(book.toBytes(), original);
    QVERIFY(book.setAbsencesOf(QStringLiteral("Egon"), after)); // redo
    QCOMPARE(book.absencesOf(QStringLiteral("Egon")), after);

    // the same absence twice is two entries; removing takes one
    QVERIFY(book.add(QStringLiteral("Klaus"), longer));
    QVERIFY(book.add(QStringLiteral("Klaus"), longer));
    // Klaus starts with one absence, so adding the same one twice makes three, and removing it
    // once leaves two.
    QCOMPARE(book.absencesOf(QStringLiteral("Klaus")).size(), std::size_t(3));
    QVERIFY(book.remove(QStringLiteral("Klaus"), longer));
    QCOMPARE(book.absencesOf(QStringLiteral("Klaus")).size(), std::size_t(2));
    // a list is kept by date whatever order it comes in
    QVERIFY(book.setAbsencesOf(QStringLiteral("Egon"), {before[1], before[0]}));
    QCOMPARE(book.absencesOf(QStringLiteral("Egon")), before);
}

// Each way of changing the book refuses an absence that is not valid by returning false. The book
// must then be as before, which the unmodified state and the equal bytes show.
void TestAbsences::refusesInvalidAbsences()
{
    AbsenceBook book = AbsenceBook::fromBytes(fixture("simple.ini"), Workers);
    const QByteArray original = book.toBytes();
    const Absence backwards = absence(AbsenceKind::Vacation, {2026, 8, 10}, {2026, 8, 9});
    QVERIFY(!book.add(QStringLiteral("Egon"), backwards));
    QVERIFY(!book.replace(QStringLiteral("Egon"), book.absencesOf(QStringLiteral("Egon"))[0], backwards));
    // One bad entry refuses the whole list: the valid absence before it must not be taken either,
    // or a failed call would leave the worker with half a list.
    QVERIFY(!book.setAbsencesOf(QStringLiteral("Klaus"),
                                {absence(AbsenceKind::Other, {2026, 1, 1}, {2026, 1, 1}), backwards}));
    // A name of blanks only is refused although the absence is valid, as it would make a section
    // without a usable name.
    QVERIFY(!book.add(QStringLiteral("  "), absence(AbsenceKind::Other, {2026, 1, 1}, {2026, 1, 1})));
    QVERIFY(!book.isModified());
    QCOMPARE(book.toBytes(), original);
}

void TestAbsences::namesWithoutRegardToCase()
{
    AbsenceBook book = AbsenceBook::fromBytes("[EGON]\r\n1=Urlaub;01.06.2026;05.06.2026;0;0;\r\n", Workers);
    QCOMPARE(book.absencesOf(QStringLiteral("egon")).size(), std::size_t(1));
    // Only workers with absences are listed, so Klaus and Ömer Yılmaz are not here although they
    // are in the list given to the load.
    QCOMPARE(book.workers(), QStringList{QStringLiteral("Egon")}); // as the worker list spells it
    QVERIFY(book.add(QStringLiteral("Egon"), absence(AbsenceKind::Other, {2026, 1, 1}, {2026, 1, 1})));
    QVERIFY(book.toBytes().startsWith("[EGON]\r\n")); // the section keeps its header
}

void TestAbsences::textEncodings()
{
    const QByteArray utf8 = "[Ömer Yılmaz]\r\n1=Urlaub;01.06.2026;05.06.2026;0;0;Türkei\r\n";
    const AbsenceBook plain = AbsenceBook::fromBytes(utf8, Workers);
    QCOMPARE(plain.absencesOf(QStringLiteral("Ömer Yılmaz")).at(0).note, QStringLiteral("Türkei"));
    // a byte-order mark, or a file an editor saved as UTF-16, reads the same
    const AbsenceBook marked = AbsenceBook::fromBytes("\xEF\xBB\xBF" + utf8, Workers);
    QCOMPARE(marked.absencesOf(QStringLiteral("Ömer Yılmaz")), plain.absencesOf(QStringLiteral("Ömer Yılmaz")));
    const QString text = QString::fromUtf8(utf8);
    // FF FE announces the low byte first. utf16() gives the units in the machine's own order, so
    // mark and text agree on little-endian machines.
    QByteArray utf16("\xFF\xFE");
    // size() counts UTF-16 units of two bytes each, hence the factor; the closing zero is not
    // copied.
    utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    const AbsenceBook wide = AbsenceBook::fromBytes(utf16, Workers);
    QCOMPARE(wide.absencesOf(QStringLiteral("Ömer Yılmaz")), plain.absencesOf(QStringLiteral("Ömer Yılmaz")));
    QVERIFY(!wide.toBytes().startsWith("\xFF\xFE")); // written as UTF-8
    // line feeds alone read as well
    const AbsenceBook unix = AbsenceBook::fromBytes("[Egon]\n1=Krank;01.06.2026;01.06.2026;0;0;\n", Workers);
    QCOMPARE(unix.count(), 1);
}

void TestAbsences::unreadableFileIsNotOverwritten()
{
    TestHome home;
    const QString path = home.filePath(QStringLiteral("ABSENCES.INI"));
    QVERIFY(QDir().mkpath(path)); // a folder cannot be read as a file
    AbsenceBook book = AbsenceBook::load(path, Workers);
    QCOMPARE(book.count(), 0);
    QCOMPARE(book.problems().size(), std::size_t(1));
    QCOMPARE(book.problems()[0].line, 0);
    QVERIFY(book.problemReport().contains(QStringLiteral("ist keine Datei, sondern ein Ordner")));
    QVERIFY(book.add(QStringLiteral("Egon"), absence(AbsenceKind::Other, {2026, 1, 1}, {2026, 1, 1})));
    // After a failed read the book can still be changed, but saving it must throw: the contents on
    // disk are unknown, and writing would replace them with this one absence. The change stays in
    // the book as modified.
    QVERIFY_THROWS_EXCEPTION(FileError, book.save(home.filePath(QStringLiteral("Sicherung")), QDate(2026, 12, 15)));
    QVERIFY(book.isModified());
    QVERIFY(QFileInfo(path).isDir());
}

// The first save of a day copies the file as it is on disk before writing over it. Older copies
// beyond DailyBackup::KeptCopies are removed.
void TestAbsences::dailyBackup()
{
    TestHome home;
    const QString path = home.filePath(QStringLiteral("SysData/ABSENCES.INI"));
    const QString backups = home.filePath(QStringLiteral("SysData/Sicherung"));
    writeAll(path, fixture("simple.ini"));
    const QDate first(2026, 12, 1);
    for (int day = 0; day < 20; ++day) {
        AbsenceBook book = AbsenceBook::load(path, Workers);
        const QDate today = first.addDays(day);
        QVERIFY(book.add(QStringLiteral("Klaus"), absence(AbsenceKind::Sickness, today, today)));
        // Read after add() but before save(): add() changes just the book in memory, so these are
        // still the bytes that the copy must hold.
        const QByteArray before = readAll(path);
        QVERIFY(book.save(backups, today).isEmpty());
        QCOMPARE(readAll(DailyBackup::copyPathOf(path, backups, today)), before);
        // a second save that day leaves the morning's copy alone
        QVERIFY(book.add(QStringLiteral("Klaus"), absence(AbsenceKind::Training, today, today)));
        book.save(backups, today);
        QCOMPARE(readAll(DailyBackup::copyPathOf(path, backups, today)), before);
    }
    const QStringList copies = QDir(backups).entryList(QDir::Files, QDir::Name);
    // Twenty days make twenty copies, 1 to 20 December. The last fourteen stay, so the first one
    // left is that of 7 December. Sorting by name is sorting by day, because the date in the name
    // runs from year to day.
    QCOMPARE(copies.size(), DailyBackup::KeptCopies);
    QCOMPARE(copies.first(), QStringLiteral("ABSENCES-2026-12-07.INI"));
    QCOMPARE(copies.last(), QStringLiteral("ABSENCES-2026-12-20.INI"));
    // the copies of the order file are none of its business
    writeAll(backups + QStringLiteral("/ORDERS-2026-01-01.INI"), "[Orders]\r\n");
    AbsenceBook book = AbsenceBook::load(path, Workers);
    QVERIFY(book.add(QStringLiteral("Egon"), absence(AbsenceKind::Other, {2027, 1, 1}, {2027, 1, 1})));
    // A further day makes one copy too many, so old ones are cleared out again. The order copy
    // dated January would be the oldest in the folder if its name were not told apart.
    book.save(backups, QDate(2026, 12, 21));
    QVERIFY(QFile::exists(backups + QStringLiteral("/ORDERS-2026-01-01.INI")));

    // a copy that cannot be made is told, and the save goes on
    const QString blocked = home.filePath(QStringLiteral("blocked"));
    writeAll(blocked, "a file where the folder should be");
    QVERIFY(book.add(QStringLiteral("Egon"), absence(AbsenceKind::Other, {2027, 1, 2}, {2027, 1, 2})));
    // A failed copy is returned as text while a failed write is thrown, so a caller has to look at
    // both. The absences are on disk afterwards, which the reload below confirms.
    const QString problem = book.save(blocked, QDate(2026, 12, 22));
    QVERIFY2(problem.contains(QStringLiteral("Sicherung der Abwesenheiten")), qPrintable(problem));
    QVERIFY(!book.isModified());
    // Egon has two absences in simple.ini and got one for 1 January and one for 2 January 2027.
    QCOMPARE(AbsenceBook::load(path, Workers).absencesOf(QStringLiteral("Egon")).size(), std::size_t(4));
}

void TestAbsences::failedWriteKeepsChanges()
{
    TestHome home;
    const QString blocked = home.filePath(QStringLiteral("blocked"));
    writeAll(blocked, "a file where the folder should be");
    // The path leads through a file as if it were a folder, so nothing can be created there and
    // the write is sure to fail.
    AbsenceBook book = AbsenceBook::load(blocked + QStringLiteral("/ABSENCES.INI"), Workers);
    QVERIFY(book.add(QStringLiteral("Egon"), absence(AbsenceKind::Other, {2027, 1, 1}, {2027, 1, 1})));
    QVERIFY_THROWS_EXCEPTION(FileError, book.save(home.filePath(QStringLiteral("Sicherung")), QDate(2026, 12, 15)));
    // The book must stay modified with its absence in place, so that a later save() still has
    // something to write and nothing entered is lost.
    QVERIFY(book.isModified());
    QCOMPARE(book.count(), 1);
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included after
// it because a class with Q_OBJECT defined in a .cpp file needs its generated code in the same
// translation unit.
QTEST_GUILESS_MAIN(TestAbsences)
#include "tst_absences.moc"
