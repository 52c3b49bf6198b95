#include "HolidayRules.h"

#include <algorithm>

namespace {

using State = FederalState;

constexpr quint32 bit(State state)
{
    return 1u << static_cast<unsigned>(state);
}

template <typename... States> constexpr quint32 states(States... s)
{
    return (bit(s) | ...);
}

// Every one of the sixteen states: a holiday with this set is nationwide.
constexpr quint32 AllStates = 0x1FFFEu;

enum class DateRule : quint8 { Fixed, FromEaster, WednesdayBefore23November };

struct Rule
{
    HolidayId id;
    DateRule kind;
    int month;  // Fixed
    int offset; // Fixed: the day of the month; FromEaster: days after Easter Sunday
    quint32 states;
    int firstYear = Holidays::FirstYear;
    int lastYear = Holidays::LastYear;
    std::optional<PartialHoliday> partial = std::nullopt; // holds only where the setting switches it on
};

// The states by their two letters, for the table.
constexpr State BW = State::BadenWuerttemberg, BY = State::Bayern, BE = State::Berlin, BB = State::Brandenburg,
                HB = State::Bremen, HH = State::Hamburg, HE = State::Hessen, MV = State::MecklenburgVorpommern,
                NI = State::Niedersachsen, NW = State::NordrheinWestfalen, RP = State::RheinlandPfalz,
                SL = State::Saarland, SN = State::Sachsen, ST = State::SachsenAnhalt, SH = State::SchleswigHolstein,
                TH = State::Thueringen;
using enum DateRule;
using Partial = PartialHoliday;
constexpr int First = Holidays::FirstYear;
constexpr int Last = Holidays::LastYear;

// The law of each state. Changes within the years we cover carry their years; one-off days are rules of one
// year.
// clang-format off
const Rule Rules[] = {
    {HolidayId::NewYear,               Fixed,      1,  1, AllStates},
    {HolidayId::Epiphany,              Fixed,      1,  6, states(BW, BY, ST)},
    {HolidayId::WomensDay,             Fixed,      3,  8, states(BE), 2019},
    {HolidayId::WomensDay,             Fixed,      3,  8, states(MV), 2023},
    {HolidayId::GoodFriday,            FromEaster, 0, -2, AllStates},
    {HolidayId::EasterSunday,          FromEaster, 0,  0, states(BB)},
    {HolidayId::EasterMonday,          FromEaster, 0,  1, AllStates},
    {HolidayId::LabourDay,             Fixed,      5,  1, AllStates},
    // Berlin: the 75th and the 80th anniversary of the end of the war in Europe, one-off days.
    {HolidayId::LiberationDay,         Fixed,      5,  8, states(BE), 2020, 2020},
    {HolidayId::LiberationDay,         Fixed,      5,  8, states(BE), 2025, 2025},
    {HolidayId::AscensionDay,          FromEaster, 0, 39, AllStates},
    {HolidayId::WhitSunday,            FromEaster, 0, 49, states(BB)},
    {HolidayId::WhitMonday,            FromEaster, 0, 50, AllStates},
    {HolidayId::CorpusChristi,         FromEaster, 0, 60, states(BW, BY, HE, NW, RP, SL)},
    {HolidayId::CorpusChristi,         FromEaster, 0, 60, states(SN, TH), First, Last, Partial::CorpusChristiInParts},
    // Berlin: the 75th anniversary of the uprising of 17 June 1953, a one-off day.
    {HolidayId::UprisingAnniversary,   Fixed,      6, 17, states(BE), 2028, 2028},
    {HolidayId::AugsburgPeaceFestival, Fixed,      8,  8, states(BY), First, Last, Partial::AugsburgPeaceFestival},
    {HolidayId::Assumption,            Fixed,      8, 15, states(SL)},
    {HolidayId::Assumption,            Fixed,      8, 15, states(BY), First, Last, Partial::AssumptionInBavaria},
    {HolidayId::ChildrensDay,          Fixed,      9, 20, states(TH), 2019},
    {HolidayId::GermanUnityDay,        Fixed,     10,  3, AllStates},
    {HolidayId::ReformationDay,        Fixed,     10, 31, states(BB, MV, SN, ST, TH)},
    {HolidayId::ReformationDay,        Fixed,     10, 31, states(HB, HH, NI, SH), 2018},
    // The 500th anniversary of the Reformation, once in every state.
    {HolidayId::ReformationDay,        Fixed,     10, 31, AllStates, 2017, 2017},
    {HolidayId::AllSaints,             Fixed,     11,  1, states(BW, BY, NW, RP, SL)},
    {HolidayId::RepentanceDay,         WednesdayBefore23November, 0, 0, states(SN)},
    {HolidayId::ChristmasDay,          Fixed,     12, 25, AllStates},
    {HolidayId::SecondChristmasDay,    Fixed,     12, 26, AllStates},
};
// clang-format on

bool ruleHolds(const Rule &rule, int year, const HolidaySetting &setting)
{
    if (year < rule.firstYear || year > rule.lastYear)
        return false;
    if (rule.partial && !setting.isOn(*rule.partial))
        return false;
    if (setting.state == State::Nationwide)
        return rule.states == AllStates && !rule.partial;
    return (rule.states & bit(setting.state)) != 0;
}

QDate dateOf(const Rule &rule, int year, const QDate &easter)
{
    switch (rule.kind) {
    case DateRule::Fixed:
        return QDate(year, rule.month, rule.offset);
    case DateRule::FromEaster:
        return easter.addDays(rule.offset);
    case DateRule::WednesdayBefore23November:
        return Holidays::repentanceDay(year);
    }
    return {};
}

} // namespace

