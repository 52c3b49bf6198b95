#include "Placement.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <QCoreApplication>
#include <QScopeGuard>

#include "BoardState.h"
#include "Order.h"
#include "OrderList.h"
#include "Profiler.h"

namespace {

// Far outside any scan, yet safe to convert and to add a few columns to.
constexpr double ColumnRange = 4.0 * PlacementColumnLimit * PlacementColumnLimit;

// The time a scan derives at column c for a panel edge standing there: the full hour of the column's moment
// with the axis margin taken off.
SerialDateTime hourAtColumn(const BoardState &board, qint64 c)
{
    return roundToHour(board.axisStart + static_cast<double>(c - board.axisMargin) / board.pixelsPerDay());
}

// x(t) of the scan bounds: the column of t from the time origin, rounded halves to even.
qint64 column(const BoardState &board, SerialDateTime t)
{
    const double x = std::nearbyint((t - board.axisStart) * board.pixelsPerDay());
    if (std::isnan(x))
        return 0;
    return static_cast<qint64>(std::clamp(x, -ColumnRange, ColumnRange));
}

int clampToInt(qint64 value)
{
    return static_cast<int>(std::clamp<qint64>(value, INT_MIN, INT_MAX));
}

void scanOrder(const BoardState &board, Order &order, qint64 &first, qint64 &last)
{
    const SerialDateTime s = order.start();
    const SerialDateTime e = order.stop();
    first = s != 0.0 ? column(board, s) - 6 : 0;
    // the clock only where a missing stop needs it: reading it for every order is a tenth of a redraw
    last = std::min(column(board, e != 0.0 ? e : Clock::now() + 730.0) + 7, PlacementColumnLimit);
    if (first > last) {
        first = 0;
        last = PlacementColumnLimit;
    }
}

void scanForward(BoardState &board, Order &order, qint64 first, qint64 last)
{
    bool startFound = false;
    bool stopFound = false;
    for (qint64 c = first; c < last && !startFound && !stopFound; ++c) {
        scanOrderAtColumn(board, c, order, ScanDirection::Forward, startFound, stopFound);
        if (order.tag() == TagOutOfView)
            order.setVisible(false);
    }
}

void scanBackward(BoardState &board, Order &order, qint64 first, qint64 last)
{
    bool startFound = false;
    bool stopFound = false;
    for (qint64 c = last; c > first && !startFound && !stopFound; --c) {
        scanOrderAtColumn(board, c, order, ScanDirection::Backward, startFound, stopFound);
        if (order.tag() == TagOutOfView)
            order.setVisible(false);
    }
}

// The moment of column c, computed exactly as the column scan computes it.
SerialDateTime columnTime(const BoardState &board, qint64 c)
{
    return board.axisStart + static_cast<double>(c) / board.pixelsPerDay();
}

// The first column in [from, to) for which isPast holds, or to; isPast must hold for a tail of the range.
template <typename Predicate> qint64 firstColumnWhere(qint64 from, qint64 to, Predicate isPast)
{
    while (from < to) {
        const qint64 mid = from + (to - from) / 2;
        if (isPast(mid))
            to = mid;
        else
            from = mid + 1;
    }
    return from;
}

// The forward scan of an order with a start, in closed form. The moments of the columns never decrease,
// so the columns at or before the start form the head of the range: the scan sets Left at each of them,
// which leaves it at the last one, then shows the panel at each later one. Repeating a setter with the
// same value changes nothing, so one call stands for a run of equal calls.
void placeStart(BoardState &board, Order &order, qint64 first, qint64 last)
{
    const SerialDateTime s = order.start();
    const qint64 firstAfter = firstColumnWhere(first, last, [&](qint64 c) { return columnTime(board, c) > s; });
    if (firstAfter > first && order.tag() == TagNormal) {
        if (s > board.axisStart) {
            order.setLeft(clampToInt(firstAfter - 1 + board.axisMargin));
        } else {
            order.setVisible(false);
            order.setTag(TagOutOfView);
            order.setVisible(false);
            return;
        }
    }
    if (firstAfter < last)
        order.setVisible(order.tag() == TagNormal);
}

// The backward scan of an order with a stop, in closed form: it stops at the last column at or before
// the stop.
void placeStop(BoardState &board, Order &order, qint64 first, qint64 last)
{
    const SerialDateTime e = order.stop();
    const qint64 stopColumn =
        firstColumnWhere(first + 1, last + 1, [&](qint64 c) { return !(columnTime(board, c) <= e); }) - 1;
    if (stopColumn > first && order.tag() == TagNormal) {
        order.setWidth(clampToInt(stopColumn + board.axisMargin - order.left()));
        if (board.boardWidth < order.left() + order.width())
            board.boardWidth = order.left() + order.width();
    }
    if (last > first && order.tag() == TagOutOfView)
        order.setVisible(false);
}

void placeOrder(BoardState &board, Order &order, qint64 first, qint64 last, bool literal)
{
    // An order with both times is placed in closed form; one whose time is to be derived from its panel
    // is scanned column by column.
    const bool closedForm = !literal && order.start() != 0.0 && order.stop() != 0.0;
    {
        ProfilerScope section("I < J");
        if (closedForm)
            placeStart(board, order, first, last);
        else
            scanForward(board, order, first, last);
    }
    {
        ProfilerScope section("I > J");
        if (closedForm)
            placeStop(board, order, first, last);
        else
            scanBackward(board, order, first, last);
    }
}

void snapOrder(Order &order)
{
    int top = order.top();
    int height = order.height();
    snapToRows(top, height);
    order.setTop(top);
    order.setHeight(height);
}

void noteReach(PlacementContext &context, int i, int reach)
{
    if (!context.reaches)
        return;
    const auto at = static_cast<std::size_t>(i);
    if (context.reaches->size() <= at)
        context.reaches->resize(at + 1, INT_MIN);
    (*context.reaches)[at] = reach;
}

} // namespace

