#pragma once

#include <vector>

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

#include "BoardPicture.h"
#include "PlanContent.h"

class QPainter;

// The plan on pages of a given size, in plan units of one board pixel (1/96 inch), so the plan on paper looks
// as the board on a screen: on every page the head with the time range, the print date, "Seite x von y" and the
// filters, then the time axis with its marks and labels, then as many rows of panels as the page holds; a tall
// board goes on over further pages with the axis again. The legend of workers follows the last row. Pages are
// worked out one by one when painted, so a plan of many pages takes no more memory than one. The layout refers to
// the content it was made for, which must outlive it.
class PlanLayout
{
public:
    static constexpr qreal UnitsPerInch = 96;
    static constexpr int AxisHeight = BoardPicture::RowTop; // the board's head band with the mark labels
    static constexpr int RowHeight = BoardPicture::RowHeight;

    PlanLayout(const PlanContent &content, const QSizeF &pageSize);

    int pageCount() const { return m_rowPages + m_legendPages; }
    // Rows of the board, from the first one a panel stands in (or row 0) to the last.
    int firstRow() const { return m_firstRow; }
    int rowCount() const { return m_rowCount; }
    int rowsPerPage() const { return m_rowsPerPage; }
    // The page that shows a board row, from 0.
    int pageOfRow(int row) const;
    // Where the plot of times and rows lies on a page: x from `from` to `to`, y from the first row of the page.
    QRectF plotRect() const { return m_plot; }
    qreal axisTop() const { return m_plot.top() - AxisHeight; }
    // Whether a panel is on the plan: its times are set and reach into the time range.
    bool isShown(const PlanPanel &panel) const;
    // Where a panel stands on a page, in page units, also where that is off the page; empty where it is not shown.
    QRectF panelRect(const PlanPanel &panel, int page) const;
    qreal xOf(SerialDateTime t) const;

    // Texts of the head.
    QString titleText() const;
    static QString pageText(const QDate &printed, int page, int count);

    // Paints page `page` (from 0) in page units; the painter's transform sets where and how large it lands.
    void paintPage(QPainter &painter, int page, const QDate &printed) const;

    static QFont font(int pixelSize, bool bold = false);

private:
    struct LegendEntry
    {
        QString name;
        std::vector<int> colors;
        int panels = 0;
        QRectF rect; // in legend coordinates: x on the page, y from the legend's top
    };

    int rowOf(const PlanPanel &panel) const;
    int rowsOf(const PlanPanel &panel) const;
    void layOutLegend();
    void paintHead(QPainter &painter, int page, const QDate &printed) const;
    void paintAxisAndRows(QPainter &painter, int page) const;
    void paintPanels(QPainter &painter, int page) const;
    void paintLegend(QPainter &painter, int page) const;

    const PlanContent &m_content;
    QSizeF m_pageSize;
    qreal m_headHeight = 0;
    QStringList m_filterLines;
    QRectF m_plot;
    int m_firstRow = 0;
    int m_rowCount = 1;
    int m_rowsPerPage = 1;
    int m_rowPages = 1;
    int m_legendPages = 0;
    qreal m_legendTop = 0; // where the legend starts on the last page of rows, or on its own pages
    qreal m_legendHeight = 0;
    bool m_legendOnRowPage = true;
    std::vector<LegendEntry> m_legend;
    BoardPicture m_picture;
    double m_pixelsPerDay = 0;
    double m_pictureFrom = 0; // picture column of `from`
};
