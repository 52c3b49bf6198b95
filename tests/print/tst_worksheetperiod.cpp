#include <QTest>

#include "WorkSheetPeriod.h"

using WorkSheetPeriod::Entry;

class TestWorkSheetPeriod : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
};

QTEST_GUILESS_MAIN(TestWorkSheetPeriod)
#include "tst_worksheetperiod.moc"
