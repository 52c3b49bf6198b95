#include <QDir>
#include <QFileInfo>
#include <QTest>

#include "FileError.h"
#include "HolidayCalendar.h"
#include "HolidayRules.h"
#include "HolidaySettingsFile.h"
#include "TestHome.h"

namespace {

HolidaySetting settingOf(const QString &text)
{
    // "BY", "BY+mari+frie", "SN+fron", "DE"
    const QStringList parts = text.split(u'+');
    HolidaySetting setting;
    setting.state = FederalStates::fromCode(parts.first()).value();
    setting.corpusChristiInParts = parts.contains(QStringLiteral("fron"));
    setting.assumptionInBavaria = parts.contains(QStringLiteral("mari"));
    setting.augsburgPeaceFestival = parts.contains(QStringLiteral("frie"));
    return setting;
}

} // namespace

class TestHolidays : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void easterSunday_data();
    void easterSunday();
    void knownDays_data();
    void knownDays();
    void holidaysPerYear_data();
    void holidaysPerYear();
    void yearsCovered();
    void twoOnOneDay();
    void calendarRanges();
    void statesAndPartials();
    void settingFile_data();
    void settingFile();
    void settingDefaultLeavesFileAlone();
    void settingWriteKeepsTheRest();
    void settingUnreadableFile();
};

void TestHolidays::easterSunday_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QDate>("easter");
    // clang-format off
    QTest::newRow("2024") << 2024 << QDate(2024, 3, 31);
    QTest::newRow("2025") << 2025 << QDate(2025, 4, 20);
    QTest::newRow("2026") << 2026 << QDate(2026, 4, 5);
    QTest::newRow("2027") << 2027 << QDate(2027, 3, 28);
    QTest::newRow("2028") << 2028 << QDate(2028, 4, 16);
    QTest::newRow("2029") << 2029 << QDate(2029, 4, 1);
    QTest::newRow("2030") << 2030 << QDate(2030, 4, 21);
    QTest::newRow("first year") << 1995 << QDate(1995, 4, 16);
    QTest::newRow("2008, early") << 2008 << QDate(2008, 3, 23);
    QTest::newRow("2038, latest") << 2038 << QDate(2038, 4, 25);
    QTest::newRow("2049") << 2049 << QDate(2049, 4, 18);   // Gauss's exception h = 28
    QTest::newRow("2076") << 2076 << QDate(2076, 4, 19);   // Gauss's exception h = 29
    QTest::newRow("last year") << 2100 << QDate(2100, 3, 28);
    // clang-format on
}

void TestHolidays::easterSunday()
{
    QFETCH(int, year);
    QFETCH(QDate, easter);
    QCOMPARE(Holidays::easterSunday(year), easter);
    QCOMPARE(Holidays::easterSunday(year).dayOfWeek(), 7);
}

