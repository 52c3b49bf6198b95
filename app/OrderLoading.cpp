/*
 * Loads the orders of one archive filter through the store and remembers in m_loadedFilter which
 * filter the last switch took. A switch saves first, then reads the choice from the view column,
 * hands it to the board controller, loads and redraws; if the save fails, the column is put back
 * to the remembered filter and nothing is loaded. A load may also ask for a backup, which copies
 * the orders file into a folder the user picks.
 */
#include "OrderLoading.h"

#include <QFile>
#include <QFileDialog>
#include <QSignalBlocker>

#include "AtomicWrite.h"
#include "BoardController.h"
#include "DorvelinApplication.h"
#include "FileError.h"
#include "Filters.h"
#include "MessageDialog.h"
#include "OrderStore.h"
#include "ViewColumn.h"

std::function<QString()> OrderLoading::selectDirectoryOverride;

namespace {

const QString BackupText = QStringLiteral(
    "Es wurden Aufträge einer älteren Version gefunden. Das Programm öffnet nun einen Dialog, in dem Sie wählen "
    "können, wohin die Datei gesichert werden sollen. Bitte führen Sie die Sicherung in jedem Fall durch!");

} // namespace

OrderLoading::OrderLoading(OrderStore &store, BoardController &control, ViewColumn &view, QWidget *window)
    : QObject(window), m_store(store), m_control(control), m_view(view), m_window(window)
{}

Result<bool> OrderLoading::load(int filter)
{
    const Result<OrderFile::LoadResult> result = m_store.load(filter, m_control.board().axisStart);
    if (!result)
        return Failure{result.error()};
    // The orders are read by now, so a backup that is declined or fails does not change the result
    // of the load.
    if (result.value().offerBackup)
        offerBackup();
    return result.value().created;
}

void OrderLoading::loadChosenFilter()
{
    if (const Result<void> saved = m_store.saveQuietly(); !saved) {
        // The load would throw away the edits that could not be written.
        m_view.showArchiveFilter(m_loadedFilter);
        showMessageDialog(
            saved.error() + QStringLiteral("\r\n\r\nDie Auswahl der angezeigten Aufträge bleibt unverändert, weil die "
                                           "Aufträge nicht gespeichert werden konnten. Ein Wechsel würde die "
                                           "ungespeicherten Änderungen verwerfen."),
            DialogKind::Error, DialogButton::Ok);
        return;
    }
    m_loadedFilter = m_view.chosenArchiveFilter();
    m_control.setArchiveFilter(m_loadedFilter);
    // A failed load is reported here, and the redraw follows either way.
    if (const Result<bool> loaded = load(m_loadedFilter); !loaded)
        DorvelinApplication::reportError(loaded.error());
    m_control.redraw(BoardController::RedrawCause::Change);
}

bool OrderLoading::showAllOrders()
{
    if (m_loadedFilter == ArchiveFilterAll)
        return false;
    m_view.chooseArchiveFilter(ArchiveFilterAll);
    // The choice reports through archiveFilterChosen, so this comparison counts on
    // loadChosenFilter having run before chooseArchiveFilter returns. If its save failed,
    // m_loadedFilter still holds the old entry and the answer is false.
    return m_loadedFilter == ArchiveFilterAll;
}

void OrderLoading::offerBackup()
{
    showPlainMessage(BackupText);
    const QString folder =
        selectDirectoryOverride ? selectDirectoryOverride() : QFileDialog::getExistingDirectory(m_window);
    if (folder.isEmpty())
        return;
    QFile source(m_store.folders().ordersFile());
    try {
        if (!source.open(QIODevice::ReadOnly))
            throw FileError(QStringLiteral("Die Datei „%1“ konnte nicht gelesen werden: %2")
                                .arg(source.fileName(), source.errorString()));
        // Written whole or not at all, so an older backup of the same name is never half replaced.
        writeAtomically(folder + QStringLiteral("/ORDERS.INI"), source.readAll());
    } catch (const FileError &error) {
        DorvelinApplication::reportError(
            QStringLiteral("Die Aufträge konnten nicht gesichert werden.\r\n\r\n%1").arg(error.text()));
    }
}
