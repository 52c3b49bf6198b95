/*
 * Sends laid-out pages to a printer as one job. printWorkSheets prepares the printer, lets the
 * user choose and hands it to print, which paints page after page through paintWorkSheet; a failed
 * begin, newPage or end leaves through abortJob with false.
 */
#include "WorkSheetPrintJob.h"

#include <QPainter>
#include <QPrinter>

#include "BusyCursor.h"
#include "WorkSheetComposition.h"
#include "WorkSheetPainter.h"

namespace WorkSheetPrintJob {

QString jobTitle()
{
    return QStringLiteral("Drucke Arbeitsblätter ...");
}

bool print(QPrinter &printer, const std::vector<WorkSheetPage> &pages, const QImage &background)
{
    // Leaves before the painter begins, so an empty list starts no job yet counts as finished.
    if (pages.empty())
        return true;
    printer.setDocName(jobTitle());
    QPainter painter;
    if (!painter.begin(&printer)) {
        PrintJobSupport::abortJob(printer, painter);
        return false;
    }
    // The painter's origin is the top-left corner of the printable area.
    const QRectF printable = printer.pageRect(QPrinter::DevicePixel);
    const qreal scaleX = printable.width() / SheetWidth;
    const qreal scaleY = printable.height() / SheetHeight;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // begin has already opened the first page, so newPage is due only from the second sheet
        // on.
        if (i > 0 && !printer.newPage()) {
            PrintJobSupport::abortJob(printer, painter);
            return false;
        }
        // Each sheet scales from the unscaled state; without save and restore the factors would
        // multiply from page to page.
        painter.save();
        painter.scale(scaleX, scaleY);
        paintWorkSheet(painter, pages[i], background);
        painter.restore();
    }
    if (!painter.end()) {
        PrintJobSupport::abortJob(printer, painter);
        return false;
    }
    return true;
}

void printWorkSheets(const std::vector<WorkSheetPage> &pages, const QImage &background, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setDocName(jobTitle());
    PrintJobSupport::offerFileWithoutPrinter(printer, QStringLiteral("Arbeitsblätter.pdf"));
    if (!PrintJobSupport::choosePrinter(printer, parent))
        return;
    const BusyCursor busy;
    print(printer, pages, background);
}

} // namespace WorkSheetPrintJob
