#pragma once

#include <vector>

#include <QString>

#include "Order.h"

class OrderList;

// The orders of the order file that are not in memory: those the archive filter left out when the file was
// loaded. They stay as the file has them until the next load, as a save writes only the orders in memory.
namespace UnloadedOrders {

// The archive filter whose orders the loaded filter left out: the archived ones for the regular, and the other
// way round; -1 where all are loaded.
int complement(int loadedFilter);

// Reads them in file order, without those whose label number an order in memory has (deleted ones too). Throws
// FileError when the file cannot be read.
std::vector<Order::Values> read(const QString &ordersFile, int loadedFilter, const OrderList &inMemory);

} // namespace UnloadedOrders
