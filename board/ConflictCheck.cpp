#include "ConflictCheck.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include <QHash>

#include "ConflictBox.h"
#include "DateTime.h"
#include "Order.h"
#include "OrderList.h"
#include "PanelText.h"
#include "Profiler.h"
#include "SettingsFiles.h"

namespace {

constexpr char SectionName[] = "DoConsistence";

// The fixed parts of a report block.
constexpr QStringView WorkerLine = u"Mitarbeiter: ";
constexpr QStringView OrdersLine = u"\r\nAufträge: ";
constexpr QStringView StartLine = u",\r\nStart: ";
constexpr QStringView AndLine = u"\r\nund ";
constexpr QStringView EndLine = u"\r\n-----";

QString reportBlock(const QString &worker, const QString &firstWork, const QString &firstStart,
                    const QString &secondWork, const QString &secondStart)
{
    return WorkerLine + worker + OrdersLine + firstWork + StartLine + firstStart + AndLine + secondWork + StartLine +
           secondStart + EndLine;
}

struct Conflict
{
    int first;
    int worker;
    int second;

    bool operator<(const Conflict &other) const
    {
        return std::tie(first, worker, second) < std::tie(other.first, other.worker, other.second);
    }
};

// Finds the workers whose name belongs to a worker text. A member stands as a whole entry: it begins at the
// text's start or after a ", " and ends at the text's end or before a ", ". So only the pieces of the text
// between two such places, of the lengths the names have, are looked up, and the membership test decides.
class MemberFinder
{
public:
    explicit MemberFinder(const QStringList &workers) : m_workers(workers)
    {
        for (int j = 0; j < workers.size(); ++j) {
            const QString &name = workers[j];
            if (name.isEmpty())
                continue;
            m_byName[name].push_back(j);
            if (std::find(m_lengths.begin(), m_lengths.end(), name.size()) == m_lengths.end())
                m_lengths.push_back(name.size());
        }
    }

    // Indices of the workers that belong to the text, ascending.
    std::vector<int> membersOf(const QString &text) const
    {
        std::vector<int> result;
        const QStringView view(text);
        const QLatin1String separator(", ");
        const auto endsEntry = [&](qsizetype at) { return at == text.size() || view.sliced(at).startsWith(separator); };
        qsizetype begin = 0; // where an entry may begin: the text's start and after every ", "
        for (;;) {
            for (const qsizetype length : m_lengths) {
                if (begin + length > text.size() || !endsEntry(begin + length))
                    continue;
                const auto found = m_byName.constFind(view.sliced(begin, length).toString());
                if (found == m_byName.cend())
                    continue;
                for (const int j : *found) {
                    if (std::find(result.begin(), result.end(), j) == result.end() && isWorkerOf(m_workers[j], text))
                        result.push_back(j);
                }
            }
            const qsizetype separatorAt = text.indexOf(separator, begin);
            if (separatorAt < 0)
                break;
            begin = separatorAt + 2;
        }
        std::sort(result.begin(), result.end());
        return result;
    }

private:
    const QStringList &m_workers;
    QHash<QString, std::vector<int>> m_byName;
    std::vector<qsizetype> m_lengths;
};

// For each worker, the indices of the records it belongs to, in record order. Many orders share the same
// workers, so each distinct worker text is looked at once.
std::vector<std::vector<int>> membersPerWorker(const std::vector<WorkEntry> &records, const QStringList &workers)
{
    const MemberFinder finder(workers);
    std::vector<std::vector<int>> members(static_cast<std::size_t>(workers.size()));
    QHash<QString, std::vector<int>> workersOfText;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const QString &text = records[i].worker;
        auto found = workersOfText.find(text);
        if (found == workersOfText.end())
            found = workersOfText.insert(text, finder.membersOf(text));
        for (const int j : *found)
            members[static_cast<std::size_t>(j)].push_back(static_cast<int>(i));
    }
    return members;
}

// The closed span between start and stop, whichever comes first. Two orders that overlap in either
// direction always have intersecting spans, so only such pairs need the exact test.
struct Span
{
    double low;
    double high;
};

class ConflictSearch
{
public:
    explicit ConflictSearch(const std::vector<WorkEntry> &records) : m_records(records)
    {
        m_spans.reserve(records.size());
        for (const WorkEntry &r : records) {
            // Each part of the overlap test compares the two starts, so an order whose start is not a
            // number conflicts with nothing. One whose stop is not a number can only be the second order,
            // with its start inside the first one: its start alone stands for it.
            if (std::isnan(r.start) || std::isnan(r.stop))
                m_spans.push_back({r.start, r.start});
            else
                m_spans.push_back({std::min(r.start, r.stop), std::max(r.start, r.stop)});
        }
    }

