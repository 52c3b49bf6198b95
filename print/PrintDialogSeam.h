#pragma once

#include <functional>

#include <QString>

class QPainter;
class QPrinter;
class QWidget;

// Test seam of the print dialog: with a chooser set, no dialog opens. The chooser gets the printer the dialog
// would show and returns true for "Drucken", false for cancel.
namespace PrintDialogSeam {
using Chooser = std::function<bool(QPrinter &printer)>;
void setChooser(Chooser chooser);
} // namespace PrintDialogSeam

// What the print jobs share: the print dialog, the file offered where there is no printer, and the abort.
namespace PrintJobSupport {

// Runs the print dialog (or the seam's chooser); true when the user chose to print.
bool choosePrinter(QPrinter &printer, QWidget *parent);

// Without a printer the dialog can only write a file; it offers this name in the documents folder (the home
// folder where there is none) rather than one made from the job's title. A printer stays the first choice.
void offerFileWithoutPrinter(QPrinter &printer, const QString &fileName);

// An aborted job leaves nothing behind; a file target that cannot abort is removed instead.
void abortJob(QPrinter &printer, QPainter &painter);

} // namespace PrintJobSupport
