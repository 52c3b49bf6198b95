#include "OrderFile.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <vector>

#include <QFileInfo>
#include <QHash>

#include "AtomicWrite.h"
#include "CustomerDetails.h"
#include "FileError.h"
#include "IniEscape.h"
#include "IniFile.h"
#include "OrderFileWriter.h"
#include "OrderList.h"
#include "StoredOrders.h"

namespace {

const QString Orders = QStringLiteral("Orders");
const QString MaxLabelNumberKey = QStringLiteral("MaxLabelNumber");
constexpr int OlderVersionMax = 8191;

// The nine keys of an entry, in the order the writer puts them, then those of the customer details, which
// stand only where a detail is set.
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
const char *const StemNames[StemCount] = {"worker_",   "worktodo_", "acolor_",   "top_",         "height_",
                                          "start_",    "stop_",     "archived_", "labelnumber_", "street_",
                                          "postcode_", "town_",     "phone_",    "note_"};

QString key(const char *stem, int n)
{
    return QLatin1String(stem) + QString::number(n);
}

// The number n of a key "<stem><n>" in exactly the form that a lookup of n would build: decimal digits
// without sign or leading zero. -1 for any other key.
int keyNumber(QStringView digits)
{
    if (digits.isEmpty() || digits.size() > 10 || (digits.size() > 1 && digits[0] == u'0'))
        return -1;
    qint64 n = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n <= std::numeric_limits<int>::max() ? static_cast<int>(n) : -1;
}

// One entry as the keys of the file give it; a key that is missing keeps the default of the key table.
struct Entry
{
    Order::Values values;
    unsigned seen = 0; // the stems already read: of two equal keys only the first counts
};

// Top, Height, Archived and LabelNumber alone make no order.
bool isPresent(const Order::Values &v)
{
    return !v.worker.isEmpty() || !v.workToDo.isEmpty() || v.color != 0 || v.start != 0.0 || v.stop != 0.0;
}

// Every entry of the section in one pass over the file, by number.
class EntryIndex
{
public:
    // Keys are matched as the lookups match them, after lowering; for the usual ASCII key that is a
    // comparison without regard to case, which needs no copy.
    void add(QStringView rawKey, QString value)
    {
        const bool ascii = isAscii(rawKey);
        const QString lowered = ascii ? QString() : rawKey.toString().toLower();
        const QStringView key = ascii ? rawKey : QStringView(lowered);
        const Qt::CaseSensitivity cs = ascii ? Qt::CaseInsensitive : Qt::CaseSensitive;
        if (!m_maxSeen && key.compare(QLatin1String("maxlabelnumber"), cs) == 0) {
            m_maxSeen = true;
            m_max = IniFile::toInteger(value, OlderVersionMax);
            return;
        }
        for (int stem = 0; stem < StemCount; ++stem) {
            const QLatin1String name(StemNames[stem]);
            if (!key.startsWith(name, cs))
                continue;
            const int n = keyNumber(key.sliced(name.size()));
            if (n < 0)
                return;
            Entry &entry = entryOf(n);
            if (entry.seen & (1u << stem))
                return;
            entry.seen |= 1u << stem;
            read(entry.values, static_cast<Stem>(stem), std::move(value), n);
            return;
        }
    }

    int maxLabelNumber() const { return m_maxSeen ? m_max : OlderVersionMax; }
    // Whether any entry, within the bound or beyond it, would make an order.
    bool hasPresentEntry() const
    {
        return std::any_of(m_entries.cbegin(), m_entries.cend(), [](const Entry &e) { return isPresent(e.values); });
    }
    // A file of an older version has no bound of its own; there the search limit is the rule.
    bool hasBound() const { return m_maxSeen; }

    // The highest number beyond max with a key that makes an entry present. A hand-edited or damaged
    // "MaxLabelNumber" hides such an entry from the load; a new order must not take its number, or its
    // save would overwrite that entry.
    int highestNumberBeyond(int max) const
    {
        constexpr unsigned presence = 1u << Worker | 1u << WorkToDo | 1u << AColor | 1u << Start | 1u << Stop;
        int highest = 0;
        for (auto it = m_slots.cbegin(); it != m_slots.cend(); ++it) {
            if (it.key() > max && (m_entries[static_cast<std::size_t>(it.value())].seen & presence))
                highest = std::max(highest, it.key());
        }
        return highest;
    }

