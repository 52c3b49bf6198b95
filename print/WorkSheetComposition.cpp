/*
 * Turns the order list into worksheet pages in three stages: collect picks one worker's orders,
 * workers repeats this for each name and sorts the jobs, and pages adds the head and the day lines
 * before WorkSheetLayout places everything. Nothing is kept between calls.
 */
#include "WorkSheetComposition.h"

#include <utility>

#include "Order.h"
#include "OrderList.h"
#include "WorkSheetPeriod.h"

namespace WorkSheetComposition {

std::vector<WorkSheetJob> collect(const OrderList &orders, const QString &worker, SerialDateTime first,
                                  SerialDateTime second, const CustomerDetailsOf &details)
{
    std::vector<WorkSheetJob> jobs;
    for (const auto &order : orders) {
        if (order->tag() == TagDeleted || order->tag() == TagWorkerHidden)
            continue;
        if (order->stop() > first && order->start() < second && isWorkerOf(worker, order->worker())) {
            WorkSheetJob job;
            job.number = order->labelNumber();
            job.start = order->start();
            job.stop = order->stop();
            job.workToDo = order->workToDo();
            // A given function is asked by label number, and its answer is taken even when it is
            // empty; the order's own details serve only when no function is given.
            job.details = details ? details(order->labelNumber()) : order->details();
            job.coWorkers = coWorkers(worker, order->worker());
            jobs.push_back(std::move(job));
        }
    }
    return jobs;
}

QStringList coWorkers(const QString &worker, const QString &workerText)
{
    QStringList names = workerText.split(QStringLiteral(", "), Qt::SkipEmptyParts);
    if (!isWorkerOf(worker, workerText))
        return names;
    // The worker's own entries go, also where the name itself holds ", " and so spans several parts.
    const qsizetype parts = worker.count(QStringLiteral(", ")) + 1;
    // With worker "Bär, Bruno" and text "Anna, Bär, Bruno, Carla" parts is 2: "Anna, Bär" differs,
    // "Bär, Bruno" matches and goes, leaving Anna and Carla. After a removal i stays, since the
    // next name has moved into its place.
    for (qsizetype i = 0; i + parts <= names.size();) {
        if (names.mid(i, parts).join(QStringLiteral(", ")) == worker)
            names.remove(i, parts);
        else
            ++i;
    }
    return names;
}

std::vector<WorkSheetWorker> workers(const OrderList &orders, const QStringList &names, SerialDateTime first,
                                     SerialDateTime second, const CustomerDetailsOf &details)
{
    std::vector<WorkSheetWorker> result;
    for (const QString &name : names) {
        std::vector<WorkSheetJob> jobs = collect(orders, name, first, second, details);
        // A worker with only absences or holidays in the period gets no sheet, because the day
        // lines are added later and only for the workers listed here.
        if (jobs.empty())
            continue;
        exchangeSort(jobs);
        result.push_back({name, std::move(jobs), {}});
    }
    return result;
}

std::vector<WorkSheetPage> pages(const OrderList &orders, const QStringList &names, SerialDateTime first,
                                 SerialDateTime second, const CustomerDetailsOf &details, const WorkSheetDaysOf &days)
{
    WorkSheetLayout::Head head;
    head.period = WorkSheetPeriod::headerText(DateTime::decode(first).date, DateTime::decode(second).date);
    head.printed = DateTime::decode(Clock::now()).date;
    std::vector<WorkSheetWorker> listed = workers(orders, names, first, second, details);
    if (days) {
        for (WorkSheetWorker &worker : listed)
            worker.days = days(worker.worker, first, second);
    }
    return WorkSheetLayout::pages(listed, head);
}

} // namespace WorkSheetComposition
