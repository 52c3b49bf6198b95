#include "OrderList.h"

OrderList::~OrderList()
{
    clear();
}

TActionPanel &OrderList::create(const TActionPanel::ViewFactory &createView, const TActionPanel::Values &values,
                                const TActionPanel::Hooks &hooks)
{
    // The order joins the list before the rest of its construction, as the hooks may look at the list.
    m_orders.push_back(std::unique_ptr<TActionPanel>(new TActionPanel(hooks)));
    TActionPanel &order = *m_orders.back();
    order.init(createView, values);
    return order;
}

void OrderList::clear()
{
    // Taken out of the list first, so that no order is seen while it goes; erasing from the front one by
    // one would cost a quadratic number of moves on a large board.
    std::vector<std::unique_ptr<TActionPanel>> gone = std::move(m_orders);
    m_orders.clear();
    for (std::unique_ptr<TActionPanel> &order : gone)
        order.reset();
}

int OrderList::indexOf(const TActionPanel *order) const
{
    for (std::size_t i = 0; i < m_orders.size(); ++i) {
        if (m_orders[i].get() == order)
            return static_cast<int>(i);
    }
    return -1;
}
