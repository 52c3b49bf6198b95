#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Order.h"
#include "StoredOrders.h"

// All orders in creation order; owns them. Walks go by index, first to last.
class OrderList
{
public:
    OrderList() = default;
    OrderList(const OrderList &) = delete;
    OrderList &operator=(const OrderList &) = delete;
    ~OrderList();

    // Creates an order at the end of the list with the constructor's steps.
    Order &create(const Order::ViewFactory &createView, const Order::Values &values, const Order::Hooks &hooks);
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
    // Called after every such change; cheap, as it runs for every mouse step of a drag. Unset by default.
    void setChangeListener(std::function<void()> listener) { m_changeListener = std::move(listener); }
    // What the order file keeps of each order, in list order, as of the last change.
    const StoredOrderTable &stored() const { return m_stored; }

private:
    friend class Order;
    void changed(const Order &order);

    std::vector<std::unique_ptr<Order>> m_orders;
    StoredOrderTable m_stored;
    quint64 m_revision = 0;
    std::function<void()> m_changeListener;
};