bool HolidaySetting::isOn(PartialHoliday partial) const
{
    switch (partial) {
    case PartialHoliday::CorpusChristiInParts:
        return corpusChristiInParts;
    case PartialHoliday::AssumptionInBavaria:
        return assumptionInBavaria;
    case PartialHoliday::AugsburgPeaceFestival:
        return augsburgPeaceFestival;
    }
    return false;
}

void HolidaySetting::setOn(PartialHoliday partial, bool on)
{
    switch (partial) {
    case PartialHoliday::CorpusChristiInParts:
        corpusChristiInParts = on;
        break;
    case PartialHoliday::AssumptionInBavaria:
        assumptionInBavaria = on;
        break;
    case PartialHoliday::AugsburgPeaceFestival:
        augsburgPeaceFestival = on;
        break;
    }
}

QString Holiday::name() const
{
    return Holidays::name(id);
}

namespace Holidays {

QDate easterSunday(int year)
{
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int n = h + l - 7 * m + 114;
    return QDate(year, n / 31, n % 31 + 1);
}

QDate repentanceDay(int year)
{
    const QDate day(year, 11, 22);
    // Qt counts Monday 1 … Sunday 7, so Wednesday is 3.
    return day.addDays(-((day.dayOfWeek() - 3 + 7) % 7));
}

QString name(HolidayId id)
{
    switch (id) {
    case HolidayId::NewYear:
        return QStringLiteral("Neujahr");
    case HolidayId::Epiphany:
        return QStringLiteral("Heilige Drei Könige");
    case HolidayId::WomensDay:
        return QStringLiteral("Internationaler Frauentag");
    case HolidayId::GoodFriday:
        return QStringLiteral("Karfreitag");
    case HolidayId::EasterSunday:
        return QStringLiteral("Ostersonntag");
    case HolidayId::EasterMonday:
        return QStringLiteral("Ostermontag");
    case HolidayId::LabourDay:
        return QStringLiteral("Tag der Arbeit");
    case HolidayId::LiberationDay:
        return QStringLiteral("Tag der Befreiung");
    case HolidayId::AscensionDay:
        return QStringLiteral("Christi Himmelfahrt");
    case HolidayId::WhitSunday:
        return QStringLiteral("Pfingstsonntag");
    case HolidayId::WhitMonday:
        return QStringLiteral("Pfingstmontag");
    case HolidayId::CorpusChristi:
        return QStringLiteral("Fronleichnam");
    case HolidayId::UprisingAnniversary:
        return QStringLiteral("Jahrestag des Volksaufstands 1953");
    case HolidayId::AugsburgPeaceFestival:
        return QStringLiteral("Augsburger Friedensfest");
    case HolidayId::Assumption:
        return QStringLiteral("Mariä Himmelfahrt");
    case HolidayId::ChildrensDay:
        return QStringLiteral("Weltkindertag");
    case HolidayId::GermanUnityDay:
        return QStringLiteral("Tag der Deutschen Einheit");
    case HolidayId::ReformationDay:
        return QStringLiteral("Reformationstag");
    case HolidayId::AllSaints:
        return QStringLiteral("Allerheiligen");
    case HolidayId::RepentanceDay:
        return QStringLiteral("Buß- und Bettag");
    case HolidayId::ChristmasDay:
        return QStringLiteral("1. Weihnachtstag");
    case HolidayId::SecondChristmasDay:
        return QStringLiteral("2. Weihnachtstag");
    }
    return {};
}

std::vector<Holiday> ofYear(int year, const HolidaySetting &setting)
{
    std::vector<Holiday> result;
    if (year < FirstYear || year > LastYear)
        return result;
    const QDate easter = easterSunday(year);
    for (const Rule &rule : Rules) {
        if (!ruleHolds(rule, year, setting))
            continue;
        const Holiday holiday{dateOf(rule, year, easter), rule.id};
        // two rules may give the same day (the Reformation Day of 2017 in the states that keep it anyway)
        if (std::find(result.begin(), result.end(), holiday) == result.end())
            result.push_back(holiday);
    }
    std::stable_sort(result.begin(), result.end(), [](const Holiday &a, const Holiday &b) { return a.date < b.date; });
    return result;
}

} // namespace Holidays

