/*
 * Draws holidays and workers' absences as shading over a time axis, and answers tooltips for the
 * same days. The scale and the chosen workers are set first by rebuild, the data by setSources;
 * painting and tooltips only read that state. A paint cuts the requested area to the picture,
 * turns its edge columns into dates and looks up what falls between them. Whether the list of
 * filtered workers is empty decides between thin marks and full patterns, and also where a tooltip
 * names absentees. Moments become columns through one rounding rule, so neighbouring days meet
 * without gap or overlap.
 */
#include "DayShading.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <QFontMetrics>
#include <QPainter>

#include "AbsenceBook.h"
#include "DateTime.h"
#include "HolidayCalendar.h"

namespace {

constexpr int TextHeight = 14;
constexpr int TextPadding = 3;

int clampColumn(double x)
{
    // Only NaN differs from itself. It would pass through floor and clamp, and converting it to
    // int is undefined.
    if (!(x == x))
        return 0;
    // Half the int range leaves room for arithmetic on the result: even the two extremes differ by
    // exactly INT_MAX, so right - left cannot overflow.
    return static_cast<int>(std::clamp(std::floor(x), double(INT_MIN / 2), double(INT_MAX / 2)));
}

} // namespace

QColor DayShading::holidayColor()
{
    // Darker than the grey of the hours outside work, and over the silver of working hours still a shade.
    return QColor(40, 40, 90, 90);
}

QColor DayShading::absenceColor(AbsenceKind kind)
{
    switch (kind) {
    case AbsenceKind::Vacation:
        return QColor(0, 110, 40);
    case AbsenceKind::Sickness:
        return QColor(170, 20, 20);
    case AbsenceKind::VocationalSchool:
        return QColor(20, 60, 170);
    case AbsenceKind::Training:
        return QColor(120, 40, 150);
    // Grey also serves a value outside the listed kinds. Without a default label, a compiler with
    // switch warnings can point out a kind added later.
    case AbsenceKind::Other:
        break;
    }
    return QColor(70, 70, 70);
}

void DayShading::setSources(const HolidayCalendar *holidays, const AbsenceBook *absences)
{
    // Only the addresses are kept, and the defaulted operator== compares just these: an entry
    // changed inside the same calendar or book leaves two shadings equal.
    m_holidays = holidays;
    m_absences = absences;
}

void DayShading::rebuild(const BoardState &state, int width, int height, const QStringList &workers,
                         const QStringList &shownWorkers)
{
    m_axisStart = state.axisStart;
    m_pixelsPerDay = state.pixelsPerDay();
    m_margin = state.axisMargin;
    m_width = std::max(0, width);
    m_height = std::max(0, height);
    m_workers = workers;
    // A filter is a choice of some workers; all of them, none or many is the whole board.
    const bool filter =
        !shownWorkers.isEmpty() && shownWorkers.size() < workers.size() && shownWorkers.size() <= MostShownWorkers;
    // Only the sizes are compared. Of 10 workers, a choice of 6 is kept as a filter, while 7
    // leaves the list empty.
    m_filtered = filter ? shownWorkers : QStringList();
    // The negated comparison catches NaN as well as zero and negative scales. Width 0 makes paint
    // and toolTipAt return before dayAt divides by the scale.
    if (!(m_pixelsPerDay > 0.0) || !std::isfinite(m_pixelsPerDay))
        m_width = 0;
}

int DayShading::columnOf(SerialDateTime t) const
{
    // Rounds up to the first column at or after the moment: with margin 6 and 100 pixels per day,
    // 1.5 days after the axis start is column 156. The small subtraction keeps rounding noise,
    // such as 106.0000000001, from moving a day's edge to 107.
    return clampColumn(std::ceil(m_margin + (t - m_axisStart) * m_pixelsPerDay - 1e-9));
}

int DayShading::dayLeft(const QDate &day) const
{
    return columnOf(DateTime::fromDate(day));
}

QDate DayShading::dayAt(int x) const
{
    const double t = m_axisStart + (x - m_margin) / m_pixelsPerDay;
    return DateTime::toQDateTime(std::floor(t)).date();
}

