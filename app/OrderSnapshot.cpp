#include "OrderSnapshot.h"

#include "ActionPanel.h"
#include "OrderView.h"

OrderSnapshot OrderSnapshot::of(const TActionPanel &order)
{
    OrderSnapshot s;
    s.labelNumber = order.labelNumber();
    s.start = order.start();
    s.stop = order.stop();
    s.color = order.aColor();
    s.worker = order.worker();
    s.workToDo = order.workToDo();
    s.top = order.top();
    s.height = order.height();
    s.archived = order.archived();
    return s;
}

void OrderSnapshot::applyTo(TActionPanel &order) const
{
    order.setStart(start);
    order.setStop(stop);
    order.setAColor(color);
    order.setWorker(worker);
    order.setWorkToDo(workToDo);
    order.setTop(top);
    order.setHeight(height);
    if (order.archived() != archived) {
        order.setArchived(archived);
        if (order.view())
            order.view()->archivedChanged(archived);
    }
}
