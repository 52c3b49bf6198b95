/*
 * Checks the text an order builds from its times, worker and work, and the sum of working hours
 * that ends it. Each test slot is fed by the function of the same name ending in _data, and Qt
 * Test runs the slot once per row. orderText takes the long way, through an OrderList, an Order
 * and a stub display that supplies the working day, while workingHours calls PanelText directly.
 * Times are day counts whose fraction is the time of day, so a working day is given as two bare
 * fractions.
 */
#include <QTest>

#include "Order.h"
#include "OrderList.h"
#include "PanelText.h"

using DateTime::encode;
using DateTime::encodeTime;

class TestPanelText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void orderText_data();
    void orderText();
    void workingHours_data();
    void workingHours();
};

void TestPanelText::orderText_data()
{
    QTest::addColumn<SerialDateTime>("start");
    QTest::addColumn<SerialDateTime>("stop");
    QTest::addColumn<SerialDateTime>("workStart");
    QTest::addColumn<SerialDateTime>("workStop");
    QTest::addColumn<QString>("worker");
    QTest::addColumn<QString>("work");
    QTest::addColumn<QString>("expected");

    // A bare fraction without a date: 7.0 / 24.0 is 07:00 on whichever day it is applied to.
    const SerialDateTime f7 = 7.0 / 24.0;
    const SerialDateTime t17 = 17.0 / 24.0;
    // 14 December 2026 is a Monday.
    // clang-format off
    QTest::newRow("example")
        << encode(2026, 12, 14, 7) << encode(2026, 12, 15, 17) << f7 << t17 << "Egon" << QStringLiteral("Müller, Küche")
        << QStringLiteral("Start: 14.12.2026 07:00:00\r\nStop: 15.12.2026 17:00:00\r\nEgon\r\nMüller, Küche: 20,0 Stunden");
    QTest::newRow("10:00 to 12:00")
        << encode(2026, 12, 14, 10) << encode(2026, 12, 14, 12) << f7 << t17 << "Egon, Kurt" << "Dach"
        << "Start: 14.12.2026 10:00:00\r\nStop: 14.12.2026 12:00:00\r\nEgon, Kurt\r\nDach: 2,0 Stunden";
    // Only the part inside the working day counts: of the twelve hours from 06:00 to 18:00, 07:00
    // to 17:00 remains, which is 10,0.
    QTest::newRow("06:00 to 18:00")
        << encode(2026, 12, 14, 6) << encode(2026, 12, 14, 18) << f7 << t17 << "Egon" << "Dach"
        << "Start: 14.12.2026 06:00:00\r\nStop: 14.12.2026 18:00:00\r\nEgon\r\nDach: 10,0 Stunden";
    // Both pieces, 18:00 to midnight and midnight to 06:00, lie outside 07:00 to 17:00. With no
    // hours to show, the colon and the number are left out.
    QTest::newRow("18:00 to 06:00")
        << encode(2026, 12, 14, 18) << encode(2026, 12, 15, 6) << f7 << t17 << "Egon" << "Nachtschicht"
        << "Start: 14.12.2026 18:00:00\r\nStop: 15.12.2026 06:00:00\r\nEgon\r\nNachtschicht";
    // Summed day by day: 2 hours on Monday, 10 on Tuesday and 2 on Wednesday give 14,0.
    QTest::newRow("Monday 15:00 to Wednesday 09:00")
        << encode(2026, 12, 14, 15) << encode(2026, 12, 16, 9) << f7 << t17 << "Egon" << "Bad"
        << "Start: 14.12.2026 15:00:00\r\nStop: 16.12.2026 09:00:00\r\nEgon\r\nBad: 14,0 Stunden";
    // Friday to Monday counts four full days of 10 hours. Saturday and Sunday are working days
    // like the others here.
    QTest::newRow("over a weekend")
        << encode(2026, 12, 18, 7) << encode(2026, 12, 21, 17) << f7 << t17 << "Egon" << "Bad"
        << "Start: 18.12.2026 07:00:00\r\nStop: 21.12.2026 17:00:00\r\nEgon\r\nBad: 40,0 Stunden";
    QTest::newRow("half an hour")
        << encode(2026, 12, 14, 10) << encode(2026, 12, 14, 12, 30) << f7 << t17 << "Egon" << "Dach"
        << "Start: 14.12.2026 10:00:00\r\nStop: 14.12.2026 12:30:00\r\nEgon\r\nDach: 2,5 Stunden";
    // A third of an hour is rounded to one decimal, with a comma as the decimal sign.
    QTest::newRow("twenty minutes")
        << encode(2026, 12, 14, 10) << encode(2026, 12, 14, 10, 20) << f7 << t17 << "Egon" << "Dach"
        << "Start: 14.12.2026 10:00:00\r\nStop: 14.12.2026 10:20:00\r\nEgon\r\nDach: 0,3 Stunden";
    // A working day from 18:00 to 06:00 is not read as a night shift across midnight; it yields no
    // hours.
    QTest::newRow("working day ends before it starts")
        << encode(2026, 12, 14, 10) << encode(2026, 12, 16, 12) << 18.0 / 24.0 << 6.0 / 24.0 << "Egon" << "Dach"
        << "Start: 14.12.2026 10:00:00\r\nStop: 16.12.2026 12:00:00\r\nEgon\r\nDach";
    // Only one second on the 15th and one on the 16th fall inside. The text then has no hours part
    // instead of showing 0,0.
    QTest::newRow("working day of one second")
        << encode(2026, 12, 14, 10) << encode(2026, 12, 16, 12) << f7 << f7 + DateTime::OneSecond << "Egon" << "Dach"
        << "Start: 14.12.2026 10:00:00\r\nStop: 16.12.2026 12:00:00\r\nEgon\r\nDach";
    // The times are printed as given, not swapped, and only the hours part goes.
    QTest::newRow("stop before start")
        << encode(2026, 12, 15, 10) << encode(2026, 12, 14, 12) << f7 << t17 << "Egon" << "Dach"
        << "Start: 15.12.2026 10:00:00\r\nStop: 14.12.2026 12:00:00\r\nEgon\r\nDach";
    // A time of exactly midnight is still written out as 00:00:00; the hours start at 07:00, so
    // 5,0.
    QTest::newRow("midnight start")
        << encode(2026, 12, 14) << encode(2026, 12, 14, 12) << f7 << t17 << "Egon" << "Dach"
        << "Start: 14.12.2026 00:00:00\r\nStop: 14.12.2026 12:00:00\r\nEgon\r\nDach: 5,0 Stunden";
    QTest::newRow("midnight stop")
        << encode(2026, 12, 14, 7) << encode(2026, 12, 15) << f7 << t17 << "Egon" << "Dach"
        << "Start: 14.12.2026 07:00:00\r\nStop: 15.12.2026 00:00:00\r\nEgon\r\nDach: 10,0 Stunden";
    // 0.0 means that the time is not set: it prints as a question mark, and no hours can be worked
    // out.
    QTest::newRow("no start")
        << 0.0 << encode(2026, 12, 14, 12) << f7 << t17 << "Egon" << "Dach"
        << "Start: ?\r\nStop: 14.12.2026 12:00:00\r\nEgon\r\nDach";
    // Empty worker and work texts keep their line breaks, so the text has the same line structure
    // as a filled one.
    QTest::newRow("no stop")
        << encode(2026, 12, 14, 12) << 0.0 << f7 << t17 << "" << ""
        << "Start: 14.12.2026 12:00:00\r\nStop: ?\r\n\r\n";
    // Markup characters in the work text come through unchanged, neither escaped nor removed.
    QTest::newRow("nothing set")
        << 0.0 << 0.0 << f7 << t17 << "" << "<b>Müller</b>"
        << QStringLiteral("Start: ?\r\nStop: ?\r\n\r\n<b>Müller</b>");
    // clang-format on
}

