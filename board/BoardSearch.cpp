/*
 * Searches the orders in memory and those read from the order file through two separate indexes,
 * and merges what both find into one list sorted by start. Store signals only note which list
 * places changed; the work waits until find() calls bringUpToDate(), which builds both indexes the
 * first time and afterwards refreshes just the noted places. A load drops everything, so the next
 * find() builds anew. isHit() and placeOf() answer from the last find() and do not search
 * themselves.
 */
#include "BoardSearch.h"

#include <algorithm>

#include "OrderList.h"
#include "OrderStore.h"

// Looks the order up afresh on each call, so a place past the end of a list that has since shrunk
// gives null.
Order *SearchHit::order() const
{
    return list && index >= 0 && index < list->size() ? &list->at(index) : nullptr;
}

int SearchHit::labelNumber() const
{
    const Order *o = order();
    // The order in memory comes first, then the file's values; a hit with neither gives 0.
    return o ? o->labelNumber() : unloaded ? unloaded->labelNumber : 0;
}

SerialDateTime SearchHit::start() const
{
    const Order *o = order();
    return o ? o->start() : unloaded ? unloaded->start : 0.0;
}

SerialDateTime SearchHit::stop() const
{
    const Order *o = order();
    return o ? o->stop() : unloaded ? unloaded->stop : 0.0;
}

bool SearchHit::archived() const
{
    const Order *o = order();
    return o ? o->archived() : unloaded && unloaded->archived;
}

QString SearchHit::workToDo() const
{
    const Order *o = order();
    return o ? o->workToDo() : unloaded ? unloaded->workToDo : QString();
}

BoardSearch::BoardSearch(OrderStore &store, ReadUnloaded readUnloaded, QObject *parent)
    : QObject(parent), m_orders(store.orders()), m_readUnloaded(std::move(readUnloaded))
{
    connect(&store, &OrderStore::orderAdded, this, &BoardSearch::noteChange);
    connect(&store, &OrderStore::orderChanged, this, &BoardSearch::noteChange);
    connect(&store, &OrderStore::orderArchived, this, &BoardSearch::noteChange);
    connect(&store, &OrderStore::orderRemoved, this, &BoardSearch::noteChange);
    connect(&store, &OrderStore::loaded, this, &BoardSearch::reload);
}

void BoardSearch::noteChange(const Order *order)
{
    // Before the first build there is nothing to note, as the build reads the whole list.
    if (m_built) {
        const int index = m_orders.indexOf(order);
        if (index >= 0)
            m_pending.insert(index);
    }
    Q_EMIT ordersChanged();
}

void BoardSearch::reload()
{
    // The orders the hits point at are gone.
    m_built = false;
    m_pending.clear();
    // Hits may hold pointers into m_unloaded, so they go together with it, and before the signals
    // let listeners read hits() again.
    m_hits.clear();
    m_isHit.clear();
    m_unloaded.clear();
    m_loadedIndex.clear();
    m_unloadedIndex.clear();
    Q_EMIT reloaded();
    Q_EMIT ordersChanged();
}

SearchableOrder BoardSearch::searchable(int listIndex) const
{
    SearchableOrder s;
    // find() reads this id back as the place in the list, so a deleted order carries it too.
    s.id = listIndex;
    const Order &order = m_orders.at(listIndex);
    // A deleted order keeps its place with nothing to find.
    if (order.tag() == TagDeleted)
        return s;
    s.workToDo = order.workToDo();
    s.worker = order.worker();
    s.details = order.details();
    return s;
}

void BoardSearch::bringUpToDate()
{
    if (!m_built) {
        std::vector<SearchableOrder> loaded;
        loaded.reserve(std::size_t(m_orders.size()));
        for (int i = 0; i < m_orders.size(); ++i)
            loaded.push_back(searchable(i));
        m_loadedIndex.assign(loaded);
        try {
            m_unloaded = m_readUnloaded ? m_readUnloaded() : std::vector<Order::Values>{};
        } catch (...) {
            // A file that cannot be read now leaves the search to the orders in memory.
            m_unloaded.clear();
        }
        std::vector<SearchableOrder> unloaded;
        unloaded.reserve(m_unloaded.size());
        for (std::size_t i = 0; i < m_unloaded.size(); ++i)
            unloaded.push_back({int(i), m_unloaded[i].workToDo, m_unloaded[i].worker, m_unloaded[i].details});
        m_unloadedIndex.assign(unloaded);
        // Set even when the file could not be read, so reading is not tried again until reload()
        // resets the flag.
        m_built = true;
        m_pending.clear();
        return;
    }
    // In ascending order, so that new orders join the index at the end, as they joined the list.
    for (const int index : m_pending) {
        if (index < m_orders.size())
            m_loadedIndex.set(searchable(index));
    }
    m_pending.clear();
}

const std::vector<SearchHit> &BoardSearch::find(const QString &typed)
{
    bringUpToDate();
    const std::vector<int> &loaded = m_loadedSearch.find(typed);
    const std::vector<int> &unloaded = m_unloadedSearch.find(typed);

    // Sized to the list as it is now; an order added later lies past the end, and isHit() is false
    // for it until the next find().
    m_isHit.assign(std::size_t(m_orders.size()), 0);
    struct Key
    {
        SerialDateTime start;
        int number;
        SearchHit hit;
    };
    std::vector<Key> keys;
    keys.reserve(loaded.size() + unloaded.size());
    for (const int index : loaded) {
        Order &order = m_orders.at(index);
        m_isHit[std::size_t(index)] = 1;
        keys.push_back({order.start(), order.labelNumber(), {&m_orders, index, nullptr}});
    }
    for (const int place : unloaded) {
        const Order::Values &values = m_unloaded[std::size_t(place)];
        keys.push_back({values.start, values.labelNumber, {nullptr, -1, &values}});
    }
    // Equal starts fall back to the number: of two orders starting at 45000.5, number 7 comes
    // before number 12.
    std::sort(keys.begin(), keys.end(),
              [](const Key &a, const Key &b) { return a.start != b.start ? a.start < b.start : a.number < b.number; });
    m_hits.clear();
    m_hits.reserve(keys.size());
    for (const Key &key : keys)
        m_hits.push_back(key.hit);
    return m_hits;
}

bool BoardSearch::isHit(const Order &order) const
{
    const int index = m_orders.indexOf(&order);
    return index >= 0 && std::size_t(index) < m_isHit.size() && m_isHit[std::size_t(index)];
}

// Goes through the hits in their sorted order, so the earliest one wins if a number occurs twice.
int BoardSearch::placeOf(int labelNumber) const
{
    for (std::size_t i = 0; i < m_hits.size(); ++i) {
        if (m_hits[i].labelNumber() == labelNumber)
            return int(i);
    }
    return -1;
}
