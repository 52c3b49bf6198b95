#include "WorkSheetComposition.h"

#include <utility>

#include "Order.h"
#include "OrderList.h"

namespace WorkSheetComposition {

std::vector<ConflictRecord> collect(const OrderList &orders, const QString &worker, SerialDateTime first,
                                    SerialDateTime second)
{
    std::vector<ConflictRecord> records;
    for (const auto &order : orders) {
        if (order->tag() == TagDeleted || order->tag() == TagWorkerHidden)
            continue;
        if (order->stop() > first && order->start() < second && isWorkerOf(worker, order->worker()))
            records.push_back({worker, order->start(), order->stop(), order->workToDo()});
    }
    return records;
}

void exchangeSort(std::vector<ConflictRecord> &records)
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

std::vector<WorkSheetPage> pages(const OrderList &orders, const QStringList &workers, SerialDateTime first,
                                 SerialDateTime second)
{
    std::vector<WorkSheetPage> result;
    for (const QString &worker : workers) {
        std::vector<ConflictRecord> records = collect(orders, worker, first, second);
        if (records.empty())
            continue;
        exchangeSort(records);
        WorkSheetPage page{worker, std::move(records), false, {}};
        if (page.records.size() >= MaxRecordsPerSheet) {
            page.records.resize(MaxRecordsPerSheet);
            page.full = true;
        }
        result.push_back(std::move(page));
    }
    return result;
}

} // namespace WorkSheetComposition
