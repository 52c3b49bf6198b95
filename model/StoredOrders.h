#pragma once

#include <memory>
#include <vector>

#include <QString>

#include "CustomerDetails.h"
#include "DateTime.h"

class Order;

// What the order file keeps of one order. Kept for every order of a board, so held small: the customer details,
// which most orders lack, take a pointer, shared with the order.
struct StoredOrder
{
    int labelNumber = 0;
    int color = 0;
    int top = 0;
    int height = 0;
    SerialDateTime start = 0.0;
    SerialDateTime stop = 0.0;
    QString worker;
    QString workToDo;
    bool deleted = false; // the save removes its keys
    bool archived = false;

    const CustomerDetails &details() const { return m_details.get(); }
    void setDetails(const CustomerDetails &details) { m_details.set(details); }

    static StoredOrder of(const Order &order);
    bool operator==(const StoredOrder &other) const;

private:
    SharedCustomerDetails m_details; // none while empty: no keys
};

// The records of the orders of a list, kept up to date by the list, in blocks that a snapshot shares: taking
// a snapshot costs a pointer per block, and a block that a snapshot holds is copied before it changes. So a
// save can write a snapshot on another thread while the board goes on changing.
class StoredOrderTable
{
public:
    static constexpr int BlockSize = 1024;
    using Block = std::vector<StoredOrder>;

    int size() const { return m_size; }
    void append(StoredOrder record);
    void set(int index, StoredOrder record);
    void clear();

private:
    friend class StoredOrders;
    std::vector<std::shared_ptr<Block>> m_blocks;
    int m_size = 0;
};

// What a save writes: the records of the orders in memory in list order, and MaxLabelNumber. Never changes
// once taken; safe to read on any thread while the list changes.
class StoredOrders
{
public:
    StoredOrders() = default;
    // The records of a list (OrderList::stored()) as they stand now.
    StoredOrders(const StoredOrderTable &table, int maxLabelNumber);

    int maxLabelNumber() const { return m_maxLabelNumber; }
    int size() const { return m_size; }
    const StoredOrder &at(int i) const
    {
        return (*m_blocks[static_cast<std::size_t>(i / StoredOrderTable::BlockSize)])[static_cast<std::size_t>(
            i % StoredOrderTable::BlockSize)];
    }

    int blockCount() const { return static_cast<int>(m_blocks.size()); }
    // Whether block b (the records from b * StoredOrderTable::BlockSize on) is held in common with other's block
    // b: then its records are the same, unchanged between the two snapshots.
    bool sharesBlock(const StoredOrders &other, int b) const
    {
        const auto at = static_cast<std::size_t>(b);
        return at < m_blocks.size() && at < other.m_blocks.size() && m_blocks[at] == other.m_blocks[at];
    }

private:
    std::vector<std::shared_ptr<const StoredOrderTable::Block>> m_blocks;
    int m_size = 0;
    int m_maxLabelNumber = 0;
};
