#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QUndoStack>

#include "Order.h"
#include "OrderCommands.h"
#include "OrderSnapshot.h"

class OrderList;
class QWidget;

// The undo history of the user's changes to the orders: drags, the order dialog's OK, new and duplicated
// orders, archiving. Deleting stays final and takes the order's steps with it; loading is no step.
// Undo and redo change the orders in memory only and end in the board redraw; the next save writes them.
class OrderHistory : public QObject
{
    Q_OBJECT

public:
    static constexpr int Limit = 200;
    using Redraw = std::function<void()>;

    OrderHistory(OrderList &orders, int &maxLabelNumber, Redraw redraw, QObject *parent = nullptr);

    // Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo, anywhere in the window.
    void addKeysTo(QWidget *window);

    // What the user did on a panel, as the board's panel requests tell it.
    void userChange(const Order &order, UserChange change);
    // The order dialog's OK set the order's values; before is what it held until then.
    void orderEdited(const OrderSnapshot &before, const Order &order);
    // A new or duplicated order was created, taking MaxLabelNumber + 1.
    void orderCreated(const Order &order);
    // The order list was loaded anew: the steps of orders that are not loaded go.
    void dropStepsOfUnloadedOrders();

    void undo();
    void redo();

    const QUndoStack &stack() const { return m_stack; }

Q_SIGNALS:
    // An undo or redo is done and the board redrawn: what it did, for the status bar ("Rückgängig: Auftrag 7
    // verschoben"), and the order it changed, if one did change.
    void stepTaken(const QString &message, Order *order);

private:
    void push(std::unique_ptr<OrderCommand> command);
    void dropSteps(const std::function<bool(const OrderCommand &)> &drop);
    void step(void (QUndoStack::*action)(), const QString &doing, const QString &nothing);
    bool dragInProgress() const;

    StepTarget m_target;
    Redraw m_redraw;
    QUndoStack m_stack;
    std::optional<OrderSnapshot> m_dragBefore;
    bool m_dragIsMove = false;
    bool m_stepping = false;
};