// The text as the order builds it, with the working day of its list's display.
void TestPanelText::orderText()
{
    QFETCH(SerialDateTime, start);
    QFETCH(SerialDateTime, stop);
    QFETCH(SerialDateTime, workStart);
    QFETCH(SerialDateTime, workStop);
    QFETCH(QString, worker);
    QFETCH(QString, work);
    QFETCH(QString, expected);

    // Stands in for the display and counts how often the working day is asked for. The counter is
    // mutable because workingDay() is const.
    struct Display : OrderDisplay
    {
        WorkingDay day;
        mutable int asked = 0;
        WorkingDay workingDay() const override
        {
            ++asked;
            return day;
        }
        void applyArchiveFilter(Order &) override {}
    } display;
    // The display is declared before the list, so it outlives the list that was given its address.
    display.day = {workStart, workStop};
    OrderList orders;
    orders.setDisplay(&display);
    Order::Values v;
    v.start = start;
    v.stop = stop;
    v.worker = worker;
    v.workToDo = work;
    Order &order = orders.create(v);
    // Setting up the order may already have asked for the working day; from here on only
    // refreshText() is counted.
    display.asked = 0;
    QCOMPARE(order.refreshText(), expected);
    // the working day is asked for only when both times are set
    QCOMPARE(display.asked, start != 0.0 && stop != 0.0 ? 1 : 0);
}

