#pragma once

#include <QString>

#include "HolidayRules.h"

// The holiday setting in DEFAULTS.INI, section "Holidays": "State" the state's two letters ("DE" for only the
// nationwide holidays), and one truth value per partial holiday. Kept apart from the board settings, which
// every save writes: this section is written only when the user changes the setting, so the file of a user
// who never does stays as it was.
namespace HolidaySettingsFile {

// Missing file, section or key, an unknown state or an unreadable file: the default for that part.
HolidaySetting read(const QString &defaultsFile);
// Writes the setting in one write; the rest of the file stays. The default setting into a file without the
// section writes nothing. Throws FileError.
void write(const QString &defaultsFile, const HolidaySetting &setting);

} // namespace HolidaySettingsFile
