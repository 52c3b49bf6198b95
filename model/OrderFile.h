#pragma once

#include <functional>
#include <optional>

#include <QString>

#include "FileStamp.h"
#include "Order.h"

class OrderList;
class StoredOrders;

// ORDERS.INI: every order under section "Orders", nine keys per order plus "MaxLabelNumber".
namespace OrderFile {

struct LoadResult
{
    bool created = false;     // at least one order was taken
    int maxLabelNumber = 0;   // highest label number of the entries present, whatever the filter, or of an
                              // entry beyond the file's "MaxLabelNumber", so a new order never takes its number
    bool offerBackup = false; // a file of an older version (no "MaxLabelNumber") yielded orders
    // Set when the file read stands exactly as a save of the taken orders with maxLabelNumber would write it:
    // its stamp at the read. While the file keeps that stamp, such a save need not build it to know that.
    std::optional<FileStamp> inWrittenForm;
};

// Reads the entries that the archive filter selects (0 regular, 1 archived, 2 all) and hands each
// taken entry to create, with Top and Height already snapped to the rows and Left 1. Moves axisStart
// back to the day before the earliest taken start. A missing file is read as empty; a file that
// exists but cannot be read, is not a regular file, is beyond RegularFile::OrderFileLimit, or holds no order
// and is not readable text, throws FileError.
LoadResult load(const QString &ordersFile, int filter, SerialDateTime &axisStart,
                const std::function<void(const Order::Values &)> &create);

// Writes the orders in memory (removing the keys of deleted ones) in one atomic write; every other
// line of the file stays as it was. A file that would not change is not written. Throws FileError when the
// file cannot be written. Safe on any thread, given a copy of the orders.
void save(const QString &ordersFile, const StoredOrders &orders);
void save(const QString &ordersFile, int maxLabelNumber, const OrderList &orders);
// The same as save for a file that, while it has stamp, holds exactly what a save of earlier wrote: where the
// orders differ from earlier in values alone, only their lines are looked up and the file is written in
// pieces, never held whole twice. False, having written nothing, where the file's stamp differs or the orders
// differ by more; save does it then.
bool saveChanges(const QString &ordersFile, const FileStamp &stamp, const StoredOrders &earlier,
                 const StoredOrders &orders);
// The same through the general INI engine, one key at a time: what save gives for a file whose key lines
// it cannot read byte-wise, and the measure it is tested against.
void saveThroughIniFile(const QString &ordersFile, const StoredOrders &orders);
void saveThroughIniFile(const QString &ordersFile, int maxLabelNumber, const OrderList &orders);
// Whether save would write the file, that is whether the file differs from the orders in memory. Throws
// FileError when the file cannot be read.
bool wouldChange(const QString &ordersFile, const StoredOrders &orders);

} // namespace OrderFile
