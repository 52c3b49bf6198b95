#pragma once

#include <QString>

#include "CustomerDetails.h"
#include "DateTime.h"

class Order;

// The values of one order that an undo step puts back. Left and Width are not among them: the placement
// derives them from the times at the redraw that follows every step.
struct OrderSnapshot
{
    int labelNumber = 0;
    SerialDateTime start = 0.0;
    SerialDateTime stop = 0.0;
    int color = 0;
    QString worker;
    QString workToDo;
    int top = 0;
    int height = 0;
    bool archived = false;
    CustomerDetails details;

    static OrderSnapshot of(const Order &order);
    // Sets the order's values through its setters, the archive menu item included.
    void applyTo(Order &order) const;

    bool operator==(const OrderSnapshot &other) const = default;
};
