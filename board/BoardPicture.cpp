#include "BoardPicture.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <QFontMetrics>
#include <QPainter>
#include <QRegion>

#include "DayShading.h"
#include "Profiler.h"
#include "StoredColor.h"

namespace {

constexpr int HourViewKind = 8;
// Now and mark lines are 3 pixels wide, centred on column j + 5.
constexpr int LineOffset = 5;
constexpr int LineWidth = 3;
constexpr int UpperHeaderLine = 62;
constexpr int LowerHeaderLine = 64;
constexpr int LabelRows[3] = {6, 24, 42};

} // namespace

int BoardPicture::rebuild(const BoardState &state, SerialDateTime workStart, SerialDateTime workStop, int height,
                          int selectedViewIndex)
{
    profilerStart("Bitmap");
    m_width = std::max(0, state.boardWidth);
    m_height = std::max(0, height);
    m_margin = state.axisMargin;
    m_timeSpanKind = state.timeSpanKind;
    m_axisStart = state.axisStart;
    m_pixelsPerQuarterHour = state.pixelsPerQuarterHour;
    m_pixelsPerDay = state.pixelsPerDay();
    m_firstStageEnd = 0;
    m_patternStart = 0;
    m_tileWidth = 0;
    m_tiled = false;
    m_markColumns.clear();
    m_nowColumns.clear();
    profilerStop("Bitmap");

    if (!(m_pixelsPerDay > 0.0) || !std::isfinite(m_pixelsPerDay)) {
        // No scale: a plain background, nothing on it.
        m_width = 0;
        return -1;
    }

    profilerStart("Lines");
    m_workFrom = DateTime::timeOfDay(workStart);
    m_workTo = DateTime::timeOfDay(workStop);
    if (m_workFrom >= m_workTo)
        m_workTo = m_workFrom + DateTime::OneQuarterHour;
    // First stage: column by column up to the 40th colour change. It also stops once it leaves the
    // picture, since scales where the time of day at the columns barely changes would never get there.
    int x = 1;
    int changes = 0;
    int previous = -1;
    while (changes < ShadingChanges) {
        if (x + m_margin >= m_width)
            break;
        if (changes == 1)
            m_patternStart = x + m_margin + 1;
        const int color = isWorkTime(x) ? 1 : 0;
        if (color != previous) {
            ++changes;
            previous = color;
        } else {
            ++x;
        }
    }
    m_tiled = changes >= ShadingChanges;
    if (m_tiled) {
        m_firstStageEnd = x + m_margin;
        m_tileWidth = x - m_patternStart + m_margin;
    } else {
        // Every column of the picture got the first stage; tiles would only repeat it.
        m_firstStageEnd = m_width - 1;
        m_patternStart = 0;
    }
    profilerStop("Lines");

    const ViewKind &kind = viewKind(m_timeSpanKind);
    m_markPeriod = m_pixelsPerQuarterHour * kind.markPeriodQuarterHours /
                   (state.spanQuarterHours / static_cast<double>(state.visibleWidth));

    profilerStart("Case");
    if (selectedViewIndex >= 0 && selectedViewIndex < ViewKindCount)
        m_nowTolerance = viewKind(selectedViewIndex + 1).nowToleranceQuarterHours;
    profilerStop("Case");

    scanColumns(0);
    scanColumns(1);
    return m_todayScrollPos;
}

bool BoardPicture::isWorkTime(int x) const
{
    const double t = DateTime::timeOfDay(columnTime(x));
    return m_workFrom <= t && t <= m_workTo;
}

void BoardPicture::scanColumns(int pass)
{
    // Pass 0 finds the now band and the marks; pass 1 labels the marks. Both run the same sums, so the
    // labels land on the mark columns found by pass 0, in the same order.
    double sum = 0.0;
    double next = m_markPeriod;
    if (pass == 0)
        m_todayScrollPos = -1;
    // one moment for the whole picture: a clock read per column was a tenth of a redraw
    const SerialDateTime now = Clock::now();
    // the now test of every column counts as a section of its own; a clock read for each would be most of the scan
    profilerCount("Case+", m_width);
    for (int j = 0; j < m_width; ++j) {
        if (pass == 0) {
            if (std::fabs(columnTime(j) - now) < m_nowTolerance / 96.0) {
                const double pos = std::nearbyint(j - m_pixelsPerDay);
                m_todayScrollPos = static_cast<int>(std::clamp(pos, double(INT_MIN), double(INT_MAX)));
                m_nowColumns.push_back(j);
            }
        }
        sum += m_pixelsPerQuarterHour;
        if (sum >= next || j == 0) {
            if (j != 0)
                next += m_markPeriod;
            if (pass == 0)
                m_markColumns.push_back(j);
        }
    }
}

int BoardPicture::shadingColorAt(int x) const
{
    if (x <= m_margin || x >= m_width || m_height <= ShadingTop)
        return BackgroundColor;
    int source = x;
    if (m_tiled && x > m_firstStageEnd) {
        // Tiles stand every tileWidth + 1 columns from the pattern start; the column between two tiles
        // is never covered and keeps the background.
        const int offset = (x - m_patternStart) % (m_tileWidth + 1);
        if (offset == m_tileWidth)
            return BackgroundColor;
        source = m_patternStart + offset;
    }
    return isWorkTime(source - m_margin) ? WorkColor : BackgroundColor;
}

int BoardPicture::labelRow(int labelIndex)
{
    return LabelRows[labelIndex % 3];
}

QString BoardPicture::labelText(int column) const
{
    if (m_timeSpanKind == HourViewKind)
        return hourLabelText(columnTime(column));
    return dateLabelText(columnTime(column + m_margin));
}

