#include "OrderFileSaver.h"

#include <exception>

#include <QThread>

#include "DailyBackup.h"
#include "ErrorReport.h"
#include "OrderFile.h"

struct OrderFileSaver::Running
{
    quint64 number = 0;
    OrderSave save;
    OrderSaveOutcome outcome; // written by the thread, read once it has ended
    std::unique_ptr<QThread> thread;
};

OrderFileSaver::OrderFileSaver(QObject *parent) : QObject(parent) {}

OrderFileSaver::~OrderFileSaver()
{
    // A save under way is finished: stopping it halfway would leave its temporary file behind.
    if (m_running)
        m_running->thread->wait();
}

OrderSaveOutcome OrderFileSaver::write(const OrderSave &save) noexcept
{
    OrderSaveOutcome outcome;
    outcome.revision = save.revision;
    outcome.maxLabelNumber = save.orders.maxLabelNumber();
    outcome.orders = save.orders;
    try {
        DailyBackup::takeDailyCopy(save.ordersFile, save.backupFolder, save.today);
    } catch (const std::exception &error) {
        outcome.backupError = ErrorReport::textOf(error);
    }
    if (save.heldIn && FileStamp::of(save.ordersFile) == *save.heldIn) {
        outcome.saved = true;
        outcome.stamp = *save.heldIn;
        return outcome;
    }
    try {
        if (!save.heldOrdersIn ||
            !OrderFile::saveChanges(save.ordersFile, *save.heldOrdersIn, save.heldOrders, save.orders))
            OrderFile::save(save.ordersFile, save.orders);
        outcome.saved = true;
        // Taken after the write: another program writing in between would only make the next save compare.
        outcome.stamp = FileStamp::of(save.ordersFile);
    } catch (const std::exception &error) {
        outcome.error = ErrorReport::textOf(error);
    } catch (...) {
        outcome.error = QStringLiteral("Unbekannter Fehler.");
    }
    return outcome;
}

void OrderFileSaver::start(OrderSave save)
{
    if (m_running)
        m_waiting = std::move(save);
    else
        launch(std::move(save));
}

void OrderFileSaver::launch(OrderSave save)
{
    auto running = std::make_unique<Running>();
    running->number = ++m_launched;
    running->save = std::move(save);
    Running *const r = running.get();
    running->thread.reset(QThread::create([r] { r->outcome = write(r->save); }));
    const quint64 number = running->number;
    // Emitted on the save's thread, so delivered here through the event loop, after the thread's work.
    connect(running->thread.get(), &QThread::finished, this, [this, number] {
        if (m_running && m_running->number == number)
            collect();
    });
    m_running = std::move(running);
    m_running->thread->start();
}

void OrderFileSaver::collect()
{
    m_running->thread->wait();
    const std::unique_ptr<Running> done = std::move(m_running);
    if (m_waiting) {
        OrderSave next = std::move(*m_waiting);
        m_waiting.reset();
        launch(std::move(next));
    }
    Q_EMIT finished(done->outcome);
}

void OrderFileSaver::waitForIdle()
{
    while (m_running)
        collect();
}

OrderSaveOutcome OrderFileSaver::saveNow(const OrderSave &save)
{
    // A waiting save holds older orders than this one and goes; the running one is finished first, so that
    // the file is written by one save at a time, in order.
    m_waiting.reset();
    waitForIdle();
    return write(save);
}
