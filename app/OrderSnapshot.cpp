/*
 * Copies an order's values into a plain struct and writes them back through the order's setters.
 * The label number is copied too but not written back.
 */
#include "OrderSnapshot.h"

#include "Order.h"
#include "OrderView.h"

OrderSnapshot OrderSnapshot::of(const Order &order)
{
    OrderSnapshot s;
    s.labelNumber = order.labelNumber();
    s.start = order.start();
    s.stop = order.stop();
    s.color = order.color();
    s.worker = order.worker();
    s.workToDo = order.workToDo();
    s.top = order.top();
    s.height = order.height();
    s.archived = order.archived();
    s.details = order.details();
    return s;
}

void OrderSnapshot::applyTo(Order &order) const
{
    order.setStart(start);
    order.setStop(stop);
    order.setColor(color);
    order.setWorker(worker);
    order.setWorkToDo(workToDo);
    order.setDetails(details);
    order.setTop(top);
    order.setHeight(height);
    // An unchanged flag is skipped, and an order without a view gets just the flag.
    if (order.archived() != archived) {
        order.setArchived(archived);
        if (order.view())
            order.view()->archivedChanged(archived);
    }
}
