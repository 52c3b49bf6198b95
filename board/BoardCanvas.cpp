#include "BoardCanvas.h"

#include <algorithm>
#include <vector>

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include "OrderList.h"
#include "PanelRequests.h"
#include "PanelView.h"

BoardCanvas::BoardCanvas(QWidget *parent) : QWidget(parent), m_panelRequests(new PanelRequests(this))
{
    connect(m_panelRequests, &PanelRequests::deleteRequested, this, &BoardCanvas::deleteRequested);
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
    } else {
        for (QObject *child : children()) {
            if (auto *panel = qobject_cast<PanelView *>(child))
                panel->applyShown();
        }
    }
    chainPanelFocus();
}

void BoardCanvas::setSearchMarks(SearchMarks marks)
{
    m_searchMarks = std::move(marks);
    refreshSearchMarks();
}

void BoardCanvas::refreshSearchMarks()
{
    for (QObject *child : children()) {
        if (auto *panel = qobject_cast<PanelView *>(child))
            panel->searchMarkChanged();
    }
}

QRect BoardCanvas::shownRect() const
{
    // The canvas lies in the scroll area's viewport, moved by the scrolling.
    return parentWidget() ? QRect(-pos(), parentWidget()->size()) : rect();
}

void BoardCanvas::chainPanelFocus()
{
    // Tab goes from the board itself (its scroll area) through the panels that can be seen, in the order of
    // their start, and on to the controls after the board. Panels out of sight are reached by a click only.
    QWidget *board = parentWidget() ? qobject_cast<QAbstractScrollArea *>(parentWidget()->parentWidget()) : nullptr;
    const QRect shown = shownRect();
    std::vector<PanelView *> reachable;
    for (QObject *child : children()) {
        auto *panel = qobject_cast<PanelView *>(child);
        if (!panel)
            continue;
        const bool seen = !panel->isHidden() && panel->geometry().intersects(shown);
        panel->setFocusPolicy(seen ? Qt::StrongFocus : Qt::ClickFocus);
        if (seen)
            reachable.push_back(panel);
    }
    if (!board)
        return;
    std::stable_sort(reachable.begin(), reachable.end(), [](const PanelView *a, const PanelView *b) {
        const Order &x = a->order();
        const Order &y = b->order();
        if (x.start() != y.start())
            return x.start() < y.start();
        return x.top() < y.top();
    });
    QWidget *previous = board;
    for (PanelView *panel : reachable) {
        QWidget::setTabOrder(previous, panel);
        previous = panel;
    }
}

void BoardCanvas::openMenuFromKeyboard()
{
    // The board's own menu, in the middle of what can be seen of it.
    const QPoint middle = shownRect().center();
    Q_EMIT contextMenuRequested(middle, mapToGlobal(middle));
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
    m_picture.paint(painter, event->rect(), &m_days);
}

bool BoardCanvas::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QString text = m_days.toolTipAt(help->pos());
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            // Names are the user's text: shown as they stand, angle brackets included.
            QToolTip::showText(help->globalPos(),
                               QStringLiteral("<p style='white-space:pre'>") +
                                   text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")) +
                                   QStringLiteral("</p>"),
                               this);
        }
        return true;
    }
    return QWidget::event(event);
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

void BoardScrollArea::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((modifiers == Qt::NoModifier && event->key() == Qt::Key_Menu) ||
        (modifiers == Qt::ShiftModifier && event->key() == Qt::Key_F10)) {
        m_canvas->openMenuFromKeyboard();
        event->accept();
        return;
    }
    QScrollArea::keyPressEvent(event);
}

void BoardScrollArea::contextMenuEvent(QContextMenuEvent *event)
{
    // The Menu key while the board itself has the focus; a menu the key opened already is enough.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        if (!QApplication::activePopupWidget())
            m_canvas->openMenuFromKeyboard();
        event->accept();
        return;
    }
    QScrollArea::contextMenuEvent(event);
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
