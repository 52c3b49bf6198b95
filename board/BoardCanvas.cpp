#include "BoardCanvas.h"

#include <algorithm>

#include <QContextMenuEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include "OrderList.h"
#include "PanelView.h"

BoardCanvas::BoardCanvas(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("imgCalendarClientClient"));
    // The picture covers every pixel it is asked for.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BoardCanvas::setVisibleArea(const QRect &area)
{
    if (area == m_visibleArea)
        return;
    m_visibleArea = area;
    syncPanels();
}

void BoardCanvas::holdPanels(bool hold)
{
    m_panelsHeld = hold;
    if (!hold)
        syncPanels();
}

void BoardCanvas::setOrders(const OrderList *orders)
{
    m_orders = orders;
    syncPanels();
}

void BoardCanvas::syncPanels()
{
    if (m_panelsHeld)
        return;
    if (m_orders) {
        syncOrderPanels();
        return;
    }
    for (QObject *child : children()) {
        if (auto *panel = qobject_cast<PanelView *>(child))
            panel->applyShown();
    }
}

void BoardCanvas::syncOrderPanels()
{
    bool made = false;
    for (const auto &order : *m_orders) {
        const QRect rect(order->left(), order->top(), std::max(order->width(), 0), std::max(order->height(), 0));
        const bool wanted = order->visible() && order->tag() != TagDeleted && inVisibleArea(rect);
        auto *panel = static_cast<PanelView *>(order->view());
        if (wanted && !panel) {
            order->attachView(new PanelView(*order, this));
            made = true;
        } else if (!wanted && panel && !panel->isBusy()) {
            delete panel; // the panel lets its order know
        } else if (panel) {
            panel->applyShown();
        }
    }
    // Overlapping panels lie as the orders were made, the later one on top, however late a panel came.
    if (made) {
        for (const auto &order : *m_orders) {
            if (auto *panel = static_cast<PanelView *>(order->view()))
                panel->raise();
        }
    }
}

void BoardCanvas::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    m_picture.paint(painter, event->rect());
}

void BoardCanvas::contextMenuEvent(QContextMenuEvent *event)
{
    Q_EMIT contextMenuRequested(event->pos(), event->globalPos());
    event->accept();
}

BoardScrollArea::BoardScrollArea(QWidget *parent) : QScrollArea(parent), m_canvas(new BoardCanvas)
{
    setObjectName(QStringLiteral("sbxCalendarClientClient"));
    setWidgetResizable(false);
    setWidget(m_canvas);
    applySteps();
    for (QScrollBar *bar : {horizontalScrollBar(), verticalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, &BoardScrollArea::updateVisibleArea);
}

void BoardScrollArea::updateVisibleArea()
{
    // A small margin: a scroll makes the panels it brings into view at once, and every panel widget that
    // stands costs at every hiding and showing of the board.
    const int margin = 100;
    m_canvas->setVisibleArea(QRect(-m_canvas->pos(), viewport()->size()).adjusted(-margin, -margin, margin, margin));
}

bool BoardScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    const bool result = QScrollArea::eventFilter(watched, event);
    if (watched == widget() && event->type() == QEvent::Resize) {
        applySteps();
        updateVisibleArea();
    }
    return result;
}

bool BoardScrollArea::event(QEvent *event)
{
    const bool result = QScrollArea::event(event);
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::StyleChange)
        applySteps();
    return result;
}

void BoardScrollArea::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    applySteps();
    updateVisibleArea();
}

void BoardScrollArea::applySteps()
{
    for (QScrollBar *bar : {horizontalScrollBar(), verticalScrollBar()}) {
        bar->setSingleStep(SingleStep);
        bar->setPageStep(PageStep);
        bar->setTracking(true);
    }
}
