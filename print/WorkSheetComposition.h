#pragma once

#include <vector>

#include <QImage>
#include <QStringList>

#include "CustomerDetails.h"
#include "DateTime.h"
#include "WorkSheetJob.h"
#include "WorkSheetLayout.h"

class OrderList;

// What one press of the print button prints: the pages in order and the picture under each of them.
struct WorkSheets
{
    std::vector<WorkSheetPage> pages;
    QImage background;
};

namespace WorkSheetComposition {

// The worker's orders that overlap the period strictly at both bounds, in creation order; deleted orders and
// those hidden by the worker filter are left out. details, where given, replaces the orders' own customer
// details.
std::vector<WorkSheetJob> collect(const OrderList &orders, const QString &worker, SerialDateTime first,
                                  SerialDateTime second, const CustomerDetailsOf &details = {});

// The names of an order's worker text ("Anna, Bruno Bär, Carla") other than the given worker's.
QStringList coWorkers(const QString &worker, const QString &workerText);

// Sorts by start with the exchange procedure of the worksheets. Records with equal starts do not keep their
// order: the restart after every exchange decides it, and the printed sheets depend on that.
template <typename Record> void exchangeSort(std::vector<Record> &records)
{
    const std::size_t count = records.size();
    std::size_t a = 0;
    while (a < count) {
        std::size_t b = a;
        while (b < count) {
            if (records[b].start < records[a].start) {
                std::swap(records[a], records[b]);
                b = a;
                a = 0;
            }
            ++b;
        }
        ++a;
    }
}

// The given workers in their order, each with the jobs of the period sorted; a worker without a job in the
// period is left out.
std::vector<WorkSheetWorker> workers(const OrderList &orders, const QStringList &names, SerialDateTime first,
                                     SerialDateTime second, const CustomerDetailsOf &details = {});

// The printed pages of the given workers for the period between the bounds, printed today (the clock's date):
// each worker's jobs flow onto as many pages as they need, followed by the lines of days, where given.
std::vector<WorkSheetPage> pages(const OrderList &orders, const QStringList &names, SerialDateTime first,
                                 SerialDateTime second, const CustomerDetailsOf &details = {},
                                 const WorkSheetDaysOf &days = {});

} // namespace WorkSheetComposition
