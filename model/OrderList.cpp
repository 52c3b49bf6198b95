#include "OrderList.h"

OrderList::~OrderList()
{
    clear();
}

Order &OrderList::create(const Order::Values &values)
{
    m_orders.push_back(std::unique_ptr<Order>(new Order(values)));
    Order &order = *m_orders.back();
    // from now on its changes count
    order.m_owner = this;
    order.m_index = size() - 1;
    m_stored.append(StoredOrder::of(order));
    ++m_revision;
    if (m_changeListener)
        m_changeListener(order, OrderChange::Added);
    return order;
}

void OrderList::orderChanged(Order &order, OrderChange change)
{
    m_stored.set(order.m_index, StoredOrder::of(order));
    ++m_revision;
    if (m_changeListener)
        m_changeListener(order, change);
}

void OrderList::clear()
{
    // Taken out of the list first, so that no order is seen while it goes; erasing from the front one by
    // one would cost a quadratic number of moves on a large board.
    std::vector<std::unique_ptr<Order>> gone = std::move(m_orders);
    m_orders.clear();
    m_stored.clear();
    for (std::unique_ptr<Order> &order : gone)
        order.reset();
}

int OrderList::indexOf(const Order *order) const
{
    // An order knows its place; the walk is for an order of another list.
    if (order && order->m_owner == static_cast<const OrderOwner *>(this) && order->m_index >= 0 &&
        order->m_index < size() && m_orders[std::size_t(order->m_index)].get() == order)
        return order->m_index;
    for (std::size_t i = 0; i < m_orders.size(); ++i) {
        if (m_orders[i].get() == order)
            return static_cast<int>(i);
    }
    return -1;
}

WorkingDay OrderList::workingDay() const
{
    return m_display ? m_display->workingDay() : WorkingDay{};
}

void OrderList::applyArchiveFilter(Order &order)
{
    if (m_display)
        m_display->applyArchiveFilter(order);
}
