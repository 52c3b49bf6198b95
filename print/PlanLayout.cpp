#include "PlanLayout.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

#include "BoardState.h"
#include "Order.h"
#include "PrintFont.h"
#include "StoredColor.h"
#include "WorkSheetLayout.h"

namespace {

constexpr qreal Margin = 8;
constexpr qreal TitleSize = 16;
constexpr qreal SmallSize = 12;
constexpr qreal PanelTextSize = 12;
constexpr qreal MinPanelTextSize = 7;
constexpr qreal LabelSize = 11;
constexpr qreal LegendLine = 20;
constexpr qreal LegendGap = 14;
constexpr qreal Swatch = 12;
constexpr int MaxSwatches = 8;

qreal lineSpacing(const QFont &font)
{
    const QFontMetricsF metrics(font);
    return std::max(metrics.lineSpacing(), metrics.ascent() + metrics.descent()) + 1;
}

// "14.12.2026", with the time where the moment is not midnight: "14.12.2026 07:00".
QString momentText(SerialDateTime t)
{
    const DateTime::Parts p = DateTime::decode(t);
    QString text = p.date.toString(QStringLiteral("dd.MM.yyyy"));
    if (p.hour != 0 || p.minute != 0)
        text += QStringLiteral(" %1:%2").arg(p.hour, 2, 10, QLatin1Char('0')).arg(p.minute, 2, 10, QLatin1Char('0'));
    return text;
}

} // namespace

QFont PlanLayout::font(int pixelSize, bool bold)
{
    return printFont(pixelSize, bold);
}

PlanLayout::PlanLayout(const PlanContent &content, const QSizeF &pageSize) : m_content(content), m_pageSize(pageSize)
{
    const qreal width = std::floor(std::max<qreal>(pageSize.width() - 2 * Margin, 100));
    m_filterLines = WorkSheetLayout::wrap(content.filterText, font(SmallSize), width);
    if (content.filterText.isEmpty())
        m_filterLines.clear();
    m_headHeight =
        Margin + lineSpacing(font(TitleSize, true)) + m_filterLines.size() * lineSpacing(font(SmallSize)) + 4;

    const qreal plotTop = m_headHeight + AxisHeight;
    m_rowsPerPage = std::max(1, int((pageSize.height() - Margin - 1 - plotTop) / RowHeight));
    // The board's rows from the first (or a panel above it, as the board lets one stand) to the last panel's.
    int last = 1;
    for (const PlanPanel &panel : content.panels) {
        if (!isShown(panel))
            continue;
        m_firstRow = std::min(m_firstRow, rowOf(panel));
        last = std::max(last, rowOf(panel) + rowsOf(panel));
    }
    m_rowCount = std::max(1, last - m_firstRow);
    m_rowPages = (m_rowCount + m_rowsPerPage - 1) / m_rowsPerPage;
    m_plot = QRectF(Margin, plotTop, width, 0);

    // The time scale: `from` to `to` across the plot, the marks where the board's origin puts them.
    const SerialDateTime from = content.from;
    const SerialDateTime to = content.to > content.from ? content.to : content.from + 1;
    BoardState state;
    state.timeSpanKind = std::clamp(content.timeSpanKind, 1, ViewKindCount);
    state.spanQuarterHours = (to - from) * 96.0;
    state.spanScale = 580.0 / state.spanQuarterHours;
    state.visibleWidth = int(width);
    state.updateScale();
    state.axisMargin = 6;
    const double period = viewKind(state.timeSpanKind).markPeriodQuarterHours / 96.0;
    const SerialDateTime origin = content.axisStart != 0.0 ? content.axisStart : from;
    // the board's origin moved by whole mark periods to just before `from`, so the picture stays small
    state.axisStart = origin + std::floor((from - origin) / period) * period;
    m_pixelsPerDay = state.pixelsPerDay();
    m_pictureFrom = state.axisMargin + (from - state.axisStart) * m_pixelsPerDay;
    state.boardWidth = int(std::ceil(m_pictureFrom + width)) + 2;
    m_picture.rebuild(state, content.workStart, content.workStop, AxisHeight + m_rowsPerPage * RowHeight + 1,
                      state.timeSpanKind - 1);

    layOutLegend();
}

int PlanLayout::rowOf(const PlanPanel &panel) const
{
    return int(std::floor((panel.top - 64) / double(RowHeight)));
}

int PlanLayout::rowsOf(const PlanPanel &panel) const
{
    const int bottomRow = int(std::ceil((panel.top + panel.height - 64) / double(RowHeight)));
    return std::max(1, bottomRow - rowOf(panel));
}

