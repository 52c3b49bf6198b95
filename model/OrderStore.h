#pragma once

#include <optional>

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include "DateTime.h"
#include "FileStamp.h"
#include "Folders.h"
#include "Order.h"
#include "OrderFile.h"
#include "Result.h"
#include "StoredOrders.h"

class OrderFileSaver;
class OrderList;
class QTimer;
struct OrderSave;
struct OrderSaveOutcome;

// The orders of the run and their file: loading, numbering, saving with the day's backup copy, and the save
// that follows a burst of changes. Tells of every change to an order through its signals; the window shows
// what it reports and writes the settings when it asks for them.
class OrderStore : public QObject
{
    Q_OBJECT

public:
    OrderStore(OrderList &orders, const Folders &folders, QObject *parent = nullptr);
    ~OrderStore() override;

    // How long after the last change of a burst the orders are saved.
    static constexpr int SaveAfterChangeMs = 2000;

    OrderList &orders() { return m_orders; }
    const OrderList &orders() const { return m_orders; }
    const Folders &folders() const { return m_folders; }
    int maxLabelNumber() const { return m_maxLabelNumber; }
    // The same to change, for the undo history, which takes the number of a new order back with it.
    int &labelCounter() { return m_maxLabelNumber; }
    OrderFileSaver &saver() { return *m_saver; }

    // Opens the data folder only to read; reason says why, to every save that would have written.
    void setReadOnly(const QString &reason) { m_readOnlyReason = reason; }
    const QString &readOnlyReason() const { return m_readOnlyReason; }

    // Replaces the orders in memory by those of the order file that the archive filter selects; moves
    // axisStart back to the day before the earliest start. When the file cannot be read, says why, and keeps
    // the file from being overwritten.
    Result<OrderFile::LoadResult> load(int filter, SerialDateTime &axisStart);
    // Whether a new order can still get a number.
    bool numberLeft() const;
    // Numbers a new order (MaxLabelNumber + 1, not archived) and adds it.
    Order &addNumbered(Order::Values values);

    // Some change to the orders has not reached the order file yet.
    bool hasUnsavedChanges() const;
    // Saves on a thread of its own, from a copy of the orders.
    void saveInBackground();
    // Writes the order file and asks for the settings, waiting for a save under way. A failure says why the
    // orders could not be written, for the user; the caller tells it, in the one message of its action. What
    // else failed (the day's copy, the settings) is told after a save that wrote the orders.
    Result<void> saveQuietly();
    // Whether the settings may be written: not before the first load, nor in a run that only reads.
    bool settingsWritable() const;

    // What the user reads when the orders could not be written.
    static QString notSavedText(const QString &why);

Q_SIGNALS:
    void orderAdded(Order *order);
    // A value the order file keeps changed; at every mouse step of a drag.
    void orderChanged(Order *order);
    void orderArchived(Order *order);
    void orderRemoved(Order *order);
    // The orders in memory were replaced by those of the order file.
    void loaded();
    // The settings are to be written now, along with the orders.
    void settingsDue();
    // A save on the thread wrote the orders (after the settings were asked for).
    void saved();
    // A save on the thread failed; text is what the user reads.
    void saveFailed(const QString &text);

private:
    Order &create(const Order::Values &values);
    void noteChange(Order &order, OrderChange change);
    void saveAfterChangeDue();
    Result<void> writeOrderFile();
    // Whether the orders in memory may be written now; refusal says why not, where the user must hear it.
    bool orderFileWritable(QString &refusal) const;
    // Whether the order file still holds exactly the orders in memory, as the latest load or save left it.
    bool heldUnchanged() const;
    OrderSave orderSave() const;
    // Takes in how a save went; false when the orders were not saved.
    bool noteSaveOutcome(const OrderSaveOutcome &outcome);
    // The same for a save on the thread, whose failure is told through saveFailed.
    void takeSaveOutcome(const OrderSaveOutcome &outcome);
    void askForSettings();

    OrderList &m_orders;
    Folders m_folders;
    int m_maxLabelNumber = 0;
    QString m_readOnlyReason; // empty: the run may write
    // Whether the orders in memory stand for the order file. Until the first load nothing is in memory
    // to save; after a failed load the file is kept from being overwritten with less than it holds.
    enum class FileState { NotLoaded, Loaded, Unreadable };
    FileState m_fileState = FileState::NotLoaded;
    QTimer *m_saveAfterChange = nullptr;
    QElapsedTimer m_sinceChange; // since the last change to the orders
    OrderFileSaver *m_saver = nullptr;
    quint64 m_savedRevision = 0; // the revision of the orders that the order file holds
    quint64 m_askedRevision = 0; // the revision the latest save was asked to write
    bool m_savingNow = false;    // a save on the calling thread is under way
    // What the order file held after the latest load or save of this run that went well: the orders of that
    // revision with that MaxLabelNumber, as long as the file keeps that stamp. None after a load of a file that
    // a save would still change (rows snapped, numbers of another program, keys in other forms), nor after a
    // failed save.
    struct Held
    {
        quint64 revision = 0;
        int maxLabelNumber = 0;
        FileStamp stamp;
        StoredOrders orders; // the orders of that revision, as a save after a change compares them
    };
    std::optional<Held> m_held;
};