    // The numbers that have keys, ascending, with their entries.
    std::vector<std::pair<int, const Entry *>> byNumber() const
    {
        std::vector<std::pair<int, const Entry *>> sorted;
        sorted.reserve(m_entries.size());
        for (auto it = m_slots.cbegin(); it != m_slots.cend(); ++it)
            sorted.emplace_back(it.key(), &m_entries[static_cast<std::size_t>(it.value())]);
        std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        return sorted;
    }

private:
    static bool isAscii(QStringView text)
    {
        return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    }

    Entry &entryOf(int n)
    {
        const auto it = m_slots.constFind(n);
        if (it != m_slots.cend())
            return m_entries[static_cast<std::size_t>(it.value())];
        m_slots.insert(n, static_cast<int>(m_entries.size()));
        Entry &entry = m_entries.emplace_back();
        entry.values.labelNumber = n;
        return entry;
    }

    static void read(Order::Values &v, Stem stem, QString value, int n)
    {
        if (stem >= FirstDetail) {
            CustomerDetailsKeys::value(v.details, CustomerDetailsKeys::Field(stem - FirstDetail)) =
                IniEscape::unescape(value);
            return;
        }
        switch (stem) {
        case Worker:
            v.worker = std::move(value);
            break;
        case WorkToDo:
            v.workToDo = std::move(value);
            break;
        case AColor:
            v.color = IniFile::toInteger(value, 0);
            break;
        case Top:
            v.top = IniFile::toInteger(value, 0);
            break;
        case Height:
            v.height = IniFile::toInteger(value, 80);
            break;
        case Start:
            v.start = DateTime::parseDateTime(value, 0.0);
            break;
        case Stop:
            v.stop = DateTime::parseDateTime(value, 0.0);
            break;
        case Archived:
            v.archived = IniFile::toBool(value, false);
            break;
        case LabelNumber:
            v.labelNumber = IniFile::toInteger(value, n);
            break;
        case FirstDetail:
        case StemCount:
            break;
        }
    }

    std::deque<Entry> m_entries;
    QHash<int, int> m_slots; // number -> position in m_entries
    bool m_maxSeen = false;
    int m_max = OlderVersionMax;
};

bool taken(int filter, bool archived)
{
    return (filter == 0 && !archived) || (filter == 1 && archived) || filter == 2;
}

// What a save writes, through the general INI engine, one key at a time.
void writeOrders(IniFile &ini, const StoredOrders &stored)
{
    ini.writeInteger(Orders, MaxLabelNumberKey, stored.maxLabelNumber());
    for (int i = 0; i < stored.size(); ++i) {
        const StoredOrder &order = stored.at(i);
        const int n = order.labelNumber;
        if (order.deleted) {
            for (const char *stem :
                 {"Worker_", "WorkToDo_", "AColor_", "Top_", "Height_", "Start_", "Stop_", "Archived_", "LabelNumber_"})
                ini.deleteKey(Orders, key(stem, n));
            for (int field = 0; field < CustomerDetailsKeys::FieldCount; ++field)
                ini.deleteKey(Orders, CustomerDetailsKeys::key(CustomerDetailsKeys::Field(field), n));
            continue;
        }
        ini.writeString(Orders, key("Worker_", n), order.worker);
        ini.writeString(Orders, key("WorkToDo_", n), order.workToDo);
        ini.writeInteger(Orders, key("AColor_", n), order.color);
        ini.writeInteger(Orders, key("Top_", n), order.top);
        ini.writeInteger(Orders, key("Height_", n), order.height);
        ini.writeDateTime(Orders, key("Start_", n), order.start);
        ini.writeDateTime(Orders, key("Stop_", n), order.stop);
        ini.writeBool(Orders, key("Archived_", n), order.archived);
        ini.writeInteger(Orders, key("LabelNumber_", n), n);
        for (int f = 0; f < CustomerDetailsKeys::FieldCount; ++f) {
            const auto field = CustomerDetailsKeys::Field(f);
            const QString &value = CustomerDetailsKeys::value(order.details, field);
            if (value.isEmpty())
                ini.deleteKey(Orders, CustomerDetailsKeys::key(field, n));
            else
                ini.writeString(Orders, CustomerDetailsKeys::key(field, n), IniEscape::escape(value));
        }
    }
}

} // namespace

