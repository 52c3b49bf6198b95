#pragma once

#include "DateTime.h"

class Order;

// The working day that a panel text counts its hours in, as fractions of a day; while both are 0 a text
// counts no hours.
struct WorkingDay
{
    SerialDateTime start = 0.0;
    SerialDateTime stop = 0.0;
};

// What the orders of a list ask of the board that shows them. They ask through their list, which holds the
// one display of all its orders.
class OrderDisplay
{
public:
    virtual ~OrderDisplay() = default;

    // The working day of the panel texts, asked each time a text with both times is made.
    virtual WorkingDay workingDay() const = 0;
    // Decides the order's Visible again by the archive filter and its Tag: asked after Visible was set, also to
    // the same value, and after Archived changed.
    virtual void applyArchiveFilter(Order &order) = 0;
};