    // Adds the conflicts of one worker among its orders (indices in record order).
    void addWorker(int worker, const std::vector<int> &orders)
    {
        if (orders.size() < 2)
            return;
        m_sorted.clear();
        for (const int i : orders) {
            if (!std::isnan(span(i).low)) // left out, see above
                m_sorted.push_back(i);
        }
        std::sort(m_sorted.begin(), m_sorted.end(),
                  [this](int a, int b) { return span(a).low < span(b).low || (span(a).low == span(b).low && a < b); });
        m_active.clear();
        for (const int i : m_sorted) {
            const double low = span(i).low;
            std::erase_if(m_active, [this, low](int a) { return span(a).high < low; });
            for (const int a : m_active)
                testPair(worker, a, i);
            m_active.push_back(i);
        }
    }

    std::vector<Conflict> takeConflicts()
    {
        std::sort(m_conflicts.begin(), m_conflicts.end());
        return std::move(m_conflicts);
    }

private:
    const Span &span(int i) const { return m_spans[static_cast<std::size_t>(i)]; }
    const WorkEntry &record(int i) const { return m_records[static_cast<std::size_t>(i)]; }

    // The earlier order is tested as first order; only when that fails, the later one is, and a pair once
    // reported for this worker is not tested again.
    void testPair(int worker, int x, int y)
    {
        const int earlier = std::min(x, y);
        const int later = std::max(x, y);
        if (ordersOverlap(record(earlier), record(later)))
            m_conflicts.push_back({earlier, worker, later});
        else if (ordersOverlap(record(later), record(earlier)))
            m_conflicts.push_back({later, worker, earlier});
    }

    const std::vector<WorkEntry> &m_records;
    std::vector<Span> m_spans;
    std::vector<int> m_sorted;
    std::vector<int> m_active;
    std::vector<Conflict> m_conflicts;
};

} // namespace

QString conflictMessage()
{
    return QStringLiteral("Es wurden Konflikte gefunden!\r\n\r\nSie können durch die Wahl der angezeigten Mitarbeiter "
                          "in der Liste ganz links die dazugehörigen Aufträge ein- und ausblenden. So haben Sie "
                          "schnell einen Überblick darüber, welche Aufträge der jeweiligen Mitarbeiter sich zeitlich "
                          "überschneiden.");
}

bool ordersOverlap(const WorkEntry &first, const WorkEntry &second)
{
    const SerialDateTime s1 = first.start;
    const SerialDateTime e1 = first.stop;
    const SerialDateTime s2 = second.start;
    const SerialDateTime e2 = second.stop;
    return (s1 <= s2 && e1 > s2) || (s1 >= s2 && e1 <= e2) || (s1 >= s2 && s1 < e2 && e1 >= e2);
}

QString conflictBlock(const QString &worker, const WorkEntry &first, const WorkEntry &second)
{
    return reportBlock(worker, first.workToDo, DateTime::dateTimeText(first.start), second.workToDo,
                       DateTime::dateTimeText(second.start));
}

std::vector<WorkEntry> conflictRecords(const OrderList &orders)
{
    std::vector<WorkEntry> records;
    records.reserve(static_cast<std::size_t>(orders.size()));
    for (int i = 0; i < orders.size(); ++i) {
        const Order &order = orders.at(i);
        if (order.tag() == TagDeleted || order.tag() == TagWorkerHidden)
            continue;
        records.push_back({order.worker(), order.start(), order.stop(), PanelText::shown(order.workToDo())});
    }
    return records;
}

namespace {

// Calls block(worker, first, second, first start text, second start text) for every conflict, in report
// order. Start texts are made once per order: an order in many conflicts would otherwise format its
// start again for every block.
template <typename Block>
void forEachConflict(const std::vector<WorkEntry> &records, const QStringList &workers, Block &&block)
{
    if (records.size() < 2 || workers.isEmpty())
        return;
    const std::vector<std::vector<int>> members = membersPerWorker(records, workers);
    ConflictSearch search(records);
    for (int j = 0; j < workers.size(); ++j)
        search.addWorker(j, members[static_cast<std::size_t>(j)]);

    std::vector<QString> startTexts(records.size());
    const auto startText = [&](int i) -> const QString & {
        QString &text = startTexts[static_cast<std::size_t>(i)];
        if (text.isNull())
            text = DateTime::dateTimeText(records[static_cast<std::size_t>(i)].start);
        return text;
    };
    const std::vector<Conflict> conflicts = search.takeConflicts();
    block.count(conflicts.size());
    for (const Conflict &c : conflicts) {
        block(workers[c.worker], records[static_cast<std::size_t>(c.first)],
              records[static_cast<std::size_t>(c.second)], startText(c.first), startText(c.second));
    }
}

} // namespace

