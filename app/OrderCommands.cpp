/*
 * The steps of the undo history, each changing one order of the list in StepTarget. QUndoStack
 * calls undo or redo, these pass to revert or apply unless the target is replaying, and the step
 * looks its order up by label number and changes it. The order found is left in the target's
 * changed field, where OrderHistory picks it up for the redraw; null there means the step did
 * nothing. No step keeps a pointer to an order between calls.
 */
#include "OrderCommands.h"

#include <algorithm>

#include "Order.h"
#include "OrderList.h"
#include "OrderView.h"

namespace {

// What a step did, named after its order, for the status bar after an undo or redo.
QString stepText(const char *change, int labelNumber)
{
    // The texts are UTF-8 because some contain umlauts; with number 7, "Auftrag %1 verschoben"
    // becomes "Auftrag 7 verschoben".
    return QString::fromUtf8(change).arg(labelNumber);
}

// The last order with the label number that is deleted, or not, as asked.
Order *findOrder(const OrderList &orders, int labelNumber, bool deleted)
{
    // A label number can occur twice: once new order 12 is undone it stays in the list marked
    // deleted, and the next new order may take 12 again. The deleted flag tells the two apart, and
    // searching from the end finds the latest.
    for (int i = orders.size() - 1; i >= 0; --i) {
        Order &order = orders.at(i);
        if (order.labelNumber() == labelNumber && (order.tag() == TagDeleted) == deleted)
            return &order;
    }
    return nullptr;
}

} // namespace

OrderCommand::OrderCommand(StepTarget &target, int labelNumber, const QString &text)
    : QUndoCommand(text), m_target(target), m_labelNumber(labelNumber)
{}

void OrderCommand::undo()
{
    if (!m_target.replaying)
        revert();
}

void OrderCommand::redo()
{
    // QUndoStack::push calls redo at once. OrderHistory sets replaying around its pushes, so a
    // change already made by the user is not applied a second time.
    if (!m_target.replaying)
        apply();
}

Order *OrderCommand::liveOrder()
{
    Order *order = findOrder(m_target.orders, m_labelNumber, false);
    // The stack removes an obsolete command after its undo or redo, so a step without an order
    // does not stay behind as an entry with no effect.
    if (!order)
        setObsolete(true);
    m_target.changed = order;
    return order;
}

OrderValuesCommand::OrderValuesCommand(StepTarget &target, const OrderSnapshot &before, const OrderSnapshot &after,
                                       const QString &text)
    : OrderCommand(target, before.labelNumber, text), m_before(before), m_after(after)
{}

void OrderValuesCommand::revert()
{
    if (Order *order = liveOrder())
        m_before.applyTo(*order);
}

void OrderValuesCommand::apply()
{
    if (Order *order = liveOrder())
        m_after.applyTo(*order);
}

MoveOrderCommand::MoveOrderCommand(StepTarget &target, const OrderSnapshot &before, const OrderSnapshot &after)
    : OrderValuesCommand(target, before, after, stepText("Auftrag %1 verschoben", before.labelNumber))
{}

std::unique_ptr<OrderCommand> MoveOrderCommand::clone() const
{
    // QUndoCommand cannot be copied, so the clone is built anew from the same target and
    // snapshots, and its text is composed again.
    return std::make_unique<MoveOrderCommand>(target(), before(), after());
}

ResizeOrderCommand::ResizeOrderCommand(StepTarget &target, const OrderSnapshot &before, const OrderSnapshot &after)
    : OrderValuesCommand(target, before, after, stepText("Dauer von Auftrag %1 geändert", before.labelNumber))
{}

std::unique_ptr<OrderCommand> ResizeOrderCommand::clone() const
{
    return std::make_unique<ResizeOrderCommand>(target(), before(), after());
}

EditOrderCommand::EditOrderCommand(StepTarget &target, const OrderSnapshot &before, const OrderSnapshot &after)
    : OrderValuesCommand(target, before, after, stepText("Auftrag %1 bearbeitet", before.labelNumber))
{}

std::unique_ptr<OrderCommand> EditOrderCommand::clone() const
{
    return std::make_unique<EditOrderCommand>(target(), before(), after());
}

NewOrderCommand::NewOrderCommand(StepTarget &target, int labelNumber)
    : OrderCommand(target, labelNumber, stepText("Auftrag %1 angelegt", labelNumber))
{}

std::unique_ptr<OrderCommand> NewOrderCommand::clone() const
{
    return std::make_unique<NewOrderCommand>(target(), labelNumber());
}

void NewOrderCommand::revert()
{
    Order *order = liveOrder();
    if (!order)
        return;
    // The order is only marked, not taken out of the list, because apply looks for this same
    // deleted order to bring it back.
    order->setTag(TagDeleted);
    // Hidden as the delete command hides it: the filter is not asked.
    if (order->view())
        order->view()->setViewShown(false);
    // A new order took MaxLabelNumber + 1.
    if (target().maxLabelNumber == labelNumber())
        target().maxLabelNumber = labelNumber() - 1;
}

void NewOrderCommand::apply()
{
    // Only the undo above marks an order deleted that a later step can bring back: the delete command drops
    // every step of its order.
    Order *order = findOrder(target().orders, labelNumber(), true);
    target().changed = order;
    if (!order) {
        setObsolete(true);
        return;
    }
    order->setTag(TagNormal);
    order->setVisible(true);
    // Undoing order 12 lowers a maximum of 12 to 11, and redoing it gives max(11, 12) = 12. A
    // maximum that is already higher, say 15, is left alone by both.
    target().maxLabelNumber = std::max(target().maxLabelNumber, labelNumber());
}

ArchiveOrderCommand::ArchiveOrderCommand(StepTarget &target, int labelNumber, bool archived)
    : OrderCommand(
          target, labelNumber,
          stepText(archived ? "Auftrag %1 archiviert" : "Archivierung von Auftrag %1 widerrufen", labelNumber)),
      m_archived(archived)
{}

std::unique_ptr<OrderCommand> ArchiveOrderCommand::clone() const
{
    return std::make_unique<ArchiveOrderCommand>(target(), labelNumber(), m_archived);
}

void ArchiveOrderCommand::revert()
{
    // m_archived is the state the step led to, so undo sets the opposite: a step that archived the
    // order un-archives it here, and the other way round.
    setArchived(!m_archived);
}

void ArchiveOrderCommand::apply()
{
    setArchived(m_archived);
}

void ArchiveOrderCommand::setArchived(bool archived)
{
    Order *order = liveOrder();
    if (!order)
        return;
    order->setArchived(archived);
    if (order->view())
        order->view()->archivedChanged(archived);
    // As the archive command does: the archive filter shows or hides the panel.
    target().orders.applyArchiveFilter(*order);
}
