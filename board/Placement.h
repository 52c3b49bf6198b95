#pragma once

#include <climits>
#include <functional>
#include <vector>

#include <QtGlobal>

#include "DateTime.h"
#include "Order.h"

struct BoardState;
class OrderList;
class Order;

// What the placement needs of the main window. The functions are asked during every placement; an unset
// function is skipped (an unset extent counts as 0).
struct PlacementContext
{
    BoardState &board;
    const OrderList &orders;
    // The larger of the scroll box's horizontal scroll range and its width. The range must grow with the
    // right edges of the shown panels, so that a panel widening the board is noticed.
    std::function<int()> horizontalExtent;
    // Called before and after the panels are placed (the board keeps its panel widgets as they are meanwhile).
    std::function<void()> beginPlacement;
    std::function<void()> endPlacement;
    // Scan every order column by column, as the reference that the closed form must match.
    bool literalScans = false;
    // Where set, only the orders at these positions (ascending) are placed: the others stand as a placement
    // left them, which placing them again would not change, and widen the board to skippedReach.
    const std::vector<int> *only = nullptr;
    int skippedReach = INT_MIN;
    // Where set, receives for each order placed the right edge that its placement widened the board to, by
    // position (INT_MIN for none; the last placement of an order counts).
    std::vector<int> *reaches = nullptr;
};

enum class ScanDirection { Forward, Backward };

// The scans never go beyond this column.
constexpr qint64 PlacementColumnLimit = 1048576;

// A pass of the placement: the first of a redraw, or one after another, which keeps the board's width so far.
enum class PlacementPass { First, Again };
// Whether the panels' texts are made anew (after a change of the working hours) or kept.
enum class PanelTexts { Kept, Renewed };

// Places every order's panel by its times, derives missing times from the panel's position, snaps the
// panels to the rows and widens the board. Returns whether the horizontal extent of the scroll box changed.
bool placePanels(PlacementContext &context, PlacementPass pass, PanelTexts texts);

// One step of the scan of one order at pixel column c.
void scanOrderAtColumn(BoardState &board, qint64 c, Order &order, ScanDirection direction, bool &startFound,
                       bool &stopFound);

// The full hour nearest to t (seconds rounded into minutes first, milliseconds dropped).
SerialDateTime roundToHour(SerialDateTime t);

// The time the placement derives for an order without a start (or stop) from its panel: the full hour at
// the column where the scan meets the panel's left (or right) edge. A drag shows and sets the same.
SerialDateTime derivedEdgeTime(const BoardState &board, PanelEdge edge, int column);
