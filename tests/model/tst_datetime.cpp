/*
 * These tests pin down how a date-time held as a double (whole days since 30 December 1899, the
 * time as a fraction of a day) is built, split, written as German text and read back. Most tests
 * are table driven: a function ending in _data fills rows, and its partner runs once for each of
 * them. Encoding is checked against literal day numbers first, so the text and parsing tables can
 * use encode() for their values. The last tests cover the conversions to and from QDateTime and
 * the clock, whose fixed time is shared by the whole process.
 */
#include <cmath>

#include <QDateTime>
#include <QTest>

#include "DateTime.h"

using namespace DateTime;

namespace {
// Half a millisecond: two date-times closer than this are the same moment in the files.
constexpr double HalfMs = 0.5 / 86400000.0;
} // namespace

class TestDateTime : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after each test function and each data row, even when a failed check has
    // returned early. A time set with Clock::setFixed() therefore cannot leak into the next test.
    void cleanup() { Clock::reset(); }

    // Qt Test pairs the slots by name, so a table renamed without its test is no longer used by
    // it.
    void encodeValues_data();
    void encodeValues();
    void texts_data();
    void texts();
    void timeTexts_data();
    void timeTexts();
    void parseDateTimes_data();
    void parseDateTimes();
    void parseTimes_data();
    void parseTimes();
    void roundTrip_data();
    void roundTrip();
    void wholeDaysAndTimeOfDay_data();
    void wholeDaysAndTimeOfDay();
    void qDateTimeEdges();
    void fixedClock();
    void realClockIsLocalTime();
};

void TestDateTime::encodeValues_data()
{
    QTest::addColumn<SerialDateTime>("value");
    QTest::addColumn<double>("expected");

    // clang-format off
    QTest::newRow("epoch")          << encode(1899, 12, 30)          << 0.0;
    // 1 January 1900 is day 2, not 1, because 30 December 1899 is day 0.
    QTest::newRow("1 Jan 1900")     << encode(1900, 1, 1)            << 2.0;
    QTest::newRow("1 Jan 1970")     << encode(1970, 1, 1)            << 25569.0;
    QTest::newRow("14 Dec 2026")    << encode(2026, 12, 14)          << 46370.0;
    QTest::newRow("07:00")          << encode(2026, 12, 14, 7)       << 46370.0 + 7.0 / 24.0;
    QTest::newRow("18:00")          << encode(2026, 12, 14, 18)      << 46370.75;
    QTest::newRow("one second")     << encodeTime(0, 0, 1)           << 1.0 / 86400.0;
    QTest::newRow("06:30")          << encodeTime(6, 30)             << 6.5 / 24.0;
    // Before the epoch the time still counts as a positive share of its day but is added to the
    // size of the number: 29 December is day -1, noon is 0.5, which gives -1.5 and not -0.5.
    QTest::newRow("before epoch")   << encode(1899, 12, 29, 12)      << -1.5;
    // clang-format on
}

void TestDateTime::encodeValues()
{
    QFETCH(SerialDateTime, value);
    QFETCH(double, expected);
    // Fractions such as 7/24 have no exact double, so values are compared with a tolerance.
    // Doubles near 46370 lie about 7e-12 apart, far below HalfMs at about 6e-9.
    QVERIFY2(std::fabs(value - expected) < HalfMs, qPrintable(QString::number(value, 'g', 17)));
}

