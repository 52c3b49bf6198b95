/*
 * Checks the absence and holiday lines of a worker's sheet, first as plain strings and then as
 * placed on pages. Both tests parse the same absence text with AbsenceBook::fromBytes, and
 * WorkSheetDays::lines merges the worker's entries with the holidays of a period. The second test
 * stores those strings in the worker's days, from where WorkSheetLayout::pagesOf sets them below
 * the jobs. The expected strings are tied to the shared text, so changing one of its entries can
 * change the result of several rows.
 */
#include <QTest>

#include "AbsenceBook.h"
#include "HolidayCalendar.h"
#include "WorkSheetComposition.h"
#include "WorkSheetDays.h"

namespace {

// Hans-Egon has no section in the text below; he is listed for the row that tells him from Egon.
const QStringList Workers{QStringLiteral("Egon"), QStringLiteral("Klaus"), QStringLiteral("Hans-Egon")};

// An entry holds kind, first day, last day, two flags and a note. The first flag lets the absence
// begin at 12:00 on its first day, the second lets it end at 12:00 on its last: 1;0 on 22.12.
// gives "ab 12:00", 0;1 up to 24.12. gives "bis 24.12.2026 12:00".
const QByteArray Absences = "[Egon]\n"
                            "1=Urlaub;28.12.2026;01.01.2027;0;0;Winterurlaub\n"
                            "2=Krank;14.12.2026;14.12.2026;0;0;\n"
                            "3=Berufsschule;22.12.2026;22.12.2026;1;0;\n"
                            "4=Fortbildung;23.12.2026;24.12.2026;0;1;\n"
                            "[Klaus]\n"
                            "1=Urlaub;21.12.2026;23.12.2026;0;0;\n";

} // namespace

class TestWorkSheetDays : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linesOfThePeriod_data()
    {
        QTest::addColumn<QString>("worker");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        // The state travels as an int and is cast back in the test, so the enum needs no
        // registration as a Qt meta type.
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("lines");
        const QDate monday(2026, 12, 21);
        // Absences and holidays are mixed in the order of their first day: the leave from 28.12.
        // stands before New Year's Day, which falls inside it. The sick day of 14.12. ended before
        // the period and gives no line.
        QTest::newRow("two weeks over Christmas, Bayern")
            << "Egon" << monday << QDate(2027, 1, 6) << int(FederalState::Bayern)
            << QStringList{"Berufsschule: 22.12.2026 ab 12:00",
                           "Fortbildung: 23.12.2026 bis 24.12.2026 12:00",
                           "25.12.2026: 1. Weihnachtstag",
                           "26.12.2026: 2. Weihnachtstag",
                           "Urlaub: 28.12.2026 bis 01.01.2027 (Winterurlaub)",
                           "01.01.2027: Neujahr",
                           "06.01.2027: Heilige Drei Könige"};
        QTest::newRow("nationwide only: no Epiphany")
            << "Egon" << QDate(2027, 1, 2) << QDate(2027, 1, 8) << int(FederalState::Nationwide) << QStringList{};
        // The period covers two days, but the line names the whole span of the leave; dates are
        // not cut to the period.
        QTest::newRow("an absence reaching into the period from before")
            << "Egon" << QDate(2026, 12, 30) << QDate(2026, 12, 31) << int(FederalState::Nationwide)
            << QStringList{"Urlaub: 28.12.2026 bis 01.01.2027 (Winterurlaub)"};
        QTest::newRow("one day, the last of an absence")
            << "Klaus" << QDate(2026, 12, 23) << QDate(2026, 12, 23) << int(FederalState::Nationwide)
            << QStringList{"Urlaub: 21.12.2026 bis 23.12.2026"};
        QTest::newRow("the whole name: Hans-Egon is not Egon")
            << "Hans-Egon" << monday << QDate(2026, 12, 24) << int(FederalState::Nationwide) << QStringList{};
        QTest::newRow("a period ending before it starts")
            << "Egon" << QDate(2026, 12, 31) << QDate(2026, 12, 1) << int(FederalState::Nationwide) << QStringList{};
    }
    void linesOfThePeriod()
    {
        QFETCH(QString, worker);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(int, state);
        QFETCH(QStringList, lines);
        HolidaySetting setting;
        setting.state = static_cast<FederalState>(state);
        const HolidayCalendar holidays(setting);
        const AbsenceBook absences = AbsenceBook::fromBytes(Absences, Workers);
        QCOMPARE(WorkSheetDays::lines(worker, first, last, holidays, absences), lines);
    }

    // The lines follow the jobs under their own heading, inside the page, and go on over a further page
    // where there are many.
    void sheetsPrintTheLinesAfterTheJobs()
    {
        const HolidayCalendar holidays;
        const AbsenceBook absences = AbsenceBook::fromBytes(Absences, Workers);
        WorkSheetWorker klaus;
        klaus.worker = QStringLiteral("Klaus");
        // The job lies inside the same week as the leave, so the sheet holds both kinds of
        // content.
        klaus.jobs.push_back(
            {7, DateTime::encode(2026, 12, 22, 7), DateTime::encode(2026, 12, 22, 17), QStringLiteral("Dach"), {}, {}});
        klaus.days = WorkSheetDays::lines(klaus.worker, QDate(2026, 12, 21), QDate(2026, 12, 27), holidays, absences);
        QCOMPARE(klaus.days, (QStringList{"Urlaub: 21.12.2026 bis 23.12.2026", "25.12.2026: 1. Weihnachtstag",
                                          "26.12.2026: 2. Weihnachtstag"}));
        const std::vector<WorkSheetPage> pages = WorkSheetLayout::pagesOf(klaus, {});
        QCOMPARE(pages.size(), std::size_t(1));
        QStringList texts;
        // Stays 0 unless the job's line is found, so the check after the loop also fails when the
        // job is not printed.
        qreal jobBottom = 0;
        qreal daysTop = WorkSheetLayout::ContentBottom;
        for (const WorkSheetLine &line : pages[0].lines) {
            texts << line.text;
            if (line.text.startsWith(QStringLiteral("Nr. 7")))
                jobBottom = line.box.bottom();
            if (line.text == QStringLiteral("Abwesenheiten und Feiertage"))
                daysTop = line.topLeft.y();
            QVERIFY(line.box.bottom() <= WorkSheetLayout::ContentBottom || line.style == WorkSheetLine::Head);
        }
        for (const QString &day : klaus.days)
            QVERIFY2(texts.contains(day), qPrintable(day));
        QVERIFY(jobBottom > 0 && daysTop > jobBottom);

        // The strings go straight into the list, with no absence behind them. The day runs from 01
        // to 28 and starts again: i = 27 gives 28, i = 28 gives 01.
        for (int i = 0; i < 80; ++i)
            klaus.days << QStringLiteral("Urlaub: %1.01.2027").arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
        const std::vector<WorkSheetPage> more = WorkSheetLayout::pagesOf(klaus, {});
        // Must come before more[1] is read; QVERIFY leaves the test when it fails.
        QVERIFY(more.size() >= 2);
        QStringList continued;
        for (const WorkSheetLine &line : more[1].lines)
            continued << line.text;
        QVERIFY(continued.contains(QStringLiteral("Abwesenheiten und Feiertage (Fortsetzung)")));
    }
};

QTEST_MAIN(TestWorkSheetDays)
#include "tst_worksheetdays.moc"
