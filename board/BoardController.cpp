#include "BoardController.h"

#include <algorithm>
#include <utility>

#include <QScrollBar>

#include "BoardCanvas.h"
#include "ConflictBox.h"
#include "ConflictCheck.h"
#include "Filters.h"
#include "OrderList.h"
#include "PanelRequests.h"
#include "PlacedOrders.h"
#include "Placement.h"
#include "Profiler.h"
#include "SettingsFiles.h"

BoardController::BoardController(OrderList &orders, QString workersFile, BoardScrollArea *scrollBox,
                                 ConflictBox *conflicts, QObject *parent)
    : QObject(parent), m_orders(orders), m_workersFile(std::move(workersFile)), m_scrollBox(scrollBox),
      m_canvas(scrollBox->canvas()), m_conflicts(conflicts)
{
    // The starting span, until the stored view is restored.
    m_board.timeSpanKind = 1;
    m_board.spanScale = 0.0;
    m_board.spanQuarterHours = 4032.0;
    m_orders.setDisplay(this);
    m_canvas->panelRequests().setEdgeTimes(
        [this](PanelEdge edge, int column) { return derivedEdgeTime(m_board, edge, column); });
}

BoardController::~BoardController()
{
    if (m_orders.display() == this)
        m_orders.setDisplay(nullptr);
}

void BoardController::setWorkingDay(SerialDateTime start, SerialDateTime stop)
{
    m_workStart = start;
    m_workStop = stop;
}

void BoardController::setRedrawAdditions(DayShading dayShading, ConflictBoxAddition conflictAddition)
{
    m_dayShading = std::move(dayShading);
    m_conflictAddition = std::move(conflictAddition);
}

void BoardController::applyArchiveFilter(Order &order)
{
    applyVisibilityFilter(order, m_archiveFilter);
}

void BoardController::showViewKind(int index)
{
    m_viewIndex = index;
    m_board.applyViewKind(index);
    redraw(RedrawCause::Change);
}

void BoardController::showLaterPeriod()
{
    m_board.shiftLater();
    redraw(RedrawCause::Change);
}

void BoardController::showEarlierPeriod()
{
    m_board.shiftEarlier();
    redraw(RedrawCause::Change);
}

void BoardController::showToday()
{
    if (m_board.todayScrollPos > 0) {
        m_scrollBox->horizontalScrollBar()->setValue(m_board.todayScrollPos);
        return;
    }
    m_board.axisToYesterday(Clock::now());
    redraw(RedrawCause::Change);
}

void BoardController::scrollToOrder(const Order &order)
{
    if (order.tag() != TagNormal || !order.visible())
        return;
    const QRect panel(order.left(), order.top(), std::max(order.width(), 1), std::max(order.height(), 1));
    const QSize shown = m_scrollBox->viewport()->size();
    const QRect visible(QPoint(m_scrollBox->horizontalScrollBar()->value(), m_scrollBox->verticalScrollBar()->value()),
                        shown);
    if (visible.intersects(panel))
        return;
    // As much of the panel as the box can show, from its start.
    const int halfWidth = std::min(panel.width(), shown.width()) / 2;
    const int halfHeight = std::min(panel.height(), shown.height()) / 2;
    m_scrollBox->ensureVisible(panel.left() + halfWidth, panel.top() + halfHeight, halfWidth, halfHeight);
}

