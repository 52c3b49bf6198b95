#pragma once

class OrderList;
class Order;
class WorkerList;

// Archive filter entries of "Angezeigte Aufträge".
constexpr int ArchiveFilterRegular = 0;
constexpr int ArchiveFilterArchived = 1;
constexpr int ArchiveFilterAll = 2;

// Re-decides an order's Visible from the archive filter and its Tag (the onFilter hook's work).
void applyVisibilityFilter(Order &order, int archiveFilter);

// Hides the orders none of whose listed workers is ticked, shows those with a ticked one.
void applyWorkerFilter(const OrderList &orders, const WorkerList &workers);
