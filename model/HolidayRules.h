#pragma once

#include <array>
#include <optional>
#include <vector>

#include <QDate>
#include <QString>

// The sixteen federal states, and the choice of only the holidays that hold in all of them (the default).
enum class FederalState : quint8 {
    Nationwide,
    BadenWuerttemberg,
    Bayern,
    Berlin,
    Brandenburg,
    Bremen,
    Hamburg,
    Hessen,
    MecklenburgVorpommern,
    Niedersachsen,
    NordrheinWestfalen,
    RheinlandPfalz,
    Saarland,
    Sachsen,
    SachsenAnhalt,
    SchleswigHolstein,
    Thueringen,
};

// Holidays that hold only in parts of a state. The office says in the settings whether its place has them.
enum class PartialHoliday : quint8 {
    CorpusChristiInParts,  // Fronleichnam in Catholic communities of Sachsen and Thüringen
    AssumptionInBavaria,   // Mariä Himmelfahrt in Bayern's communities with a Catholic majority
    AugsburgPeaceFestival, // the city of Augsburg
};

// Which holidays the board knows: a state and the partial holidays switched on.
struct HolidaySetting
{
    FederalState state = FederalState::Nationwide;
    bool corpusChristiInParts = false;
    bool assumptionInBavaria = false;
    bool augsburgPeaceFestival = false;

    bool isOn(PartialHoliday partial) const;
    void setOn(PartialHoliday partial, bool on);
    bool operator==(const HolidaySetting &other) const = default;
};

enum class HolidayId : quint8 {
    NewYear,
    Epiphany,
    WomensDay,
    GoodFriday,
    EasterSunday,
    EasterMonday,
    LabourDay,
    LiberationDay,
    AscensionDay,
    WhitSunday,
    WhitMonday,
    CorpusChristi,
    UprisingAnniversary,
    AugsburgPeaceFestival,
    Assumption,
    ChildrensDay,
    GermanUnityDay,
    ReformationDay,
    AllSaints,
    RepentanceDay,
    ChristmasDay,
    SecondChristmasDay,
};

struct Holiday
{
    QDate date;
    HolidayId id = HolidayId::NewYear;

    QString name() const;
    bool operator==(const Holiday &other) const = default;
};

// The public holidays, computed from a small table of rules: fixed dates, days counted from Easter Sunday,
// the Wednesday before 23 November, each for a set of states and a span of years.
namespace Holidays {

constexpr int FirstYear = 1995;
constexpr int LastYear = 2100;

// Easter Sunday of the Gregorian calendar by Gauss's rule in the form Meeus gives it.
QDate easterSunday(int year);
// Buß- und Bettag: the Wednesday before 23 November.
QDate repentanceDay(int year);

// The German name, as a calendar prints it.
QString name(HolidayId id);

// The holidays of a year for the setting, by date (two on one day in the table's order). Empty outside
// FirstYear..LastYear.
std::vector<Holiday> ofYear(int year, const HolidaySetting &setting);

} // namespace Holidays

namespace FederalStates {

// The choices in the order a settings window lists them: the default first, then the states by name.
const std::array<FederalState, 17> &all();
// "Bayern", …; "nur bundesweite Feiertage" for the default.
QString name(FederalState state);
// The two letters of ISO 3166-2:DE ("BY"); "DE" for the default.
QString code(FederalState state);
std::optional<FederalState> fromCode(QStringView code);

// The partial holidays a setting for the state can switch on, and how a settings window names them.
std::vector<PartialHoliday> partialHolidays(FederalState state);
QString partialHolidayText(PartialHoliday partial, FederalState state);

} // namespace FederalStates