bool placePanels(PlacementContext &context, PlacementPass pass, PanelTexts texts)
{
    const bool workTimeChanged = texts == PanelTexts::Renewed;
    ProfilerScope section("DoPanels");
    BoardState &board = context.board;
    const auto extent = [&context] { return context.horizontalExtent ? context.horizontalExtent() : 0; };
    const int before = extent();
    if (context.beginPlacement)
        context.beginPlacement();
    if (pass == PlacementPass::First)
        board.boardWidth = 0;
    if (context.only)
        board.boardWidth = std::max(board.boardWidth, context.skippedReach);

    // By index and re-checked each time: the nested pass lets events run, which may change the list.
    const std::size_t count = context.only ? context.only->size() : static_cast<std::size_t>(context.orders.size());
    for (std::size_t k = 0; k < count; ++k) {
        const int i = context.only ? (*context.only)[k] : static_cast<int>(k);
        if (i >= context.orders.size())
            break;
        Order *order = &context.orders.at(i);
        if (workTimeChanged && order->view()) // an order without a view has no text to show
            order->refreshText();
        if (order->tag() != TagDeleted && order->tag() != TagWorkerHidden) {
            order->setVisible(false);
            order->setTag(TagNormal);
            const bool timeMissing = order->start() == 0.0 || order->stop() == 0.0;
            qint64 first = 0;
            qint64 last = 0;
            scanOrder(board, *order, first, last);
            // what this order widens the board to, kept apart from the others' for the caller
            int reach = INT_MIN;
            {
                const int widthBefore = board.boardWidth;
                board.boardWidth = INT_MIN;
                const auto widen = qScopeGuard([&] {
                    reach = board.boardWidth;
                    board.boardWidth = std::max(widthBefore, reach);
                });
                placeOrder(board, *order, first, last, context.literalScans);
            }
            noteReach(context, i, reach);
            if (pass == PlacementPass::First && timeMissing) {
                placePanels(context, PlacementPass::Again, texts);
                if (i >= context.orders.size())
                    break;
                order = &context.orders.at(i);
            }
        } else {
            noteReach(context, i, INT_MIN);
        }
        snapOrder(*order);
    }

    if (context.endPlacement)
        context.endPlacement();
    QCoreApplication::processEvents();
    section.stop();
    return extent() != before;
}

void scanOrderAtColumn(BoardState &board, qint64 c, Order &order, ScanDirection direction, bool &startFound,
                       bool &stopFound)
{
    ProfilerScope section("DoPanelSize");
    ProfilerScope prepare("DoPanelSize_1");
    const SerialDateTime s = order.start();
    const SerialDateTime e = order.stop();
    const double perDay = board.pixelsPerDay();
    const SerialDateTime t = board.axisStart + static_cast<double>(c) / perDay;
    prepare.stop();

    if (direction == ScanDirection::Forward) {
        if (s != 0.0) {
            ProfilerScope step("DoPanelSize_2");
            if (t > s) {
                order.setVisible(order.tag() == TagNormal);
            } else if (order.tag() == TagNormal) {
                if (s > board.axisStart) {
                    order.setLeft(clampToInt(c + board.axisMargin));
                } else {
                    startFound = true;
                    order.setVisible(false);
                    order.setTag(TagOutOfView);
                }
            }
        } else if (std::abs(c - order.left()) < 2) {
            ProfilerScope step("DoPanelSize_3");
            startFound = true;
            order.setStart(hourAtColumn(board, c));
            order.setVisible(order.tag() == TagNormal);
        }
    } else {
        if (e != 0.0) {
            ProfilerScope step("DoPanelSize_4");
            if (t <= e) {
                stopFound = true;
                if (order.tag() == TagNormal) {
                    order.setWidth(clampToInt(c + board.axisMargin - order.left()));
                    if (board.boardWidth < order.left() + order.width())
                        board.boardWidth = order.left() + order.width();
                }
            }
        } else if (std::abs(c - (order.left() + order.width())) < 2) {
            ProfilerScope step("DoPanelSize_5");
            stopFound = true;
            order.setStop(hourAtColumn(board, c));
        }
    }
}

SerialDateTime derivedEdgeTime(const BoardState &board, PanelEdge edge, int column)
{
    // The forward scan meets a left edge one column before it, the backward scan a right edge one column after.
    const qint64 c = edge == PanelEdge::Start ? qint64(column) - 1 : qint64(column) + 1;
    return hourAtColumn(board, c);
}

SerialDateTime roundToHour(SerialDateTime t)
{
    // To the nearest millisecond first, so that 10:29:30 stored as 10:29:29.9999… counts as 10:29:30; the
    // milliseconds themselves are then dropped (10:29:29.999 stays 10:29:29).
    const auto msecs = static_cast<qint64>(std::nearbyint(DateTime::timeOfDay(t) * DateTime::MSecsPerDay));
    int hours = static_cast<int>(msecs / 3600000);
    int minutes = static_cast<int>(msecs / 60000 % 60);
    const int seconds = static_cast<int>(msecs / 1000 % 60);
    if (seconds >= 30)
        ++minutes;
    if (minutes >= 30)
        ++hours;
    if (hours >= 24)
        return DateTime::wholeDays(t) + 1.0;
    return DateTime::wholeDays(t) + hours * DateTime::OneHour;
}