QStringList findConflictBlocks(const std::vector<WorkEntry> &records, const QStringList &workers)
{
    struct
    {
        QStringList blocks;
        void count(std::size_t n) { blocks.reserve(static_cast<qsizetype>(n)); }
        void operator()(const QString &worker, const WorkEntry &first, const WorkEntry &second,
                        const QString &firstStart, const QString &secondStart)
        {
            blocks.append(reportBlock(worker, first.workToDo, firstStart, second.workToDo, secondStart));
        }
    } collect;
    forEachConflict(records, workers, collect);
    return collect.blocks;
}

QString conflictText(const std::vector<WorkEntry> &records, const QStringList &workers)
{
    // the blocks joined by line feeds, put together in one string of the size they need
    struct
    {
        QString text;
        std::size_t blocks = 0;
        void count(std::size_t n) { blocks = n; }
        void operator()(const QString &worker, const WorkEntry &first, const WorkEntry &second,
                        const QString &firstStart, const QString &secondStart)
        {
            if (text.isNull())
                text.reserve(static_cast<qsizetype>(blocks) *
                             (WorkerLine.size() + worker.size() + OrdersLine.size() + first.workToDo.size() +
                              2 * StartLine.size() + 2 * firstStart.size() + AndLine.size() + second.workToDo.size() +
                              EndLine.size() + 8));
            else
                text += QLatin1Char('\n');
            text += WorkerLine;
            text += worker;
            text += OrdersLine;
            text += first.workToDo;
            text += StartLine;
            text += firstStart;
            text += AndLine;
            text += second.workToDo;
            text += StartLine;
            text += secondStart;
            text += EndLine;
        }
    } join;
    forEachConflict(records, workers, join);
    return join.text;
}

QString ConflictList::update(const OrderList &orders, const QString &workersFile, ConflictBox *box,
                             const ConflictBoxAddition &addition, bool recordsAsBefore)
{
    const ProfilerScope section(SectionName);
    try {
        QStringList workers = SettingsFiles::readWorkerNames(workersFile);
        if (!m_valid || !recordsAsBefore || workers != m_workers) {
            std::vector<WorkEntry> records = conflictRecords(orders);
            if (!m_valid || records != m_records || workers != m_workers) {
                m_valid = false;
                m_text = conflictText(records, workers);
                m_records = std::move(records);
                m_workers = std::move(workers);
                m_boxText = m_below = QString();
                ++m_revision;
                m_valid = true;
            }
        }
        if (box) {
            QString below = addition ? addition(m_records, m_workers, m_revision) : QString();
            if (below.isEmpty())
                m_boxText = m_text;
            else if (m_boxText.isNull() || below != m_below)
                m_boxText = m_text.isEmpty() ? below : m_text + QStringLiteral("\n\n") + below;
            m_below = std::move(below);
            box->setText(m_boxText);
        }
        return m_text;
    } catch (...) {
        m_valid = false;
        if (box)
            box->setText(QString()); // the box is emptied before anything can fail
        throw;
    }
}

QString updateConflictList(const OrderList &orders, const QString &workersFile, ConflictBox *box)
{
    return updateConflictList(orders, workersFile, box, {});
}

QString updateConflictList(const OrderList &orders, const QString &workersFile, ConflictBox *box,
                           const ConflictBoxAddition &addition)
{
    const ProfilerScope section(SectionName);
    try {
        const QStringList workers = SettingsFiles::readWorkerNames(workersFile);
        const std::vector<WorkEntry> records = conflictRecords(orders);
        QString text = conflictText(records, workers);
        if (box) {
            const QString below = addition ? addition(records, workers, 0) : QString();
            if (below.isEmpty())
                box->setText(text);
            else
                box->setText(text.isEmpty() ? below : text + QStringLiteral("\n\n") + below);
        }
        return text;
    } catch (...) {
        if (box)
            box->setText(QString()); // the box is emptied before anything can fail
        throw;
    }
}
