/*
 * Checks how a chosen period and a day become two dates, and how two dates become a German
 * heading. The data functions supply rows, and the matching test functions run once per row and
 * compare the result with fixed values. A last test feeds the output of bounds() into
 * headerText(), so the two must agree on the form of a week: both its dates are Sundays. The day
 * is passed in, so no result depends on the clock.
 */
#include <QTest>

#include "WorkSheetPeriod.h"

using WorkSheetPeriod::Entry;

class TestWorkSheetPeriod : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A week row ends on the Sunday 7 days after its first date and a two-week row 14 days after
    // it, but a month row ends on the last day of that same month.
    void bounds_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("second");

        // Sunday 14 December 2025 begins its own week; Saturday 20 December belongs to it too.
        const QDate sunday(2025, 12, 14);
        const QDate saturday(2025, 12, 20);
        QTest::newRow("Sunday, this week") << sunday << int(Entry::CurrentWeek) << sunday << QDate(2025, 12, 21);
        QTest::newRow("Sunday, next week")
            << sunday << int(Entry::NextWeek) << QDate(2025, 12, 21) << QDate(2025, 12, 28);
        QTest::newRow("Saturday, this week") << saturday << int(Entry::CurrentWeek) << sunday << QDate(2025, 12, 21);
        QTest::newRow("Saturday, two weeks")
            << saturday << int(Entry::CurrentTwoWeeks) << sunday << QDate(2025, 12, 28);
        QTest::newRow("Saturday, next two weeks")
            << saturday << int(Entry::NextTwoWeeks) << QDate(2025, 12, 21) << QDate(2026, 1, 4);
        QTest::newRow("Monday, next week")
            << QDate(2025, 12, 15) << int(Entry::NextWeek) << QDate(2025, 12, 21) << QDate(2025, 12, 28);

        // These rows expect the following month only if it contains the same day number, otherwise
        // the month after it. 29 January 2025 leads to March because February 2025 has 28 days,
        // while 29 January 2024 leads to February. 31 March skips April, which has 30 days, and
        // gives May.
        QTest::newRow("31 January 2025, next month")
            << QDate(2025, 1, 31) << int(Entry::NextMonth) << QDate(2025, 3, 1) << QDate(2025, 3, 31);
        QTest::newRow("31 January 2024 (leap), next month")
            << QDate(2024, 1, 31) << int(Entry::NextMonth) << QDate(2024, 3, 1) << QDate(2024, 3, 31);
        QTest::newRow("29 January 2025, next month")
            << QDate(2025, 1, 29) << int(Entry::NextMonth) << QDate(2025, 3, 1) << QDate(2025, 3, 31);
        QTest::newRow("29 January 2024 (leap), next month")
            << QDate(2024, 1, 29) << int(Entry::NextMonth) << QDate(2024, 2, 1) << QDate(2024, 2, 29);
        QTest::newRow("31 March, next month")
            << QDate(2025, 3, 31) << int(Entry::NextMonth) << QDate(2025, 5, 1) << QDate(2025, 5, 31);
        QTest::newRow("15 March, next month")
            << QDate(2025, 3, 15) << int(Entry::NextMonth) << QDate(2025, 4, 1) << QDate(2025, 4, 30);
        QTest::newRow("14 February 2024, this month")
            << QDate(2024, 2, 14) << int(Entry::CurrentMonth) << QDate(2024, 2, 1) << QDate(2024, 2, 29);
        QTest::newRow("December, this month")
            << QDate(2025, 12, 15) << int(Entry::CurrentMonth) << QDate(2025, 12, 1) << QDate(2025, 12, 31);
        QTest::newRow("December, next month rolls into January")
            << QDate(2025, 12, 15) << int(Entry::NextMonth) << QDate(2026, 1, 1) << QDate(2026, 1, 31);
        QTest::newRow("week across the new year")
            << QDate(2025, 12, 31) << int(Entry::NextWeek) << QDate(2026, 1, 4) << QDate(2026, 1, 11);
    }

    void bounds()
    {
        QFETCH(QDate, today);
        QFETCH(int, entry);
        QFETCH(QDate, first);
        QFETCH(QDate, second);
        const WorkSheetPeriod::Bounds b = WorkSheetPeriod::bounds(entry, today);
        QCOMPARE(b.first, first);
        QCOMPARE(b.second, second);
    }

    // Two Sundays 7 or 14 days apart get week numbers, and the printed range starts one day after
    // the first date: 20.12.2026 and 27.12.2026 give Monday 21.12. to Sunday 27.12. Numbers follow
    // ISO 8601, so the week from 29.12.2025 is already week 1.
    void headerText_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("second");
        QTest::addColumn<QString>("text");
        // clang-format off
        QTest::newRow("week")                    << QDate(2026, 12, 20) << QDate(2026, 12, 27) << "Woche 52 · 21.12.–27.12.2026";
        QTest::newRow("week 53")                 << QDate(2026, 12, 27) << QDate(2027, 1, 3)   << "Woche 53 · 28.12.2026–03.01.2027";
        QTest::newRow("week 1 of the next year") << QDate(2025, 12, 28) << QDate(2026, 1, 4)   << "Woche 1 · 29.12.2025–04.01.2026";
        QTest::newRow("two weeks")               << QDate(2026, 12, 20) << QDate(2027, 1, 3)   << "Wochen 52 und 53 · 21.12.2026–03.01.2027";
        QTest::newRow("two weeks into week 1")   << QDate(2025, 12, 21) << QDate(2026, 1, 4)   << "Wochen 52 und 1 · 22.12.2025–04.01.2026";
        QTest::newRow("two weeks in a year")     << QDate(2026, 3, 1)   << QDate(2026, 3, 15)  << "Wochen 10 und 11 · 02.03.–15.03.2026";
        QTest::newRow("month")                   << QDate(2026, 12, 1)  << QDate(2026, 12, 31) << "Dezember 2026 · 01.12.–31.12.2026";
        QTest::newRow("leap February")           << QDate(2024, 2, 1)   << QDate(2024, 2, 29)  << "Februar 2024 · 01.02.–29.02.2024";
        QTest::newRow("March")                   << QDate(2026, 3, 1)   << QDate(2026, 3, 31)  << "März 2026 · 01.03.–31.03.2026";
        // Length alone does not make a week. These seven days start on a Monday, so the heading
        // falls back to the bare dates, both unchanged; the 14 days of the next row start on a
        // Thursday and end up the same way.
        QTest::newRow("seven days from Monday")  << QDate(2026, 12, 21) << QDate(2026, 12, 28) << "21.12.–28.12.2026";
        QTest::newRow("dates picked by hand")    << QDate(2026, 3, 5)   << QDate(2026, 3, 19)  << "05.03.–19.03.2026";
        QTest::newRow("across the new year")     << QDate(2026, 12, 30) << QDate(2027, 1, 2)   << "30.12.2026–02.01.2027";
        QTest::newRow("one day")                 << QDate(2026, 3, 5)   << QDate(2026, 3, 5)   << "05.03.–05.03.2026";
        // clang-format on
    }

    void headerText()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, second);
        QFETCH(QString, text);
        QCOMPARE(WorkSheetPeriod::headerText(first, second), text);
    }

    // Every period the window offers has a name of its own, whatever the day.
    void everyEntryNamed()
    {
        for (QDate today(2024, 1, 1); today < QDate(2028, 1, 1); today = today.addDays(1)) {
            // Indexed by entry, so the order must match the enum: two one-week entries, then two
            // two-week ones. The empty strings are placeholders for the months, whose names are
            // looked up instead.
            const QStringList prefixes{"Woche ", "Woche ", "Wochen ", "Wochen ", "", ""};
            for (int entry = 0; entry < WorkSheetPeriod::EntryCount; ++entry) {
                const WorkSheetPeriod::Bounds b = WorkSheetPeriod::bounds(entry, today);
                const QString text = WorkSheetPeriod::headerText(b.first, b.second);
                // The blank after the name matters: without it "Woche" would also accept a heading
                // that starts with "Wochen".
                const bool named = entry >= WorkSheetPeriod::CurrentMonth
                                       ? text.startsWith(QLocale(QLocale::German).monthName(b.first.month()) + ' ')
                                       : text.startsWith(prefixes[entry]);
                QVERIFY2(named, qPrintable(today.toString() + ": " + text));
            }
        }
    }
};

// Dates and strings need no window system, so a core application is enough.
QTEST_GUILESS_MAIN(TestWorkSheetPeriod)
#include "tst_worksheetperiod.moc"