int PlanLayout::pageOfRow(int row) const
{
    return std::clamp((row - m_firstRow) / m_rowsPerPage, 0, m_rowPages - 1);
}

qreal PlanLayout::xOf(SerialDateTime t) const
{
    return m_plot.left() + (t - m_content.from) * m_pixelsPerDay;
}

bool PlanLayout::isShown(const PlanPanel &panel) const
{
    return panel.start != 0.0 && panel.stop != 0.0 && panel.stop > panel.start && panel.stop > m_content.from &&
           panel.start < m_content.to;
}

QRectF PlanLayout::panelRect(const PlanPanel &panel, int page) const
{
    if (!isShown(panel))
        return {};
    const qreal left = xOf(panel.start);
    const int pageFirstRow = m_firstRow + page * m_rowsPerPage;
    const qreal top = m_plot.top() + (panel.top - 64) - pageFirstRow * RowHeight;
    return QRectF(left, top, xOf(panel.stop) - left, panel.height);
}

QString PlanLayout::titleText() const
{
    return QStringLiteral("Plan ") + momentText(m_content.from) + QStringLiteral(" \u2013 ") + momentText(m_content.to);
}

QString PlanLayout::pageText(const QDate &printed, int page, int count)
{
    return WorkSheetLayout::pageText(printed, page, count);
}

void PlanLayout::layOutLegend()
{
    m_legend.clear();
    if (m_content.workers.isEmpty())
        return;
    const QFont bold = font(SmallSize, true);
    const QFont plain = font(SmallSize);
    const qreal right = m_plot.right();
    qreal x = m_plot.left();
    qreal y = 0;
    const auto place = [&](LegendEntry entry, qreal width) {
        if (x > m_plot.left() && x + width > right) {
            x = m_plot.left();
            y += LegendLine;
        }
        entry.rect = QRectF(x, y, std::min(width, right - x), LegendLine);
        x += width + LegendGap;
        m_legend.push_back(std::move(entry));
    };
    place({QStringLiteral("Mitarbeiter:"), {}, -1, {}},
          QFontMetricsF(bold).horizontalAdvance(QStringLiteral("Mitarbeiter:")));
    for (const QString &name : m_content.workers) {
        LegendEntry entry{name, {}, 0, {}};
        for (const PlanPanel &panel : m_content.panels) {
            if (!isShown(panel) || !isWorkerOf(name, panel.workers))
                continue;
            ++entry.panels;
            if (std::find(entry.colors.begin(), entry.colors.end(), panel.color) == entry.colors.end() &&
                int(entry.colors.size()) < MaxSwatches)
                entry.colors.push_back(panel.color);
        }
        const QString text = QStringLiteral("%1 (%2)").arg(name).arg(entry.panels);
        const qreal width = entry.colors.size() * (Swatch + 2) + 4 + QFontMetricsF(plain).horizontalAdvance(text);
        place(std::move(entry), width);
    }
    m_legendHeight = y + LegendLine;

    const int rowsOnLast = m_rowCount - (m_rowPages - 1) * m_rowsPerPage;
    const qreal lastBottom = m_plot.top() + rowsOnLast * RowHeight + 1;
    const qreal bottom = m_pageSize.height() - Margin;
    m_legendOnRowPage = lastBottom + 10 + m_legendHeight <= bottom;
    if (m_legendOnRowPage) {
        m_legendTop = lastBottom + 10;
        m_legendPages = 0;
        return;
    }
    // pages of their own, a whole number of legend lines on each
    m_legendTop = m_headHeight;
    const int linesPerPage = std::max(1, int((bottom - m_legendTop) / LegendLine));
    const int lines = int(std::lround(m_legendHeight / LegendLine));
    m_legendPages = (lines + linesPerPage - 1) / linesPerPage;
}

void PlanLayout::paintPage(QPainter &painter, int page, const QDate &printed) const
{
    painter.save();
    painter.fillRect(QRectF(QPointF(0, 0), m_pageSize), Qt::white);
    paintHead(painter, page, printed);
    if (page < m_rowPages) {
        paintAxisAndRows(painter, page);
        paintPanels(painter, page);
    }
    paintLegend(painter, page);
    painter.restore();
}

void PlanLayout::paintHead(QPainter &painter, int page, const QDate &printed) const
{
    painter.setPen(Qt::black);
    const QFont title = font(TitleSize, true);
    const QFont small = font(SmallSize);
    qreal y = Margin;
    painter.setFont(title);
    painter.drawText(QPointF(m_plot.left(), y + QFontMetricsF(title).ascent()), titleText());
    const QString right = pageText(printed, page + 1, pageCount());
    painter.setFont(small);
    const QFontMetricsF metrics(small);
    painter.drawText(QPointF(m_plot.right() - metrics.horizontalAdvance(right), y + QFontMetricsF(title).ascent()),
                     right);
    y += lineSpacing(title);
    for (const QString &line : m_filterLines) {
        painter.drawText(QPointF(m_plot.left(), y + metrics.ascent()), line);
        y += lineSpacing(small);
    }
}

