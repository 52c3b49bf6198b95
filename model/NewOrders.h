#pragma once

#include <random>

#include <QString>

#include "DateTime.h"

class OrderList;

namespace NewOrders {

// The row below the lowest order that is not deleted (hidden and archived ones count); 80 when empty.
int newTop(const OrderList &orders);

struct DemoOrder
{
    SerialDateTime start = 0.0;
    SerialDateTime stop = 0.0;
    int color = 0;
    QString worker;
    QString workToDo;
};

// The demo generator draws in a fixed order (r1, r2 per try, then colour, name, work text) from a
// generator that is never seeded, so a build repeats its demo content relative to the current day.
DemoOrder drawDemoOrder(std::mt19937 &random);

// The proposal colour of a new order, a pale green.
constexpr int NewOrderColor = 0xC0DCC0;

} // namespace NewOrders
