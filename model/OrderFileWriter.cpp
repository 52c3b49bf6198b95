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
#include "OrderList.h"
#include "StoredOrders.h"

namespace {

// The keys of an order in the order IniFile's writer gives them, as they are written; the customer details
// last, present only where set.
enum Stem {
    Worker,
    WorkToDo,
    AColor,
    Top,
    Height,
    Start,
    Stop,
    Archived,
    LabelNumber,
    FirstDetail,
    StemCount = FirstDetail + CustomerDetailsKeys::FieldCount
};
constexpr std::array<QByteArrayView, StemCount> StemNames = {
    "Worker_",   "WorkToDo_",    "AColor_", "Top_",      "Height_", "Start_", "Stop_",
    "Archived_", "LabelNumber_", "Street_", "Postcode_", "Town_",   "Phone_", "Note_"};
constexpr QByteArrayView MaxLabelNumberKey = "MaxLabelNumber";

// The blanks QString::trimmed takes from an ASCII text.
bool isBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

QByteArrayView trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

bool isAscii(QByteArrayView text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

bool equalIgnoringCase(QByteArrayView a, QByteArrayView b)
{
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

// A line whose key, comment mark or section brackets lie in ASCII text reads the same byte-wise as through
// QString: what QString::trimmed would take off its start are ASCII blanks.
bool readsByteWise(QByteArrayView raw)
{
    const qsizetype eq = raw.indexOf('=');
    if (!isAscii(eq < 0 ? raw : raw.first(eq)))
        return false;
    return !trimmed(raw).startsWith('[') || isAscii(raw);
}

bool isSectionLine(QByteArrayView trimmedLine)
{
    return trimmedLine.size() >= 2 && trimmedLine.startsWith('[') && trimmedLine.endsWith(']');
}

// n of a key "<stem><n>" where "<n>" is exactly QString::number(n); nullopt for any other text.
std::optional<int> keyNumber(QByteArrayView digits)
{
    const bool negative = digits.startsWith('-');
    if (negative)
        digits = digits.sliced(1);
    if (digits.isEmpty() || digits.size() > 10 || (digits.size() > 1 && digits.front() == '0') ||
        (negative && digits == "0"))
        return std::nullopt;
    qint64 n = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    n = negative ? -n : n;
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(n);
}

quint64 slotOf(int stem, int n)
{
    return (quint64(stem) << 32) | quint32(n);
}

// Where each key's line stands, by stem and number. The numbers of a board run from 1 up without many gaps, so
// they index a flat table, which a save of 100,000 orders looks up a million times; the rest go to a hash.
class SlotIndex
{
public:
    static constexpr quint64 MaxSlot = ~quint64(0);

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
    static constexpr quint64 MaxSlot = SlotIndex::MaxSlot;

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
        const QByteArrayView text = trimmed(line.fileRaw);
        if (text.startsWith(';'))
            return;
        const qsizetype eq = text.indexOf('=');
        if (eq <= 0)
            return;
        const QByteArrayView key = trimmed(text.first(eq));
        if (key.isEmpty())
            return;
        line.valueFrom = (text.data() - line.fileRaw.data()) + eq + 1;
        if (equalIgnoringCase(key, MaxLabelNumberKey)) {
            indexFirst(MaxSlot, at);
            return;
        }
        for (int stem = 0; stem < StemCount; ++stem) {
            const QByteArrayView name = StemNames[stem];
            if (key.size() > name.size() && equalIgnoringCase(key.first(name.size()), name)) {
                if (const auto n = keyNumber(key.sliced(name.size())))
                    indexFirst(slotOf(stem, *n), at);
                return;
            }
        }
    }

    void indexFirst(quint64 slot, int at)
    {
        if (!m_slots.contains(slot))
            m_slots.set(slot, at);
    }

    bool hasValue(const Line &line, const QString &value) const
    {
        const QByteArrayView text = raw(line).sliced(line.valueFrom);
        if (isAscii(text))
            return QLatin1StringView(trimmed(text)) == value;
        return QString::fromUtf8(text).trimmed() == value;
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
        } else if (!found && equalIgnoringCase(trimmed(line.sliced(1, line.size() - 2)), "Orders")) {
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
