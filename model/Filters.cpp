#include "Filters.h"

#include <QHash>

#include "Order.h"
#include "OrderList.h"
#include "WorkerList.h"

void applyVisibilityFilter(Order &order, int archiveFilter)
{
    bool shown = order.archived() ? archiveFilter > 0 : archiveFilter != ArchiveFilterArchived;
    if (shown && (order.tag() == TagWorkerHidden || order.tag() == TagOutOfView))
        shown = false;
    if (shown != order.visible())
        order.setVisible(shown);
}

void applyWorkerFilter(const OrderList &orders, const WorkerList &workers)
{
    // Whether a worker text names an unticked and a ticked worker. Many orders share a worker text, so
    // each text is looked at once.
    struct Ticks
    {
        bool unticked = false;
        bool ticked = false;
    };
    QHash<QString, Ticks> ticksOf;
    for (int i = 0; i < orders.size(); ++i) {
        Order &order = orders.at(i);
        if (order.tag() == TagDeleted)
            continue;
        auto found = ticksOf.constFind(order.worker());
        if (found == ticksOf.cend()) {
            Ticks ticks;
            for (int j = 0; j < workers.size(); ++j) {
                const WorkerList::Entry &entry = workers.at(j);
                if (isWorkerOf(entry.name, order.worker()))
                    (entry.ticked ? ticks.ticked : ticks.unticked) = true;
            }
            found = ticksOf.insert(order.worker(), ticks);
        }
        // An unticked worker hides the order, a ticked one shows it again.
        if (found->unticked) {
            order.setTag(TagWorkerHidden);
            order.setVisible(false);
        }
        if (found->ticked) {
            order.setTag(TagNormal);
            order.setVisible(true);
        }
    }
}
