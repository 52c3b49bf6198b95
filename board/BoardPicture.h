#pragma once

#include <vector>

#include <QColor>
#include <QRect>
#include <QString>

#include "BoardState.h"
#include "DateTime.h"

class DayShading;
class QPainter;

// The board picture: background, working-hours shading, header lines, now band, major marks with their
// labels and row lines. The picture can be far wider than any image we could allocate, so nothing is
// rendered ahead: rebuild() works out what each column shows and keeps only small results (the shading's
// first stretch and tile, mark and now columns); paint() draws any rectangle of it on demand.
class BoardPicture
{
public:
    // Colours are 24-bit values with red in the low byte.
    static constexpr int BackgroundColor = 8421504; // mid grey
    static constexpr int WorkColor = 12632256;      // silver: working hours, header lines
    static constexpr int NowColor = 255;            // red
    static constexpr int MarkColor = 128;           // dark red
    static constexpr int LabelColor = 16777215;     // white
    static constexpr int RowLineColor = 4210752;    // dark grey

    static constexpr int ShadingTop = 66;
    static constexpr int RowTop = 64;
    static constexpr int RowHeight = 80;
    static constexpr int LabelWidth = 96;
    static constexpr int LabelHeight = 12;
    // The shading's first stretch ends at this many colour changes; the rest of the width repeats it.
    static constexpr int ShadingChanges = 40;

    // Works out the picture for the given board state (axisMargin, pixelsPerQuarterHour and boardWidth
    // as the redraw left them) and working hours. Reads the clock once. Returns the scroll
    // position of the last now column minus one day, or -1 when the now band is not on the picture.
    int rebuild(const BoardState &state, SerialDateTime workStart, SerialDateTime workStop, int height,
                int selectedViewIndex);

    // Draws the part of the picture inside exposed (picture coordinates) with painter; parts of
    // exposed outside the picture get the background colour. The days (holidays, absences) lie over the
    // shading and under the lines.
    void paint(QPainter &painter, const QRect &exposed, const DayShading *days = nullptr) const;

    // Equal pictures paint alike.
    bool operator==(const BoardPicture &) const = default;

    int width() const { return m_width; }
    int height() const { return m_height; }
    double markPeriod() const { return m_markPeriod; }
    double nowTolerance() const { return m_nowTolerance; }
    // Columns j of the major marks (line centred on j + 5), ascending; the first is column 0.
    const std::vector<int> &markColumns() const { return m_markColumns; }
    // Columns j of the now band (lines centred on j + 5), ascending.
    const std::vector<int> &nowColumns() const { return m_nowColumns; }

    // Colour of the rows (y >= 66) at picture column x, before any line is drawn over them.
    int shadingColorAt(int x) const;
    // Picture column where the copied stretch starts, its width, and the last shaded column of the
    // column-by-column stage; patternStart is 0 when the stage ran into the right edge first.
    int patternStart() const { return m_patternStart; }
    int tileWidth() const { return m_tileWidth; }
    int firstStageEnd() const { return m_firstStageEnd; }

    // The label text of a mark at column j, and the label row (y) of the n-th label.
    QString labelText(int column) const;
    static int labelRow(int labelIndex);
    // Label texts: with date and time for the 72-hour view, the date alone otherwise.
    static QString hourLabelText(SerialDateTime t);
    static QString dateLabelText(SerialDateTime t);

private:
    double columnTime(double column) const { return m_axisStart + column / m_pixelsPerDay; }
    bool isWorkTime(int x) const;
    void scanColumns(int pass);
    void paintShading(QPainter &painter, int left, int right, const QRect &clip) const;
    void paintLines(QPainter &painter, int left, int right, const QRect &clip) const;
    void paintLabels(QPainter &painter, int left, int right) const;

    int m_width = 0;
    int m_height = 0;
    int m_margin = 6;
    int m_timeSpanKind = 1;
    SerialDateTime m_axisStart = 0.0;
    double m_pixelsPerQuarterHour = 0.0;
    double m_pixelsPerDay = 0.0;

    double m_workFrom = 0.0;
    double m_workTo = 0.0;
    int m_firstStageEnd = 0;
    int m_patternStart = 0;
    int m_tileWidth = 0;
    bool m_tiled = false;

    double m_markPeriod = 0.0;
    double m_nowTolerance = 0.0; // kept when no entry is selected
    int m_todayScrollPos = 0;
    std::vector<int> m_markColumns;
    std::vector<int> m_nowColumns;
};
