/*
 * Builds the main window, joins its three columns to the objects that do the work, and steers the
 * program's start and end. User actions arrive as signals from the columns, the canvas and the
 * panels and are passed on to the board controller, the editing, the loading or the store. The
 * orders are not loaded during construction: the first paint queues the start, which reads
 * settings and orders, and a short timer then restores the stored view. Saving goes through the
 * store, in the background during work and directly when the window closes. Most slots run inside
 * reporting(), so an exception ends that slot's work and goes to the error report.
 */
#include "MainWindow.h"

#include <algorithm>

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>

#include "AbsencePlanning.h"
#include "BoardCanvas.h"
#include "BoardColumn.h"
#include "BoardController.h"
#include "BoardOutput.h"
#include "BoardSearch.h"
#include "CalendarPublishing.h"
#include "ConflictCheck.h"
#include "DorvelinApplication.h"
#include "Filters.h"
#include "MenuBarEntries.h"
#include "MessageDialog.h"
#include "MessageService.h"
#include "OrderDialog.h"
#include "OrderEditing.h"
#include "OrderHistory.h"
#include "OrderList.h"
#include "OrderLoading.h"
#include "OrderStore.h"
#include "PanelFrame.h"
#include "PanelRequests.h"
#include "PanelView.h"
#include "QuickHelpWindow.h"
#include "SearchBar.h"
#include "SettingsFiles.h"
#include "Shutdown.h"
#include "UnloadedOrders.h"
#include "ViewColumn.h"
#include "ViewSettings.h"
#include "WorkSheetDialog.h"
#include "WorkerColumn.h"

namespace {

// Shown at the start and also returned by welcomeText(), so both places give the same words.
const QString WelcomeText = QStringLiteral(
    "Herzlich willkommen zu der einfach handzuhabenden Quendrik!\r\n\r\n"
    "Um Aufträge anzulegen klicken Sie bitte mit der rechten Maustaste auf die Plantafel und ergänzen die "
    "entsprechenden Zeit, Tätigkeiten und Mitarbeiter, die Sie ebenso mittels der rechten Maustaste eingeben "
    "können.\r\n\r\n"
    "Ihre Eingaben werden gespeichert und Sie können die Aufträge nach einem Klick mit der rechten Maustaste "
    "bearbeiten, duplizieren oder löschen.\r\n\r\n"
    "Es ist ebenso möglich, die Aufträge mit der Maus zu verschieben oder deren Länge anzupassen.");

const QString DemoQuestion =
    QStringLiteral("Es wurden keine Aufträge gefunden. Soll das Programm einige Aufträge zur Demonstration anlegen?");

// A slot's work: whatever it meets (a file it cannot read or write, an index it does not know) ends the slot
// in the error report right where it began, instead of leaving through the event loop.
template <typename Work> auto reporting(Work work)
{
    // The closure returned does nothing until it is called. Signals without needed arguments
    // connect to it directly; a slot that needs the arguments builds it inside its own lambda and
    // calls it at once with a trailing ().
    return DorvelinApplication::reporting(std::move(work));
}

} // namespace

