#include "WorkSheetPainter.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "WorkSheetComposition.h"

namespace {

constexpr int TextLeft = 48;
constexpr int TitleTop = 42;
constexpr int FullMarkLeft = SheetWidth / 2;

// Point sizes count at the screen-independent 96 pixels per inch of the sheet, rounded to whole pixels as a
// screen font would be.
QFont sheetFont(int points)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize((points * 96 + 36) / 72);
    return font;
}

// A line of text whose top stands at y, on a white box as wide as the text and as high as the font's cell.
void drawLine(QPainter &painter, qreal x, qreal y, const QString &text)
{
    const QFontMetricsF metrics(painter.font(), painter.device());
    painter.fillRect(QRectF(x, y, metrics.horizontalAdvance(text), metrics.height()), Qt::white);
    painter.drawText(QPointF(x, y + metrics.ascent()), text);
}

} // namespace

void paintWorkSheet(QPainter &painter, const WorkSheetPage &page, const QImage &background)
{
    const QRect sheet(0, 0, SheetWidth, SheetHeight);
    painter.save();
    painter.fillRect(sheet, Qt::white);
    if (!background.isNull())
        painter.drawImage(sheet, background);
    // Black whatever the desktop's colours: the sheets go on white paper.
    painter.setPen(Qt::black);

    QFont title = sheetFont(42);
    title.setBold(true);
    title.setItalic(true);
    title.setUnderline(true);
    painter.setFont(title);
    drawLine(painter, TextLeft, TitleTop, page.worker);

    const QFont work = sheetFont(32);
    const QFont times = sheetFont(22);
    int y = 76;
    for (const AWorkerRect &record : page.records) {
        y += 44;
        painter.setFont(work);
        drawLine(painter, TextLeft, y, record.WorkToDo);
        y += 32;
        painter.setFont(times);
        drawLine(painter, TextLeft, y, QStringLiteral("Beginn: ") + DateTime::dateTimeText(record.Start));
        y += 22;
        drawLine(painter, TextLeft, y, QStringLiteral("Ende:   ") + DateTime::dateTimeText(record.Stop));
    }
    if (page.full) {
        painter.setFont(sheetFont(42));
        drawLine(painter, FullMarkLeft, TitleTop, QStringLiteral("Seite voll!"));
    }
    painter.restore();
}
