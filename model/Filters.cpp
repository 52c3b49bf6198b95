#include "Filters.h"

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
    WorkerFilter().apply(orders, workers);
}

WorkerFilter::Ticks WorkerFilter::ticksOf(const QString &workerText, const WorkerList &workers)
{
    // Many orders share a worker text, so each text is looked at once.
    auto found = m_ticksOf.constFind(workerText);
    if (found == m_ticksOf.cend()) {
        Ticks ticks;
        for (int j = 0; j < workers.size(); ++j) {
            const WorkerList::Entry &entry = workers.at(j);
            if (isWorkerOf(entry.name, workerText))
                (entry.ticked ? ticks.ticked : ticks.unticked) = true;
        }
        found = m_ticksOf.insert(workerText, ticks);
    }
    return *found;
}

void WorkerFilter::prepare(const OrderList &orders, const WorkerList &workers)
{
    bool same = m_workers.size() == static_cast<std::size_t>(workers.size());
    for (int j = 0; same && j < workers.size(); ++j) {
        const auto &[name, ticked] = m_workers[static_cast<std::size_t>(j)];
        same = name == workers.at(j).name && ticked == workers.at(j).ticked;
    }
    // What is kept about worker texts no longer on the board is let go now and then.
    if (!same || m_ticksOf.size() > 2 * orders.size() + 64) {
        m_ticksOf.clear();
        m_workers.clear();
        for (int j = 0; j < workers.size(); ++j)
            m_workers.emplace_back(workers.at(j).name, workers.at(j).ticked);
    }
}

void WorkerFilter::applyTo(Order &order, const WorkerList &workers)
{
    if (order.tag() == TagDeleted)
        return;
    const Ticks ticks = ticksOf(order.worker(), workers);
    if (!ticks.unticked && !ticks.ticked)
        return;
    // Already as the filter leaves it: setting the same again would change nothing.
    if (order.tag() == (ticks.ticked ? TagNormal : TagWorkerHidden) && order.visible() == ticks.ticked)
        return;
    // An unticked worker hides the order, a ticked one shows it again.
    if (ticks.unticked) {
        order.setTag(TagWorkerHidden);
        order.setVisible(false);
    }
    if (ticks.ticked) {
        order.setTag(TagNormal);
        order.setVisible(true);
    }
}

void WorkerFilter::apply(const OrderList &orders, const WorkerList &workers)
{
    prepare(orders, workers);
    for (int i = 0; i < orders.size(); ++i)
        applyTo(orders.at(i), workers);
}

void WorkerFilter::apply(const OrderList &orders, const WorkerList &workers, const std::vector<int> &only)
{
    prepare(orders, workers);
    for (const int i : only) {
        if (i < orders.size())
            applyTo(orders.at(i), workers);
    }
}