// The order of the steps matters: the planning comes before the layout, the layout before the
// board controller, and search and output come last, because each takes pointers or references
// that the earlier steps have set.
MainWindow::MainWindow(OrderList &orders, const Folders &folders, QWidget *parent)
    : QMainWindow(parent), m_orders(orders), m_folders(folders), m_store(new OrderStore(orders, folders, this))
{
    setObjectName(QStringLiteral("frmMainForm"));
    setWindowTitle(QStringLiteral("Dorvelin"));
    resize(1300, 818);
    setMinimumSize(640, 480);

    // Needed before buildLayout(), which adds the planning's menu entries and its menu on the
    // worker list. The redraw callback is merely stored here; the board controller does not exist
    // yet.
    m_planning = new AbsencePlanning(
        m_folders, [this] { redrawBoard(RedrawCause::Change); }, this);
    // Sets the canvas, the three column pointers and the conflict list, which the lines below hand
    // on.
    buildLayout();
    m_boardControl =
        new BoardController(m_orders, m_folders.workersFile(), m_boardColumn->scrollArea(), m_conflicts, this);
    // Gives the controller the starting hours; later changes arrive through workingDayChanged,
    // connected in buildRightColumn().
    m_boardControl->setWorkingDay(m_viewColumn->workStart(), m_viewColumn->workStop());
    m_boardControl->setRedrawAdditions(
        [this](BoardCanvas &canvas, const BoardState &state, const WorkerList &workers) {
            m_planning->updateBoard(canvas, state, workers);
        },
        m_planning->conflictBoxAddition());
    connect(m_boardControl, &BoardController::workersReloaded, this, &MainWindow::refreshWorkerListWidget);
    connect(m_boardControl, &BoardController::conflictsFound, this,
            [] { showMessageUnlessDismissed(conflictMessage(), true, false); });
    m_loading = new OrderLoading(*m_store, *m_boardControl, *m_viewColumn, this);

    m_history = new OrderHistory(
        m_orders, m_store->labelCounter(), [this] { redrawBoard(RedrawCause::Change); }, this);
    m_history->addKeysTo(this);
    connect(m_history, &OrderHistory::stepTaken, this, &MainWindow::showStep);
    m_editing = new OrderEditing(*m_store, *m_boardControl, *m_history, this);
    connect(m_editing, &OrderEditing::workersAdded, this, &MainWindow::refreshWorkerListWidget);
    connect(m_canvas, &BoardCanvas::deleteRequested, m_editing, &OrderEditing::askToDelete);
    connectPanelRequests();
    connect(m_store, &OrderStore::loaded, m_history, &OrderHistory::dropStepsOfUnloadedOrders);
    m_viewSettings = new ViewSettings(m_folders.defaultsFile(), *m_viewColumn, *m_boardControl, *m_store, this);
    connect(m_store, &OrderStore::settingsDue, m_viewSettings, &ViewSettings::write);
    // A failed save on the thread is told here, as the store shows nothing.
    connect(m_store, &OrderStore::saveFailed, this,
            [](const QString &text) { showMessageDialog(text, DialogKind::Error, DialogButton::Ok); });

    // Created stopped. startOnFirstPaint() starts it and restoreStoredView() stops it on its first
    // tick, so the stored view is chosen about 50 ms after the start work, back in the event loop.
    m_firstStart = new QTimer(this);
    m_firstStart->setObjectName(QStringLiteral("timFirstStart"));
    m_firstStart->setInterval(50);
    connect(m_firstStart, &QTimer::timeout, this, reporting([this] { restoreStoredView(); }));

    auto *save15 = new QTimer(this);
    save15->setObjectName(QStringLiteral("timSave"));
    // In milliseconds: 900000 / 1000 / 60 = 15 minutes between automatic saves.
    save15->setInterval(900000);
    connect(save15, &QTimer::timeout, this, reporting([this] { autoSave(); }));
    save15->start();

    // This action stands in no menu here; adding it to the window is what makes its shortcut work.
    auto *save = new QAction(this);
    save->setObjectName(QStringLiteral("actSave"));
    save->setShortcut(QKeySequence::Save);
    connect(save, &QAction::triggered, this, reporting([this] { saveInBackground(); }));
    addAction(save);

    m_messageService = new MessageService(m_folders.messageFile(), QCoreApplication::arguments(), this);
    m_calendar = new CalendarPublishing(*this, *m_store, *m_boardControl);
    // Each save on the thread that wrote the orders may publish the calendars.
    connect(m_store, &OrderStore::saved, m_calendar, &CalendarPublishing::ordersSaved);
    // Comes last because it dereferences the loading, the controller and the canvas created above.
    buildSearchAndOutput();
}

MainWindow::~MainWindow()
{
    // The panels belong to the orders; let them go while their parent still stands.
    m_orders.clear();
    // The canvas is a child widget and is deleted after this body has run, so it must not keep a
    // pointer to the order list until then.
    m_canvas->setOrders(nullptr);
}

QString MainWindow::welcomeText()
{
    return WelcomeText;
}

int MainWindow::loadedArchiveFilter() const
{
    return m_loading->loadedFilter();
}

// An empty reason means writing is allowed: the store receives the text itself, the planning just
// whether there is one.
void MainWindow::setReadOnly(const QString &reason)
{
    m_store->setReadOnly(reason);
    m_planning->setReadOnly(!reason.isEmpty());
}

