/*
 * Checks the numbers behind the board: view kinds, axis start, scale and the conversion between
 * time and pixels. Applying a view kind sets the span, updateScale() then spreads that span over
 * the visible width, and the conversions build on the resulting pixels per quarter hour and the
 * axis start. Shifting moves the axis by the days of the current kind and leaves the rest alone.
 * The tests work on plain BoardState values without painting, and most take their cases from
 * tables.
 */
#include <QTest>

#include "BoardState.h"

using DateTime::encode;

class TestBoardState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initialState();
    void viewKinds_data();
    void viewKinds();
    void applyKeepsAxisStart();
    void noEntrySelected_data();
    void noEntrySelected();
    void shifts_data();
    void shifts();
    void axisToYesterday_data();
    void axisToYesterday();
    void scale_data();
    void scale();
    void timeToPixel_data();
    void timeToPixel();
};

void TestBoardState::initialState()
{
    const BoardState s;
    QCOMPARE(s.timeSpanKind, 1);
    // The starting span is not that of kind 1, which is 37632; it is replaced when a view kind is
    // applied.
    QCOMPARE(s.spanQuarterHours, 4032.0);
    QCOMPARE(s.spanScale, 0.0);
    QCOMPARE(s.boardWidth, 0);
    QCOMPARE(s.todayScrollPos, 0);
    // until a view kind is applied, the scale stays 0 whatever the width
    BoardState t;
    t.visibleWidth = 1000;
    t.updateScale();
    // Written as a negation so that a result that is not a number would pass as well; what matters
    // is that there is no usable scale.
    QVERIFY(!(t.pixelsPerQuarterHour > 0.0));
}

void TestBoardState::viewKinds_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("span");
    QTest::addColumn<double>("shiftDays");
    QTest::addColumn<double>("markPeriod");
    QTest::addColumn<double>("tolerance");

    // clang-format off
    QTest::newRow("year")       << 0 << "Jahresansicht"              << 37632.0 << 365.0 << 4 * 24 * 30.41666666 << 64.0;
    QTest::newRow("6 months")   << 1 << "Monatsansicht (6 Monate)"   << 16128.0 << 31.0  << 672.0 << 32.0;
    QTest::newRow("3 months")   << 2 << "Monatsansicht (3 Monate)"   << 8064.0  << 31.0  << 672.0 << 16.0;
    QTest::newRow("8 weeks")    << 3 << "Wochenansicht (8 Wochen)"   << 5376.0  << 7.0   << 672.0 << 8.0;
    QTest::newRow("4 weeks")    << 4 << "Wochenansicht (4 Wochen)"   << 2688.0  << 7.0   << 672.0 << 4.0;
    // 14 x 96 = 1344, with a mark for each day and an axis shift of one day.
    QTest::newRow("14 days")    << 5 << "Tagesansicht (14 Tage)"     << 1344.0  << 1.0   << 96.0  << 2.0;
    QTest::newRow("7 days")     << 6 << "Tagesansicht (7 Tage)"      << 672.0   << 1.0   << 96.0  << 1.0;
    QTest::newRow("72 hours")   << 7 << "Stundenansicht(72 Stunden)" << 296.0   << 1.0   << 16.0  << 0.5;
    // clang-format on
}

void TestBoardState::viewKinds()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(double, span);
    QFETCH(double, shiftDays);
    QFETCH(double, markPeriod);
    QFETCH(double, tolerance);

    // viewKind() counts from 1 while applyViewKind() takes the index from 0, hence the + 1 here
    // and below.
    const ViewKind &kind = viewKind(index + 1);
    QCOMPARE(QString::fromUtf8(kind.text), text);
    QCOMPARE(kind.spanQuarterHours, span);
    QCOMPARE(kind.shiftDays, shiftDays);
    QCOMPARE(kind.markPeriodQuarterHours, markPeriod);
    QCOMPARE(kind.nowToleranceQuarterHours, tolerance);

    BoardState s;
    s.applyViewKind(index);
    QCOMPARE(s.timeSpanKind, index + 1);
    QCOMPARE(s.spanQuarterHours, span);
    QCOMPARE(s.spanScale, 580.0 / span);
    // the whole span fits the visible width
    s.visibleWidth = 1234;
    s.updateScale();
    // Pixels per quarter hour times the span gives back the width, up to rounding.
    QVERIFY(qAbs(s.pixelsPerQuarterHour * span - 1234.0) < 1e-9);
}

