#pragma once

#include "OrderDisplay.h"

class Order;

// What became of an order in its list, as its list tells it.
enum class OrderChange {
    Added,    // created at the end of the list
    Changed,  // a value the order file keeps was set to another one
    Archived, // moved into the archive or taken out of it
    Removed,  // marked deleted
};

// The list an order stands in, as the order sees it: told of every change to what the order file keeps, and
// asked what the board that shows the orders decides.
class OrderOwner : public OrderDisplay
{
public:
    virtual void orderChanged(Order &order, OrderChange change) = 0;
};
