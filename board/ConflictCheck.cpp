#include "ConflictCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <tuple>

#include <QHash>

#ifdef __linux__
#include <sys/mman.h>
#endif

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
    QStringList m_workers;
    QHash<QString, std::vector<int>> m_byName;
    std::vector<qsizetype> m_lengths;
};

// For each worker, the indices of the records it belongs to, in record order. Many orders share the same
// workers, so each distinct worker text is looked at once.
std::vector<std::vector<int>> membersPerWorker(const std::vector<WorkEntry> &records, const MemberFinder &finder,
                                               qsizetype workerCount)
{
    std::vector<std::vector<int>> members(static_cast<std::size_t>(workerCount));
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

// The earlier order is tested as first order; only when that fails, the later one is, and a pair once
// reported for this worker is not tested again.
void addIfConflict(const std::vector<WorkEntry> &records, int worker, int x, int y, std::vector<Conflict> &conflicts)
{
    const int earlier = std::min(x, y);
    const int later = std::max(x, y);
    const WorkEntry &e = records[static_cast<std::size_t>(earlier)];
    const WorkEntry &l = records[static_cast<std::size_t>(later)];
    if (ordersOverlap(e, l))
        conflicts.push_back({earlier, worker, later});
    else if (ordersOverlap(l, e))
        conflicts.push_back({later, worker, earlier});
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

    void testPair(int worker, int x, int y) { addIfConflict(m_records, worker, x, y, m_conflicts); }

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

namespace {

bool checked(const Order &order)
{
    return order.tag() != TagDeleted && order.tag() != TagWorkerHidden;
}

WorkEntry recordOf(const Order &order)
{
    return {order.worker(), order.start(), order.stop(), PanelText::shown(order.workToDo())};
}

// The records, and for every order its record's position (-1 for an order left out).
std::vector<WorkEntry> gatherRecords(const OrderList &orders, std::vector<int> *recordOfOrder)
{
    std::vector<WorkEntry> records;
    records.reserve(static_cast<std::size_t>(orders.size()));
    if (recordOfOrder)
        recordOfOrder->assign(static_cast<std::size_t>(orders.size()), -1);
    for (int i = 0; i < orders.size(); ++i) {
        const Order &order = orders.at(i);
        if (!checked(order))
            continue;
        if (recordOfOrder)
            (*recordOfOrder)[static_cast<std::size_t>(i)] = static_cast<int>(records.size());
        records.push_back(recordOf(order));
    }
    return records;
}

// Every conflict, in report order.
std::vector<Conflict> searchConflicts(const std::vector<WorkEntry> &records,
                                      const std::vector<std::vector<int>> &members)
{
    ConflictSearch search(records);
    for (std::size_t j = 0; j < members.size(); ++j)
        search.addWorker(static_cast<int>(j), members[j]);
    return search.takeConflicts();
}

// The start texts of the records in conflicts, each made when first asked for and kept: an order in many conflicts
// would otherwise format its start again for every block. Most records of a large board are in none, so a
// record has a slot only once asked for.
class StartTexts
{
public:
    explicit StartTexts(std::size_t records) : m_slot(records, -1) {}

    const QString &of(const std::vector<WorkEntry> &records, int i)
    {
        int &slot = m_slot[static_cast<std::size_t>(i)];
        if (slot < 0) {
            slot = static_cast<int>(m_texts.size());
            m_texts.emplace_back();
        }
        QString &text = m_texts[static_cast<std::size_t>(slot)];
        if (text.isNull())
            text = DateTime::dateTimeText(records[static_cast<std::size_t>(i)].start);
        return text;
    }
    // The record's start changed: its text is made again when next asked for.
    void forget(int i)
    {
        const int slot = m_slot[static_cast<std::size_t>(i)];
        if (slot >= 0)
            m_texts[static_cast<std::size_t>(slot)] = QString();
    }

private:
    std::vector<int> m_slot;
    std::deque<QString> m_texts; // a text given out stays where it is while others are added
};

// Asks the system to back a large buffer about to be written with large pages where it can: the text of a busy
// board is tens of megabytes, and faulting it in page by page cost about as much as writing it.
void adviseLargePages(void *data, std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t Large = 2u << 20;
    const auto from = (reinterpret_cast<std::uintptr_t>(data) + Large - 1) & ~(Large - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(Large - 1);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE); // only a hint: failing changes nothing
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}

// The report blocks joined by line feeds: the size the text needs is summed up first, then every part is
// copied into it in one pass, as a text of many megabytes costs mostly the copying of its parts.
QString joinConflicts(const std::vector<Conflict> &conflicts, const std::vector<WorkEntry> &records,
                      const QStringList &workers, StartTexts &startTexts)
{
    if (conflicts.empty())
        return {};
    constexpr qsizetype Fixed = WorkerLine.size() + OrdersLine.size() + 2 * StartLine.size() + AndLine.size() +
                                EndLine.size() + 1; // the line feed between two blocks
    qsizetype size = -1;                            // no line feed after the last block
    for (const Conflict &c : conflicts) {
        size += Fixed + workers[c.worker].size() + records[static_cast<std::size_t>(c.first)].workToDo.size() +
                records[static_cast<std::size_t>(c.second)].workToDo.size() + startTexts.of(records, c.first).size() +
                startTexts.of(records, c.second).size();
    }
    QString text(size, Qt::Uninitialized);
    QChar *out = text.data();
    adviseLargePages(out, static_cast<std::size_t>(size) * sizeof(QChar));
    const auto put = [&out](QStringView part) {
        // an empty text may have no buffer at all, and memcpy takes no null pointer even for no bytes
        if (!part.isEmpty())
            std::memcpy(static_cast<void *>(out), part.data(), static_cast<std::size_t>(part.size()) * sizeof(QChar));
        out += part.size();
    };
    bool first = true;
    for (const Conflict &c : conflicts) {
        if (!first)
            *out++ = QLatin1Char('\n');
        first = false;
        put(WorkerLine);
        put(workers[c.worker]);
        put(OrdersLine);
        put(records[static_cast<std::size_t>(c.first)].workToDo);
        put(StartLine);
        put(startTexts.of(records, c.first));
        put(AndLine);
        put(records[static_cast<std::size_t>(c.second)].workToDo);
        put(StartLine);
        put(startTexts.of(records, c.second));
        put(EndLine);
    }
    Q_ASSERT(out == text.constData() + text.size());
    return text;
}

// The conflict text with the addition below it, after a blank line.
QString withBelow(const QString &text, const QString &below)
{
    if (text.isEmpty())
        return below;
    constexpr QStringView Gap = u"\n\n";
    QString joined(text.size() + Gap.size() + below.size(), Qt::Uninitialized);
    QChar *out = joined.data();
    adviseLargePages(out, static_cast<std::size_t>(joined.size()) * sizeof(QChar));
    for (const QStringView part : {QStringView(text), Gap, QStringView(below)}) {
        // an empty text may have no buffer at all, and memcpy takes no null pointer even for no bytes
        if (!part.isEmpty())
            std::memcpy(static_cast<void *>(out), part.data(), static_cast<std::size_t>(part.size()) * sizeof(QChar));
        out += part.size();
    }
    return joined;
}

std::vector<Conflict> allConflicts(const std::vector<WorkEntry> &records, const QStringList &workers)
{
    if (records.size() < 2 || workers.isEmpty())
        return {};
    const MemberFinder finder(workers);
    return searchConflicts(records, membersPerWorker(records, finder, workers.size()));
}

} // namespace

std::vector<WorkEntry> conflictRecords(const OrderList &orders)
{
    return gatherRecords(orders, nullptr);
}

QStringList findConflictBlocks(const std::vector<WorkEntry> &records, const QStringList &workers)
{
    const std::vector<Conflict> conflicts = allConflicts(records, workers);
    StartTexts startTexts(records.size());
    QStringList blocks;
    blocks.reserve(static_cast<qsizetype>(conflicts.size()));
    for (const Conflict &c : conflicts) {
        blocks.append(reportBlock(workers[c.worker], records[static_cast<std::size_t>(c.first)].workToDo,
                                  startTexts.of(records, c.first), records[static_cast<std::size_t>(c.second)].workToDo,
                                  startTexts.of(records, c.second)));
    }
    return blocks;
}

QString conflictText(const std::vector<WorkEntry> &records, const QStringList &workers)
{
    StartTexts startTexts(records.size());
    return joinConflicts(allConflicts(records, workers), records, workers, startTexts);
}

// What the list keeps of its last run besides the records: where each order's record stands, which records
// each worker belongs to, the conflicts found and the start texts made for them.
struct ConflictList::Index
{
    MemberFinder finder;
    std::vector<int> recordOfOrder;
    std::vector<std::vector<int>> members;
    std::vector<Conflict> conflicts;
    StartTexts startTexts;
};

ConflictList::ConflictList() = default;
ConflictList::~ConflictList() = default;

void ConflictList::searchAll(std::vector<WorkEntry> records, std::vector<int> recordOfOrder, QStringList workers)
{
    m_valid = false;
    auto index = std::make_unique<Index>(
        Index{MemberFinder(workers), std::move(recordOfOrder), {}, {}, StartTexts(records.size())});
    index->members = membersPerWorker(records, index->finder, workers.size());
    if (records.size() >= 2)
        index->conflicts = searchConflicts(records, index->members);
    m_text = joinConflicts(index->conflicts, records, workers, index->startTexts);
    m_index = std::move(index);
    m_records = std::move(records);
    m_workers = std::move(workers);
    m_changes = {};
    m_boxText = m_below = QString();
    ++m_revision;
    m_valid = true;
}

bool ConflictList::searchChanged(const OrderList &orders, const std::vector<int> &changedOrders)
{
    Index &index = *m_index;
    if (static_cast<std::size_t>(orders.size()) != index.recordOfOrder.size())
        return false;
    // First what changed, leaving everything as it is when an order came into the check or left it: then the
    // records after it move, and all is searched again.
    std::vector<std::pair<int, WorkEntry>> changed;
    for (const int i : changedOrders) {
        if (i < 0 || i >= orders.size())
            return false;
        const Order &order = orders.at(i);
        const int r = index.recordOfOrder[static_cast<std::size_t>(i)];
        if (checked(order) != (r >= 0))
            return false;
        if (r < 0)
            continue;
        WorkEntry entry = recordOf(order);
        if (entry == m_records[static_cast<std::size_t>(r)])
            continue;
        changed.emplace_back(r, std::move(entry));
    }
    std::sort(changed.begin(), changed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    changed.erase(
        std::unique(changed.begin(), changed.end(), [](const auto &a, const auto &b) { return a.first == b.first; }),
        changed.end());
    if (changed.empty())
        return true;

    // The changed records leave the workers they no longer belong to and join their new ones.
    std::vector<char> isChanged(m_records.size(), 0);
    std::vector<int> changedRecords;
    for (auto &[r, entry] : changed) {
        const auto at = static_cast<std::size_t>(r);
        const std::vector<int> before = index.finder.membersOf(m_records[at].worker);
        const std::vector<int> after = index.finder.membersOf(entry.worker);
        for (const int j : before) {
            if (std::find(after.begin(), after.end(), j) == after.end()) {
                std::vector<int> &of = index.members[static_cast<std::size_t>(j)];
                const auto place = std::lower_bound(of.begin(), of.end(), r);
                if (place != of.end() && *place == r)
                    of.erase(place);
            }
        }
        for (const int j : after) {
            if (std::find(before.begin(), before.end(), j) == before.end()) {
                std::vector<int> &of = index.members[static_cast<std::size_t>(j)];
                of.insert(std::lower_bound(of.begin(), of.end(), r), r);
            }
        }
        m_records[at] = std::move(entry);
        index.startTexts.forget(r);
        isChanged[at] = 1;
        changedRecords.push_back(r);
    }

    // Their conflicts go, and each of them is tested against every other record of its workers: a pair of two
    // changed records once, from the earlier one.
    std::erase_if(index.conflicts, [&isChanged](const Conflict &c) {
        return isChanged[static_cast<std::size_t>(c.first)] || isChanged[static_cast<std::size_t>(c.second)];
    });
    std::vector<Conflict> found;
    for (const int r : changedRecords) {
        for (const int j : index.finder.membersOf(m_records[static_cast<std::size_t>(r)].worker)) {
            for (const int k : index.members[static_cast<std::size_t>(j)]) {
                if (k == r || (isChanged[static_cast<std::size_t>(k)] && k < r))
                    continue;
                addIfConflict(m_records, j, r, k, found);
            }
        }
    }
    std::sort(found.begin(), found.end());
    const auto kept = static_cast<std::ptrdiff_t>(index.conflicts.size());
    index.conflicts.insert(index.conflicts.end(), found.begin(), found.end());
    std::inplace_merge(index.conflicts.begin(), index.conflicts.begin() + kept, index.conflicts.end());

    m_valid = false;
    m_text = joinConflicts(index.conflicts, m_records, m_workers, index.startTexts);
    m_changes = {m_revision, std::move(changedRecords)};
    m_boxText = m_below = QString();
    ++m_revision;
    m_valid = true;
    return true;
}

QString ConflictList::update(const OrderList &orders, const QString &workersFile, ConflictBox *box,
                             const ConflictBoxAddition &addition, bool recordsAsBefore,
                             const std::vector<int> *changedOrders)
{
    const ProfilerScope section(SectionName);
    try {
        QStringList workers = SettingsFiles::readWorkerNames(workersFile);
        const bool known = m_valid && workers == m_workers;
        if (!(known && recordsAsBefore) && !(known && changedOrders && searchChanged(orders, *changedOrders))) {
            std::vector<int> recordOfOrder;
            std::vector<WorkEntry> records = gatherRecords(orders, &recordOfOrder);
            if (!known || records != m_records)
                searchAll(std::move(records), std::move(recordOfOrder), std::move(workers));
            else
                m_index->recordOfOrder = std::move(recordOfOrder);
        }
        if (box) {
            const ConflictRecordChanges *changes =
                !m_changes.records.empty() && m_changes.since + 1 == m_revision ? &m_changes : nullptr;
            QString below = addition ? addition(m_records, m_workers, m_revision, changes) : QString();
            if (below.isEmpty())
                m_boxText = m_text;
            else if (m_boxText.isNull() || below != m_below)
                m_boxText = withBelow(m_text, below);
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
            const QString below = addition ? addition(records, workers, 0, nullptr) : QString();
            if (below.isEmpty())
                box->setText(text);
            else
                box->setText(withBelow(text, below));
        }
        return text;
    } catch (...) {
        if (box)
            box->setText(QString()); // the box is emptied before anything can fail
        throw;
    }
}
