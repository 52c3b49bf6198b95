#include "OrderStore.h"

#include <limits>

#include <QFileInfo>
#include <QScopedValueRollback>
#include <QTimer>

#include "ErrorReport.h"
#include "FileError.h"
#include "FileProblems.h"
#include "OrderFileSaver.h"
#include "OrderList.h"
#include "StoredOrders.h"

OrderStore::OrderStore(OrderList &orders, const Folders &folders, QObject *parent)
    : QObject(parent), m_orders(orders), m_folders(folders)
{
    // Every change to the orders is saved shortly after the last change of a burst, on a thread of its own.
    m_saver = new OrderFileSaver(this);
    connect(m_saver, &OrderFileSaver::finished, this, [this](const OrderSaveOutcome &outcome) {
        ErrorReport::run([this, outcome] { takeSaveOutcome(outcome); });
    });
    m_saveAfterChange = new QTimer(this);
    m_saveAfterChange->setObjectName(QStringLiteral("timSaveAfterChange"));
    m_saveAfterChange->setSingleShot(true);
    connect(m_saveAfterChange, &QTimer::timeout, this, ErrorReport::slot([this] { saveAfterChangeDue(); }));
    m_orders.setChangeListener([this](Order &order, OrderChange change) { noteChange(order, change); });
}

OrderStore::~OrderStore()
{
    m_orders.setChangeListener(nullptr);
}

QString OrderStore::notSavedText(const QString &why)
{
    return QStringLiteral("Die Aufträge konnten nicht gespeichert werden. Sie bleiben im Programm erhalten; beim "
                          "nächsten Speichern wird es erneut versucht.\r\n\r\n%1")
        .arg(why);
}

Order &OrderStore::create(const Order::Values &values)
{
    // the board makes the panel once the order stands where it can be seen
    return m_orders.create(values);
}

Result<OrderFile::LoadResult> OrderStore::load(int filter, SerialDateTime &axisStart)
{
    m_orders.clear();
    m_maxLabelNumber = 0;
    m_held.reset();
    // stays so when the load fails
    m_fileState = FileState::Unreadable;
    OrderFile::LoadResult result;
    try {
        result = OrderFile::load(m_folders.ordersFile(), filter, axisStart,
                                 [this](const Order::Values &values) { create(values); });
    } catch (const FileError &error) {
        return Failure{error.text()};
    }
    m_maxLabelNumber = result.maxLabelNumber;
    m_fileState = FileState::Loaded;
    // What was just read is what the file holds.
    m_savedRevision = m_askedRevision = m_orders.revision();
    // A file that stands as a save would write it is not built again to learn that, until it changes.
    if (result.inWrittenForm)
        m_held = Held{m_orders.revision(), m_maxLabelNumber, *result.inWrittenForm,
                      StoredOrders(m_orders.stored(), m_maxLabelNumber)};
    m_saveAfterChange->stop();
    Q_EMIT loaded();
    return result;
}

bool OrderStore::numberLeft() const
{
    // A number past the highest would wrap below zero, where no load finds the order again.
    return m_maxLabelNumber != std::numeric_limits<int>::max();
}

Order &OrderStore::addNumbered(Order::Values values)
{
    ++m_maxLabelNumber;
    values.labelNumber = m_maxLabelNumber;
    values.archived = false;
    return create(values);
}

void OrderStore::noteChange(Order &order, OrderChange change)
{
    // Runs at every mouse step of a drag: the timer is only started here, and put off when it fires.
    m_sinceChange.start();
    if (!m_saveAfterChange->isActive())
        m_saveAfterChange->start(SaveAfterChangeMs);
    switch (change) {
    case OrderChange::Added:
        Q_EMIT orderAdded(&order);
        break;
    case OrderChange::Changed:
        Q_EMIT orderChanged(&order);
        break;
    case OrderChange::Archived:
        Q_EMIT orderArchived(&order);
        break;
    case OrderChange::Removed:
        Q_EMIT orderRemoved(&order);
        break;
    }
}

void OrderStore::saveAfterChangeDue()
{
    const qint64 left = SaveAfterChangeMs - m_sinceChange.elapsed();
    if (left > 0) {
        m_saveAfterChange->start(static_cast<int>(left));
        return;
    }
    if (m_orders.revision() != m_askedRevision)
        saveInBackground();
}

bool OrderStore::hasUnsavedChanges() const
{
    return m_orders.revision() != m_savedRevision;
}

bool OrderStore::settingsWritable() const
{
    // Before the first load has read the settings, writing would replace them by the defaults.
    return m_fileState != FileState::NotLoaded && m_readOnlyReason.isEmpty();
}

void OrderStore::askForSettings()
{
    if (settingsWritable())
        Q_EMIT settingsDue();
}

