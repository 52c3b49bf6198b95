#pragma once

#include <memory>
#include <vector>

#include "Order.h"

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

private:
    std::vector<std::unique_ptr<Order>> m_orders;
};
