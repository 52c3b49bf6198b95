#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Order.h"
#include "OrderDisplay.h"
#include "OrderOwner.h"
#include "StoredOrders.h"

// All orders in creation order; owns them. Walks go by index, first to last.
class OrderList : private OrderOwner
{
public:
    OrderList() = default;
    OrderList(const OrderList &) = delete;
    OrderList &operator=(const OrderList &) = delete;
    ~OrderList() override;

    // Creates an order at the end of the list. It has no view: the board gives it one where it can be seen.
    Order &create(const Order::Values &values);
    // Destroys every order, first to last.
    void clear();

    int size() const { return static_cast<int>(m_orders.size()); }
    bool isEmpty() const { return m_orders.empty(); }
    Order &at(int i) const { return *m_orders[static_cast<std::size_t>(i)]; }
    int indexOf(const Order *order) const;

    auto begin() const { return m_orders.begin(); }
    auto end() const { return m_orders.end(); }

    // Counts the changes to what the order file keeps of the orders in the list: an order created, a kept
    // value set to another one, an order marked deleted or taken back. Destroying orders is no change.
    quint64 revision() const { return m_revision; }
    // Called after every such change with the order and what became of it; cheap, as it runs for every mouse
    // step of a drag. Unset by default.
    using ChangeListener = std::function<void(Order &order, OrderChange change)>;
    void setChangeListener(ChangeListener listener) { m_changeListener = std::move(listener); }
    // What the order file keeps of each order, in list order, as of the last change.
    const StoredOrderTable &stored() const { return m_stored; }

    // The board that shows the orders, asked by them for the working day of their texts and for the archive
    // filter; none at first, and then a text counts no hours and Visible stays as it is set. Not owned.
    void setDisplay(OrderDisplay *display) { m_display = display; }
    OrderDisplay *display() const { return m_display; }
    // What the display says; nothing without one.
    WorkingDay workingDay() const override;
    void applyArchiveFilter(Order &order) override;

private:
    void orderChanged(Order &order, OrderChange change) override;

    std::vector<std::unique_ptr<Order>> m_orders;
    StoredOrderTable m_stored;
    quint64 m_revision = 0;
    ChangeListener m_changeListener;
    OrderDisplay *m_display = nullptr;
};