// Accepts null, which takes the dialog away from the editing and connects nothing.
void MainWindow::setOrderDialog(OrderDialog *orderDialog)
{
    m_editing->setOrderDialog(orderDialog);
    // The next redraw reads the names again.
    if (!orderDialog)
        return;
    // Marks the names as outdated instead of reading them at once, so several changes in the
    // dialog cost one reading.
    connect(orderDialog, &OrderDialog::workerNamesChanged, this,
            [this] { m_boardControl->workers().setNamesOutdated(true); });
    orderDialog->setAbsenceCounter([this](const QString &worker) { return m_planning->absenceCount(worker); });
    connect(orderDialog, &OrderDialog::absencesOfDeletedWorkersDropped, m_planning, &AbsencePlanning::dropAbsencesOf);
}

void MainWindow::setWorkSheetDialog(WorkSheetDialog *workSheetDialog)
{
    m_workSheetDialog = workSheetDialog;
}

void MainWindow::setQuickHelpWindow(QuickHelpWindow *helpWindow)
{
    m_helpWindow = helpWindow;
}

// Does nothing as long as no help window has been set.
void MainWindow::showHelp()
{
    if (m_helpWindow)
        m_helpWindow->showHelp();
}

void MainWindow::buildLayout()
{
    MenuBarEntries::addHelp(*this, [this] { showHelp(); });
    m_planning->addMenuEntries(menuBar(), this);
    MenuBarEntries::addAbout(*this);

    auto *client = sunkenPanel(this, QStringLiteral("pnlCalendar"));
    auto *clientLayout = new QHBoxLayout(client);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(Qt::Horizontal, client);
    splitter->setObjectName(QStringLiteral("splCalendar"));
    splitter->setHandleWidth(12);
    // Together with the minimum width of 8 set below, a column can be dragged very narrow but
    // never disappears.
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(buildLeftColumn());
    splitter->addWidget(buildCentreColumn());
    splitter->addWidget(buildRightColumn());
    // Stretch 0, 1, 0 gives the extra width of a growing window to the board in the centre, while
    // the side columns keep theirs.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setStretchFactor(2, 0);
    // The design's widths, or what a larger font needs.
    const int leftWidth = std::max(260, splitter->widget(0)->sizeHint().width());
    const int rightWidth = std::max(255, splitter->widget(2)->sizeHint().width());
    // 1300 is the window width set in the constructor and 24 the two splitter handles of 12 each.
    // With the design's widths the board gets 1300 - 260 - 255 - 24 = 761; a left column that
    // needs 300 leaves it 721.
    splitter->setSizes({leftWidth, 1300 - leftWidth - rightWidth - 24, rightWidth});
    // Follows the measuring above. An explicit minimum replaces the one a column's content would
    // demand, so the user can make it narrower than its content.
    for (int i = 0; i < 3; ++i)
        splitter->widget(i)->setMinimumWidth(8);
    clientLayout->addWidget(splitter);
    setCentralWidget(client);
    // Tells what an undo or redo did.
    statusBar()->setObjectName(QStringLiteral("stbStatus"));
}

void MainWindow::buildSearchAndOutput()
{
    // The filter is asked for at each call, not copied here, so the search reads what is unloaded
    // under the filter in force at that moment.
    m_search = new BoardSearch(
        *m_store, [this] { return UnloadedOrders::read(m_folders.ordersFile(), m_loading->loadedFilter(), m_orders); },
        this);
    m_searchBar = new SearchBar(*m_search, *m_boardControl, *m_canvas, m_boardColumn);
    m_searchBar->setShowAllOrders([this] { return m_loading->showAllOrders(); });
    m_boardColumn->addBarAbove(m_searchBar);
    // Tab reaches the field and its hits before the board below them.
    setTabOrder(m_workerColumn->printButton(), m_searchBar->field());
    // Continues the chain from the line above: print button, then field, then hit list. The calls
    // must follow that order, as each one places its second widget after its first.
    setTabOrder(m_searchBar->field(), m_searchBar->hitList());
    m_output = new BoardOutput(*this, *m_store, *m_boardControl, *m_loading);
    MenuBarEntries::addFileMenu(*this, *m_searchBar, *m_output);
}

