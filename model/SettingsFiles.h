#pragma once

#include <QStringList>

#include "DateTime.h"

class WorkerList;

// The board settings in DEFAULTS.INI.
struct BoardSettings
{
    static constexpr int ViewCount = 8; // the entries of the time-span choice
    static constexpr int DefaultView = 4;

    SerialDateTime workStart = 7.0 / 24.0;
    SerialDateTime workStop = 17.0 / 24.0;
    int viewIndex = DefaultView;
    // The stored view as it stood in the file when it named no view (hand-edited, or -1 written when none
    // was selected); viewIndex is then the default. Empty when the stored view was good or missing.
    QString rejectedView;
};

// A settings file that exists but cannot be read counts as missing and is reported once per run; it is
// never overwritten, so a write to it throws FileError.
namespace SettingsFiles {

// Missing file, section or key, or unreadable text: the defaults 07:00, 17:00 and view index 4. A view
// index that names none of the views reads as 4 too, and is kept in rejectedView to be told.
BoardSettings readDefaults(const QString &defaultsFile);
// Writes the two working-hours times and the view index; the rest of the file stays. Throws FileError.
void writeDefaults(const QString &defaultsFile, const BoardSettings &settings);

// Key names of section "Workers" in file order; empty for a missing or unreadable file.
QStringList readWorkerNames(const QString &workersFile);
// Writes every name with its position, without clearing the section first (after the demo orders).
void writeWorkerPositions(const QString &workersFile, const QStringList &names);
// Replaces the section by the names with their positions; empty names are left out (order dialog).
void rewriteWorkers(const QString &workersFile, const QStringList &names);

// Reloads the worker list's names when it is empty or the changed flag is set; ticks every name.
// Returns whether it reloaded.
bool reloadWorkerList(WorkerList &workers, const QString &workersFile);

} // namespace SettingsFiles
