#include "PlanPrintJob.h"

#include <QPainter>
#include <QPrinter>

#include "BusyCursor.h"
#include "PlanLayout.h"

namespace PlanPrintJob {

QString jobTitle()
{
    return QStringLiteral("Drucke Plan ...");
}

QPageLayout defaultPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A3), QPageLayout::Landscape, QMarginsF(8, 8, 8, 8),
                       QPageLayout::Millimeter);
}

bool print(QPrinter &printer, const PlanContent &content)
{
    printer.setDocName(jobTitle());
    QPainter painter;
    if (!painter.begin(&printer)) {
        PrintJobSupport::abortJob(printer, painter);
        return false;
    }
    // The painter's origin is the top-left corner of the printable area.
    const qreal scale = printer.resolution() / PlanLayout::UnitsPerInch;
    const QSizeF page = printer.pageRect(QPrinter::DevicePixel).size() / scale;
    const PlanLayout layout(content, page);
    const QDate printed = DateTime::decode(Clock::now()).date;
    for (int p = 0; p < layout.pageCount(); ++p) {
        if (p > 0 && !printer.newPage()) {
            PrintJobSupport::abortJob(printer, painter);
            return false;
        }
        painter.save();
        painter.scale(scale, scale);
        layout.paintPage(painter, p, printed);
        painter.restore();
    }
    if (!painter.end()) {
        PrintJobSupport::abortJob(printer, painter);
        return false;
    }
    return true;
}

void printPlan(const PlanContent &content, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(defaultPageLayout());
    printer.setDocName(jobTitle());
    PrintJobSupport::offerFileWithoutPrinter(printer, QStringLiteral("Plan.pdf"));
    if (!PrintJobSupport::choosePrinter(printer, parent))
        return;
    const BusyCursor busy;
    print(printer, content);
}

} // namespace PlanPrintJob