void TestDateTime::texts_data()
{
    QTest::addColumn<SerialDateTime>("value");
    QTest::addColumn<QString>("dateTime");
    QTest::addColumn<QString>("date");

    // clang-format off
    QTest::newRow("seven o'clock")   << encode(2026, 12, 14, 7)          << "14.12.2026 07:00:00" << "14.12.2026";
    // At exact midnight the time is left out of the text; one second later it is written in full.
    QTest::newRow("midnight")        << encode(2026, 12, 14)             << "14.12.2026"          << "14.12.2026";
    QTest::newRow("one second past") << encode(2026, 12, 14, 0, 0, 1)    << "14.12.2026 00:00:01" << "14.12.2026";
    QTest::newRow("one-digit parts") << encode(2027, 1, 5, 9, 5, 3)      << "05.01.2027 09:05:03" << "05.01.2027";
    QTest::newRow("last second")     << encode(2026, 12, 31, 23, 59, 59) << "31.12.2026 23:59:59" << "31.12.2026";
    // Milliseconds are dropped, not rounded: 07:00:00.999 must not become 07:00:01.
    QTest::newRow("fraction cut")    << encode(2026, 12, 14, 7, 0, 0, 999) << "14.12.2026 07:00:00" << "14.12.2026";
    // 1e-10 of a day is less than a hundredth of a millisecond, so this is rounding noise and must
    // read as the next midnight. Cutting to seconds without first rounding to milliseconds would
    // give 23:59:59 on the 14th.
    QTest::newRow("nearly midnight") << 46370.0 + 1.0 - 1e-10            << "15.12.2026"          << "15.12.2026";
    QTest::newRow("zero")            << 0.0                              << "30.12.1899"          << "30.12.1899";
    QTest::newRow("before epoch")    << -1.5                             << "29.12.1899 12:00:00" << "29.12.1899";
    QTest::newRow("leap day")        << encode(2028, 2, 29, 12, 30)      << "29.02.2028 12:30:00" << "29.02.2028";
    // clang-format on
}

void TestDateTime::texts()
{
    QFETCH(SerialDateTime, value);
    QFETCH(QString, dateTime);
    QFETCH(QString, date);
    QCOMPARE(dateTimeText(value), dateTime);
    QCOMPARE(dateText(value), date);
}

void TestDateTime::timeTexts_data()
{
    QTest::addColumn<SerialDateTime>("value");
    QTest::addColumn<QString>("expected");

    // clang-format off
    QTest::newRow("07:00")          << encodeTime(7, 0)                 << "07:00:00";
    QTest::newRow("17:00")          << 17.0 / 24.0                      << "17:00:00";
    QTest::newRow("midnight")       << 0.0                              << "00:00:00";
    // The day part is ignored, so a full date-time gives the same text as its time alone.
    QTest::newRow("with a date")    << encode(2026, 12, 14, 6, 30)      << "06:30:00";
    QTest::newRow("23:59:59")       << encodeTime(23, 59, 59)           << "23:59:59";
    QTest::newRow("one-digit")      << encodeTime(1, 2, 3)              << "01:02:03";
    // clang-format on
}

void TestDateTime::timeTexts()
{
    QFETCH(SerialDateTime, value);
    QFETCH(QString, expected);
    QCOMPARE(timeText(value), expected);
}

void TestDateTime::parseDateTimes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    // This must stay the same number as in parseDateTimes(), which passes it as the fallback and
    // recognises the failing rows by it.
    const double fallback = -4711.0;
    // clang-format off
    QTest::newRow("full")              << "14.12.2026 07:00:00"   << encode(2026, 12, 14, 7);
    QTest::newRow("date only")         << "14.12.2026"            << encode(2026, 12, 14);
    QTest::newRow("one-digit day")     << "4.12.2026 07:00:00"    << encode(2026, 12, 4, 7);
    QTest::newRow("one-digit month")   << "14.1.2026 07:00:00"    << encode(2026, 1, 14, 7);
    QTest::newRow("one-digit hour")    << "14.12.2026 7:00:00"    << encode(2026, 12, 14, 7);
    QTest::newRow("no seconds")        << "14.12.2026 07:30"      << encode(2026, 12, 14, 7, 30);
    QTest::newRow("all short")         << "1.2.2026 3:04"         << encode(2026, 2, 1, 3, 4);
    // Blanks are accepted at both ends, and several of them between date and time.
    QTest::newRow("blanks around")     << "  14.12.2026   07:00:00 " << encode(2026, 12, 14, 7);
    QTest::newRow("empty")             << ""                      << fallback;
    QTest::newRow("garbage")           << "morgen früh"           << fallback;
    QTest::newRow("time only")         << "07:00:00"              << fallback;
    QTest::newRow("ISO order")         << "2026-12-14 07:00:00"   << fallback;
    QTest::newRow("English order")     << "12/14/2026"            << fallback;
    // A day that does not exist is refused, not carried over into March.
    QTest::newRow("31 February")       << "31.02.2026"            << fallback;
    QTest::newRow("month 13")          << "14.13.2026"            << fallback;
    QTest::newRow("hour 24")           << "14.12.2026 24:00:00"   << fallback;
    QTest::newRow("minute 60")         << "14.12.2026 07:60"      << fallback;
    QTest::newRow("trailing garbage")  << "14.12.2026 07:00:00 x" << fallback;
    QTest::newRow("date garbage")      << "14.12.2026x"           << fallback;
    // clang-format on
}

