#include "WorkSheetPainter.h"

#include <array>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include "WorkSheetLayout.h"

void paintWorkSheet(QPainter &painter, const WorkSheetPage &page, const QImage &background)
{
    const QRect sheet(0, 0, SheetWidth, SheetHeight);
    painter.save();
    painter.fillRect(sheet, Qt::white);
    if (!background.isNull())
        painter.drawImage(sheet, background);
    // All boxes first, then all texts: no box may cover a part of a text, descenders included.
    for (const WorkSheetLine &line : page.lines) {
        if (!line.box.isEmpty())
            painter.fillRect(line.box, Qt::white);
    }
    // Black whatever the desktop's colours: the sheets go on white paper.
    painter.setPen(Qt::black);
    const std::array<QFont, 4> fonts{
        WorkSheetLayout::font(WorkSheetLine::Head), WorkSheetLayout::font(WorkSheetLine::Title),
        WorkSheetLayout::font(WorkSheetLine::Work), WorkSheetLayout::font(WorkSheetLine::Detail)};
    std::array<qreal, 4> ascents{};
    for (std::size_t i = 0; i < fonts.size(); ++i)
        ascents[i] = QFontMetricsF(fonts[i]).ascent();
    for (const WorkSheetLine &line : page.lines) {
        if (line.text.isEmpty())
            continue;
        const auto style = std::size_t(line.style);
        painter.setFont(fonts[style]);
        painter.drawText(line.topLeft + QPointF(0, ascents[style]), line.text);
    }
    painter.restore();
}
