#include "OrderFile.h"

#include <algorithm>
#include <vector>

#include "IniFile.h"
#include "OrderList.h"

namespace {

const QString Orders = QStringLiteral("Orders");
const QString MaxLabelNumberKey = QStringLiteral("MaxLabelNumber");
constexpr int OlderVersionMax = 8191;

// The stems whose value can make an entry present.
const QString PresenceStems[] = {QStringLiteral("worker_"), QStringLiteral("worktodo_"), QStringLiteral("acolor_"),
                                 QStringLiteral("start_"), QStringLiteral("stop_")};

QString key(const char *stem, int n)
{
    return QLatin1String(stem) + QString::number(n);
}

// The numbers 0..max that the file can hold an entry for, found from the keys it actually has, so
// that a huge "MaxLabelNumber" costs nothing. A key counts only in the exact form "Stem_<n>" that a
// lookup of number n would match.
std::vector<int> candidateNumbers(const IniFile &ini, int max)
{
    std::vector<int> numbers;
    for (const QString &k : ini.sectionKeys(Orders)) {
        const QString lowerKey = k.toLower();
        for (const QString &stem : PresenceStems) {
            if (!lowerKey.startsWith(stem))
                continue;
            const QString digits = lowerKey.mid(stem.size());
            bool ok = false;
            const int n = digits.toInt(&ok, 10);
            if (ok && n >= 0 && n <= max && QString::number(n) == digits)
                numbers.push_back(n);
        }
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

// The highest number of an entry that a "MaxLabelNumber" below it hides from the load (a hand-edited or
// damaged bound). A new order must not take such a number, or its save would overwrite that entry.
int highestHiddenNumber(const IniFile &ini, int max)
{
    int highest = 0;
    for (const QString &k : ini.sectionKeys(Orders)) {
        const QString lowerKey = k.toLower();
        for (const QString &stem : PresenceStems) {
            if (!lowerKey.startsWith(stem))
                continue;
            bool ok = false;
            const int n = QStringView(lowerKey).mid(stem.size()).toInt(&ok, 10);
            if (ok && n > max)
                highest = std::max(highest, n);
        }
    }
    return highest;
}

bool taken(int filter, bool archived)
{
    return (filter == 0 && !archived) || (filter == 1 && archived) || filter == 2;
}

} // namespace

namespace OrderFile {

LoadResult load(const QString &ordersFile, int filter, TDateTime &axisStart,
                const std::function<void(const TActionPanel::Values &)> &create)
{
    const IniFile ini(ordersFile);
    LoadResult result;
    const int m = ini.readInteger(Orders, MaxLabelNumberKey, OlderVersionMax);
    for (const int i : candidateNumbers(ini, std::max(m, 0))) {
        TActionPanel::Values v;
        v.worker = ini.readString(Orders, key("Worker_", i));
        v.workToDo = ini.readString(Orders, key("WorkToDo_", i));
        v.color = ini.readInteger(Orders, key("AColor_", i), 0);
        v.top = ini.readInteger(Orders, key("Top_", i), 0);
        v.height = ini.readInteger(Orders, key("Height_", i), 80);
        v.start = ini.readDateTime(Orders, key("Start_", i), 0.0);
        v.stop = ini.readDateTime(Orders, key("Stop_", i), 0.0);
        v.archived = ini.readBool(Orders, key("Archived_", i), false);
        v.labelNumber = ini.readInteger(Orders, key("LabelNumber_", i), i);
        const bool present =
            !v.worker.isEmpty() || !v.workToDo.isEmpty() || v.color != 0 || v.start != 0.0 || v.stop != 0.0;
        if (!present)
            continue;
        result.maxLabelNumber = std::max(result.maxLabelNumber, v.labelNumber);
        if (!taken(filter, v.archived))
            continue;
        if (axisStart > v.start && v.start != 0.0)
            axisStart = DateTime::wholeDays(v.start) - 1.0;
        SnapToRows(v.top, v.height);
        v.left = 1;
        if (create)
            create(v);
        result.created = true;
    }
    // A file of an older version has no bound of its own; there the search limit is the rule.
    if (ini.valueExists(Orders, MaxLabelNumberKey))
        result.maxLabelNumber = std::max(result.maxLabelNumber, highestHiddenNumber(ini, m));
    result.offerBackup = m == OlderVersionMax && result.created;
    return result;
}

void save(const QString &ordersFile, int maxLabelNumber, const OrderList &orders)
{
    IniFile ini(ordersFile);
    ini.writeInteger(Orders, MaxLabelNumberKey, maxLabelNumber);
    for (int i = 0; i < orders.size(); ++i) {
        const TActionPanel &order = orders.at(i);
        const int n = order.labelNumber();
        if (order.tag() == TagDeleted) {
            for (const char *stem :
                 {"Worker_", "WorkToDo_", "AColor_", "Top_", "Height_", "Start_", "Stop_", "Archived_", "LabelNumber_"})
                ini.deleteKey(Orders, key(stem, n));
            continue;
        }
        ini.writeString(Orders, key("Worker_", n), order.worker());
        ini.writeString(Orders, key("WorkToDo_", n), order.workToDo());
        ini.writeInteger(Orders, key("AColor_", n), order.aColor());
        ini.writeInteger(Orders, key("Top_", n), order.top());
        ini.writeInteger(Orders, key("Height_", n), order.height());
        ini.writeDateTime(Orders, key("Start_", n), order.start());
        ini.writeDateTime(Orders, key("Stop_", n), order.stop());
        ini.writeBool(Orders, key("Archived_", n), order.archived());
        ini.writeInteger(Orders, key("LabelNumber_", n), n);
    }
    ini.close();
}

} // namespace OrderFile
