/*
 * Collects the orders in memory, and for a full export also those that are only in the file, and
 * passes them on as a plan, as spreadsheet rows or as worksheets. Controller, store and loaded
 * filter are read anew at each call, so the output shows the moment of the command. The plan and
 * the export of shown orders share one test for what counts as shown. Store, controller and
 * loading are held by reference and must outlive this object.
 */
#include "BoardOutput.h"

#include <algorithm>
#include <tuple>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QStandardPaths>
#include <QStatusBar>

#include "BoardController.h"
#include "DorvelinApplication.h"
#include "ExportChoiceDialog.h"
#include "FileError.h"
#include "MessageDialog.h"
#include "OrderList.h"
#include "OrderLoading.h"
#include "OrderStore.h"
#include "PanelText.h"
#include "PlanPrintJob.h"
#include "UnloadedOrders.h"
#include "WorkSheetDialog.h"
#include "WorkSheetPrintJob.h"

// Empty by default, which makes exportOrders() open the real file dialog. Being static, a function
// set here holds for every instance until it is cleared.
std::function<QString(const QString &offered)> BoardOutput::saveFileOverride;

namespace {

constexpr int StatusMs = 15000;

bool shownOnBoard(const Order &order)
{
    return order.tag() == TagNormal && order.visible();
}

} // namespace

BoardOutput::BoardOutput(QMainWindow &window, OrderStore &store, const BoardController &control,
                         const OrderLoading &loading)
    : QObject(&window), m_window(window), m_store(store), m_control(control), m_loading(loading)
{}

void BoardOutput::addMenuEntries(QMenu *menu)
{
    auto *print = menu->addAction(QStringLiteral("Plan &drucken…"));
    print->setObjectName(QStringLiteral("mnuPrintPlan"));
    print->setShortcut(QKeySequence::Print);
    connect(print, &QAction::triggered, this, DorvelinApplication::reporting([this] { printPlan(); }));
    auto *exportAction = menu->addAction(QStringLiteral("&Exportieren…"));
    exportAction->setObjectName(QStringLiteral("mnuExport"));
    connect(exportAction, &QAction::triggered, this, DorvelinApplication::reporting([this] { exportOrders(); }));
}

PlanContent BoardOutput::planContent()
{
    const BoardController &control = m_control;
    const BoardState &board = control.board();
    PlanContent content;
    // Both ends come from one call, so they belong to the same scroll position.
    std::tie(content.from, content.to) = control.shownPeriod();
    content.axisStart = board.axisStart;
    content.timeSpanKind = board.timeSpanKind;
    content.workStart = control.workStart();
    content.workStop = control.workStop();
    content.filterText = PlanText::filterText(control.workers(), m_loading.loadedFilter());
    content.workers = PlanText::shownWorkers(control.workers());
    for (const auto &order : m_store.orders()) {
        if (!shownOnBoard(*order))
            continue;
        PlanPanel panel;
        panel.start = order->start();
        panel.stop = order->stop();
        panel.color = order->color();
        panel.top = order->top();
        panel.height = order->height();
        panel.text = order->textWith(order->start(), order->stop());
        panel.workers = order->worker();
        content.panels.push_back(std::move(panel));
    }
    return content;
}

void BoardOutput::printPlan()
{
    PlanPrintJob::printPlan(planContent(), &m_window);
}

std::vector<CsvOrderRow> BoardOutput::rows(bool allOrders)
{
    const BoardController &control = m_control;
    std::vector<CsvOrderRow> rows;
    for (const auto &order : m_store.orders()) {
        // The full list leaves out only deleted orders. A normal order that is hidden by a filter
        // is therefore in the full list but not in the shown one.
        if (order->tag() == TagDeleted || (!allOrders && !shownOnBoard(*order)))
            continue;
        rows.push_back(OrderCsv::rowOf(*order, order->details(), control.workStart(), control.workStop()));
    }
    if (allOrders) {
        // The filter and the orders in memory go along, so that the file's part can be limited to
        // what is not loaded. A FileError here discards the whole list; exportOrders() then builds
        // a smaller one.
        for (const Order::Values &values :
             UnloadedOrders::read(m_store.folders().ordersFile(), m_loading.loadedFilter(), m_store.orders())) {
            rows.push_back(OrderCsv::rowOf(values, control.workStart(), control.workStop()));
        }
    }
    // Stable, so rows with the same number keep their order: those from memory stay before those
    // from the file.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const CsvOrderRow &a, const CsvOrderRow &b) { return a.number < b.number; });
    return rows;
}