void DayShading::paint(QPainter &painter, const QRect &area) const
{
    if (m_width <= 0 || area.isEmpty())
        return;
    // With margin 6 and width 1000 this leaves columns 7 to 999, so nothing is drawn on or left of
    // the margin column.
    const QRect shown = area & QRect(m_margin + 1, 0, m_width - m_margin - 1, m_height);
    if (shown.isEmpty())
        return;
    const QDate first = dayAt(shown.left());
    const QDate last = dayAt(shown.right());
    if (!first.isValid() || !last.isValid())
        return;
    painter.save();
    // The clip lets the helpers draw whole days and whole labels that reach beyond the area;
    // restore gives the caller back its own clip and pen.
    painter.setClipRect(shown);
    if (m_holidays)
        paintHolidays(painter, shown, first, last);
    if (m_absences) {
        if (m_filtered.isEmpty())
            paintMarks(painter, shown, first, last);
        else
            paintFilteredAbsences(painter, shown, first, last);
    }
    painter.restore();
}

void DayShading::paintHolidays(QPainter &painter, const QRect &area, const QDate &first, const QDate &last) const
{
    const int top = std::max(RowsTop, area.top());
    // QRect::bottom() is the last row inside, so one more gives an exclusive end. Rows 0 to 499
    // are shaded from 66 up to 500; an area ending at row 50 gives top 66 and bottom 51, and no
    // fill.
    const int bottom = area.bottom() + 1;
    const QFontMetrics metrics = painter.fontMetrics();
    for (const Holiday &holiday : m_holidays->between(first, last)) {
        const int left = dayLeft(holiday.date);
        const int right = dayRight(holiday.date);
        if (top < bottom)
            painter.fillRect(QRect(left, top, right - left, bottom - top), holidayColor());
        const QString name = m_holidays->nameOn(holiday.date);
        // The name is written whole or not at all. Its place follows from the day and not from the
        // area, so separately painted pieces join up.
        if (right - left >= metrics.horizontalAdvance(name) + 2 * TextPadding) {
            const QRect box(left + TextPadding, RowsTop + 1, right - left - 2 * TextPadding, TextHeight);
            if (box.intersects(area)) {
                painter.setPen(Qt::white);
                painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
            }
        }
    }
}

