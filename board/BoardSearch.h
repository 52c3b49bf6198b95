#pragma once

#include <functional>
#include <set>
#include <vector>

#include <QObject>
#include <QString>

#include "Order.h"
#include "OrderSearch.h"

class OrderList;
class OrderStore;

// One order the search found: an order in memory, or one of the order file's that the archive filter left out.
// It names the order in memory by its place in the list, so a hit outlived by a reload points at nothing worse
// than another order until the search is made again.
struct SearchHit
{
    const OrderList *list = nullptr; // in memory: the list, and the place there
    int index = -1;
    const Order::Values *unloaded = nullptr; // else as the file has it

    Order *order() const;
    int labelNumber() const;
    SerialDateTime start() const;
    SerialDateTime stop() const;
    bool archived() const;
    QString workToDo() const;
};

// The search over every order of the run: those in memory, kept up to date from the store's signals, and
// those of the order file that the archive filter left out, read when the search first needs them after a load.
// The folded index is made when the search is first used and then brought up to date change by change.
class BoardSearch : public QObject
{
    Q_OBJECT

public:
    using ReadUnloaded = std::function<std::vector<Order::Values>()>;

    BoardSearch(OrderStore &store, ReadUnloaded readUnloaded, QObject *parent = nullptr);

    // The orders the typed text finds, by their start (then number); none for a blank text.
    const std::vector<SearchHit> &find(const QString &typed);
    const std::vector<SearchHit> &hits() const { return m_hits; }
    // Whether the order in memory is among the last hits.
    bool isHit(const Order &order) const;
    // The place among the last hits of the order with this number, -1 where none.
    int placeOf(int labelNumber) const;

Q_SIGNALS:
    // The orders changed since the last search: its hits may no longer hold.
    void ordersChanged();
    // The orders in memory were replaced: the hits are gone until the next search.
    void reloaded();

private:
    void noteChange(const Order *order);
    void reload();
    void bringUpToDate();
    SearchableOrder searchable(int listIndex) const;

    const OrderList &m_orders;
    ReadUnloaded m_readUnloaded;
    bool m_built = false;
    std::set<int> m_pending; // list indices of orders changed since the index was brought up to date
    std::vector<Order::Values> m_unloaded;
    OrderSearchIndex m_loadedIndex;   // id: the place in the order list
    OrderSearchIndex m_unloadedIndex; // id: the place in m_unloaded
    OrderSearch m_loadedSearch{m_loadedIndex};
    OrderSearch m_unloadedSearch{m_unloadedIndex};
    std::vector<char> m_isHit; // by place in the order list
    std::vector<SearchHit> m_hits;
};