void TestPanelText::workingHours_data()
{
    QTest::addColumn<SerialDateTime>("start");
    QTest::addColumn<SerialDateTime>("stop");
    QTest::addColumn<SerialDateTime>("workStart");
    QTest::addColumn<SerialDateTime>("workStop");
    QTest::addColumn<double>("hours");

    const SerialDateTime f7 = 7.0 / 24.0;
    const SerialDateTime t17 = 17.0 / 24.0;
    // clang-format off
    QTest::newRow("inside one day")       << encode(2026, 12, 14, 8)  << encode(2026, 12, 14, 9)  << f7 << t17 << 1.0;
    // A start exactly at the end of the working day adds nothing for that day, leaving 07:00 to
    // 08:00 of the next.
    QTest::newRow("start at day end")     << encode(2026, 12, 14, 17) << encode(2026, 12, 15, 8)  << f7 << t17 << 1.0;
    QTest::newRow("two seconds before end")<< encode(2026, 12, 14, 16, 59, 58) << encode(2026, 12, 14, 18) << f7 << t17 << 2.0 / 3600.0;
    // Midnight to midnight over seven days is 7 * 10 hours; the stop at 00:00 on the 21st adds no
    // eighth day.
    QTest::newRow("whole week")           << encode(2026, 12, 14)     << encode(2026, 12, 21)     << f7 << t17 << 70.0;
    QTest::newRow("before working day")   << encode(2026, 12, 14, 5)  << encode(2026, 12, 14, 6)  << f7 << t17 << 0.0;
    QTest::newRow("equal start and stop") << encode(2026, 12, 14, 9)  << encode(2026, 12, 14, 9)  << f7 << t17 << 0.0;
    // The working day ends at 23:59:59, so each of the two days is one second short of 24 hours.
    QTest::newRow("round the clock")      << encode(2026, 12, 14)     << encode(2026, 12, 16)     << 0.0 << encodeTime(23, 59, 59) << 2 * (24.0 - 1.0 / 3600.0);
    // clang-format on
}

void TestPanelText::workingHours()
{
    QFETCH(SerialDateTime, start);
    QFETCH(SerialDateTime, stop);
    QFETCH(SerialDateTime, workStart);
    QFETCH(SerialDateTime, workStop);
    QFETCH(double, hours);
    const double h = PanelText::workingHours(start, stop, workStart, workStop);
    // Day fractions such as 7.0 / 24.0 are not exact in binary, so the result may be off by up to
    // a millionth of an hour, about 3.6 milliseconds. A failure prints the value with 12 digits.
    QVERIFY2(qAbs(h - hours) < 1e-6, qPrintable(QString::number(h, 'g', 12)));
}

QTEST_GUILESS_MAIN(TestPanelText)
#include "tst_paneltext.moc"
