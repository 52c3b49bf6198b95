#pragma once

#include <functional>

class BoardOutput;
class QMainWindow;
class SearchBar;

// The main window's own entries of its menu bar; the holidays, absences and calendars add theirs in between.
namespace MenuBarEntries {

// "Schnellhilfe" (F1), which calls showHelp.
void addHelp(QMainWindow &window, const std::function<void()> &showHelp);
// "Über Dorvelin" at the right end of the bar.
void addAbout(QMainWindow &window);
// "Datei" in front of every other menu, where every program has it: the search, then the output.
void addFileMenu(QMainWindow &window, SearchBar &search, BoardOutput &output);

} // namespace MenuBarEntries