void TestHolidays::knownDays_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("name"); // empty: no holiday

    // clang-format off
    // Buß- und Bettag, the Wednesday before 23 November, in Sachsen only
    QTest::newRow("Buß- und Bettag 2023, the 22nd")  << "SN" << QDate(2023, 11, 22) << "Buß- und Bettag";
    QTest::newRow("Buß- und Bettag 2028, the 22nd")  << "SN" << QDate(2028, 11, 22) << "Buß- und Bettag";
    QTest::newRow("23 Nov 2022 is a Wednesday")      << "SN" << QDate(2022, 11, 16) << "Buß- und Bettag";
    QTest::newRow("not on the 23rd itself")          << "SN" << QDate(2022, 11, 23) << "";
    QTest::newRow("Buß- und Bettag 2024")            << "SN" << QDate(2024, 11, 20) << "Buß- und Bettag";
    QTest::newRow("Buß- und Bettag 2026")            << "SN" << QDate(2026, 11, 18) << "Buß- und Bettag";
    QTest::newRow("Buß- und Bettag 1995")            << "SN" << QDate(1995, 11, 22) << "Buß- und Bettag";
    QTest::newRow("not in Bayern")                   << "BY" << QDate(2023, 11, 22) << "";
    QTest::newRow("not nationwide since 1995")       << "DE" << QDate(2023, 11, 22) << "";
    // Reformationstag: once everywhere in 2017, in the north from 2018
    QTest::newRow("2017 nationwide")                 << "DE" << QDate(2017, 10, 31) << "Reformationstag";
    QTest::newRow("2017 Bayern")                     << "BY" << QDate(2017, 10, 31) << "Reformationstag";
    QTest::newRow("2016 Bayern")                     << "BY" << QDate(2016, 10, 31) << "";
    QTest::newRow("2018 Bayern")                     << "BY" << QDate(2018, 10, 31) << "";
    QTest::newRow("2018 nationwide")                 << "DE" << QDate(2018, 10, 31) << "";
    QTest::newRow("2016 Niedersachsen")              << "NI" << QDate(2016, 10, 31) << "";
    QTest::newRow("2017 Niedersachsen")              << "NI" << QDate(2017, 10, 31) << "Reformationstag";
    QTest::newRow("2018 Niedersachsen")              << "NI" << QDate(2018, 10, 31) << "Reformationstag";
    QTest::newRow("2018 Hamburg")                    << "HH" << QDate(2018, 10, 31) << "Reformationstag";
    QTest::newRow("2018 Bremen")                     << "HB" << QDate(2018, 10, 31) << "Reformationstag";
    QTest::newRow("2018 Schleswig-Holstein")         << "SH" << QDate(2018, 10, 31) << "Reformationstag";
    QTest::newRow("2016 Sachsen")                    << "SN" << QDate(2016, 10, 31) << "Reformationstag";
    QTest::newRow("2030 Berlin")                     << "BE" << QDate(2030, 10, 31) << "";
    // years of change and one-off days
    QTest::newRow("Frauentag Berlin 2018")           << "BE" << QDate(2018, 3, 8)   << "";
    QTest::newRow("Frauentag Berlin 2019")           << "BE" << QDate(2019, 3, 8)   << "Internationaler Frauentag";
    QTest::newRow("Frauentag MV 2022")               << "MV" << QDate(2022, 3, 8)   << "";
    QTest::newRow("Frauentag MV 2023")               << "MV" << QDate(2023, 3, 8)   << "Internationaler Frauentag";
    QTest::newRow("Weltkindertag 2018")              << "TH" << QDate(2018, 9, 20)  << "";
    QTest::newRow("Weltkindertag 2019")              << "TH" << QDate(2019, 9, 20)  << "Weltkindertag";
    QTest::newRow("8 May 2020 Berlin")               << "BE" << QDate(2020, 5, 8)   << "Tag der Befreiung";
    QTest::newRow("8 May 2025 Berlin")               << "BE" << QDate(2025, 5, 8)   << "Tag der Befreiung";
    QTest::newRow("8 May 2021 Berlin")               << "BE" << QDate(2021, 5, 8)   << "";
    QTest::newRow("8 May 2025 Brandenburg")          << "BB" << QDate(2025, 5, 8)   << "";
    QTest::newRow("17 June 2028 Berlin")             << "BE" << QDate(2028, 6, 17)  << "Jahrestag des Volksaufstands 1953";
    QTest::newRow("17 June 2029 Berlin")             << "BE" << QDate(2029, 6, 17)  << "";
    // Easter-based days of 2026 (Easter 5 April)
    QTest::newRow("Karfreitag")                      << "DE" << QDate(2026, 4, 3)   << "Karfreitag";
    QTest::newRow("Ostersonntag Brandenburg")        << "BB" << QDate(2026, 4, 5)   << "Ostersonntag";
    QTest::newRow("Ostersonntag Hessen")             << "HE" << QDate(2026, 4, 5)   << "";
    QTest::newRow("Ostermontag")                     << "DE" << QDate(2026, 4, 6)   << "Ostermontag";
    QTest::newRow("Christi Himmelfahrt")             << "DE" << QDate(2026, 5, 14)  << "Christi Himmelfahrt";
    QTest::newRow("Pfingstsonntag Brandenburg")      << "BB" << QDate(2026, 5, 24)  << "Pfingstsonntag";
    QTest::newRow("Pfingstmontag")                   << "DE" << QDate(2026, 5, 25)  << "Pfingstmontag";
    QTest::newRow("Fronleichnam Hessen")             << "HE" << QDate(2026, 6, 4)   << "Fronleichnam";
    QTest::newRow("Fronleichnam Sachsen")            << "SN" << QDate(2026, 6, 4)   << "";
    QTest::newRow("Fronleichnam Sachsen, switched")  << "SN+fron" << QDate(2026, 6, 4) << "Fronleichnam";
    QTest::newRow("Fronleichnam Thüringen, switched") << "TH+fron" << QDate(2026, 6, 4) << "Fronleichnam";
    QTest::newRow("Fronleichnam switch elsewhere")   << "BB+fron" << QDate(2026, 6, 4) << "";
    // fixed days
    QTest::newRow("Neujahr")                         << "DE" << QDate(2026, 1, 1)   << "Neujahr";
    QTest::newRow("Heilige Drei Könige BW")          << "BW" << QDate(2026, 1, 6)   << "Heilige Drei Könige";
    QTest::newRow("Heilige Drei Könige ST")          << "ST" << QDate(2026, 1, 6)   << "Heilige Drei Könige";
    QTest::newRow("Heilige Drei Könige NW")          << "NW" << QDate(2026, 1, 6)   << "";
    QTest::newRow("Tag der Arbeit")                  << "DE" << QDate(2026, 5, 1)   << "Tag der Arbeit";
    QTest::newRow("Mariä Himmelfahrt Saarland")      << "SL" << QDate(2026, 8, 15)  << "Mariä Himmelfahrt";
    QTest::newRow("Mariä Himmelfahrt Bayern")        << "BY" << QDate(2026, 8, 15)  << "";
    QTest::newRow("Mariä Himmelfahrt Bayern, switched") << "BY+mari" << QDate(2026, 8, 15) << "Mariä Himmelfahrt";
    QTest::newRow("Friedensfest")                    << "BY" << QDate(2026, 8, 8)   << "";
    QTest::newRow("Friedensfest, switched")          << "BY+frie" << QDate(2026, 8, 8) << "Augsburger Friedensfest";
    QTest::newRow("Friedensfest switch in Hessen")   << "HE+frie" << QDate(2026, 8, 8) << "";
    QTest::newRow("Tag der Deutschen Einheit")       << "DE" << QDate(2026, 10, 3)  << "Tag der Deutschen Einheit";
    QTest::newRow("Allerheiligen NW")                << "NW" << QDate(2026, 11, 1)  << "Allerheiligen";
    QTest::newRow("Allerheiligen HE")                << "HE" << QDate(2026, 11, 1)  << "";
    QTest::newRow("1. Weihnachtstag")                << "DE" << QDate(2026, 12, 25) << "1. Weihnachtstag";
    QTest::newRow("2. Weihnachtstag")                << "DE" << QDate(2026, 12, 26) << "2. Weihnachtstag";
    QTest::newRow("Heiligabend is none")             << "DE" << QDate(2026, 12, 24) << "";
    QTest::newRow("Silvester is none")               << "BY+mari+frie" << QDate(2026, 12, 31) << "";
    // clang-format on
}