void TestDateTime::parseDateTimes()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    const double value = parseDateTime(text, -4711.0);
    QVERIFY2(std::fabs(value - expected) < HalfMs, qPrintable(QString::number(value, 'g', 17)));
    // the default fallback is "not set"
    if (expected == -4711.0)
        QCOMPARE(parseDateTime(text), 0.0);
}

void TestDateTime::parseTimes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    const double fallback = 7.0 / 24.0;
    // clang-format off
    QTest::newRow("long")         << "06:30:00"  << 6.5 / 24.0;
    QTest::newRow("no seconds")   << "06:30"     << 6.5 / 24.0;
    QTest::newRow("one-digit")    << "6:30"      << 6.5 / 24.0;
    QTest::newRow("seconds")      << "17:00:30"  << (17.0 * 3600 + 30) / 86400.0;
    QTest::newRow("midnight")     << "00:00:00"  << 0.0;
    QTest::newRow("blanks")       << " 18:00 "   << 0.75;
    QTest::newRow("empty")        << ""          << fallback;
    QTest::newRow("garbage")      << "abends"    << fallback;
    QTest::newRow("25:00")        << "25:00"     << fallback;
    QTest::newRow("hour only")    << "7"         << fallback;
    // A leading date is not skipped here, although timeText() accepts a value that has one.
    QTest::newRow("date-time")    << "14.12.2026 06:30:00" << fallback;
    // clang-format on
}

void TestDateTime::parseTimes()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    const double value = parseTime(text, 7.0 / 24.0);
    QVERIFY2(std::fabs(value - expected) < HalfMs, qPrintable(QString::number(value, 'g', 17)));
}

void TestDateTime::roundTrip_data()
{
    QTest::addColumn<SerialDateTime>("value");

    // clang-format off
    QTest::newRow("07:00")          << encode(2026, 12, 14, 7);
    QTest::newRow("midnight")       << encode(2026, 12, 14);
    // In Central Europe the clocks jump from 02:00 to 03:00 on this night, so this local time does
    // not exist there. It must survive all the same, which a detour through a local QDateTime
    // would endanger.
    QTest::newRow("odd seconds")    << encode(2026, 3, 29, 2, 30, 17);
    QTest::newRow("quarter hours")  << 46370.0 + 37 * OneQuarterHour;
    QTest::newRow("1900")           << encode(1900, 3, 1, 23, 59, 59);
    // At this size doubles lie about 5e-10 apart, still well within HalfMs.
    QTest::newRow("9999")           << encode(9999, 12, 31, 12);
    QTest::newRow("before epoch")   << -1.5;
    // clang-format on
}