void DayShading::paintFilteredAbsences(QPainter &painter, const QRect &area, const QDate &first,
                                       const QDate &last) const
{
    const int top = std::max(RowsTop, area.top());
    const int bottom = area.bottom() + 1;
    const QFontMetrics metrics = painter.fontMetrics();
    for (int w = 0; w < m_filtered.size(); ++w) {
        const QString &worker = m_filtered[w];
        for (const Absence &absence : m_absences->absencesOf(worker)) {
            if (absence.last < first || absence.first > last)
                continue;
            const int left = std::max(columnOf(absence.from()), m_margin + 1);
            const int right = std::min(columnOf(absence.until()), m_width);
            // A short absence can round to no column at all, and one beyond the margin or the
            // picture's edge ends up empty or reversed after the limits above.
            if (right <= left)
                continue;
            const QColor color = absenceColor(absence.kind);
            if (top < bottom) {
                // The two opposite diagonals together form a cross-hatch.
                painter.fillRect(QRect(left, top, right - left, bottom - top), QBrush(color, Qt::BDiagPattern));
                painter.fillRect(QRect(left, top, right - left, bottom - top), QBrush(color, Qt::FDiagPattern));
            }
            // Kind and name on a line of their own for each shown worker, at the foot of the board, where the
            // panels, placed from the top, seldom lie; repeated along a long absence so it is seen where it is
            // scrolled to. Places depend on the absence alone, so the pieces of a scrolled paint fit.
            const QString text = AbsenceKinds::name(absence.kind) + QStringLiteral(": ") + worker;
            const int width = metrics.horizontalAdvance(text) + 2 * TextPadding;
            // The loop below starts one column in and needs x + width < right, so width + 2
            // columns is the least that holds one label.
            if (right - left < width + 2)
                continue;
            // Each worker takes 16 rows counted from the foot: at height 600 the first label
            // starts at row 582, the second at 566. The line follows the place in the filter, so
            // workers' labels do not cover each other.
            const int y = m_height - (w + 1) * (TextHeight + 2) - 2;
            if (y + TextHeight <= area.top() || y > area.bottom())
                continue;
            // Labels start at least 400 columns apart with at least 40 free between them: width
            // 100 gives 400, width 380 gives 420.
            const int step = std::max(width + 40, 400);
            // Jumps over labels that end before the area, rounding down so none that touches it is
            // lost. With left 0, width 100, step 400 and an area from 5000, skip is 12: the label
            // at 4801 is still out of sight, the next at 5201 is not. The maximum covers an area
            // that starts before or near the absence.
            const int skip = std::max(0, (area.left() - width - left) / step);
            painter.setPen(color);
            // In 64 bits, adding the step cannot overflow near the int limit; the test against
            // right then keeps x small enough for the cast below.
            for (qint64 x = left + 1 + qint64(skip) * step; x + width < right && x <= area.right(); x += step) {
                const QRect box(static_cast<int>(x), y, width, TextHeight);
                painter.fillRect(box, QColor(255, 255, 255, 220));
                painter.drawText(box.adjusted(TextPadding, 0, 0, 0),
                                 Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
            }
        }
    }
}

void DayShading::paintMarks(QPainter &painter, const QRect &area, const QDate &first, const QDate &last) const
{
    // Leaves before going through the workers when the area misses rows 56 to 59.
    if (area.top() >= MarkTop + MarkHeight || area.bottom() < MarkTop)
        return;
    // The mark has the colour of the first kind away on that stretch; who it is tells the tooltip.
    for (const QString &worker : m_workers) {
        for (const Absence &absence : m_absences->absencesOf(worker)) {
            if (absence.last < first || absence.first > last)
                continue;
            const int left = std::max(columnOf(absence.from()), m_margin + 1);
            const int right = std::min(columnOf(absence.until()), m_width);
            if (right > left)
                painter.fillRect(QRect(left, MarkTop, right - left, MarkHeight), absenceColor(absence.kind));
        }
    }
}

QStringList DayShading::awayOn(const QDate &day) const
{
    QStringList away;
    if (!m_absences)
        return away;
    const QStringList &workers = m_filtered.isEmpty() ? m_workers : m_filtered;
    for (const QString &worker : workers) {
        for (const Absence &absence : m_absences->absencesOf(worker)) {
            // Both end dates count as away. A worker with two absences covering the day is listed
            // once for each.
            if (absence.first <= day && day <= absence.last) {
                QString text = worker + QStringLiteral(" (") + AbsenceKinds::name(absence.kind);
                // A half day can only be at an end of the absence: from the 3rd to the 5th with
                // lastDayHalf set, just the 5th gets the addition. For a one-day absence either
                // flag is enough.
                if ((absence.first == day && absence.firstDayHalf) || (absence.last == day && absence.lastDayHalf))
                    text += QStringLiteral(", halber Tag");
                if (!absence.note.isEmpty())
                    text += QStringLiteral(": ") + absence.note;
                away << text + QLatin1Char(')');
            }
        }
    }
    return away;
}

QString DayShading::toolTipAt(const QPoint &pos) const
{
    // The same columns as in paint, so no tooltip appears where nothing is drawn; a width of 0
    // also keeps dayAt from being called without a usable scale.
    if (m_width <= 0 || pos.x() <= m_margin || pos.x() >= m_width)
        return {};
    const QDate day = dayAt(pos.x());
    if (!day.isValid())
        return {};
    QStringList lines;
    if (m_holidays && m_holidays->isHoliday(day))
        lines << DateTime::dateText(DateTime::fromDate(day)) + QStringLiteral(": ") + m_holidays->nameOn(day);
    // Two extra rows on either side make the thin mark easier to hit: rows 54 to 61 answer for a
    // mark painted on 56 to 59. The holiday line above does not depend on the height.
    const bool onMark = m_filtered.isEmpty() && pos.y() >= MarkTop - 2 && pos.y() < MarkTop + MarkHeight + 2;
    const bool onRows = !m_filtered.isEmpty() && pos.y() >= RowsTop;
    if (onMark || onRows) {
        const QStringList away = awayOn(day);
        if (!away.isEmpty())
            lines << QStringLiteral("Abwesend am ") + DateTime::dateText(DateTime::fromDate(day)) +
                         QStringLiteral(": ") + away.join(QStringLiteral(", "));
    }
    // With neither a holiday nor an absentee the list is empty and joins to an empty string.
    return lines.join(QLatin1Char('\n'));
}
