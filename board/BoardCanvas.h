#pragma once

#include <functional>

#include <QScrollArea>
#include <QWidget>

#include "BoardPicture.h"
#include "DayShading.h"
#include "PanelHost.h"

class Order;
class OrderList;
class PanelRequests;
class PanelView;

// The board picture as a widget. It is sized boardWidth x height by the redraw and paints only what is
// exposed, so its width costs no memory. The order panels are its children and scroll with it, and tell
// what the user asks on them through its panel requests.
class BoardCanvas : public QWidget, public PanelHost
{
    Q_OBJECT

public:
    explicit BoardCanvas(QWidget *parent = nullptr);

    BoardPicture &picture() { return m_picture; }
    const BoardPicture &picture() const { return m_picture; }
    // Holidays and absences over the picture's shading.
    DayShading &days() { return m_days; }
    const DayShading &days() const { return m_days; }

    // With the orders given, the canvas makes the panels itself, and only for the orders shown where the
    // board can be seen: an order elsewhere costs its data only. Without them the panels are made with
    // the orders and merely hidden where they cannot be seen.
    void setOrders(const OrderList *orders);

    // Panels stand as widgets only where they can be seen (the scroll area's visible part with a margin);
    // elsewhere Qt would walk every panel at every repaint. A null area means everywhere.
    void setVisibleArea(const QRect &area);
    bool inVisibleArea(const QRect &rect) const override
    {
        return m_visibleArea.isNull() || m_visibleArea.intersects(rect);
    }
    // While held (during the placement), panels keep their widget state; releasing brings it up to date.
    void holdPanels(bool hold);
    bool panelsHeld() const override { return m_panelsHeld; }
    PanelRequests &panelRequests() override { return *m_panelRequests; }

    // What the search marks on the panels; unset, nothing. The panels ask when they paint.
    using SearchMarks = std::function<SearchMark(const Order &order)>;
    void setSearchMarks(SearchMarks marks);
    SearchMark searchMark(const Order &order) const override
    {
        return m_searchMarks ? m_searchMarks(order) : SearchMark::None;
    }
    // The marks changed: the panels standing now paint again.
    void refreshSearchMarks();

    // The board's menu asked for by the keyboard (Menu key, Shift+F10).
    void openMenuFromKeyboard();

Q_SIGNALS:
    // Right click (or the menu key) on the board itself; the owner shows the board's menu at globalPos.
    void contextMenuRequested(const QPoint &pos, const QPoint &globalPos);
    // A panel's delete command (its panel requests' deleteRequested); the owner asks the user and calls the
    // panel's deleteOrder on a yes.
    void deleteRequested(PanelView *panel);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void syncPanels();
    void syncOrderPanels();
    void chainPanelFocus();
    // The part of the canvas that the scroll area shows.
    QRect shownRect() const;

    BoardPicture m_picture;
    DayShading m_days;
    const OrderList *m_orders = nullptr;
    QRect m_visibleArea;
    bool m_panelsHeld = false;
    SearchMarks m_searchMarks;
    PanelRequests *m_panelRequests;
};

// The scroll box around the board: steps of 9 pixels and pages of 90, kept although the scroll area
// resets the steps whenever the board or the box changes size.
class BoardScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    static constexpr int SingleStep = 9;
    static constexpr int PageStep = 90;

    // Creates the canvas as its widget.
    explicit BoardScrollArea(QWidget *parent = nullptr);

    BoardCanvas *canvas() const { return m_canvas; }

    bool eventFilter(QObject *watched, QEvent *event) override;
    // Tells the canvas which part of it the box shows.
    void updateVisibleArea();

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void applySteps();

    BoardCanvas *m_canvas;
};