// A step without an order passes null; then the status bar tells it and the board stays where it
// is.
void MainWindow::showStep(const QString &message, Order *order)
{
    statusBar()->showMessage(message, StepMessageMs);
    if (order)
        m_boardControl->scrollToOrder(*order);
}

QWidget *MainWindow::buildLeftColumn()
{
    m_workerColumn = new WorkerColumn;
    // The row and the tick come with the signal, but the closure from reporting() takes no
    // arguments, so it is built here with both captured and run at once.
    connect(m_workerColumn, &WorkerColumn::workerTicked, this, [this](int row, bool ticked) {
        reporting([this, row, ticked] { m_boardControl->setWorkerTicked(row, ticked); })();
    });
    connect(m_workerColumn, &WorkerColumn::tickAllRequested, this,
            reporting([this] { m_boardControl->tickAllWorkers(); }));
    connect(m_workerColumn, &WorkerColumn::untickAllRequested, this,
            reporting([this] { m_boardControl->untickAllWorkers(); }));
    connect(m_workerColumn, &WorkerColumn::invertRequested, this,
            reporting([this] { m_boardControl->invertWorkerTicks(); }));
    connect(m_workerColumn, &WorkerColumn::printRequested, this, reporting([this] { printWorkSheets(); }));
    m_planning->addWorkerListMenu(m_workerColumn->list());
    return m_workerColumn;
}

QWidget *MainWindow::buildCentreColumn()
{
    m_boardColumn = new BoardColumn;
    m_canvas = m_boardColumn->canvas();
    m_canvas->setOrders(&m_orders);
    connect(m_boardColumn, &BoardColumn::newOrderRequested, this,
            reporting([this] { m_editing->newOrderFromDialog(); }));
    // Left leads to the later period: when the board's content moves left, later days come in from
    // the right.
    connect(m_boardColumn, &BoardColumn::shiftLeftRequested, this,
            reporting([this] { m_boardControl->showLaterPeriod(); }));
    connect(m_boardColumn, &BoardColumn::todayRequested, this, reporting([this] { m_boardControl->showToday(); }));
    connect(m_boardColumn, &BoardColumn::shiftRightRequested, this,
            reporting([this] { m_boardControl->showEarlierPeriod(); }));
    // The column exists before the controller does, so a resize during construction has nothing to
    // redraw and is passed over.
    connect(m_boardColumn, &BoardColumn::resized, this, [this] {
        if (m_boardControl)
            reporting([this] { redrawBoard(RedrawCause::Change); })();
    });
    return m_boardColumn;
}

QWidget *MainWindow::buildRightColumn()
{
    m_viewColumn = new ViewColumn;
    m_conflicts = m_viewColumn->conflicts();
    connect(m_viewColumn, &ViewColumn::viewKindChosen, this,
            [this](int index) { reporting([this, index] { m_boardControl->showViewKind(index); })(); });
    // The controller must have the new hours before the redraw, which would otherwise still use
    // the old ones.
    connect(m_viewColumn, &ViewColumn::workingDayChanged, this, reporting([this] {
                m_boardControl->setWorkingDay(m_viewColumn->workStart(), m_viewColumn->workStop());
                redrawBoard(RedrawCause::WorkingHours);
            }));
    connect(m_viewColumn, &ViewColumn::archiveFilterChosen, this, reporting([this] { m_loading->loadChosenFilter(); }));
    return m_viewColumn;
}

// The flag is set before the work is queued, so further paints, including those while a start
// dialog is open, do not queue it again. The paint itself still goes on to the base class.
bool MainWindow::event(QEvent *event)
{
    if (event->type() == QEvent::Paint && !m_firstPaintDone) {
        m_firstPaintDone = true;
        // The first-paint work shows modal dialogs, which must not run inside the paint itself.
        QTimer::singleShot(0, this, reporting([this] { startOnFirstPaint(); }));
    }
    return QMainWindow::event(event);
}

