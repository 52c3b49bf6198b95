/*
 * Lays out the board above a bar of navigation buttons and turns menu choices, clicks and size
 * changes into signals. The board takes all height the bar leaves free, and the view itself is
 * moved by whoever is connected to the signals. The button icons are drawn in code.
 */
#include "BoardColumn.h"

#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "BoardCanvas.h"
#include "PanelFrame.h"

namespace {

enum class NavigationGlyph { Left, Today, Right };

// Arrows for the shifts; for "today" two arrows pointing at a red line like the board's now line.
QIcon navigationIcon(NavigationGlyph glyph)
{
    QPixmap pixmap(24, 24);
    // A new pixmap has undefined content, so it is cleared before anything is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Direction is 1 for a tip to the right and -1 for one to the left; the base lies size pixels
    // behind the tip. For Left, tip 3 and size 9 give the corners (3, 12), (12, 3) and (12, 21).
    const auto arrow = [&](qreal tipX, qreal direction, qreal size) {
        const QPointF points[] = {
            {tipX, 12}, {tipX - direction * size, 12 - size}, {tipX - direction * size, 12 + size}};
        painter.drawPolygon(points, 3);
    };
    painter.setBrush(QColor(40, 90, 160));
    switch (glyph) {
    case NavigationGlyph::Left:
        arrow(3, -1, 9);
        // The shaft starts at x 11, one pixel inside the head whose base is at 12, so that no seam
        // shows. Right mirrors this around x 12.
        painter.drawRect(QRectF(11, 9, 10, 6));
        break;
    case NavigationGlyph::Right:
        arrow(21, 1, 9);
        painter.drawRect(QRectF(3, 9, 10, 6));
        break;
    case NavigationGlyph::Today:
        // The tips at 9 and 15 leave 1.5 pixels on each side of the line, which runs from 10.5 to
        // 13.5.
        arrow(9, 1, 6);
        arrow(15, -1, 6);
        painter.setBrush(QColor(255, 0, 0));
        painter.drawRect(QRectF(10.5, 2, 3, 20));
        break;
    }
    return QIcon(pixmap);
}

} // namespace

BoardColumn::BoardColumn(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("pnlCalendarClientClient"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);

    // Created before the connections below, because canvas() reaches the board through it.
    m_scrollArea = new BoardScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("sbxCalendarClientClient"));
    m_scrollArea->setAccessibleName(QStringLiteral("Plantafel"));
    auto *boardMenu = new QMenu(this);
    boardMenu->setObjectName(QStringLiteral("popCalendarClientClient"));
    auto *newOrder = boardMenu->addAction(QStringLiteral("Neuer Auftrag"));
    newOrder->setObjectName(QStringLiteral("mnuNewOrder"));
    connect(newOrder, &QAction::triggered, this, &BoardColumn::newOrderRequested);
    // popup() returns at once, and it needs the global position; the local one is not used.
    connect(canvas(), &BoardCanvas::contextMenuRequested, boardMenu,
            [boardMenu](const QPoint &, const QPoint &globalPos) { boardMenu->popup(globalPos); });
    layout->addWidget(m_scrollArea, 1);

    auto *bottom = sunkenPanel(this, QStringLiteral("pnlCalendarClientBottom"));
    bottom->setFixedHeight(48);
    // The bar has no layout, so the places are fixed: buttons 75 wide at 16, 104 and 192 leave
    // gaps of 13, and 9 above plus 30 of height leaves 9 below in the bar of 48.
    const auto addNav = [this, bottom](const QString &name, NavigationGlyph glyph, int left, const QString &hint,
                                       const QString &accessibleName, void (BoardColumn::*request)()) {
        auto *button = new QPushButton(bottom);
        button->setObjectName(name);
        button->setIcon(navigationIcon(glyph));
        button->setIconSize(QSize(24, 24));
        button->setGeometry(left, 9, 75, 30);
        button->setToolTip(hint);
        // The buttons show arrows only: a screen reader says what they do.
        button->setAccessibleName(accessibleName);
        button->setAccessibleDescription(hint);
        connect(button, &QPushButton::clicked, this, request);
    };
    addNav(QStringLiteral("btnCalendarClientBottomClientLeft"), NavigationGlyph::Left, 16,
           QStringLiteral("Verschiebt die Ansicht nach links"), QStringLiteral("Ansicht nach links verschieben"),
           &BoardColumn::shiftLeftRequested);
    addNav(QStringLiteral("btnCalendarClientBottomClientRight1"), NavigationGlyph::Today, 104,
           QStringLiteral("Zentriert die Ansicht auf das aktuelle Datum"), QStringLiteral("Heute anzeigen"),
           &BoardColumn::todayRequested);
    addNav(QStringLiteral("btnCalendarClientBottomClientRight"), NavigationGlyph::Right, 192,
           QStringLiteral("Verschiebt die Ansicht nach rechts"), QStringLiteral("Ansicht nach rechts verschieben"),
           &BoardColumn::shiftRightRequested);
    layout->addWidget(bottom);
}

BoardCanvas *BoardColumn::canvas() const
{
    return m_scrollArea->canvas();
}

void BoardColumn::addBarAbove(QWidget *bar)
{
    // The cast holds because the constructor installs a QVBoxLayout. A second bar would land above
    // the first.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, bar);
}

void BoardColumn::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    Q_EMIT resized();
}