void TestBoardState::applyKeepsAxisStart()
{
    BoardState s;
    const double axis = encode(2026, 12, 13, 0);
    s.axisStart = axis;
    // Goes through the kinds on one object, so a change of the axis by one of them would still
    // show in the next round.
    for (int i = ViewKindCount - 1; i >= 0; --i) {
        s.applyViewKind(i);
        QCOMPARE(s.axisStart, axis);
    }
}

void TestBoardState::noEntrySelected_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<double>("span");

    // A 0 means that no kind is applied beforehand. The state then has kind 1 but not yet its
    // span, and the call with -1 brings in 37632.
    QTest::newRow("initial kind 1") << 0 << 37632.0;
    QTest::newRow("kind 5") << 5 << 2688.0;
    QTest::newRow("kind 8") << 8 << 296.0;
}

void TestBoardState::noEntrySelected()
{
    QFETCH(int, before);
    QFETCH(double, span);

    BoardState s;
    if (before > 0)
        s.applyViewKind(before - 1);
    s.spanQuarterHours = 1.0; // anything: it is set again from the kind
    s.spanScale = 99.0;
    const int kind = s.timeSpanKind;
    // An index of -1 keeps the kind but still derives span and scale from it, which replaces the
    // two values spoilt above.
    s.applyViewKind(-1);
    QCOMPARE(s.timeSpanKind, kind);
    QCOMPARE(s.spanQuarterHours, span);
    QCOMPARE(s.spanScale, 580.0 / span);
}

void TestBoardState::shifts_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("days");

    // clang-format off
    QTest::newRow("year")     << 0 << 365.0;
    // Month views move by a fixed 31 days, not by calendar months: 1 March goes to 1 April, and
    // the next step to 2 May.
    QTest::newRow("6 months") << 1 << 31.0;
    QTest::newRow("3 months") << 2 << 31.0;
    QTest::newRow("8 weeks")  << 3 << 7.0;
    QTest::newRow("4 weeks")  << 4 << 7.0;
    QTest::newRow("14 days")  << 5 << 1.0;
    QTest::newRow("7 days")   << 6 << 1.0;
    QTest::newRow("72 hours") << 7 << 1.0;
    // clang-format on
}

void TestBoardState::shifts()
{
    QFETCH(int, index);
    QFETCH(double, days);

    BoardState s;
    s.applyViewKind(index);
    const double axis = encode(2026, 3, 1, 6);
    s.axisStart = axis;
    s.shiftLater();
    QCOMPARE(s.axisStart, axis + days);
    s.shiftLater();
    QCOMPARE(s.axisStart, axis + 2 * days);
    s.shiftEarlier();
    s.shiftEarlier();
    s.shiftEarlier();
    // Two steps later and three earlier leave one step earlier, so the way back also passes the
    // starting point.
    QCOMPARE(s.axisStart, axis - days);
    // the time of day of the axis start survives the shifts
    QVERIFY(qAbs(DateTime::timeOfDay(s.axisStart) - 0.25) < 1e-9);
}

void TestBoardState::axisToYesterday_data()
{
    QTest::addColumn<double>("now");
    QTest::addColumn<double>("expected");

    // clang-format off
    QTest::newRow("afternoon")      << encode(2026, 12, 14, 15, 30)    << encode(2026, 12, 13);
    // Exactly midnight already belongs to the new day, so the axis goes back a full day.
    QTest::newRow("midnight")       << encode(2026, 12, 14)            << encode(2026, 12, 13);
    QTest::newRow("last second")    << encode(2026, 12, 14, 23, 59, 59) << encode(2026, 12, 13);
    // 2028 is a leap year, so the day before 1 March is 29 February.
    QTest::newRow("1 March")        << encode(2028, 3, 1, 8)           << encode(2028, 2, 29);
    QTest::newRow("new year")       << encode(2027, 1, 1, 0, 0, 1)     << encode(2026, 12, 31);
    // clang-format on
}