QString BoardPicture::hourLabelText(SerialDateTime t)
{
    const DateTime::Parts parts = DateTime::decode(t);
    QDate date = parts.date;
    int hour = parts.hour;
    int minute = parts.minute;
    if (minute > 50) {
        minute = 0;
        ++hour;
        if (hour == 24) {
            hour = 0;
            date = date.addDays(1);
        }
    }
    QString text = DateTime::dateTimeText(DateTime::encode(date.year(), date.month(), date.day(), hour, minute));
    // Midnight has no time in the date-time text; give it one so every hour label looks alike.
    if (hour == 0 && minute == 0)
        text += QStringLiteral(" 00:00:00");
    if (text.size() > 10)
        text.chop(3);
    return text;
}

QString BoardPicture::dateLabelText(SerialDateTime t)
{
    return DateTime::dateText(t);
}

void BoardPicture::paint(QPainter &painter, const QRect &exposed, const DayShading *days) const
{
    const QRect picture(0, 0, m_width, m_height);
    const QRect area = exposed & picture;
    if (area != exposed) {
        const QColor background = QColor::fromRgb(rgbFromStoredColor(BackgroundColor));
        for (const QRect &rect : QRegion(exposed).subtracted(QRegion(area)))
            painter.fillRect(rect, background);
    }
    if (area.isEmpty())
        return;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setClipRect(area);
    painter.fillRect(area, QColor::fromRgb(rgbFromStoredColor(BackgroundColor)));
    const int left = area.left();
    const int right = area.right() + 1;
    paintShading(painter, left, right, area);
    if (days)
        days->paint(painter, area);
    paintLines(painter, left, right, area);
    paintLabels(painter, left, right);

    const QColor rowLine = QColor::fromRgb(rgbFromStoredColor(RowLineColor));
    const int firstRow = std::max(0, (area.top() - RowTop) / RowHeight);
    for (int y = RowTop + firstRow * RowHeight; y < m_height && y <= area.bottom(); y += RowHeight)
        painter.fillRect(QRect(left, y, right - left, 1), rowLine);
    painter.restore();
}

void BoardPicture::paintShading(QPainter &painter, int left, int right, const QRect &clip) const
{
    const int top = std::max(ShadingTop, clip.top());
    const int bottom = std::min(m_height, clip.bottom() + 1);
    if (top >= bottom)
        return;
    const QColor work = QColor::fromRgb(rgbFromStoredColor(WorkColor));
    // Runs of working-hour columns become one rectangle each.
    int runStart = -1;
    for (int x = std::max(left, m_margin + 1); x <= right; ++x) {
        const bool isWork = x < right && shadingColorAt(x) == WorkColor;
        if (isWork && runStart < 0)
            runStart = x;
        if (!isWork && runStart >= 0) {
            painter.fillRect(QRect(runStart, top, x - runStart, bottom - top), work);
            runStart = -1;
        }
    }
}

void BoardPicture::paintLines(QPainter &painter, int left, int right, const QRect &clip) const
{
    const QColor header = QColor::fromRgb(rgbFromStoredColor(WorkColor));
    for (const int y : {UpperHeaderLine, LowerHeaderLine}) {
        if (y >= clip.top() && y <= clip.bottom())
            painter.fillRect(QRect(left, y, right - left, 1), header);
    }

    // A line at column j covers j + 4 .. j + 6. Along the columns, the now line of a column comes before
    // its mark line, and every line lies over the lines of the columns before it.
    const int first = left - LineOffset - 1;
    const int last = right - LineOffset + 1; // exclusive
    const QColor now = QColor::fromRgb(rgbFromStoredColor(NowColor));
    const QColor mark = QColor::fromRgb(rgbFromStoredColor(MarkColor));
    auto n = std::lower_bound(m_nowColumns.begin(), m_nowColumns.end(), first);
    auto m = std::lower_bound(m_markColumns.begin(), m_markColumns.end(), first);
    const int top = clip.top();
    const int height = std::min(m_height, clip.bottom() + 1) - top;
    for (;;) {
        const int jn = n != m_nowColumns.end() && *n < last ? *n : INT_MAX;
        const int jm = m != m_markColumns.end() && *m < last ? *m : INT_MAX;
        if (jn == INT_MAX && jm == INT_MAX)
            break;
        if (jn <= jm) {
            painter.fillRect(QRect(jn + LineOffset - 1, top, LineWidth, height), now);
            ++n;
        } else {
            painter.fillRect(QRect(jm + LineOffset - 1, top, LineWidth, height), mark);
            ++m;
        }
    }
}

void BoardPicture::paintLabels(QPainter &painter, int left, int right) const
{
    // Label texts are not clipped to their boxes, so marks somewhat left of the area can still reach it.
    const QFontMetrics metrics = painter.fontMetrics();
    const int reach =
        m_margin + 2 + std::max(LabelWidth, 2 * metrics.horizontalAdvance(QStringLiteral("00.00.0000 00:00")));
    const QColor white = QColor::fromRgb(rgbFromStoredColor(LabelColor));
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(white);
    painter.setPen(Qt::black);
    auto it = std::lower_bound(m_markColumns.begin(), m_markColumns.end(), left - reach);
    for (; it != m_markColumns.end() && *it + m_margin < right; ++it) {
        const int j = *it;
        const int row = labelRow(static_cast<int>(it - m_markColumns.begin()));
        painter.fillRect(QRect(j + m_margin, row, LabelWidth, LabelHeight), white);
        painter.drawText(QRect(j + m_margin + 2, row, LabelWidth - 2, LabelHeight),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, labelText(j));
    }
}
