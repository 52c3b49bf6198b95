#pragma once

#include <QImage>
#include <QStringList>

namespace WorkSheetBackground {

// The places where background.png is looked for, first match wins: the program's own folder, then the data
// folder of an installed program.
QStringList candidates();

// Loads the background picture; throws FileError with a German text naming the path when the file is missing
// or not a readable picture.
QImage load();

// Test seam: looks in these folders instead of the program's; empty means the real places.
void setFoldersOverride(const QStringList &folders);

} // namespace WorkSheetBackground
