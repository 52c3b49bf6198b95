#include "OrderFileWriter.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <vector>

#include <QHash>
#include <QString>

#include "CustomerDetails.h"
#include "DateTime.h"
#include "IniEscape.h"
#include "IniFile.h"
#include "OrderFileKeys.h"
#include "OrderList.h"
#include "StoredOrders.h"

namespace {

using namespace OrderFileKeys;

// Where each key's line stands, by stem and number. The numbers of a board run from 1 up without many gaps, so
// they index a flat table, which a save of 100,000 orders looks up a million times; the rest go to a hash.
class SlotIndex
{
public:
    // numbers from 0 below limit go to the table
    explicit SlotIndex(int limit) : m_limit(std::max(limit, 0))
    {
        m_table.assign(static_cast<std::size_t>(m_limit) * StemCount, -1);
    }

    int find(quint64 slot) const
    {
        if (const int *cell = tableCell(slot))
            return *cell;
        const auto it = m_others.constFind(slot);
        return it == m_others.cend() ? -1 : it.value();
    }
    bool contains(quint64 slot) const { return find(slot) >= 0; }
    void set(quint64 slot, int at)
    {
        if (int *cell = tableCell(slot))
            *cell = at;
        else
            m_others.insert(slot, at);
    }
    void erase(quint64 slot)
    {
        if (int *cell = tableCell(slot))
            *cell = -1;
        else
            m_others.remove(slot);
    }

private:
    int *tableCell(quint64 slot) const
    {
        if (slot == MaxSlot)
            return nullptr;
        const quint64 stem = slot >> 32;
        const auto n = static_cast<qint32>(quint32(slot));
        if (stem >= StemCount || n < 0 || n >= m_limit)
            return nullptr;
        return const_cast<int *>(&m_table[static_cast<std::size_t>(n) * StemCount + stem]);
    }

    int m_limit;
    std::vector<int> m_table;
    QHash<quint64, int> m_others;
};

class SectionWriter
{
public:
    // lines: the section's lines after its header; numbers below numberLimit are looked up in a flat table.
    SectionWriter(const std::vector<QByteArrayView> &lines, int numberLimit) : m_slots(numberLimit)
    {
        m_lines.reserve(lines.size());
        for (const QByteArrayView raw : lines) {
            Line line{raw};
            index(line, static_cast<int>(m_lines.size()));
            m_lines.push_back(line);
        }
    }

    void write(int stem, int n, const QString &value) { write(slotOf(stem, n), StemNames[stem], n, value); }
    void writeMax(int value) { write(MaxSlot, MaxLabelNumberKey, std::nullopt, QString::number(value)); }

    void remove(int stem, int n)
    {
        const quint64 slot = slotOf(stem, n);
        const int at = m_slots.find(slot);
        if (at < 0)
            return;
        m_lines[static_cast<std::size_t>(at)].removed = true;
        m_slots.erase(slot);
        m_changed = true;
    }

    bool changed() const { return m_changed; }

    void appendTo(QByteArray &out) const
    {
        for (const Line &line : m_lines) {
            if (!line.removed)
                out.append(raw(line)).append("\r\n");
        }
    }

private:
    struct Line
    {
        QByteArrayView fileRaw; // the line as read; unused once written
        qsizetype from = -1;    // where the written line starts in m_written, or -1
        qsizetype length = 0;
        qsizetype valueFrom = -1; // where the value starts in the raw line (after "="), for a key line
        bool removed = false;
    };

    QByteArrayView raw(const Line &line) const
    {
        return line.from < 0 ? line.fileRaw : QByteArrayView(m_written).sliced(line.from, line.length);
    }

    // Only the keys this writer writes are looked up; of equal keys the first counts, as in IniFile.
    void index(Line &line, int at)
    {
        const auto key = keyLine(line.fileRaw);
        if (!key)
            return;
        line.valueFrom = key->valueFrom;
        if (key->slot)
            indexFirst(*key->slot, at);
    }

    void indexFirst(quint64 slot, int at)
    {
        if (!m_slots.contains(slot))
            m_slots.set(slot, at);
    }

    bool hasValue(const Line &line, const QString &value) const
    {
        return OrderFileKeys::hasValue(raw(line).sliced(line.valueFrom), value);
    }