// Settings and absences are read before the orders are loaded. The stored view is not chosen here
// but by the timer, which both ways out of this method start.
void MainWindow::startOnFirstPaint()
{
    m_messageService->createThread();
    showMessageUnlessDismissed(WelcomeText, true, false);
    board().axisToYesterday(Clock::now());

    m_viewSettings->read();
    m_planning->load(SettingsFiles::readWorkerNames(m_folders.workersFile()));
    m_viewSettings->tellRejectedView();

    // Three outcomes: an error is reported and ends the start with an empty board, false means no
    // orders were found and may lead to the demo question, true goes straight on to the timer.
    const Result<bool> loaded = m_loading->load(ArchiveFilterRegular);
    if (!loaded) {
        // The board is drawn all the same, empty; no demo orders are offered into a file that could not be read.
        DorvelinApplication::reportError(loaded.error());
        m_firstStart->start();
        return;
    }
    // Demo orders could not be saved into a folder that is open only to read.
    if (!loaded.value() && m_store->readOnlyReason().isEmpty()) {
        if (showMessageDialog(DemoQuestion, DialogKind::Question, DialogButton::Yes | DialogButton::No) ==
            DialogResult::Yes)
            m_editing->createDemoOrders();
    }
    m_firstStart->start();
}

void MainWindow::restoreStoredView()
{
    // The timer repeats, so without this the view and the focus would be reset every 50 ms.
    // Stopping comes first so that an exception from the next line cannot leave it running.
    m_firstStart->stop();
    m_viewSettings->selectStoredView();
    m_workerColumn->list()->setFocus();
}

// Saves before returning and tells a failure itself; the caller needs the result just to decide
// whether to go on. Background saves report through saveFailed instead.
bool MainWindow::saveOrders()
{
    const Result<void> saved = m_store->saveQuietly();
    if (!saved)
        showMessageDialog(saved.error(), DialogKind::Error, DialogButton::Ok);
    return saved.ok();
}

void MainWindow::connectPanelRequests()
{
    // The panels ask from their mouse handlers and menu commands: what the work meets is reported here, and the
    // panel finishes its own part (the cursor, the undo step).
    const PanelRequests *panels = &m_canvas->panelRequests();
    connect(panels, &PanelRequests::redrawRequested, this, reporting([this] { redrawBoard(RedrawCause::Change); }));
    connect(panels, &PanelRequests::editRequested, this, [this](Order *order) {
        // The guard is tested before the order is used, so a request without an order opens
        // nothing.
        const OrderGuard edited(order);
        reporting([this, edited] {
            if (edited)
                m_editing->openOrder(*edited);
        })();
    });
    connect(panels, &PanelRequests::saveRequested, this, reporting([this] { m_store->saveInBackground(); }));
    connect(panels, &PanelRequests::archiveFilterRequested, this,
            [this](Order *order) { m_boardControl->applyArchiveFilter(*order); });
    connect(panels, &PanelRequests::userChanged, this,
            [this](Order *order, UserChange change) { m_history->userChange(*order, change); });
}

void MainWindow::refreshWorkerListWidget()
{
    m_workerColumn->showWorkers(m_boardControl->workers());
}

void MainWindow::printWorkSheets()
{
    // The last argument lets the output ask the planning for a worker's days in a period without
    // knowing the planning itself.
    m_output->printWorkSheets(m_workSheetDialog,
                              [this](const QString &worker, SerialDateTime first, SerialDateTime second) {
                                  return m_planning->daysOf(worker, first, second);
                              });
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Stays in place if the save throws, because the assignment below is then never reached; the
    // question still appears. A save that succeeds replaces it with an empty text and no question
    // is asked.
    QString failure = QStringLiteral("Die Aufträge wurden nicht gespeichert.");
    // Waits for a save under way, then writes what the board holds now.
    reporting([this, &failure] { failure = m_store->saveQuietly().error(); })();
    // While a shutdown is in progress nothing is asked and the window closes despite the failure.
    // Otherwise any answer but Yes keeps it open.
    if (!failure.isEmpty() && !Shutdown::inProgress() &&
        showMessageDialog(failure + QStringLiteral("\r\n\r\nSoll Dorvelin trotzdem beendet werden?"),
                          DialogKind::Warning, DialogButton::Yes | DialogButton::No) != DialogResult::Yes) {
        event->ignore();
        return;
    }
    // Reached once the window is sure to close: a refused close leaves the message service and the
    // calendars running.
    m_messageService->shutdown();
    m_calendar->shutdown();
    QMainWindow::closeEvent(event);
}
