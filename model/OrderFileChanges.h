#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

class StoredOrders;

// The save into an order file that holds exactly what a save of earlier orders wrote, where the orders since
// differ from those in values alone: only the key lines of the orders that changed are looked at, and the rest
// of the file is copied line by line, without a table of its lines. The bytes and the "changed or not" are
// those OrderFileWriter gives for the same file and orders.
//
// Why that holds: a save of the earlier orders would change nothing, so every key it writes stands in the file
// with its value, and no key it removes stands there. An order whose record is the same writes the same values
// again, which change nothing; an order that changed in values writes the keys it wrote before, found where
// they stand, as long as no other order writes a key of its number.
class OrderFileChanges
{
public:
    // The keys to look up between earlier (what the file holds) and orders; nullopt where the orders differ by
    // more than values: an order added, dropped, deleted or renumbered, a customer detail set or cleared, or a
    // label number held by two orders.
    static std::optional<OrderFileChanges> between(const StoredOrders &earlier, const StoredOrders &orders);

    // No key to look up: the file already holds the orders.
    bool nothingToLookUp() const { return m_wanted.isEmpty(); }

    // Finds the keys in the file's plain text (IniFile::plainText); false where the text is not as a save of
    // the earlier orders leaves it (a key missing, no order section) or holds a line OrderFileWriter does not
    // read byte-wise.
    bool findIn(QByteArrayView text);
    // Whether the file changes; only after findIn.
    bool changed() const { return !m_replaced.empty(); }
    // The new file in pieces, in order, of the same text: every line ended by CR LF, the changed ones rewritten.
    void produce(QByteArrayView text, const std::function<void(QByteArrayView piece)> &write) const;
    QByteArray bytes(QByteArrayView text) const;

private:
    struct Wanted
    {
        QString value; // as written, one line
        bool found = false;
    };
    struct Replaced
    {
        const char *lineAt = nullptr; // where the line starts in the text
        qsizetype length = 0;         // of the line there, without line end
        QByteArray line;              // what it becomes, without line end
    };

    QHash<quint64, Wanted> m_wanted;  // by key slot (OrderFileKeys)
    std::vector<Replaced> m_replaced; // in the order of the text
    // Every line of the text ends in CR LF: then the new file is the text but for the replaced lines, written
    // from the text itself in long stretches.
    bool m_allLinesEndInCrLf = false;
};