namespace FederalStates {

const std::array<FederalState, 17> &all()
{
    static const std::array<FederalState, 17> states = {State::Nationwide,
                                                        State::BadenWuerttemberg,
                                                        State::Bayern,
                                                        State::Berlin,
                                                        State::Brandenburg,
                                                        State::Bremen,
                                                        State::Hamburg,
                                                        State::Hessen,
                                                        State::MecklenburgVorpommern,
                                                        State::Niedersachsen,
                                                        State::NordrheinWestfalen,
                                                        State::RheinlandPfalz,
                                                        State::Saarland,
                                                        State::Sachsen,
                                                        State::SachsenAnhalt,
                                                        State::SchleswigHolstein,
                                                        State::Thueringen};
    return states;
}

QString name(FederalState state)
{
    switch (state) {
    case State::Nationwide:
        return QStringLiteral("nur bundesweite Feiertage");
    case State::BadenWuerttemberg:
        return QStringLiteral("Baden-Württemberg");
    case State::Bayern:
        return QStringLiteral("Bayern");
    case State::Berlin:
        return QStringLiteral("Berlin");
    case State::Brandenburg:
        return QStringLiteral("Brandenburg");
    case State::Bremen:
        return QStringLiteral("Bremen");
    case State::Hamburg:
        return QStringLiteral("Hamburg");
    case State::Hessen:
        return QStringLiteral("Hessen");
    case State::MecklenburgVorpommern:
        return QStringLiteral("Mecklenburg-Vorpommern");
    case State::Niedersachsen:
        return QStringLiteral("Niedersachsen");
    case State::NordrheinWestfalen:
        return QStringLiteral("Nordrhein-Westfalen");
    case State::RheinlandPfalz:
        return QStringLiteral("Rheinland-Pfalz");
    case State::Saarland:
        return QStringLiteral("Saarland");
    case State::Sachsen:
        return QStringLiteral("Sachsen");
    case State::SachsenAnhalt:
        return QStringLiteral("Sachsen-Anhalt");
    case State::SchleswigHolstein:
        return QStringLiteral("Schleswig-Holstein");
    case State::Thueringen:
        return QStringLiteral("Thüringen");
    }
    return {};
}

QString code(FederalState state)
{
    static const char *const Codes[] = {"DE", "BW", "BY", "BE", "BB", "HB", "HH", "HE", "MV",
                                        "NI", "NW", "RP", "SL", "SN", "ST", "SH", "TH"};
    return QLatin1String(Codes[static_cast<int>(state)]);
}

std::optional<FederalState> fromCode(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    for (const FederalState state : all()) {
        if (trimmed.compare(code(state), Qt::CaseInsensitive) == 0)
            return state;
    }
    return std::nullopt;
}

std::vector<PartialHoliday> partialHolidays(FederalState state)
{
    switch (state) {
    case State::Sachsen:
    case State::Thueringen:
        return {PartialHoliday::CorpusChristiInParts};
    case State::Bayern:
        return {PartialHoliday::AssumptionInBavaria, PartialHoliday::AugsburgPeaceFestival};
    default:
        return {};
    }
}

QString partialHolidayText(PartialHoliday partial, FederalState state)
{
    switch (partial) {
    case PartialHoliday::CorpusChristiInParts:
        return state == State::Thueringen
                   ? QStringLiteral("Fronleichnam (Eichsfeld und katholische Gemeinden im Unstrut-Hainich-Kreis "
                                    "und Wartburgkreis)")
                   : QStringLiteral("Fronleichnam (katholische Gemeinden im sorbischen Siedlungsgebiet des Landkreises "
                                    "Bautzen)");
    case PartialHoliday::AssumptionInBavaria:
        return QStringLiteral("Mariä Himmelfahrt (Gemeinden mit überwiegend katholischer Bevölkerung)");
    case PartialHoliday::AugsburgPeaceFestival:
        return QStringLiteral("Augsburger Friedensfest (Stadt Augsburg)");
    }
    return {};
}

} // namespace FederalStates
