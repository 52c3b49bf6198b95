/*
 * Remembers how every order, the worker list and the board's scale stood when last recorded, so
 * that a later pass can find the orders that differ. appliesTo comes first: findChanged reads the
 * records by list position and relies on the equal sizes that it checks. recordAll replaces the
 * whole record and makes it valid, while recordChanged overwrites single entries of an existing
 * one.
 */
#include "PlacedOrders.h"

#include <algorithm>

#include "Order.h"
#include "OrderList.h"
#include "WorkerList.h"

namespace {

// Stored times compared as they stand: a time that is not a number equals itself here.
bool sameTime(SerialDateTime a, SerialDateTime b)
{
    // Plain == is false for two NaNs, so without the second half an order with such a time would
    // count as changed on every pass.
    return a == b || (a != a && b != b);
}

bool checked(int tag)
{
    return tag != TagDeleted && tag != TagWorkerHidden;
}

} // namespace

void PlacedOrders::Placed::take(const Order &o, int orderReach)
{
    order = &o;
    textsStamp = o.textsStamp();
    start = o.start();
    stop = o.stop();
    left = o.left();
    top = o.top();
    width = o.width();
    height = o.height();
    tag = o.tag();
    visible = o.visible();
    archived = o.archived();
    reach = orderReach;
}

// The order's address counts too, so another order at the same list position is a change even with
// equal values. The reach is handed in, not read from the order, and is left out.
bool PlacedOrders::Placed::standsAs(const Order &o) const
{
    return order == &o && sameTime(start, o.start()) && sameTime(stop, o.stop()) && left == o.left() &&
           top == o.top() && width == o.width() && height == o.height() && tag == o.tag() && visible == o.visible() &&
           archived == o.archived() && textsStamp == o.textsStamp();
}

// Position and size play no part. Two states that are both unchecked are alike whatever their
// times and texts.
bool PlacedOrders::Placed::checkedAlike(const Placed &other) const
{
    if (checked(tag) != checked(other.tag))
        return false;
    return !checked(tag) ||
           (sameTime(start, other.start) && sameTime(stop, other.stop) && textsStamp == other.textsStamp);
}

bool PlacedOrders::appliesTo(const OrderList &orders, const WorkerList &workers, int archiveFilter,
                             const BoardState &board) const
{
    if (!m_valid || m_placed.size() != static_cast<std::size_t>(orders.size()) || archiveFilter != m_archiveFilter ||
        board.axisStart != m_axisStart || board.pixelsPerQuarterHour != m_pixelsPerQuarterHour ||
        board.axisMargin != m_axisMargin || m_workers.size() != static_cast<std::size_t>(workers.size()))
        return false;
    // Compared by position, so workers in a different order also make the record unusable.
    for (int j = 0; j < workers.size(); ++j) {
        const auto &[name, ticked] = m_workers[static_cast<std::size_t>(j)];
        if (ticked != workers.at(j).ticked || name != workers.at(j).name)
            return false;
    }
    return true;
}

bool PlacedOrders::findChanged(const OrderList &orders, std::vector<int> &changed, Skipped &skipped) const
{
    changed.clear();
    skipped = Skipped();
    // With 5 orders up to 2 may differ; the third ends the search with false, leaving the list and
    // the skipped values incomplete.
    const std::size_t most = m_placed.size() / 2;
    for (int i = 0; i < orders.size(); ++i) {
        const Order &order = orders.at(i);
        const Placed &p = m_placed[static_cast<std::size_t>(i)];
        // A time of 0.0 is unset, so such an order counts as changed even when it matches its
        // record.
        const bool timeMissing = order.start() == 0.0 || order.stop() == 0.0;
        if (timeMissing || !p.standsAs(order)) {
            changed.push_back(i);
            if (changed.size() > most)
                return false;
            continue;
        }
        // Hidden and deleted orders add nothing to the extent, but do count for the reach and the
        // lowest line below.
        if (p.tag != TagDeleted && p.visible)
            skipped.extent = std::max(skipped.extent, p.left + std::max(p.width, 0));
        skipped.reach = std::max(skipped.reach, p.reach);
        skipped.lowest = std::max(skipped.lowest, p.top + p.height + 1);
    }
    return true;
}

void PlacedOrders::recordAll(const OrderList &orders, const WorkerList &workers, int archiveFilter,
                             const BoardState &board, const std::vector<int> &reaches)
{
    m_placed.resize(static_cast<std::size_t>(orders.size()));
    for (int i = 0; i < orders.size(); ++i) {
        const auto at = static_cast<std::size_t>(i);
        // An order without a given reach gets INT_MIN, which never raises the maximum in
        // findChanged.
        m_placed[at].take(orders.at(i), at < reaches.size() ? reaches[at] : INT_MIN);
    }
    m_workers.clear();
    for (int j = 0; j < workers.size(); ++j)
        m_workers.emplace_back(workers.at(j).name, workers.at(j).ticked);
    m_archiveFilter = archiveFilter;
    m_axisStart = board.axisStart;
    m_pixelsPerQuarterHour = board.pixelsPerQuarterHour;
    m_axisMargin = board.axisMargin;
    m_valid = true;
}

bool PlacedOrders::recordChanged(const OrderList &orders, const std::vector<int> &changed,
                                 const std::vector<int> &reaches)
{
    bool checkChanged = false;
    Placed now;
    for (const int i : changed) {
        const auto at = static_cast<std::size_t>(i);
        now.take(orders.at(i), at < reaches.size() ? reaches[at] : INT_MIN);
        Placed &p = m_placed[at];
        // Must compare before the entry is overwritten below. After the first difference that
        // matters, the remaining entries are only stored.
        if (!checkChanged && (p.order != now.order || !p.checkedAlike(now)))
            checkChanged = true;
        p = std::move(now);
    }
    return checkChanged;
}
