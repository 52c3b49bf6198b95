#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include "Absence.h"
#include "BoardState.h"

class AbsenceBook;
class HolidayCalendar;
class QPainter;

// What the board shows of the days themselves, over the working-hours shading and under the lines: the
// public holidays, shaded a little darker than the hours outside work, with their name where a day is wide
// enough; the absences of the workers the filter shows, in a pattern of their kind with kind and name; and,
// without a filter, a thin mark under the header on every day someone is away.
//
// Like the picture, it keeps nothing per column or per day: each paint looks up the days it covers, so the
// board's width costs no memory.
class DayShading
{
public:
    // A filter of at most this many workers shows their absences in full; more look like no filter.
    static constexpr int MostShownWorkers = 6;
    // Where the thin marks of the unfiltered board stand: between the labels and the header lines.
    static constexpr int MarkTop = 56;
    static constexpr int MarkHeight = 4;
    // The rows start under the header.
    static constexpr int RowsTop = 66;
    // Colours: the holiday shading is laid over the rows, translucent, so the working hours still show.
    static QColor holidayColor();
    static QColor absenceColor(AbsenceKind kind);

    // The calendar and the book must outlive the shading or be set anew; null means none.
    void setSources(const HolidayCalendar *holidays, const AbsenceBook *absences);
    // The scale as the redraw left it, the picture's size, the workers of the list and those it shows.
    void rebuild(const BoardState &state, int width, int height, const QStringList &workers,
                 const QStringList &shownWorkers);

    // The workers whose absences are shown in full; empty when the board shows the thin marks.
    const QStringList &filteredWorkers() const { return m_filtered; }

    // Draws the days inside area (picture coordinates).
    void paint(QPainter &painter, const QRect &area) const;
    // What a tooltip at pos tells: the holiday, the absences of the shown workers, or who is away.
    QString toolTipAt(const QPoint &pos) const;

    // The columns a day covers, [left, right), clipped to nothing outside the picture.
    int dayLeft(const QDate &day) const;
    int dayRight(const QDate &day) const { return dayLeft(day.addDays(1)); }
    // The day under a column.
    QDate dayAt(int x) const;
    // The column of a moment.
    int columnOf(SerialDateTime t) const;

    bool operator==(const DayShading &) const = default;

private:
    // Who is away on a day, as "Egon (Urlaub)", in the order of the worker list.
    QStringList awayOn(const QDate &day) const;
    void paintHolidays(QPainter &painter, const QRect &area, const QDate &first, const QDate &last) const;
    void paintFilteredAbsences(QPainter &painter, const QRect &area, const QDate &first, const QDate &last) const;
    void paintMarks(QPainter &painter, const QRect &area, const QDate &first, const QDate &last) const;

    const HolidayCalendar *m_holidays = nullptr;
    const AbsenceBook *m_absences = nullptr;
    SerialDateTime m_axisStart = 0.0;
    double m_pixelsPerDay = 0.0;
    int m_margin = 6;
    int m_width = 0;
    int m_height = 0;
    QStringList m_workers;
    QStringList m_filtered;
};