void TestDateTime::roundTrip()
{
    QFETCH(SerialDateTime, value);
    // The fallback -1.0 equals none of the rows, so text that fails to parse shows up as a
    // difference. The rows hold whole seconds because the text carries nothing finer.
    const double back = parseDateTime(dateTimeText(value), -1.0);
    QVERIFY2(std::fabs(back - value) < HalfMs, qPrintable(dateTimeText(value)));
    QCOMPARE(dateTimeText(back), dateTimeText(value));
    const double time = parseTime(timeText(value), -1.0);
    QVERIFY2(std::fabs(time - timeOfDay(value)) < HalfMs, qPrintable(timeText(value)));
}

void TestDateTime::wholeDaysAndTimeOfDay_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("days");
    QTest::addColumn<double>("time");

    // clang-format off
    QTest::newRow("positive")     << 46370.75 << 46370.0 << 0.75;
    QTest::newRow("whole")        << 46370.0  << 46370.0 << 0.0;
    QTest::newRow("zero")         << 0.0      << 0.0     << 0.0;
    // The whole part is cut towards zero and the time is the size of the rest: -1.25 gives -1 and
    // 0.25, where rounding down would give -2 and 0.75.
    QTest::newRow("negative")     << -1.25    << -1.0    << 0.25;
    QTest::newRow("small negative") << -0.5   << 0.0     << 0.5;
    // clang-format on
}

void TestDateTime::wholeDaysAndTimeOfDay()
{
    QFETCH(double, value);
    QFETCH(double, days);
    QFETCH(double, time);
    QCOMPARE(wholeDays(value), days);
    // An absolute tolerance is used because the relative one in QCOMPARE allows no deviation at
    // all when the expected time is 0.
    QVERIFY(std::fabs(timeOfDay(value) - time) < 1e-12);
}

void TestDateTime::qDateTimeEdges()
{
    const QDateTime dt(QDate(2026, 12, 14), QTime(7, 15, 30, 250));
    const double t = fromQDateTime(dt);
    QVERIFY(std::fabs(t - encode(2026, 12, 14, 7, 15, 30, 250)) < HalfMs);
    // This comparison is exact to the millisecond, so the way back has to round: a fraction stored
    // slightly too small would otherwise come out as 249 ms.
    QCOMPARE(toQDateTime(t), dt);
    QCOMPARE(fromDate(QDate(2026, 12, 14)), 46370.0);
    // The last millisecond of a day must stay in that day and not spill over into the 15th.
    const Parts p = decode(encode(2026, 12, 14, 23, 59, 59, 999));
    QCOMPARE(p.date, QDate(2026, 12, 14));
    QCOMPARE(p.hour, 23);
    QCOMPARE(p.msec, 999);
}

void TestDateTime::fixedClock()
{
    const double t = encode(2026, 12, 14, 15, 30);
    Clock::setFixed(t);
    QCOMPARE(Clock::now(), t);
    QCOMPARE(Clock::now(), t); // it does not run on
    Clock::setFixed(0.5);
    QCOMPARE(Clock::now(), 0.5);
    // After the reset the real time is back; a leftover 0.5 would lie in 1899 and fail the check
    // below.
    Clock::reset();
    QVERIFY(Clock::now() > encode(2020, 1, 1));
}

// The real clock is the local wall clock, as the user reads it, with millisecond resolution.
void TestDateTime::realClockIsLocalTime()
{
    // The clock is read between two readings of the system time, so a slow run widens the
    // permitted span instead of failing.
    const double before = fromQDateTime(QDateTime::currentDateTime());
    const double now = Clock::now();
    const double after = fromQDateTime(QDateTime::currentDateTime());
    // Two seconds either way. A clock running in UTC would be off by 1/24 of a day or more in a
    // zone a full hour away, far beyond this.
    const double slack = 2.0 / 86400.0;
    QVERIFY2(now >= before - slack && now <= after + slack,
             qPrintable(dateTimeText(now) + QStringLiteral(" vs ") + dateTimeText(before)));
}

// No window system is needed, only a QCoreApplication. The moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDateTime)
#include "tst_datetime.moc"