void TestHolidays::knownDays()
{
    QFETCH(QString, setting);
    QFETCH(QDate, day);
    QFETCH(QString, name);
    const HolidayCalendar calendar(settingOf(setting));
    QCOMPARE(calendar.nameOn(day), name);
    QCOMPARE(calendar.isHoliday(day), !name.isEmpty());
    // the year's list says the same
    bool listed = false;
    for (const Holiday &h : Holidays::ofYear(day.year(), settingOf(setting)))
        listed = listed || (h.date == day && h.name() == name);
    QCOMPARE(listed, !name.isEmpty());
}

void TestHolidays::holidaysPerYear_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("count");
    // clang-format off
    QTest::newRow("nationwide 2026")   << "DE" << 2026 << 9;
    QTest::newRow("nationwide 2017")   << "DE" << 2017 << 10;
    QTest::newRow("BW 2026")           << "BW" << 2026 << 12;
    QTest::newRow("BY 2026")           << "BY" << 2026 << 12;
    QTest::newRow("BY both switched")  << "BY+mari+frie" << 2026 << 14;
    QTest::newRow("BE 2026")           << "BE" << 2026 << 10;
    QTest::newRow("BE 2025")           << "BE" << 2025 << 11;
    QTest::newRow("BB 2026")           << "BB" << 2026 << 12;
    QTest::newRow("HB 2026")           << "HB" << 2026 << 10;
    QTest::newRow("HH 2026")           << "HH" << 2026 << 10;
    QTest::newRow("HE 2026")           << "HE" << 2026 << 10;
    QTest::newRow("MV 2026")           << "MV" << 2026 << 11;
    QTest::newRow("NI 2026")           << "NI" << 2026 << 10;
    QTest::newRow("NW 2026")           << "NW" << 2026 << 11;
    QTest::newRow("RP 2026")           << "RP" << 2026 << 11;
    QTest::newRow("SL 2026")           << "SL" << 2026 << 12;
    QTest::newRow("SN 2026")           << "SN" << 2026 << 11;
    QTest::newRow("SN switched")       << "SN+fron" << 2026 << 12;
    QTest::newRow("ST 2026")           << "ST" << 2026 << 11;
    QTest::newRow("SH 2026")           << "SH" << 2026 << 10;
    QTest::newRow("TH 2026")           << "TH" << 2026 << 11;
    QTest::newRow("BY 2017")           << "BY" << 2017 << 13;
    QTest::newRow("SN 2017")           << "SN" << 2017 << 11; // Reformationstag counted once
    // clang-format on
}

