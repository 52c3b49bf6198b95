#include "OrderHistory.h"

#include <unordered_set>
#include <utility>
#include <vector>

#include <QAction>
#include <QGuiApplication>
#include <QPointer>
#include <QScopedValueRollback>
#include <QWidget>

#include "DorvelinApplication.h"
#include "OrderList.h"

OrderHistory::OrderHistory(OrderList &orders, int &maxLabelNumber, Redraw redraw, QObject *parent)
    : QObject(parent), m_target{orders, maxLabelNumber}, m_redraw(std::move(redraw))
{
    m_stack.setUndoLimit(Limit);
}

void OrderHistory::addKeysTo(QWidget *window)
{
    auto *undo = new QAction(window);
    undo->setObjectName(QStringLiteral("actUndo"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    connect(undo, &QAction::triggered, this, DorvelinApplication::reporting([this] { this->undo(); }));
    window->addAction(undo);

    auto *redo = new QAction(window);
    redo->setObjectName(QStringLiteral("actRedo"));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    connect(redo, &QAction::triggered, this, DorvelinApplication::reporting([this] { this->redo(); }));
    window->addAction(redo);
}

void OrderHistory::userChange(const Order &order, UserChange change)
{
    switch (change) {
    case UserChange::MoveStarting:
    case UserChange::ResizeStarting:
        m_dragBefore = OrderSnapshot::of(order);
        m_dragIsMove = change == UserChange::MoveStarting;
        break;
    case UserChange::DragEnded: {
        if (!m_dragBefore || m_dragBefore->labelNumber != order.labelNumber())
            break;
        const OrderSnapshot before = *std::exchange(m_dragBefore, std::nullopt);
        const OrderSnapshot after = OrderSnapshot::of(order);
        if (after == before)
            break;
        if (m_dragIsMove)
            push(std::make_unique<MoveOrderCommand>(m_target, before, after));
        else
            push(std::make_unique<ResizeOrderCommand>(m_target, before, after));
        break;
    }
    case UserChange::ArchiveToggled:
        push(std::make_unique<ArchiveOrderCommand>(m_target, order.labelNumber(), order.archived()));
        break;
    case UserChange::Deleted: {
        const int labelNumber = order.labelNumber();
        dropSteps([labelNumber](const OrderCommand &command) { return command.labelNumber() == labelNumber; });
        break;
    }
    }
}

void OrderHistory::orderEdited(const OrderSnapshot &before, const Order &order)
{
    const OrderSnapshot after = OrderSnapshot::of(order);
    if (after != before)
        push(std::make_unique<EditOrderCommand>(m_target, before, after));
}

void OrderHistory::orderCreated(const Order &order)
{
    push(std::make_unique<NewOrderCommand>(m_target, order.labelNumber()));
}

void OrderHistory::dropStepsOfUnloadedOrders()
{
    m_dragBefore.reset();
    std::unordered_set<int> loaded;
    for (const auto &order : m_target.orders) {
        if (order->tag() != TagDeleted)
            loaded.insert(order->labelNumber());
    }
    dropSteps([&loaded](const OrderCommand &command) { return !loaded.contains(command.labelNumber()); });
}

void OrderHistory::undo()
{
    step(&QUndoStack::undo, QStringLiteral("Rückgängig: %1"), QStringLiteral("Nichts rückgängig zu machen"));
}

void OrderHistory::redo()
{
    step(&QUndoStack::redo, QStringLiteral("Wiederholen: %1"), QStringLiteral("Nichts zu wiederholen"));
}

void OrderHistory::push(std::unique_ptr<OrderCommand> command)
{
    // The change is made already; pushing must not make it a second time.
    const QScopedValueRollback replaying(m_target.replaying, true);
    m_stack.push(command.release());
}

// QUndoStack cannot take a step out of its middle, so the history is rebuilt from copies of the steps that
// stay, with as many of them done as before. Each step concerns one order only, so taking out the steps of
// one order leaves those of the others valid.
void OrderHistory::dropSteps(const std::function<bool(const OrderCommand &)> &drop)
{
    std::vector<std::unique_ptr<OrderCommand>> kept;
    int keptDone = 0;
    for (int i = 0; i < m_stack.count(); ++i) {
        const auto &command = static_cast<const OrderCommand &>(*m_stack.command(i));
        if (drop(command))
            continue;
        kept.push_back(command.clone());
        if (i < m_stack.index())
            ++keptDone;
    }
    if (static_cast<int>(kept.size()) == m_stack.count())
        return;
    const QScopedValueRollback replaying(m_target.replaying, true);
    m_stack.clear();
    for (auto &command : kept)
        m_stack.push(command.release());
    m_stack.setIndex(keptDone);
}

void OrderHistory::step(void (QUndoStack::*action)(), const QString &doing, const QString &nothing)
{
    // Not in the middle of a drag, nor while the redraw of another step lets events run.
    if (m_stepping || dragInProgress())
        return;
    const QScopedValueRollback stepping(m_stepping, true);
    const QString text = action == &QUndoStack::undo ? m_stack.undoText() : m_stack.redoText();
    if (text.isEmpty()) {
        Q_EMIT stepTaken(nothing, nullptr);
        return;
    }
    m_target.changed = nullptr;
    (m_stack.*action)();
    // A step whose order is gone did nothing, and there is nothing to tell.
    const OrderGuard changed(m_target.changed);
    if (!changed)
        return;
    m_redraw();
    Q_EMIT stepTaken(doing.arg(text), changed.get());
}

bool OrderHistory::dragInProgress() const
{
    // Only while the button is held: a drag whose end never came (its panel went away under the mouse)
    // holds nothing up.
    return m_dragBefore && (QGuiApplication::mouseButtons() & Qt::LeftButton);
}