void TestBoardState::axisToYesterday()
{
    QFETCH(double, now);
    QFETCH(double, expected);
    BoardState s;
    s.applyViewKind(4);
    // An unrelated old value, to show that the result depends on the given time alone.
    s.axisStart = 12345.678;
    s.axisToYesterday(now);
    QCOMPARE(s.axisStart, expected);
    // The two texts agree only when the time part is left out, which shows that the axis stands on
    // midnight.
    QCOMPARE(DateTime::dateTimeText(s.axisStart), DateTime::dateText(expected));
    QCOMPARE(s.timeSpanKind, 5);
}

void TestBoardState::scale_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("pixelsPerQuarterHour");

    // clang-format off
    QTest::newRow("4 weeks, 2688")    << 4 << 2688 << 1.0;
    QTest::newRow("4 weeks, 5376")    << 4 << 5376 << 2.0;
    QTest::newRow("7 days, 672")      << 6 << 672  << 1.0;
    QTest::newRow("7 days, 1344")     << 6 << 1344 << 2.0;
    QTest::newRow("72 hours, 296")    << 7 << 296  << 1.0;
    QTest::newRow("72 hours, 592")    << 7 << 592  << 2.0;
    QTest::newRow("year, 37632")      << 0 << 37632 << 1.0;
    // No width gives a scale of 0, and doubling it below leaves it at 0.
    QTest::newRow("zero width")       << 4 << 0    << 0.0;
    // clang-format on
}

void TestBoardState::scale()
{
    QFETCH(int, index);
    QFETCH(int, width);
    QFETCH(double, pixelsPerQuarterHour);

    BoardState s;
    s.applyViewKind(index);
    s.visibleWidth = width;
    s.updateScale();
    // An absolute tolerance, because QCOMPARE on doubles works relative to the values and does not
    // suit an expected 0.
    QVERIFY(qAbs(s.pixelsPerQuarterHour - pixelsPerQuarterHour) < 1e-12);
    QVERIFY(qAbs(s.pixelsPerDay() - 96.0 * pixelsPerQuarterHour) < 1e-9);

    // twice the width, twice the pixels for the same span
    s.visibleWidth = 2 * width;
    s.updateScale();
    QVERIFY(qAbs(s.pixelsPerQuarterHour - 2 * pixelsPerQuarterHour) < 1e-12);
}

void TestBoardState::timeToPixel_data()
{
    QTest::addColumn<double>("pixelsPerQuarterHour");
    QTest::addColumn<double>("offsetDays"); // t - axisStart
    QTest::addColumn<double>("x");

    // clang-format off
    QTest::newRow("origin")            << 1.0  << 0.0        << 6.0;
    // A day is 96 pixels at this scale, and the axis margin adds 6.
    QTest::newRow("one day")           << 1.0  << 1.0        << 102.0;
    QTest::newRow("quarter hour")      << 1.0  << 1.0 / 96.0 << 7.0;
    // Times before the axis start give negative positions: 6 - 96 = -90. They are not cut off at
    // the edge.
    QTest::newRow("before origin")     << 1.0  << -1.0       << -90.0;
    QTest::newRow("half scale")        << 0.5  << 2.0        << 102.0;
    QTest::newRow("a year at 0.0154")  << 580.0 / 37632.0 << 365.0 << 6.0 + 365.0 * 96.0 * 580.0 / 37632.0;
    // clang-format on
}

void TestBoardState::timeToPixel()
{
    QFETCH(double, pixelsPerQuarterHour);
    QFETCH(double, offsetDays);
    QFETCH(double, x);

    BoardState s;
    s.axisStart = encode(2026, 12, 13);
    // Set directly, so the conversion is tested without a view kind or a visible width.
    s.pixelsPerQuarterHour = pixelsPerQuarterHour;
    const double t = s.axisStart + offsetDays;
    QVERIFY(qAbs(s.timeToX(t) - x) < 1e-6);
    // column j stands for axisStart + j / D, drawn at x = j + 6
    QVERIFY(qAbs(s.columnToTime(x - 6.0) - t) < 1e-9);
}

// Nothing here needs a window, so a QCoreApplication is enough and the tests run without a
// display.
QTEST_GUILESS_MAIN(TestBoardState)
#include "tst_boardstate.moc"
