#pragma once

#include <optional>
#include <random>

#include <QObject>
#include <QPointer>

#include "DateTime.h"
#include "Order.h"
#include "OrderDialog.h"

class BoardController;
class OrderHistory;
class OrderStore;
class PanelView;

// The ways to a new or changed order: drawn at random for the demonstration, entered in the order dialog, or
// entered there from a copy of another order. The store numbers what is new; what the user did is a step of
// the undo history; the board is redrawn after each.
class OrderEditing : public QObject
{
    Q_OBJECT

public:
    OrderEditing(OrderStore &store, BoardController &board, OrderHistory &history, QObject *parent = nullptr);

    void setOrderDialog(OrderDialog *dialog) { m_dialog = dialog; }

    void addDemoOrder();
    // Five demonstration orders, their workers written to the worker file.
    void createDemoOrders();
    void newOrderFromDialog();
    void duplicateOrder(const Order &original);
    // Opens the order in the order dialog, or duplicates it when it is marked for that.
    void openOrder(Order &order);
    // The panel's delete command: asks the user, and deletes the panel's order on a yes.
    void askToDelete(PanelView *panel);

Q_SIGNALS:
    // A demonstration order brought a worker the list did not have.
    void workersAdded();

private:
    // Whether a new order can still get a number; tells the user when not.
    bool numberLeft();
    // Where a new order starts on the board.
    Order::Values newOrderPlace() const;
    // The values as the user left them in the order dialog, the given times shown in place of the values'
    // own where useGivenTimes is set; nothing on Cancel.
    std::optional<Order::Values> edit(Order::Values values, SerialDateTime startTime, SerialDateTime stopTime,
                                      bool useGivenTimes);
    // Numbers the order, as a step of the undo history.
    void addByUser(const Order::Values &values);

    OrderStore &m_store;
    BoardController &m_board;
    OrderHistory &m_history;
    QPointer<OrderDialog> m_dialog;
    std::mt19937 m_demoRandom; // never seeded: demo content repeats from run to run
};
