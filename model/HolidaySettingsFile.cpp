#include "HolidaySettingsFile.h"

#include "IniFile.h"

namespace {

const QString Section = QStringLiteral("Holidays");
const QString StateKey = QStringLiteral("State");

QString partialKey(PartialHoliday partial)
{
    switch (partial) {
    case PartialHoliday::CorpusChristiInParts:
        return QStringLiteral("CorpusChristiInParts");
    case PartialHoliday::AssumptionInBavaria:
        return QStringLiteral("AssumptionInBavaria");
    case PartialHoliday::AugsburgPeaceFestival:
        return QStringLiteral("AugsburgPeaceFestival");
    }
    return {};
}

constexpr PartialHoliday Partials[] = {PartialHoliday::CorpusChristiInParts, PartialHoliday::AssumptionInBavaria,
                                       PartialHoliday::AugsburgPeaceFestival};

} // namespace

namespace HolidaySettingsFile {

HolidaySetting read(const QString &defaultsFile)
{
    const IniFile ini = IniFile::openOrEmpty(defaultsFile);
    HolidaySetting setting;
    setting.state = FederalStates::fromCode(ini.readString(Section, StateKey)).value_or(FederalState::Nationwide);
    for (const PartialHoliday partial : Partials)
        setting.setOn(partial, ini.readBool(Section, partialKey(partial), false));
    return setting;
}

void write(const QString &defaultsFile, const HolidaySetting &setting)
{
    IniFile ini = IniFile::openOrEmpty(defaultsFile);
    if (setting == HolidaySetting{} && !ini.sectionExists(Section))
        return;
    ini.writeString(Section, StateKey, FederalStates::code(setting.state));
    for (const PartialHoliday partial : Partials)
        ini.writeBool(Section, partialKey(partial), setting.isOn(partial));
    ini.close();
}

} // namespace HolidaySettingsFile