bool BoardController::bringIntoView(Order &order)
{
    if (order.tag() == TagDeleted || order.start() == 0.0)
        return false;
    bool changed = false;
    if (order.tag() == TagWorkerHidden) {
        for (int row = 0; row < m_workers.size(); ++row) {
            if (isWorkerOf(m_workers.at(row).name, order.worker()) && !m_workers.at(row).ticked) {
                m_workers.setTicked(row, true);
                changed = true;
            }
        }
        if (changed)
            Q_EMIT workersReloaded();
    }
    // The placement leaves out an order that starts at or before the axis start.
    if (order.start() <= m_board.axisStart) {
        m_board.axisStart = DateTime::wholeDays(order.start()) - 1.0;
        changed = true;
    }
    if (changed || order.tag() != TagNormal)
        redraw(RedrawCause::Change);
    if (order.tag() != TagNormal || !order.visible())
        return false;
    const QSize shown = m_scrollBox->viewport()->size();
    const int width = std::max(order.width(), 1);
    const int height = std::max(order.height(), 1);
    const int x =
        width > shown.width() ? order.left() - shown.width() / 8 : order.left() + width / 2 - shown.width() / 2;
    const int y = height > shown.height() ? order.top() : order.top() + height / 2 - shown.height() / 2;
    m_scrollBox->horizontalScrollBar()->setValue(x);
    m_scrollBox->verticalScrollBar()->setValue(y);
    return true;
}

std::pair<SerialDateTime, SerialDateTime> BoardController::shownPeriod() const
{
    const double perDay = m_board.pixelsPerDay();
    if (perDay <= 0.0)
        return {m_board.axisStart, m_board.axisStart + m_board.spanQuarterHours / 96.0};
    const int left = m_scrollBox->horizontalScrollBar()->value();
    const int width = m_scrollBox->viewport()->width();
    // The margin left of the axis start shows no time.
    return {std::max(m_board.axisStart, m_board.columnToTime(left - m_board.axisMargin)),
            m_board.columnToTime(left + width - m_board.axisMargin)};
}

void BoardController::tickAllWorkers()
{
    m_workers.tickAll(true);
    Q_EMIT workersReloaded();
    redraw(RedrawCause::Change);
}

void BoardController::untickAllWorkers()
{
    m_workers.tickAll(false);
    Q_EMIT workersReloaded();
    redraw(RedrawCause::Change);
}

void BoardController::invertWorkerTicks()
{
    m_workers.invertTicks();
    Q_EMIT workersReloaded();
    redraw(RedrawCause::Change);
}

void BoardController::setWorkerTicked(int row, bool ticked)
{
    m_workers.setTicked(row, ticked);
    redraw(RedrawCause::Change);
}

// The picture widget: as wide as its content and as high as the rows reach, and at least what the scroll box
// shows, less the scroll bars that a wider or taller content brings. So an empty board shows no scroll bar.
QSize BoardController::pictureSize(int contentWidth, int contentBottom) const
{
    const QSize client = m_scrollBox->maximumViewportSize();
    const int barHeight = m_scrollBox->horizontalScrollBar()->sizeHint().height();
    const int barWidth = m_scrollBox->verticalScrollBar()->sizeHint().width();
    bool wide = contentWidth > client.width();
    const bool tall = contentBottom > client.height() - (wide ? barHeight : 0);
    if (tall)
        wide = contentWidth > client.width() - barWidth;
    return {std::max(contentWidth, client.width() - (tall ? barWidth : 0)), client.height() - (wide ? barHeight : 0)};
}

int BoardController::horizontalExtent(const std::vector<int> *only, int othersExtent) const
{
    int extent = std::max({m_scrollBox->width(), m_canvas->width(), othersExtent});
    const auto widen = [&extent](const Order &order) {
        if (order.tag() != TagDeleted && order.visible())
            extent = std::max(extent, order.left() + std::max(order.width(), 0));
    };
    if (!only) {
        for (const auto &order : m_orders)
            widen(*order);
        return extent;
    }
    for (const int i : *only) {
        if (i < m_orders.size())
            widen(m_orders.at(i));
    }
    return extent;
}

