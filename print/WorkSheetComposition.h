#pragma once

#include <vector>

#include <QImage>
#include <QStringList>

#include "ConflictRecord.h"
#include "DateTime.h"

class OrderList;

// The fixed size of one worksheet in pixels; the print job stretches it onto the printer's page.
constexpr int SheetWidth = 1240;
constexpr int SheetHeight = 1748;

// A worksheet lists at most this many orders: the end line of the next one would run into the page's foot.
constexpr int MaxRecordsPerSheet = 16;

// One worker's worksheet: the orders listed on it in sorted order, and whether more did not fit.
struct WorkSheetPage
{
    QString worker;
    std::vector<ConflictRecord> records;
    bool full = false;
    // The worker's absences and the public holidays inside the sheet's period, one line each, by date.
    QStringList days;
};

// What one press of the print button prints: the pages in order and the picture under each of them.
struct WorkSheets
{
    std::vector<WorkSheetPage> pages;
    QImage background;
};

namespace WorkSheetComposition {

// The worker's orders that overlap the period strictly at both bounds, in creation order; deleted orders and
// those hidden by the worker filter are left out.
std::vector<ConflictRecord> collect(const OrderList &orders, const QString &worker, SerialDateTime first,
                                    SerialDateTime second);

// Sorts by start with the exchange procedure of the worksheets. Orders with equal starts do not keep their
// order: the restart after every exchange decides it, and the printed sheets depend on that.
void exchangeSort(std::vector<ConflictRecord> &records);

// The pages of the given workers in their order; a worker without an order in the period gets none.
std::vector<WorkSheetPage> pages(const OrderList &orders, const QStringList &workers, SerialDateTime first,
                                 SerialDateTime second);

} // namespace WorkSheetComposition
