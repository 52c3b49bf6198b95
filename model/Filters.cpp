#include "Filters.h"

#include "ActionPanel.h"
#include "OrderList.h"
#include "WorkerList.h"

void applyVisibilityFilter(TActionPanel &order, int archiveFilter)
{
    bool shown = order.archived() ? archiveFilter > 0 : archiveFilter != ArchiveFilterArchived;
    if (shown && (order.tag() == TagWorkerHidden || order.tag() == TagOutOfView))
        shown = false;
    if (shown != order.visible())
        order.setVisible(shown);
}

void applyWorkerFilter(const OrderList &orders, const WorkerList &workers)
{
    for (int i = 0; i < orders.size(); ++i) {
        TActionPanel &order = orders.at(i);
        if (order.tag() == TagDeleted)
            continue;
        bool any = false;
        for (int j = 0; j < workers.size(); ++j) {
            const WorkerList::Entry &entry = workers.at(j);
            if (!isWorkerOf(entry.name, order.worker()))
                continue;
            if (entry.ticked) {
                any = true;
            } else {
                order.setTag(TagWorkerHidden);
                order.setVisible(false);
            }
        }
        if (any) {
            order.setTag(TagNormal);
            order.setVisible(true);
        }
    }
}
