#pragma once

#include <climits>
#include <utility>
#include <vector>

#include <QString>
#include <QtGlobal>

#include "BoardState.h"
#include "DateTime.h"

class Order;
class OrderList;
class WorkerList;

// What the last redraw left each order at. The worker filter and the placement set an order's tag, visibility,
// edges and rows from its times, texts and rows, the worker ticks, the archive filter and the time scale alone;
// placing an order again that stands as they left it, with all of these the same, changes nothing. So a redraw
// needs to filter and place only the orders that differ from this record, and the record of the others gives
// what they add to the board's width and height.
class PlacedOrders
{
public:
    // Whether the record stands for a redraw with these inputs: the same worker names and ticks, archive filter
    // and scale (the axis start, the pixels per quarter hour and the margin) as the one that made it.
    bool appliesTo(const OrderList &orders, const WorkerList &workers, int archiveFilter,
                   const BoardState &board) const;
    void invalidate() { m_valid = false; }

    // The positions of the orders to filter and place again, ascending: those that changed since the record
    // was made, and those missing a time, which the placement derives from the clock. False when that would be
    // more than half of them: then all are placed, which costs less than picking them.
    struct Skipped
    {
        int extent = INT_MIN; // the right edge of the visible ones, as the scroll box's range sees it
        int reach = INT_MIN;  // the right edge they widen the board to
        int lowest = INT_MIN; // the lowest pixel below their rows
    };
    bool findChanged(const OrderList &orders, std::vector<int> &changed, Skipped &skipped) const;

    // Records every order after a placement of all of them; reaches[i] is the right edge the placement
    // widened the board to for order i (INT_MIN for none).
    void recordAll(const OrderList &orders, const WorkerList &workers, int archiveFilter, const BoardState &board,
                   const std::vector<int> &reaches);
    // Records the orders at the given positions after they were placed again, the others standing as recorded.
    // Returns whether any of them changed what the conflict check reads of it.
    bool recordChanged(const OrderList &orders, const std::vector<int> &changed, const std::vector<int> &reaches);

private:
    struct Placed
    {
        const Order *order = nullptr;
        quint64 textsStamp = 0; // the worker and work texts
        SerialDateTime start = 0.0;
        SerialDateTime stop = 0.0;
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        int tag = 0;
        bool visible = false;
        bool archived = false;
        int reach = INT_MIN;

        void take(const Order &order, int orderReach);
        bool standsAs(const Order &order) const;
        bool checkedAlike(const Placed &other) const;
    };

    bool m_valid = false;
    std::vector<Placed> m_placed;
    std::vector<std::pair<QString, bool>> m_workers;
    int m_archiveFilter = 0;
    SerialDateTime m_axisStart = 0.0;
    double m_pixelsPerQuarterHour = 0.0;
    int m_axisMargin = 0;
};