namespace OrderFile {

LoadResult load(const QString &ordersFile, int filter, SerialDateTime &axisStart,
                const std::function<void(const Order::Values &)> &create)
{
    const QByteArray bytes = IniFile::readFile(ordersFile, RegularFile::OrderFileLimit);
    EntryIndex index;
    IniFile::scanSection(bytes, Orders, [&index](QStringView key, QString value) { index.add(key, std::move(value)); });
    // A file without a single order that is not even text is no empty order file: taken as empty, the demo
    // orders would be offered and saved into it.
    if (!index.hasPresentEntry() && !IniFile::isReadableText(bytes))
        throw FileError(
            QStringLiteral("%1 konnte nicht gelesen werden (kein lesbarer Text): „%2“. Dorvelin zeigt keine Aufträge "
                           "daraus an, legt keine Beispielaufträge an und überschreibt die Datei nicht. Bitte prüfen "
                           "Sie die Datei oder ersetzen Sie sie durch eine Sicherung aus dem Ordner "
                           "„SysData/Sicherung“, und starten Sie Dorvelin dann neu.")
                .arg(QFileInfo(ordersFile).fileName(), ordersFile));
    LoadResult result;
    const int m = index.maxLabelNumber();
    for (const auto &[i, entry] : index.byNumber()) {
        if (i > std::max(m, 0))
            break;
        Order::Values v = entry->values;
        if (!isPresent(v))
            continue;
        result.maxLabelNumber = std::max(result.maxLabelNumber, v.labelNumber);
        if (!taken(filter, v.archived))
            continue;
        if (axisStart > v.start && v.start != 0.0)
            axisStart = DateTime::wholeDays(v.start) - 1.0;
        snapToRows(v.top, v.height);
        v.left = 1;
        if (create)
            create(v);
        result.created = true;
    }
    if (index.hasBound())
        result.maxLabelNumber = std::max(result.maxLabelNumber, index.highestNumberBeyond(m));
    result.offerBackup = m == OlderVersionMax && result.created;
    return result;
}

void save(const QString &ordersFile, int maxLabelNumber, const OrderList &orders)
{
    save(ordersFile, StoredOrders(orders.stored(), maxLabelNumber));
}

void save(const QString &ordersFile, const StoredOrders &orders)
{
    if (const auto written =
            OrderFileWriter::write(IniFile::readFile(ordersFile, RegularFile::OrderFileLimit), orders)) {
        if (written->changed)
            writeAtomically(ordersFile, written->bytes);
        return;
    }
    saveThroughIniFile(ordersFile, orders);
}

void saveThroughIniFile(const QString &ordersFile, int maxLabelNumber, const OrderList &orders)
{
    saveThroughIniFile(ordersFile, StoredOrders(orders.stored(), maxLabelNumber));
}

void saveThroughIniFile(const QString &ordersFile, const StoredOrders &stored)
{
    IniFile ini(ordersFile, IniFile::Mode::Cached, RegularFile::OrderFileLimit);
    writeOrders(ini, stored);
    ini.close();
}

bool wouldChange(const QString &ordersFile, const StoredOrders &stored)
{
    const QByteArray bytes = IniFile::readFile(ordersFile, RegularFile::OrderFileLimit);
    if (const auto written = OrderFileWriter::write(bytes, stored))
        return written->changed;
    IniFile ini = IniFile::fromBytes(bytes);
    writeOrders(ini, stored);
    return ini.isDirty();
}

} // namespace OrderFile
