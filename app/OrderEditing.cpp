/*
 * Creates and changes orders for the user and for the demonstration. A new order first needs a
 * free number, then gets its place from newOrderPlace and its content from the dialog or the
 * random draw, and is numbered by the store. What the user enters also becomes a step in the
 * history, while demonstration orders bypass it. setOrderDialog has to come first: without a
 * dialog, edit returns nothing, just as on Cancel.
 */
#include "OrderEditing.h"

#include "BoardController.h"
#include "DorvelinApplication.h"
#include "MessageDialog.h"
#include "NewOrders.h"
#include "OrderDialog.h"
#include "OrderHistory.h"
#include "OrderQuestions.h"
#include "OrderSnapshot.h"
#include "OrderStore.h"
#include "PanelView.h"
#include "SettingsFiles.h"

namespace {

// What the order dialog shows and hands back of an order.
void takeEditableValues(Order::Values &values, const Order &order)
{
    // Top, left and height are not touched, so a duplicate keeps the place newOrderPlace gave it
    // instead of covering its original.
    values.start = order.start();
    values.stop = order.stop();
    values.color = order.color();
    values.worker = order.worker();
    values.workToDo = order.workToDo();
    values.details = order.details();
}

} // namespace

OrderEditing::OrderEditing(OrderStore &store, BoardController &board, OrderHistory &history, QObject *parent)
    : QObject(parent), m_store(store), m_board(board), m_history(history)
{}

bool OrderEditing::numberLeft()
{
    if (m_store.numberLeft())
        return true;
    showMessageDialog(QStringLiteral("Es kann kein weiterer Auftrag angelegt werden: Die höchste Auftragsnummer ist "
                                     "vergeben."),
                      DialogKind::Error, DialogButton::Ok);
    return false;
}

Order::Values OrderEditing::newOrderPlace() const
{
    Order::Values values;
    values.top = NewOrders::newTop(m_store.orders());
    values.left = 1;
    values.height = 80;
    return values;
}

std::optional<Order::Values> OrderEditing::edit(Order::Values values, SerialDateTime startTime, SerialDateTime stopTime,
                                                bool useGivenTimes)
{
    // The guarded pointer is also null once the dialog has been destroyed.
    if (!m_dialog)
        return std::nullopt;
    const std::optional<OrderDialogValues> edited =
        m_dialog->editOrder({values.start, values.stop, values.color, values.worker, values.workToDo, startTime,
                             stopTime, useGivenTimes, m_store.folders().settingsFolder, values.details, true});
    if (!edited)
        return std::nullopt;
    // Only the fields the dialog edits are replaced; the position in values passes through
    // unchanged.
    values.start = edited->start;
    values.stop = edited->stop;
    values.color = edited->color;
    values.worker = edited->workerText;
    values.workToDo = edited->workToDo;
    values.details = edited->details;
    return values;
}

void OrderEditing::addByUser(const Order::Values &values)
{
    // The order is in the store before the history hears of it; orderCreated records its number
    // without applying the step.
    m_history.orderCreated(m_store.addNumbered(values));
    m_board.redraw(BoardController::RedrawCause::Change);
}

void OrderEditing::addDemoOrder()
{
    if (!numberLeft())
        return;
    Order::Values values = newOrderPlace();
    const NewOrders::DemoOrder demo = NewOrders::drawDemoOrder(m_demoRandom);
    values.start = demo.start;
    values.stop = demo.stop;
    values.color = demo.color;
    values.worker = demo.worker;
    values.workToDo = demo.workToDo;
    // The check keeps a worker from being listed twice. A new one leads to every worker being
    // ticked, and listeners are told before the order itself is added.
    if (WorkerList &workers = m_board.workers(); !workers.contains(demo.worker)) {
        workers.add(demo.worker);
        workers.tickAll(true);
        Q_EMIT workersAdded();
    }
    // Not a step of the undo history: the demonstration is not the user's own work.
    m_store.addNumbered(values);
    m_board.redraw(BoardController::RedrawCause::Recheck);
}

void OrderEditing::createDemoOrders()
{
    for (int i = 0; i < 5; ++i)
        addDemoOrder();
    // Written once after the loop, since addDemoOrder changes only the list in memory.
    SettingsFiles::writeWorkerPositions(m_store.folders().workersFile(), m_board.workers().names());
}

void OrderEditing::newOrderFromDialog()
{
    if (!numberLeft())
        return;
    Order::Values values = newOrderPlace();
    const SerialDateTime now = Clock::now();
    values.start = now + 1;
    values.stop = now + 3;
    values.color = NewOrders::NewOrderColor;
    // With the last argument true the dialog shows the board's working times in place of the start
    // and stop set above. On Cancel nothing has been added and no number is used.
    if (const auto entered = edit(values, m_board.workStart(), m_board.workStop(), true))
        addByUser(*entered);
}

void OrderEditing::duplicateOrder(const Order &original)
{
    if (!numberLeft())
        return;
    Order::Values values = newOrderPlace();
    takeEditableValues(values, original);
    if (const auto entered = edit(values, original.start(), original.stop(), true))
        addByUser(*entered);
}

void OrderEditing::openOrder(Order &order)
{
    // An order marked this way is only read as a template. The early return skips the redraw
    // below, as addByUser redraws once the copy is accepted.
    if (order.tag() == TagDuplicate) {
        duplicateOrder(order);
        return;
    }
    Order::Values values;
    takeEditableValues(values, order);
    // Taken before the setters run, because the undo step needs the old values. orderEdited
    // compares both states, so an OK without a change adds no step.
    const OrderSnapshot before = OrderSnapshot::of(order);
    if (const auto edited = edit(values, m_board.workStart(), m_board.workStop(), false)) {
        order.setStart(edited->start);
        order.setStop(edited->stop);
        order.setColor(edited->color);
        order.setWorker(edited->worker);
        order.setWorkToDo(edited->workToDo);
        order.setDetails(edited->details);
        m_history.orderEdited(before, order);
    }
    // Runs after Cancel as well.
    m_board.redraw(BoardController::RedrawCause::Change);
}

void OrderEditing::askToDelete(PanelView *panel)
{
    // Becomes null when the panel is destroyed, which a plain pointer would not show. It is tested
    // after the answer, since the panel can vanish while the question is open.
    const QPointer<PanelView> asked(panel);
    DorvelinApplication::runReporting([asked] {
        // The panel may go while the question is open.
        if (confirmOrderDeletion() && asked)
            asked->deleteOrder();
    });
}
