#pragma once

#include <functional>

#include <QtGlobal>

#include "DateTime.h"

struct BoardState;
class OrderList;
class QObject;
class TActionPanel;

// What the placement needs of the main window. The functions are asked during every placement; an unset
// function is skipped (an unset extent counts as 0).
struct PlacementContext
{
    BoardState &board;
    const OrderList &orders;
    // The larger of the scroll box's horizontal scroll range and its width. The range must grow with the
    // right edges of the shown panels, so that a panel widening the board is noticed.
    std::function<int()> horizontalExtent;
    // Hide the picture, then the scroll box / show the scroll box, then the picture.
    std::function<void()> hideBoard;
    std::function<void()> showBoard;
    // True for the two working-hours pickers. Compares the pointer only: the sender may be gone by the
    // time a nested pass asks.
    std::function<bool(const QObject *sender)> isWorkTimePicker;
    // Scan every order column by column, as the reference that the closed form must match.
    bool literalScans = false;
};

enum class ScanDirection { Forward, Backward };

// The scans never go beyond this column.
constexpr qint64 PlacementColumnLimit = 1048576;

// Places every order's panel by its times, derives missing times from the panel's position, snaps the
// panels to the rows and widens the board. depth is 0 for a redraw with a sender, 1 without. Returns
// whether the horizontal extent of the scroll box changed.
bool DoPanels(PlacementContext &context, int depth, QObject *sender);

// One step of the scan of one order at pixel column c.
void DoPanelSize(BoardState &board, qint64 c, TActionPanel &order, ScanDirection direction, bool &startFound,
                 bool &stopFound);

// The full hour nearest to t (seconds rounded into minutes first, milliseconds dropped).
TDateTime RoundToHour(TDateTime t);
