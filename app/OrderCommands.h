#pragma once

#include <memory>

#include <QUndoCommand>

#include "OrderSnapshot.h"

class OrderList;
class Order;

// What the steps of the undo history act on.
struct StepTarget
{
    OrderList &orders;
    int &maxLabelNumber;
    // Set while steps are pushed or rearranged whose changes are already in the orders.
    bool replaying = false;
    // The order that the last undo or redo changed, for the redraw that follows it.
    Order *changed = nullptr;
};

// One step of the undo history: a change to one order, which it finds again by its label number, so that
// it survives the order list being loaded anew.
class OrderCommand : public QUndoCommand
{
public:
    int labelNumber() const { return m_labelNumber; }
    // A copy, for rebuilding the history without some of its steps.
    virtual std::unique_ptr<OrderCommand> clone() const = 0;

    void undo() final;
    void redo() final;

protected:
    OrderCommand(StepTarget &target, int labelNumber, const QString &text);
    virtual void revert() = 0;
    virtual void apply() = 0;
    StepTarget &target() const { return m_target; }
    // The order of this step that is not deleted. Without one the step can do nothing and is dropped.
    Order *liveOrder();

private:
    StepTarget &m_target;
    int m_labelNumber;
};

// A step that sets an order's values back and forth.
class OrderValuesCommand : public OrderCommand
{
public:
    const OrderSnapshot &before() const { return m_before; }
    const OrderSnapshot &after() const { return m_after; }

protected:
    OrderValuesCommand(StepTarget &target, const OrderSnapshot &before, const OrderSnapshot &after,
                       const QString &text);
    void revert() override;
    void apply() override;

private:
    OrderSnapshot m_before;
    OrderSnapshot m_after;
};

// A panel dragged to another time or row.
class MoveOrderCommand final : public OrderValuesCommand
{
public:
    MoveOrderCommand(StepTarget &target, const OrderSnapshot &before, const OrderSnapshot &after);
    std::unique_ptr<OrderCommand> clone() const override;
};

// A panel stretched or shrunk at one of its edges.
class ResizeOrderCommand final : public OrderValuesCommand
{
public:
    ResizeOrderCommand(StepTarget &target, const OrderSnapshot &before, const OrderSnapshot &after);
    std::unique_ptr<OrderCommand> clone() const override;
};

// The order dialog's OK.
class EditOrderCommand final : public OrderValuesCommand
{
public:
    EditOrderCommand(StepTarget &target, const OrderSnapshot &before, const OrderSnapshot &after);
    std::unique_ptr<OrderCommand> clone() const override;
};

// A new or duplicated order. Undone, the order is marked deleted, so that the next save removes whatever
// an earlier save wrote of it, and MaxLabelNumber goes back; redone, the same order returns.
class NewOrderCommand final : public OrderCommand
{
public:
    NewOrderCommand(StepTarget &target, int labelNumber);
    std::unique_ptr<OrderCommand> clone() const override;

protected:
    void revert() override;
    void apply() override;
};

// The archive command, either way.
class ArchiveOrderCommand final : public OrderCommand
{
public:
    ArchiveOrderCommand(StepTarget &target, int labelNumber, bool archived);
    std::unique_ptr<OrderCommand> clone() const override;

protected:
    void revert() override;
    void apply() override;

private:
    void setArchived(bool archived);
    bool m_archived;
};
