// Our holiday table against two independent implementations, for every state and every year from 2017 to
// 2040, with the partial holidays: Debian's Date::Holidays::DE (libdate-holidays-de-perl) and the npm package
// date-holidays, which the test fixture installs into the build tree. Where an oracle and the law differ,
// the difference is listed below with the law it follows; any other difference fails, and so does a listed
// one that no longer shows, so the list stays true.

#include <map>
#include <set>
#include <tuple>

#include <QDir>
#include <QProcess>
#include <QTest>

#include "HolidayRules.h"

namespace {

constexpr int FirstYear = 2017;
constexpr int LastYear = 2040;

// A variant of the oracles' scripts: a state code, "DE", or a state with partial holidays ("BY+mari+frie");
// "@" and a region code of the npm package may follow.
HolidaySetting settingOf(const QString &variant)
{
    const QStringList parts = variant.section(u'@', 0, 0).split(u'+');
    HolidaySetting setting;
    setting.state = FederalStates::fromCode(parts.first()).value();
    for (const QString &part : parts.mid(1)) {
        if (part == QLatin1String("fron"))
            setting.corpusChristiInParts = true;
        else if (part == QLatin1String("mari"))
            setting.assumptionInBavaria = true;
        else if (part == QLatin1String("frie"))
            setting.augsburgPeaceFestival = true;
        else
            qFatal("unknown partial holiday %s", qPrintable(part));
    }
    return setting;
}

using Dates = std::map<QString, std::set<QDate>>; // variant -> holidays over all years

Dates parseOracle(const QByteArray &output)
{
    Dates dates;
    for (const QByteArray &line : output.split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        const QList<QByteArray> fields = line.trimmed().split(' ');
        const QDate date = QDate::fromString(QString::fromLatin1(fields.value(1)), Qt::ISODate);
        if (fields.size() != 2 || !date.isValid())
            qFatal("oracle line not understood: %s", line.constData());
        dates[QString::fromLatin1(fields[0])].insert(date);
    }
    return dates;
}

std::set<QDate> ours(const HolidaySetting &setting)
{
    std::set<QDate> dates;
    for (int year = FirstYear; year <= LastYear; ++year) {
        for (const Holiday &h : Holidays::ofYear(year, setting))
            dates.insert(h.date);
    }
    return dates;
}

QByteArray run(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment = {})
{
    QProcess process;
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return {};
    process.waitForFinished(300000);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
        return {};
    }
    return process.readAllStandardOutput();
}

// One difference between an oracle and our table: the day is ours alone (the oracle misses it) or the
// oracle's alone.
struct Difference
{
    QString variant; // without the npm region
    QDate date;
    bool oursAlone;

    bool operator==(const Difference &other) const = default;
    bool operator<(const Difference &other) const
    {
        return std::tie(variant, date, oursAlone) < std::tie(other.variant, other.date, other.oursAlone);
    }
};

std::set<Difference> compare(const Dates &oracle, QStringList &variantsSeen)
{
    std::set<Difference> differences;
    for (const auto &[variant, theirs] : oracle) {
        variantsSeen.append(variant);
        const std::set<QDate> mine = ours(settingOf(variant));
        const QString plain = variant.section(u'@', 0, 0);
        for (const QDate &d : mine) {
            if (!theirs.count(d))
                differences.insert({plain, d, true});
        }
        for (const QDate &d : theirs) {
            if (!mine.count(d))
                differences.insert({plain, d, false});
        }
    }
    return differences;
}

QString describe(const std::set<Difference> &differences)
{
    QStringList lines;
    for (const Difference &d : differences)
        lines << QStringLiteral("%1 %2 %3")
                     .arg(d.variant, d.date.toString(Qt::ISODate),
                          d.oursAlone ? QStringLiteral("ours alone") : QStringLiteral("the oracle's alone"));
    return lines.join(u'\n');
}

} // namespace

class TestHolidayOracles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void debianPackage();
    void npmPackage();
};

void TestHolidayOracles::debianPackage()
{
    const QByteArray output =
        run(QStringLiteral("perl"), {QStringLiteral(DORVELIN_TEST_DATA "/holidays/debian-oracle.pl"),
                                     QString::number(FirstYear), QString::number(LastYear)});
    if (output.isEmpty())
        QFAIL("Date::Holidays::DE did not answer: install libdate-holidays-de-perl (sh scripts/deps.sh)");
    QStringList variants;
    const std::set<Difference> differences = compare(parseOracle(output), variants);
    QCOMPARE(variants.size(), 21); // "DE", sixteen states, four with partial holidays

    // clang-format off
    const std::set<Difference> known = {
        // Gesetz über die Sonn- und Feiertage (Berlin) § 1, as amended in 2024: 8 May 2025, the 80th anniversary of
        // the liberation and of the end of the war in Europe, is a one-off public holiday. Version 2.06 of the
        // module knows only the day of 2020.
        {QStringLiteral("BE"), QDate(2025, 5, 8), true},
        // The same law of 2024: 17 June 2028, the 75th anniversary of the uprising of 1953, is a one-off public
        // holiday in Berlin.
        {QStringLiteral("BE"), QDate(2028, 6, 17), true},
    };
    // clang-format on
    QVERIFY2(differences == known,
             qPrintable(QStringLiteral("differences from Date::Holidays::DE:\n") + describe(differences)));
}

void TestHolidayOracles::npmPackage()
{
    const QString modules = QStringLiteral(DORVELIN_ORACLE_DIR "/node_modules");
    if (!QDir(modules + QStringLiteral("/date-holidays")).exists())
        QFAIL(qPrintable(QStringLiteral("the npm package date-holidays is not in %1: the ctest fixture "
                                        "holiday_oracle_setup (scripts/holiday-oracle.sh) installs it")
                             .arg(modules)));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("NODE_PATH"), modules);
    const QByteArray output = run(QStringLiteral("node"),
                                  {QStringLiteral(DORVELIN_TEST_DATA "/holidays/npm-oracle.js"),
                                   QString::number(FirstYear), QString::number(LastYear)},
                                  environment);
    if (output.isEmpty())
        QFAIL("node with date-holidays did not answer");
    QStringList variants;
    const std::set<Difference> differences = compare(parseOracle(output), variants);
    QCOMPARE(variants.size(), 23); // "DE", sixteen states, six regions with partial holidays

    // The package agrees with the law in every state and year here, the partial holidays included.
    const std::set<Difference> known;
    QVERIFY2(differences == known,
             qPrintable(QStringLiteral("differences from date-holidays:\n") + describe(differences)));
}

QTEST_GUILESS_MAIN(TestHolidayOracles)
#include "tst_holidayoracles.moc"