void BoardController::redraw(RedrawCause cause)
{
    const quint64 run = ++m_redrawRuns;
    m_board.visibleWidth = m_scrollBox->width();
    if (SettingsFiles::reloadWorkerList(m_workers, m_workersFile))
        Q_EMIT workersReloaded();
    // The scale before the filter, which does not read it: with the scale, the ticks and the orders as the last
    // redraw left them, only the orders that changed since are filtered and placed again.
    m_board.updateScale();
    BoardState placedAs = m_board;
    placedAs.axisMargin = 6;
    std::vector<int> changed;
    PlacedOrders::Skipped skipped;
    const bool onlyChanged = cause != RedrawCause::WorkingHours && m_board.pixelsPerQuarterHour > 0.0 &&
                             m_placed.appliesTo(m_orders, m_workers, m_archiveFilter, placedAs) &&
                             m_placed.findChanged(m_orders, changed, skipped);
    if (!onlyChanged)
        m_placed.invalidate();
    if (onlyChanged)
        m_workerFilter.apply(m_orders, m_workers, changed);
    else
        m_workerFilter.apply(m_orders, m_workers);
    if (m_board.pixelsPerQuarterHour <= 0.0) {
        m_recordsMoved = true; // the filter may have hidden orders
        m_checkChangesKnown = false;
        return;
    }
    m_board.axisMargin = 6;

    const std::vector<int> *only = onlyChanged ? &changed : nullptr;
    std::vector<int> reaches;
    PlacementContext placement{
        m_board,
        m_orders,
        [this, only, &skipped] { return horizontalExtent(only, skipped.extent); },
        // Nothing is painted while the panels are placed, as no events run, so the board stays shown: hiding
        // it would repaint all of it and take the keyboard focus from a panel.
        [this] { m_canvas->holdPanels(true); },
        [this] { m_canvas->holdPanels(false); },
    };
    placement.only = only;
    placement.skippedReach = skipped.reach;
    placement.reaches = &reaches;
    const bool firstPass = cause != RedrawCause::Recheck;
    const bool widened = placePanels(placement, firstPass ? PlacementPass::First : PlacementPass::Again,
                                     cause == RedrawCause::WorkingHours ? PanelTexts::Renewed : PanelTexts::Kept);
    if (m_redrawRuns != run) {
        m_placed.invalidate(); // another redraw ran while the placement let events run
        m_recordsMoved = true;
        m_checkChangesKnown = false;
    } else if (onlyChanged) {
        if (m_placed.recordChanged(m_orders, changed, reaches)) {
            m_recordsMoved = true;
            m_checkChanges.insert(m_checkChanges.end(), changed.begin(), changed.end());
        }
    } else {
        m_placed.recordAll(m_orders, m_workers, m_archiveFilter, m_board, reaches);
        m_recordsMoved = true;
        m_checkChangesKnown = false;
    }
    if (widened && firstPass) {
        redraw(RedrawCause::Recheck);
        return;
    }
    // The panels' reach; the board's width also counts the scroll box's frame, which the picture widget
    // must not, or it would always be a little wider than what can be seen.
    const int panelsRight = m_board.boardWidth;
    m_board.boardWidth = std::max(m_board.boardWidth, m_board.visibleWidth);

    {
        const ProfilerScope graph("DoGraph");
        int lowest = std::max(0, skipped.lowest);
        const auto lower = [&lowest](const Order &order) {
            lowest = std::max(lowest, order.top() + order.height() + 1);
        };
        if (only) {
            for (const int i : changed) {
                if (i < m_orders.size())
                    lower(m_orders.at(i));
            }
        } else {
            for (const auto &order : m_orders)
                lower(*order);
        }
        const QSize picture = pictureSize(panelsRight, lowest);
        const BoardPicture before = m_canvas->picture();
        m_board.todayScrollPos =
            m_canvas->picture().rebuild(m_board, m_workStart, m_workStop, picture.height(), m_viewIndex);
        m_canvas->resize(picture.width(), std::max(picture.height(), lowest));
        if (m_dayShading)
            m_dayShading(*m_canvas, m_board, m_workers);
        // the panels repaint themselves where they changed; the picture only when it did
        if (!(m_canvas->picture() == before))
            m_canvas->update();
        const QString conflicts =
            m_conflictList.update(m_orders, m_workersFile, m_conflicts, m_conflictAddition, !m_recordsMoved,
                                  m_checkChangesKnown ? &m_checkChanges : nullptr);
        m_recordsMoved = false;
        m_checkChanges.clear();
        m_checkChangesKnown = true;
        if (!conflicts.isEmpty())
            Q_EMIT conflictsFound();
    }
}