void BoardOutput::exportOrders()
{
    std::vector<CsvOrderRow> all;
    try {
        // Both lists are made before the question, because the dialog shows how many orders each
        // choice would export.
        all = rows(true);
    } catch (const FileError &error) {
        // The orders in memory can still be written.
        showMessageDialog(error.text() + QStringLiteral("\r\n\r\nExportiert werden können nur die Aufträge, die "
                                                        "Dorvelin gerade geladen hat."),
                          DialogKind::Warning, DialogButton::Ok);
        all.clear();
        for (const auto &order : m_store.orders()) {
            if (order->tag() != TagDeleted)
                all.push_back(OrderCsv::rowOf(*order, order->details(), m_control.workStart(), m_control.workStop()));
        }
    }
    std::vector<CsvOrderRow> shown = rows(false);
    ExportChoiceDialog choice(int(all.size()), int(shown.size()), &m_window);
    if (choice.exec() != QDialog::Accepted)
        return;
    // A reference to one of the two local lists, which both live until the file is written.
    const std::vector<CsvOrderRow> &chosen = choice.allOrders() ? all : shown;

    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents location can be empty or name a folder that was never created; the home folder
    // then takes its place.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    const QString offered = folder + QStringLiteral("/Auftraege.csv");
    QString path = saveFileOverride ? saveFileOverride(offered)
                                    : QFileDialog::getSaveFileName(&m_window, QStringLiteral("Aufträge exportieren"),
                                                                   offered, QStringLiteral("CSV-Dateien (*.csv)"));
    // An empty path means that the user cancelled.
    if (path.isEmpty())
        return;
    // "Plan" becomes "Plan.csv", while "Plan.txt" keeps the ending the user typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".csv");
    try {
        OrderCsv::write(path, chosen);
    } catch (const FileError &error) {
        showMessageDialog(QStringLiteral("Die Aufträge wurden nicht exportiert.\r\n\r\n%1").arg(error.text()),
                          DialogKind::Error, DialogButton::Ok);
        return;
    }
    // One order gives "1 Auftrag", five give "5 Aufträge". Both texts go into a single arg() call,
    // which fills the places in one pass, so a path that itself contains "%1" stays as it is.
    m_window.statusBar()->showMessage(
        QStringLiteral("%1 exportiert nach „%2“")
            .arg(chosen.size() == 1 ? QStringLiteral("1 Auftrag") : QStringLiteral("%1 Aufträge").arg(chosen.size()),
                 QDir::toNativeSeparators(path)),
        StatusMs);
}

void BoardOutput::printWorkSheets(WorkSheetDialog *dialog, const WorkSheetDaysOf &days)
{
    if (!dialog)
        return;
    std::optional<WorkSheets> sheets;
    try {
        // No result ends the command without a word; a result without pages is a different case
        // and gets a message below.
        sheets = dialog->composeWorkSheets(m_control.workers(), m_store.orders(), {}, days);
        if (!sheets)
            return;
    } catch (const FileError &error) {
        // Reading for the sheets failed: the error is told and nothing is printed, not even a
        // part.
        DorvelinApplication::reportError(error.text());
        return;
    }
    if (sheets->pages.empty()) {
        showPlainMessage(QStringLiteral("Keine Arbeitsblätter zu drucken!"));
        return;
    }
    WorkSheetPrintJob::printWorkSheets(sheets->pages, sheets->background, &m_window);
}