bool OrderStore::orderFileWritable(QString &refusal) const
{
    switch (m_fileState) {
    case FileState::NotLoaded:
        // The save timer can fire under the first-paint dialogs: no order is in memory yet, and a save
        // would write "MaxLabelNumber" 0, hiding every stored order from later loads.
        return false;
    case FileState::Unreadable:
        refusal = QStringLiteral("Die Aufträge wurden nicht gespeichert: Die Auftragsdatei „%1“ konnte nicht gelesen "
                                 "werden und wird darum nicht überschrieben, damit keine Aufträge verloren gehen. "
                                 "Änderungen bleiben nur bis zum Beenden im Programm erhalten.")
                      .arg(m_folders.ordersFile());
        return false;
    case FileState::Loaded:
        break;
    }
    if (m_readOnlyReason.isEmpty())
        return true;
    try {
        // no order file and no order: nothing of the user's to keep
        if ((m_orders.isEmpty() && !QFileInfo::exists(m_folders.ordersFile())) || heldUnchanged() ||
            !OrderFile::wouldChange(m_folders.ordersFile(), StoredOrders(m_orders.stored(), m_maxLabelNumber)))
            return false;
    } catch (const FileError &) {
        // told below as not saved, like any change
    }
    refusal = QStringLiteral("Die Aufträge wurden nicht gespeichert. %1 Änderungen bleiben nur bis zum Beenden im "
                             "Programm erhalten.")
                  .arg(m_readOnlyReason);
    return false;
}

bool OrderStore::heldUnchanged() const
{
    return m_held && m_held->revision == m_orders.revision() && m_held->maxLabelNumber == m_maxLabelNumber &&
           FileStamp::of(m_folders.ordersFile()) == m_held->stamp;
}

OrderSave OrderStore::orderSave() const
{
    OrderSave save;
    save.ordersFile = m_folders.ordersFile();
    save.backupFolder = m_folders.backupFolder();
    save.today = DateTime::decode(Clock::now()).date;
    save.orders = StoredOrders(m_orders.stored(), m_maxLabelNumber);
    save.revision = m_orders.revision();
    // Every change to the orders moves the revision, MaxLabelNumber alone moves with an undone creation.
    if (m_held && m_held->revision == save.revision && m_held->maxLabelNumber == m_maxLabelNumber) {
        save.heldIn = m_held->stamp;
    } else if (m_held) {
        save.heldOrdersIn = m_held->stamp;
        save.heldOrders = m_held->orders;
    }
    return save;
}

void OrderStore::saveInBackground()
{
    m_saveAfterChange->stop();
    QString refusal;
    if (orderFileWritable(refusal)) {
        m_saver->start(orderSave());
        m_askedRevision = m_orders.revision();
        // The settings follow with the outcome, so that a failed save brings one message.
        return;
    }
    if (!refusal.isEmpty()) {
        // Told once, not again after every change.
        FileProblems::reportOnce(m_folders.ordersFile(), refusal);
    }
    askForSettings();
}

Result<void> OrderStore::saveQuietly()
{
    FileProblems::Batch others;
    Result<void> written = writeOrderFile();
    askForSettings();
    if (!written)
        others.dismiss();
    return written;
}

Result<void> OrderStore::writeOrderFile()
{
    m_saveAfterChange->stop();
    QString refusal;
    if (!orderFileWritable(refusal)) {
        if (refusal.isEmpty()) // nothing of the user's to write
            return {};
        return Failure{refusal};
    }
    OrderSaveOutcome outcome;
    {
        // A save on its thread that ends meanwhile is superseded by this one: it tells nothing of its own.
        const QScopedValueRollback savingNow(m_savingNow, true);
        outcome = m_saver->saveNow(orderSave());
    }
    m_askedRevision = outcome.revision;
    // told by the caller, in the one message of its action
    if (!noteSaveOutcome(outcome))
        return Failure{notSavedText(outcome.error)};
    return {};
}

bool OrderStore::noteSaveOutcome(const OrderSaveOutcome &outcome)
{
    if (!outcome.backupError.isEmpty())
        FileProblems::reportOnce(m_folders.backupFolder(), outcome.backupError);
    if (outcome.saved)
        m_savedRevision = outcome.revision;
    if (outcome.saved && outcome.stamp.exists)
        m_held = Held{outcome.revision, outcome.maxLabelNumber, outcome.stamp, outcome.orders};
    else
        m_held.reset();
    return outcome.saved;
}

void OrderStore::takeSaveOutcome(const OrderSaveOutcome &outcome)
{
    FileProblems::Batch others;
    const bool wrote = noteSaveOutcome(outcome);
    askForSettings();
    if (wrote)
        Q_EMIT saved();
    // A save on the calling thread that supersedes this one tells for both.
    if (wrote || m_savingNow)
        return;
    others.dismiss();
    // The orders stay in memory; the next change, the next timed save or the close tries again.
    Q_EMIT saveFailed(notSavedText(outcome.error));
}