void TestHolidays::holidaysPerYear()
{
    QFETCH(QString, setting);
    QFETCH(int, year);
    QFETCH(int, count);
    const std::vector<Holiday> list = Holidays::ofYear(year, settingOf(setting));
    QCOMPARE(static_cast<int>(list.size()), count);
    QVERIFY(
        std::is_sorted(list.begin(), list.end(), [](const Holiday &a, const Holiday &b) { return a.date < b.date; }));
    for (const Holiday &h : list)
        QCOMPARE(h.date.year(), year);
}

void TestHolidays::yearsCovered()
{
    const HolidaySetting sn = settingOf(QStringLiteral("SN"));
    QVERIFY(Holidays::ofYear(1994, sn).empty());
    QVERIFY(Holidays::ofYear(2101, sn).empty());
    QCOMPARE(Holidays::ofYear(1995, sn).size(), std::size_t(11));
    QCOMPARE(Holidays::ofYear(2100, sn).size(), std::size_t(11));
    const HolidayCalendar calendar(sn);
    QVERIFY(!calendar.isHoliday(QDate(1994, 12, 26)));
    QVERIFY(calendar.isHoliday(QDate(1995, 1, 1)));
    QVERIFY(calendar.isHoliday(QDate(2100, 12, 26)));
    QVERIFY(!calendar.isHoliday(QDate(2101, 1, 1)));
    QVERIFY(!calendar.isHoliday(QDate()));
    QCOMPARE(calendar.between(QDate(1990, 1, 1), QDate(3000, 1, 1)).size(), std::size_t(106 * 11));
}

// Easter on 23 March 2008 put Christi Himmelfahrt on 1 May.
void TestHolidays::twoOnOneDay()
{
    const HolidayCalendar calendar;
    QCOMPARE(calendar.nameOn(QDate(2008, 5, 1)), QStringLiteral("Tag der Arbeit / Christi Himmelfahrt"));
    const std::vector<Holiday> may = calendar.between(QDate(2008, 5, 1), QDate(2008, 5, 1));
    QCOMPARE(may.size(), std::size_t(2));
    QCOMPARE(may[0].id, HolidayId::LabourDay);
    QCOMPARE(may[1].id, HolidayId::AscensionDay);
}

