#pragma once

#include <functional>
#include <vector>

#include <QString>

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

// Test seam of the print dialog: with a chooser set, no dialog opens. The chooser gets the printer the dialog
// would show and returns true for "Drucken", false for cancel.
namespace PrintDialogSeam {
using Chooser = std::function<bool(QPrinter &printer)>;
void setChooser(Chooser chooser);
} // namespace PrintDialogSeam