void PlanLayout::paintAxisAndRows(QPainter &painter, int page) const
{
    const int rows = std::min(m_rowsPerPage, m_rowCount - page * m_rowsPerPage);
    const int height = AxisHeight + rows * RowHeight + 1;
    painter.save();
    painter.setClipRect(QRectF(m_plot.left(), axisTop(), m_plot.width(), height));
    painter.translate(m_plot.left() - m_pictureFrom, axisTop());
    painter.setFont(font(LabelSize));
    const int left = int(std::floor(m_pictureFrom));
    m_picture.paint(painter, QRect(left, 0, int(std::ceil(m_plot.width())) + 2, height));
    painter.restore();
}

void PlanLayout::paintPanels(QPainter &painter, int page) const
{
    const int rows = std::min(m_rowsPerPage, m_rowCount - page * m_rowsPerPage);
    const QRectF area(m_plot.left(), m_plot.top(), m_plot.width(), rows * RowHeight + 1);
    const QFont text = font(PanelTextSize);
    painter.save();
    painter.setFont(text);
    for (const PlanPanel &panel : m_content.panels) {
        const QRectF rect = panelRect(panel, page);
        if (rect.isNull() || !rect.intersects(area))
            continue;
        painter.setClipRect(area);
        painter.fillRect(rect, QColor::fromRgb(rgbFromStoredColor(panel.color)));
        // the board's lowered bevel, black on both sides
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
        painter.setClipRect(rect & area);
        QString caption = panel.text;
        caption.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        const QRectF room = rect.adjusted(2, 1, -2, -1);
        // Paper cannot be scrolled or hovered for the hint: a text that the panel's size does not hold is set
        // smaller, down to a size still read on a wall, before the panel cuts it off as the board does.
        QFont fitting = text;
        for (qreal size = PanelTextSize; size >= MinPanelTextSize; --size) {
            fitting = font(int(size));
            const QRectF needed =
                QFontMetricsF(fitting).boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, caption);
            if (needed.height() <= room.height() && needed.width() <= room.width() + 0.5)
                break;
        }
        painter.setFont(fitting);
        painter.drawText(room, Qt::AlignCenter | Qt::TextWordWrap, caption);
    }
    painter.restore();
}

void PlanLayout::paintLegend(QPainter &painter, int page) const
{
    if (m_legend.empty())
        return;
    qreal top = 0;
    qreal firstLine = 0;
    qreal lastLine = 0;
    if (m_legendOnRowPage) {
        if (page != m_rowPages - 1)
            return;
        top = m_legendTop;
        lastLine = m_legendHeight;
    } else {
        const int own = page - m_rowPages;
        if (own < 0)
            return;
        const int linesPerPage = std::max(1, int((m_pageSize.height() - Margin - m_legendTop) / LegendLine));
        firstLine = own * linesPerPage * LegendLine;
        lastLine = firstLine + linesPerPage * LegendLine;
        top = m_legendTop - firstLine;
    }
    const QFont bold = font(SmallSize, true);
    const QFont plain = font(SmallSize);
    const qreal ascent = QFontMetricsF(plain).ascent();
    painter.save();
    painter.setPen(Qt::black);
    for (const LegendEntry &entry : m_legend) {
        if (entry.rect.top() < firstLine || entry.rect.top() >= lastLine)
            continue;
        const QRectF rect = entry.rect.translated(0, top);
        const qreal baseline = rect.top() + (LegendLine - Swatch) / 2 + ascent - 1;
        if (entry.panels < 0) {
            painter.setFont(bold);
            painter.drawText(QPointF(rect.left(), baseline), entry.name);
            continue;
        }
        qreal x = rect.left();
        for (const int color : entry.colors) {
            const QRectF swatch(x, rect.top() + (LegendLine - Swatch) / 2, Swatch, Swatch);
            painter.fillRect(swatch, QColor::fromRgb(rgbFromStoredColor(color)));
            painter.drawRect(swatch.adjusted(0.5, 0.5, -0.5, -0.5));
            x += Swatch + 2;
        }
        painter.setFont(plain);
        painter.drawText(QPointF(x + 4, baseline), QStringLiteral("%1 (%2)").arg(entry.name).arg(entry.panels));
    }
    painter.restore();
}