void TestHolidays::calendarRanges()
{
    const HolidayCalendar calendar(settingOf(QStringLiteral("BY")));
    // over the turn of the year, both ends included
    const std::vector<Holiday> turn = calendar.between(QDate(2026, 12, 26), QDate(2027, 1, 6));
    QCOMPARE(turn.size(), std::size_t(3));
    QCOMPARE(turn[0], (Holiday{QDate(2026, 12, 26), HolidayId::SecondChristmasDay}));
    QCOMPARE(turn[1], (Holiday{QDate(2027, 1, 1), HolidayId::NewYear}));
    QCOMPARE(turn[2], (Holiday{QDate(2027, 1, 6), HolidayId::Epiphany}));
    QVERIFY(calendar.between(QDate(2026, 12, 27), QDate(2026, 12, 31)).empty());
    QVERIFY(calendar.between(QDate(2027, 1, 6), QDate(2027, 1, 5)).empty()); // reversed
    QCOMPARE(calendar.daysBetween(QDate(2026, 1, 1).toJulianDay(), QDate(2026, 12, 31).toJulianDay()).size(),
             std::size_t(12));
    QCOMPARE(calendar.setting(), settingOf(QStringLiteral("BY")));
}

void TestHolidays::statesAndPartials()
{
    QCOMPARE(FederalStates::all().size(), std::size_t(17));
    QCOMPARE(FederalStates::all().front(), FederalState::Nationwide);
    QCOMPARE(FederalStates::name(FederalState::Nationwide), QStringLiteral("nur bundesweite Feiertage"));
    QCOMPARE(FederalStates::name(FederalState::Thueringen), QStringLiteral("Thüringen"));
    QStringList codes;
    for (const FederalState state : FederalStates::all()) {
        QCOMPARE(FederalStates::fromCode(FederalStates::code(state)), state);
        codes << FederalStates::code(state);
    }
    codes.removeDuplicates();
    QCOMPARE(codes.size(), 17);
    QCOMPARE(FederalStates::fromCode(u" by "), FederalState::Bayern);
    QVERIFY(!FederalStates::fromCode(u"XX"));
    QVERIFY(!FederalStates::fromCode(u""));

    QCOMPARE(FederalStates::partialHolidays(FederalState::Bayern),
             (std::vector<PartialHoliday>{PartialHoliday::AssumptionInBavaria, PartialHoliday::AugsburgPeaceFestival}));
    QCOMPARE(FederalStates::partialHolidays(FederalState::Sachsen),
             std::vector<PartialHoliday>{PartialHoliday::CorpusChristiInParts});
    QCOMPARE(FederalStates::partialHolidays(FederalState::Thueringen),
             std::vector<PartialHoliday>{PartialHoliday::CorpusChristiInParts});
    QVERIFY(FederalStates::partialHolidays(FederalState::Saarland).empty());
    QVERIFY(FederalStates::partialHolidays(FederalState::Nationwide).empty());
    // a settings window names each switch; Sachsen and Thüringen each their own places
    QVERIFY(FederalStates::partialHolidayText(PartialHoliday::CorpusChristiInParts, FederalState::Sachsen)
                .contains(QStringLiteral("Bautzen")));
    QVERIFY(FederalStates::partialHolidayText(PartialHoliday::CorpusChristiInParts, FederalState::Thueringen)
                .contains(QStringLiteral("Eichsfeld")));

    HolidaySetting setting;
    for (const PartialHoliday p : {PartialHoliday::CorpusChristiInParts, PartialHoliday::AssumptionInBavaria,
                                   PartialHoliday::AugsburgPeaceFestival}) {
        QVERIFY(!setting.isOn(p));
        setting.setOn(p, true);
        QVERIFY(setting.isOn(p));
    }
    QCOMPARE(setting, settingOf(QStringLiteral("DE+fron+mari+frie")));
}

