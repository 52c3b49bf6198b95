#pragma once

#include <vector>

#include <QString>

#include "PrintDialogSeam.h"

class QImage;
class QPrinter;
class QWidget;
struct WorkSheetPage;

namespace WorkSheetPrintJob {

// The name the spooled job carries.
QString jobTitle();

// Prints one sheet per page, in order, each stretched onto the printer's whole printable area (the aspect ratio
// is not kept). The printer is set up by the caller. A failure aborts the whole job, already printed pages
// included, and reports nothing; the result tells whether the job was finished.
bool print(QPrinter &printer, const std::vector<WorkSheetPage> &pages, const QImage &background);

// Asks the user for a printer in portrait and prints the pages there; a cancelled dialog prints nothing.
void printWorkSheets(const std::vector<WorkSheetPage> &pages, const QImage &background, QWidget *parent);

} // namespace WorkSheetPrintJob