    void write(quint64 slot, QByteArrayView stemName, std::optional<int> n, const QString &value)
    {
        const QString v = IniFile::oneLine(value);
        const int at = m_slots.find(slot);
        if (at >= 0) {
            Line &line = m_lines[static_cast<std::size_t>(at)];
            if (hasValue(line, v))
                return;
            // the key keeps its spelling from the file; a copy, as the store may move what it points into
            const QByteArray key = trimmed(raw(line).first(line.valueFrom - 1)).toByteArray();
            store(line, key, {}, v);
        } else {
            // a new key goes after the section's last non-blank line, before blank separator lines
            std::size_t pos = m_lines.size();
            while (pos > 0 && (m_lines[pos - 1].removed || trimmed(raw(m_lines[pos - 1])).isEmpty()))
                --pos;
            Line line;
            store(line, stemName, n, v);
            m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(pos), line);
            // only blank or removed lines follow pos, and none of them is indexed, so no index moves
            m_slots.set(slot, static_cast<int>(pos));
        }
        m_changed = true;
    }

    void store(Line &line, QByteArrayView key, std::optional<int> n, const QString &value)
    {
        line.from = m_written.size();
        m_written.append(key);
        if (n)
            m_written.append(QByteArray::number(*n));
        m_written.append('=');
        line.valueFrom = m_written.size() - line.from;
        m_written.append(value.toUtf8());
        line.length = m_written.size() - line.from;
    }

    std::vector<Line> m_lines;
    SlotIndex m_slots;    // stem and number -> position in m_lines
    QByteArray m_written; // every line written, one after the other
    bool m_changed = false;
};

} // namespace

namespace OrderFileWriter {

std::optional<Written> write(const QByteArray &bytes, int maxLabelNumber, const OrderList &orders)
{
    return write(bytes, StoredOrders(orders.stored(), maxLabelNumber));
}

std::optional<Written> write(const QByteArray &bytes, const StoredOrders &stored)
{
    const QByteArray text = IniFile::plainText(bytes);
    const std::vector<QByteArrayView> lines = IniFile::lines(text);
    // the first section named "Orders"; lines [begin, end) are its lines after the header
    std::size_t begin = lines.size();
    std::size_t end = lines.size();
    bool found = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!readsByteWise(lines[i]))
            return std::nullopt;
        const QByteArrayView line = trimmed(lines[i]);
        if (!isSectionLine(line))
            continue;
        if (found && end == lines.size() && i >= begin) {
            end = i;
        } else if (!found && opensOrders(line)) {
            found = true;
            begin = i + 1;
        }
    }

    // the numbers of the orders, bounded by what the file and the orders can hold without gaps
    const qint64 numberLimit =
        std::min<qint64>(qint64(stored.maxLabelNumber()) + 1, qint64(end - begin) + stored.size() + 1024);
    SectionWriter section(
        {lines.begin() + static_cast<std::ptrdiff_t>(begin), lines.begin() + static_cast<std::ptrdiff_t>(end)},
        static_cast<int>(numberLimit));
    section.writeMax(stored.maxLabelNumber());
    for (int i = 0; i < stored.size(); ++i) {
        const StoredOrder &order = stored.at(i);
        const int n = order.labelNumber;
        if (order.deleted) {
            for (int stem = 0; stem < StemCount; ++stem)
                section.remove(stem, n);
            continue;
        }
        section.write(Worker, n, order.worker);
        section.write(WorkToDo, n, order.workToDo);
        section.write(AColor, n, QString::number(order.color));
        section.write(Top, n, QString::number(order.top));
        section.write(Height, n, QString::number(order.height));
        section.write(Start, n, DateTime::dateTimeText(order.start));
        section.write(Stop, n, DateTime::dateTimeText(order.stop));
        section.write(Archived, n, order.archived ? QStringLiteral("1") : QStringLiteral("0"));
        section.write(LabelNumber, n, QString::number(n));
        for (int f = 0; f < CustomerDetailsKeys::FieldCount; ++f) {
            const QString &value = CustomerDetailsKeys::value(order.details(), CustomerDetailsKeys::Field(f));
            if (value.isEmpty())
                section.remove(FirstDetail + f, n);
            else
                section.write(FirstDetail + f, n, IniEscape::escape(value));
        }
    }

    Written written;
    written.changed = section.changed();
    if (!written.changed)
        return written;
    written.bytes.reserve(text.size() + text.size() / 8 + 4096);
    for (std::size_t i = 0; i < begin; ++i)
        written.bytes.append(lines[i]).append("\r\n");
    if (!found)
        written.bytes.append("[Orders]\r\n");
    section.appendTo(written.bytes);
    for (std::size_t i = end; i < lines.size(); ++i)
        written.bytes.append(lines[i]).append("\r\n");
    return written;
}

} // namespace OrderFileWriter
