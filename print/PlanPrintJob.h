#pragma once

#include <QPageLayout>
#include <QString>

#include "PlanContent.h"
#include "PrintDialogSeam.h"

class QPrinter;
class QWidget;

namespace PlanPrintJob {

// The name the spooled job carries.
QString jobTitle();

// A3 landscape: a week of a board on one wall sheet. The print dialog offers A4 and any other size.
QPageLayout defaultPageLayout();

// Prints the plan on the printer's pages as they are set, page by page: the plan keeps its proportions at one
// board pixel per 1/96 inch, and what the page does not hold goes on to the next. A failure aborts the whole job
// and reports nothing; the result tells whether the job was finished.
bool print(QPrinter &printer, const PlanContent &content);

// Asks the user for a printer, A3 landscape unless the user chooses otherwise, and prints the plan there.
void printPlan(const PlanContent &content, QWidget *parent);

} // namespace PlanPrintJob
