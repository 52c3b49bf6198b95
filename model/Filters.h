#pragma once

#include <utility>
#include <vector>

#include <QHash>
#include <QString>

class OrderList;
class Order;
class WorkerList;

// Archive filter entries of "Angezeigte Aufträge".
constexpr int ArchiveFilterRegular = 0;
constexpr int ArchiveFilterArchived = 1;
constexpr int ArchiveFilterAll = 2;

// Re-decides an order's Visible from the archive filter and its Tag (the work of the orders' display).
void applyVisibilityFilter(Order &order, int archiveFilter);

// Hides the orders none of whose listed workers is ticked, shows those with a ticked one.
void applyWorkerFilter(const OrderList &orders, const WorkerList &workers);

// The same filter for a board that runs it on every redraw. It keeps what it found about each worker text as
// long as the names and ticks of the workers stay the same, and leaves alone the orders that already stand as
// the filter would set them.
class WorkerFilter
{
public:
    void apply(const OrderList &orders, const WorkerList &workers);
    // The same for the orders at the given positions only, where the others stand as it left them.
    void apply(const OrderList &orders, const WorkerList &workers, const std::vector<int> &only);

private:
    // Whether a worker text names an unticked and a ticked worker.
    struct Ticks
    {
        bool unticked = false;
        bool ticked = false;
    };
    Ticks ticksOf(const QString &workerText, const WorkerList &workers);
    void prepare(const OrderList &orders, const WorkerList &workers);
    void applyTo(Order &order, const WorkerList &workers);

    std::vector<std::pair<QString, bool>> m_workers; // the names and ticks the texts were looked at with
    QHash<QString, Ticks> m_ticksOf;
};
