#include "WorkSheetPainter.h"

#include <algorithm>
#include <vector>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "PanelText.h"
#include "WorkSheetComposition.h"

namespace {

constexpr int TextLeft = 48;
constexpr int TitleTop = 42;
constexpr int FullMarkLeft = SheetWidth / 2;

// A point is one pixel of the sheet. The sheet's lines follow one another in steps of their point size (a
// 32-point line, 32 pixels further the next one), so a point must not be larger: at 96 pixels per inch every
// line would run into the next.
QFont sheetFont(int points)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(points);
    return font;
}

struct Line
{
    const QFont *font;
    QPointF topLeft;
    QString text;
};

// The white box of a line: as wide as its text and as high as the font's cell.
QRectF boxOf(const Line &line, const QPaintDevice *device)
{
    const QFontMetricsF metrics(*line.font, device);
    return QRectF(line.topLeft, QSizeF(metrics.horizontalAdvance(line.text), metrics.height()));
}

void drawText(QPainter &painter, const Line &line)
{
    painter.setFont(*line.font);
    painter.drawText(line.topLeft + QPointF(0, QFontMetricsF(*line.font, painter.device()).ascent()), line.text);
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
    const QFont work = sheetFont(32);
    const QFont times = sheetFont(22);
    const QFont mark = sheetFont(42);
    QFont daysTitle = sheetFont(22);
    daysTitle.setBold(true);

    std::vector<Line> lines;
    lines.reserve(2 + 3 * page.records.size() + static_cast<std::size_t>(page.days.size()));
    lines.push_back({&title, QPointF(TextLeft, TitleTop), page.worker});
    int y = 76;
    for (const ConflictRecord &record : page.records) {
        y += 44;
        lines.push_back({&work, QPointF(TextLeft, y), PanelText::shown(record.workToDo)});
        y += 32;
        lines.push_back(
            {&times, QPointF(TextLeft, y), QStringLiteral("Beginn: ") + DateTime::dateTimeText(record.start)});
        y += 22;
        lines.push_back(
            {&times, QPointF(TextLeft, y), QStringLiteral("Ende:   ") + DateTime::dateTimeText(record.stop)});
    }
    if (!page.days.isEmpty()) {
        // Below the orders, as many lines as the page holds; the last one left says how many more there are.
        constexpr int DayLine = 26;
        constexpr int Foot = SheetHeight - 24;
        y += 48;
        lines.push_back({&daysTitle, QPointF(TextLeft, y), QStringLiteral("Abwesenheiten und Feiertage im Zeitraum:")});
        const int room = std::max(0, (Foot - y) / DayLine - 1);
        const int count = static_cast<int>(page.days.size());
        const int shown = count <= room ? count : std::max(0, room - 1);
        for (int i = 0; i < shown; ++i) {
            y += DayLine;
            lines.push_back({&times, QPointF(TextLeft, y), page.days[i]});
        }
        if (shown < count && room > 0) {
            y += DayLine;
            lines.push_back({&times, QPointF(TextLeft, y), QStringLiteral("… und %1 weitere").arg(count - shown)});
        }
    }
    // All boxes first, then all texts: a box must not cut off the descenders of the line above it.
    for (const Line &line : lines)
        painter.fillRect(boxOf(line, painter.device()), Qt::white);
    for (const Line &line : lines)
        drawText(painter, line);

    if (page.full) {
        // Over the title line, hiding what a long name puts there.
        const Line full{&mark, QPointF(FullMarkLeft, TitleTop), QStringLiteral("Seite voll!")};
        painter.fillRect(boxOf(full, painter.device()), Qt::white);
        drawText(painter, full);
    }
    painter.restore();
}
