#include "PrintDialogSeam.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

namespace {

PrintDialogSeam::Chooser currentChooser;

} // namespace

namespace PrintDialogSeam {

void setChooser(Chooser chooser)
{
    currentChooser = std::move(chooser);
}

} // namespace PrintDialogSeam

namespace PrintJobSupport {

bool choosePrinter(QPrinter &printer, QWidget *parent)
{
    if (currentChooser)
        return currentChooser(printer);
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    return dialog.exec() == QDialog::Accepted;
}

void offerFileWithoutPrinter(QPrinter &printer, const QString &fileName)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        return;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    printer.setOutputFileName(folder + QLatin1Char('/') + fileName);
}

void abortJob(QPrinter &printer, QPainter &painter)
{
    const bool aborted = printer.abort();
    if (painter.isActive())
        painter.end();
    if (!aborted && printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        QFile::remove(printer.outputFileName());
}

} // namespace PrintJobSupport
