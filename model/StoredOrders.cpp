#include "StoredOrders.h"

#include "Order.h"

StoredOrder StoredOrder::of(const Order &order)
{
    StoredOrder record;
    record.labelNumber = order.labelNumber();
    record.color = order.color();
    record.top = order.top();
    record.height = order.height();
    record.start = order.start();
    record.stop = order.stop();
    record.worker = order.worker();
    record.workToDo = order.workToDo();
    record.deleted = order.tag() == TagDeleted;
    record.archived = order.archived();
    record.m_details = order.m_details;
    return record;
}

bool StoredOrder::operator==(const StoredOrder &other) const
{
    return labelNumber == other.labelNumber && color == other.color && top == other.top && height == other.height &&
           start == other.start && stop == other.stop && worker == other.worker && workToDo == other.workToDo &&
           deleted == other.deleted && archived == other.archived && details() == other.details();
}

void StoredOrderTable::append(StoredOrder record)
{
    if (m_size % BlockSize == 0) {
        m_blocks.push_back(std::make_shared<Block>());
        m_blocks.back()->reserve(BlockSize);
    }
    ++m_size;
    // a snapshot holds only the records up to its size, so the last block may grow while it is shared
    std::shared_ptr<Block> &block = m_blocks.back();
    if (block.use_count() > 1)
        block = std::make_shared<Block>(*block);
    block->push_back(std::move(record));
}

void StoredOrderTable::set(int index, StoredOrder record)
{
    std::shared_ptr<Block> &block = m_blocks[static_cast<std::size_t>(index / BlockSize)];
    // Held by a snapshot: this one gets a copy of its own. The count only falls meanwhile, as snapshots are
    // taken on this thread alone, so a copy too many is all a race can cause.
    if (block.use_count() > 1)
        block = std::make_shared<Block>(*block);
    (*block)[static_cast<std::size_t>(index % BlockSize)] = std::move(record);
}

void StoredOrderTable::clear()
{
    m_blocks.clear();
    m_size = 0;
}

StoredOrders::StoredOrders(const StoredOrderTable &table, int maxLabelNumber)
    : m_blocks(table.m_blocks.begin(), table.m_blocks.end()), m_size(table.m_size), m_maxLabelNumber(maxLabelNumber)
{}
