#include "UnloadedOrders.h"

#include <QSet>

#include "Filters.h"
#include "OrderFile.h"
#include "OrderList.h"

namespace UnloadedOrders {

int complement(int loadedFilter)
{
    switch (loadedFilter) {
    case ArchiveFilterRegular:
        return ArchiveFilterArchived;
    case ArchiveFilterArchived:
        return ArchiveFilterRegular;
    default:
        return -1;
    }
}

std::vector<Order::Values> read(const QString &ordersFile, int loadedFilter, const OrderList &inMemory)
{
    std::vector<Order::Values> orders;
    const int filter = complement(loadedFilter);
    if (filter < 0)
        return orders;
    QSet<int> loaded;
    loaded.reserve(inMemory.size());
    for (const auto &order : inMemory)
        loaded.insert(order->labelNumber());
    SerialDateTime axisStart = 0.0; // the board's axis is not this reading's business
    OrderFile::load(ordersFile, filter, axisStart, [&](const Order::Values &values) {
        if (!loaded.contains(values.labelNumber))
            orders.push_back(values);
    });
    return orders;
}

} // namespace UnloadedOrders
