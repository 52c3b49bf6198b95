#pragma once

#include <optional>

#include <QByteArray>

class OrderList;
class StoredOrders;

// Puts the orders into the text of an order file exactly as IniFile's writes would (same lines, same
// places, same "changed or not"), but walks the text once and keeps its lines as views: no string per
// line, no key string per lookup. A save of 10,000 orders would otherwise spend most of its time building
// and freeing strings.
namespace OrderFileWriter {

struct Written
{
    bool changed = false; // false: IniFile would not write the file either
    QByteArray bytes;     // the whole new file when changed
};

// text: the file's bytes as read (empty for a missing file). std::nullopt when the text holds a key,
// comment or section line with other than ASCII characters before its value, whose reading depends on
// Unicode rules; the caller then takes IniFile.
std::optional<Written> write(const QByteArray &text, const StoredOrders &orders);
std::optional<Written> write(const QByteArray &text, int maxLabelNumber, const OrderList &orders);

} // namespace OrderFileWriter