void TestHolidays::settingFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("expected");
    // clang-format off
    QTest::newRow("missing section")   << QByteArray("[WorkTime]\r\nStart=07:00:00\r\n")   << "DE";
    QTest::newRow("state")             << QByteArray("[Holidays]\r\nState=SN\r\n")          << "SN";
    QTest::newRow("lower case")        << QByteArray("[holidays]\r\nstate = by\r\n")        << "BY";
    QTest::newRow("unknown state")     << QByteArray("[Holidays]\r\nState=Bayern\r\n")      << "DE";
    QTest::newRow("partials")          << QByteArray("[Holidays]\r\nState=BY\r\nAssumptionInBavaria=1\r\n"
                                                     "AugsburgPeaceFestival=1\r\nCorpusChristiInParts=0\r\n") << "BY+mari+frie";
    QTest::newRow("empty file")        << QByteArray()                                      << "DE";
    // clang-format on
}

void TestHolidays::settingFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, expected);
    TestHome home;
    const QString path = home.filePath(QStringLiteral("SysData/DEFAULTS.INI"));
    writeAll(path, file);
    QCOMPARE(HolidaySettingsFile::read(path), settingOf(expected));

    // what is written reads back, and rewriting it changes nothing
    const HolidaySetting other = settingOf(QStringLiteral("TH+fron"));
    HolidaySettingsFile::write(path, other);
    QCOMPARE(HolidaySettingsFile::read(path), other);
    const QByteArray once = readAll(path);
    HolidaySettingsFile::write(path, other);
    QCOMPARE(readAll(path), once);
    // back to the default: written as such, since the user chose it
    HolidaySettingsFile::write(path, HolidaySetting{});
    QCOMPARE(HolidaySettingsFile::read(path), HolidaySetting{});
    QVERIFY(readAll(path).toLower().contains("state=de")); // an existing key keeps its spelling
}

void TestHolidays::settingDefaultLeavesFileAlone()
{
    TestHome home;
    const QString path = home.filePath(QStringLiteral("SysData/DEFAULTS.INI"));
    const QByteArray original = readAll(QStringLiteral(DORVELIN_TEST_DATA "/settings/DEFAULTS.INI"));
    QVERIFY(!original.isEmpty());
    writeAll(path, original);
    HolidaySettingsFile::write(path, HolidaySetting{});
    QCOMPARE(readAll(path), original);
    // no file is made for the default either
    const QString missing = home.filePath(QStringLiteral("other/DEFAULTS.INI"));
    HolidaySettingsFile::write(missing, HolidaySetting{});
    QVERIFY(!QFile::exists(missing));
}

void TestHolidays::settingWriteKeepsTheRest()
{
    TestHome home;
    const QString path = home.filePath(QStringLiteral("SysData/DEFAULTS.INI"));
    const QByteArray original = readAll(QStringLiteral(DORVELIN_TEST_DATA "/settings/DEFAULTS.INI"));
    writeAll(path, original);
    HolidaySettingsFile::write(path, settingOf(QStringLiteral("BY+frie")));
    const QByteArray written = readAll(path);
    QVERIFY(written.startsWith(original));
    QCOMPARE(written.mid(original.size()),
             QByteArray("[Holidays]\r\nState=BY\r\nCorpusChristiInParts=0\r\nAssumptionInBavaria=0\r\n"
                        "AugsburgPeaceFestival=1\r\n"));
}

void TestHolidays::settingUnreadableFile()
{
    TestHome home;
    const QString path = home.filePath(QStringLiteral("DEFAULTS.INI"));
    QVERIFY(QDir().mkpath(path)); // a folder cannot be read as a file
    QCOMPARE(HolidaySettingsFile::read(path), HolidaySetting{});
    QVERIFY_THROWS_EXCEPTION(FileError, HolidaySettingsFile::write(path, settingOf(QStringLiteral("BY"))));
    QVERIFY(QFileInfo(path).isDir());
}

QTEST_GUILESS_MAIN(TestHolidays)
#include "tst_holidays.moc"
