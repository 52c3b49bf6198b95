// DEFAULTS.INI and WORKERS.INI readers on any file: no crash, and values in the ranges the program uses.
#include "FuzzInput.h"
#include "SettingsFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static FuzzFile file("SETTINGS.INI");
    const QString &path = file.write(data, size);
    const BoardSettings settings = SettingsFiles::readDefaults(path);
    fuzzCheck(settings.workStart >= 0.0 && settings.workStart < 1.0);
    fuzzCheck(settings.workStop >= 0.0 && settings.workStop < 1.0);
    // a stored view that names none falls back to one that does
    fuzzCheck(settings.viewIndex >= 0 && settings.viewIndex < BoardSettings::ViewCount);
    for (const QString &name : SettingsFiles::readWorkerNames(path))
        fuzzCheck(!name.isEmpty());
    return 0;
}
