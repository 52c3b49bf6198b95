#pragma once

#include <memory>
#include <optional>

#include <QDate>
#include <QObject>
#include <QString>

#include "FileStamp.h"
#include "StoredOrders.h"

class QThread;

// One save of the order file: the day's backup copy, then the orders.
struct OrderSave
{
    QString ordersFile;
    QString backupFolder;
    QDate today; // the day whose backup copy is taken before the first save of that day
    StoredOrders orders;
    quint64 revision = 0; // the order list's revision the copy was taken at
    // Set when an earlier save of this run left the file holding exactly these orders: while the file still has
    // this stamp, nothing has written it since, and it is not built and compared again.
    std::optional<FileStamp> heldIn;
    // Otherwise set when the latest load or save of this run left the file holding exactly the orders
    // heldOrders, as long as it has the stamp heldOrdersIn: then only the orders that differ from them need
    // their lines looked up.
    std::optional<FileStamp> heldOrdersIn;
    StoredOrders heldOrders;
};

struct OrderSaveOutcome
{
    quint64 revision = 0;
    bool saved = false;
    QString error;       // why the orders were not saved
    QString backupError; // why the backup copy was not taken; the orders may still be saved
    int maxLabelNumber = 0;
    FileStamp stamp;     // of the order file right after a save, which then holds the orders of revision
    StoredOrders orders; // those orders
};

// Writes the order file on a thread of its own, from a copy of the orders, so that the board goes on while a
// large file is written. One save runs at a time, in the order they were asked for: a save asked for while one
// runs waits for it, and replaces a save that waited before (it holds newer orders). Lives on the window
// thread; its destruction waits for the running save.
class OrderFileSaver : public QObject
{
    Q_OBJECT

public:
    explicit OrderFileSaver(QObject *parent = nullptr);
    ~OrderFileSaver() override;

    // Writes the save on the thread.
    void start(OrderSave save);
    // Writes the save on the calling thread once the running save is done, and returns how it went. The
    // running save's outcome is reported through finished first; a waiting one is dropped, as this save
    // holds newer orders.
    OrderSaveOutcome saveNow(const OrderSave &save);
    // Blocks until no save runs or waits; their outcomes are reported through finished.
    void waitForIdle();
    bool isIdle() const { return !m_running && !m_waiting; }

    // What a save does, on whatever thread calls it. Never throws.
    static OrderSaveOutcome write(const OrderSave &save) noexcept;

Q_SIGNALS:
    // A save begun with start has ended.
    void finished(const OrderSaveOutcome &outcome);

private:
    struct Running;
    void launch(OrderSave save);
    void collect();

    std::unique_ptr<Running> m_running;
    std::optional<OrderSave> m_waiting;
    quint64 m_launched = 0; // number of the latest thread, so a late signal of an earlier one is recognised
};
