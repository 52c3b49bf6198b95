#include "WorkSheetPrintJob.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

#include "BusyCursor.h"
#include "WorkSheetComposition.h"
#include "WorkSheetPainter.h"

namespace {

PrintDialogSeam::Chooser currentChooser;

bool choosePrinter(QPrinter &printer, QWidget *parent)
{
    if (currentChooser)
        return currentChooser(printer);
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    return dialog.exec() == QDialog::Accepted;
}

QString defaultPdfPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return folder + QStringLiteral("/Arbeitsblätter.pdf");
}

// An aborted job leaves nothing behind; a file target may not know how to abort and is removed instead.
void abortJob(QPrinter &printer, QPainter &painter)
{
    const bool aborted = printer.abort();
    if (painter.isActive())
        painter.end();
    if (!aborted && printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        QFile::remove(printer.outputFileName());
}

} // namespace

namespace PrintDialogSeam {

void setChooser(Chooser chooser)
{
    currentChooser = std::move(chooser);
}

} // namespace PrintDialogSeam

namespace WorkSheetPrintJob {

QString jobTitle()
{
    return QStringLiteral("Drucke Arbeitsblätter ...");
}

bool print(QPrinter &printer, const std::vector<WorkSheetPage> &pages, const QImage &background)
{
    if (pages.empty())
        return true;
    printer.setDocName(jobTitle());
    QPainter painter;
    if (!painter.begin(&printer)) {
        abortJob(printer, painter);
        return false;
    }
    // The painter's origin is the top-left corner of the printable area.
    const QRectF printable = printer.pageRect(QPrinter::DevicePixel);
    const qreal scaleX = printable.width() / SheetWidth;
    const qreal scaleY = printable.height() / SheetHeight;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i > 0 && !printer.newPage()) {
            abortJob(printer, painter);
            return false;
        }
        painter.save();
        painter.scale(scaleX, scaleY);
        paintWorkSheet(painter, pages[i], background);
        painter.restore();
    }
    if (!painter.end()) {
        abortJob(printer, painter);
        return false;
    }
    return true;
}

void printWorkSheets(const std::vector<WorkSheetPage> &pages, const QImage &background, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setDocName(jobTitle());
    // Without a printer the dialog can only write a file; offer a plain name for it rather than one made from
    // the job title. A printer, where there is one, stays the first choice.
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        printer.setOutputFileName(defaultPdfPath());
    if (!choosePrinter(printer, parent))
        return;
    const BusyCursor busy;
    print(printer, pages, background);
}

} // namespace WorkSheetPrintJob
