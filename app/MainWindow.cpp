#include "MainWindow.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "AboutDialog.h"
#include "AbsencePlanning.h"
#include "AtomicWrite.h"
#include "BoardCanvas.h"
#include "BoardColumn.h"
#include "BoardController.h"
#include "BoardOutput.h"
#include "BoardSearch.h"
#include "CalendarPublishing.h"
#include "ConflictBox.h"
#include "ConflictCheck.h"
#include "DorvelinApplication.h"
#include "FileError.h"
#include "FileProblems.h"
#include "Filters.h"
#include "MenuBarStyle.h"
#include "MessageDialog.h"
#include "MessageService.h"
#include "OrderDialog.h"
#include "OrderEditing.h"
#include "OrderFile.h"
#include "OrderFileSaver.h"
#include "OrderHistory.h"
#include "OrderList.h"
#include "OrderQuestions.h"
#include "OrderStore.h"
#include "PanelFrame.h"
#include "PanelRequests.h"
#include "PanelView.h"
#include "Placement.h"
#include "Profiler.h"
#include "QuickHelpWindow.h"
#include "SearchBar.h"
#include "SettingsFiles.h"
#include "Shutdown.h"
#include "StoredOrders.h"
#include "UnloadedOrders.h"
#include "ViewColumn.h"
#include "WorkSheetDialog.h"
#include "WorkSheetPrintJob.h"
#include "WorkerColumn.h"

std::function<QString()> MainWindow::selectDirectoryOverride;

namespace {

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

const QString BackupText = QStringLiteral(
    "Es wurden Aufträge einer älteren Version gefunden. Das Programm öffnet nun einen Dialog, in dem Sie wählen "
    "können, wohin die Datei gesichert werden sollen. Bitte führen Sie die Sicherung in jedem Fall durch!");

SerialDateTime timeFraction(const QTime &time)
{
    return time.msecsSinceStartOfDay() / double(DateTime::MSecsPerDay);
}

// A slot's work: whatever it meets (a file it cannot read or write, an index it does not know) ends the slot
// in the error report right where it began, instead of leaving through the event loop.
template <typename Work> auto reporting(Work work)
{
    return DorvelinApplication::reporting(std::move(work));
}

QTime timeOf(SerialDateTime t)
{
    const DateTime::Parts p = DateTime::decode(DateTime::timeOfDay(t));
    return QTime(p.hour, p.minute, p.second);
}

} // namespace

MainWindow::MainWindow(OrderList &orders, const Folders &folders, QWidget *parent)
    : QMainWindow(parent), m_orders(orders), m_folders(folders), m_store(new OrderStore(orders, folders, this))
{
    setObjectName(QStringLiteral("frmMainForm"));
    setWindowTitle(QStringLiteral("Dorvelin"));
    resize(1300, 818);
    setMinimumSize(640, 480);

    m_planning = new AbsencePlanning(
        m_folders, [this] { redrawBoard(RedrawCause::Change); }, this);
    buildLayout();
    m_boardControl =
        new BoardController(m_orders, m_folders.workersFile(), m_boardColumn->scrollArea(), m_conflicts, this);
    m_boardControl->setWorkingDay(workStart(), workStop());
    m_boardControl->setRedrawAdditions(
        [this](BoardCanvas &canvas, const BoardState &state, const WorkerList &workers) {
            m_planning->updateBoard(canvas, state, workers);
        },
        m_planning->conflictBoxAddition());
    connect(m_boardControl, &BoardController::workersReloaded, this, &MainWindow::refreshWorkerListWidget);
    connect(m_boardControl, &BoardController::conflictsFound, this,
            [] { showMessageUnlessDismissed(conflictMessage(), true, false); });

    m_history = new OrderHistory(
        m_orders, m_store->labelCounter(), [this] { redrawBoard(RedrawCause::Change); }, this);
    m_history->addKeysTo(this);
    connect(m_history, &OrderHistory::stepTaken, this, &MainWindow::showStep);
    m_editing = new OrderEditing(*m_store, *m_boardControl, *m_history, this);
    connect(m_editing, &OrderEditing::workersAdded, this, &MainWindow::refreshWorkerListWidget);
    connectPanelRequests();
    connect(m_store, &OrderStore::loaded, m_history, &OrderHistory::dropStepsOfUnloadedOrders);
    connect(m_store, &OrderStore::settingsDue, this, &MainWindow::writeSettings);
    // A failed save on the thread is told here, as the store shows nothing.
    connect(m_store, &OrderStore::saveFailed, this,
            [](const QString &text) { showMessageDialog(text, DialogKind::Error, DialogButton::Ok); });

    m_firstStart = new QTimer(this);
    m_firstStart->setObjectName(QStringLiteral("timFirstStart"));
    m_firstStart->setInterval(50);
    connect(m_firstStart, &QTimer::timeout, this, reporting([this] { restoreStoredView(); }));

    m_save = new QTimer(this);
    m_save->setObjectName(QStringLiteral("timSave"));
    m_save->setInterval(900000);
    connect(m_save, &QTimer::timeout, this, reporting([this] { autoSave(); }));
    m_save->start();

    auto *save = new QAction(this);
    save->setObjectName(QStringLiteral("actSave"));
    save->setShortcut(QKeySequence::Save);
    connect(save, &QAction::triggered, this, reporting([this] { saveInBackground(); }));
    addAction(save);

    m_messageService = new MessageService(m_folders.messageFile(), QCoreApplication::arguments(), this);
    m_calendar = new CalendarPublishing(*this);
    // Each save on the thread that wrote the orders may publish the calendars.
    connect(m_store, &OrderStore::saved, m_calendar, &CalendarPublishing::ordersSaved);
    // "Datei" first in the menu bar, where every program has it.
    buildFileMenuAndSearch();
}

MainWindow::~MainWindow()
{
    // The panels belong to the orders; let them go while their parent still stands.
    m_orders.clear();
    m_canvas->setOrders(nullptr);
}

QString MainWindow::welcomeText()
{
    return WelcomeText;
}

void MainWindow::setReadOnly(const QString &reason)
{
    m_store->setReadOnly(reason);
    m_planning->setReadOnly(!reason.isEmpty());
}

void MainWindow::setOrderDialog(OrderDialog *orderDialog)
{
    m_editing->setOrderDialog(orderDialog);
    // The next redraw reads the names again.
    if (!orderDialog)
        return;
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

void MainWindow::showHelp()
{
    if (m_helpWindow)
        m_helpWindow->showHelp();
}

void MainWindow::showAbout()
{
    AboutDialog about(this);
    about.setWindowTitle(about.windowTitle() + QStringLiteral(" Dorvelin"));
    about.exec();
}

void MainWindow::buildLayout()
{
    auto *help = menuBar()->addAction(QStringLiteral("Schnellhilfe"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    connect(help, &QAction::triggered, this, reporting([this] { showHelp(); }));
    m_planning->addMenuEntries(menuBar(), this);
    // "Über Dorvelin" at the right end of the same bar, after a separator that the bar's style does not draw.
    auto *barStyle = new MenuBarStyle(menuBar());
    barStyle->setParent(this);
    menuBar()->setStyle(barStyle);
    menuBar()->addSeparator();
    auto *about = menuBar()->addAction(QStringLiteral("Über Dorvelin"));
    about->setObjectName(QStringLiteral("mnuAbout"));
    connect(about, &QAction::triggered, this, reporting([this] { showAbout(); }));

    auto *client = sunkenPanel(this, QStringLiteral("pnlCalendar"));
    auto *clientLayout = new QHBoxLayout(client);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    auto *splitter = new QSplitter(Qt::Horizontal, client);
    splitter->setObjectName(QStringLiteral("splCalendar"));
    splitter->setHandleWidth(12);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(buildLeftColumn());
    splitter->addWidget(buildCentreColumn());
    splitter->addWidget(buildRightColumn());
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setStretchFactor(2, 0);
    // The design's widths, or what a larger font needs.
    const int leftWidth = std::max(260, splitter->widget(0)->sizeHint().width());
    const int rightWidth = std::max(255, splitter->widget(2)->sizeHint().width());
    splitter->setSizes({leftWidth, 1300 - leftWidth - rightWidth - 24, rightWidth});
    for (int i = 0; i < 3; ++i)
        splitter->widget(i)->setMinimumWidth(8);
    clientLayout->addWidget(splitter);
    setCentralWidget(client);
    // Tells what an undo or redo did.
    statusBar()->setObjectName(QStringLiteral("stbStatus"));
}

void MainWindow::buildFileMenuAndSearch()
{
    m_search = new BoardSearch(
        *m_store, [this] { return UnloadedOrders::read(m_folders.ordersFile(), m_loadedArchiveFilter, m_orders); },
        this);
    m_searchBar = new SearchBar(*m_search, *m_boardControl, *m_canvas, m_boardColumn);
    m_searchBar->setShowAllOrders([this] { return showAllOrders(); });
    m_boardColumn->addBarAbove(m_searchBar);
    // Tab reaches the field and its hits before the board below them.
    setTabOrder(m_workerColumn->printButton(), m_searchBar->field());
    setTabOrder(m_searchBar->field(), m_searchBar->hitList());

    auto *menu = new QMenu(QStringLiteral("&Datei"), this);
    menu->setObjectName(QStringLiteral("popFile"));
    menu->menuAction()->setObjectName(QStringLiteral("mnuFile"));
    auto *find = menu->addAction(QStringLiteral("&Suchen…"));
    find->setObjectName(QStringLiteral("mnuSearch"));
    find->setShortcut(QKeySequence::Find);
    connect(find, &QAction::triggered, m_searchBar, &SearchBar::openSearch);
    // Ctrl+F also where the menu bar is not asked, as in a dialog-free window every key reaches it.
    addAction(find);
    menu->addSeparator();
    m_output = new BoardOutput(*this);
    m_output->addMenuEntries(menu);
    menuBar()->insertMenu(menuBar()->actions().value(0), menu);
}

bool MainWindow::showAllOrders()
{
    if (m_loadedArchiveFilter == ArchiveFilterAll)
        return false;
    m_archived->button(ArchiveFilterAll)->setChecked(true);
    return m_loadedArchiveFilter == ArchiveFilterAll;
}

void MainWindow::showStep(const QString &message, Order *order)
{
    statusBar()->showMessage(message, StepMessageMs);
    if (order)
        m_boardControl->scrollToOrder(*order);
}

QWidget *MainWindow::buildLeftColumn()
{
    m_workerColumn = new WorkerColumn;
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
    connect(m_canvas, &BoardCanvas::deleteRequested, this, [](PanelView *panel) {
        const QPointer<PanelView> asked(panel);
        reporting([asked] {
            if (confirmOrderDeletion() && asked)
                asked->deleteOrder();
        })();
    });
    connect(m_boardColumn, &BoardColumn::shiftLeftRequested, this,
            reporting([this] { m_boardControl->showLaterPeriod(); }));
    connect(m_boardColumn, &BoardColumn::todayRequested, this, reporting([this] { m_boardControl->showToday(); }));
    connect(m_boardColumn, &BoardColumn::shiftRightRequested, this,
            reporting([this] { m_boardControl->showEarlierPeriod(); }));
    connect(m_boardColumn, &BoardColumn::resized, this, [this] {
        if (m_boardControl)
            reporting([this] { redrawBoard(RedrawCause::Change); })();
    });
    return m_boardColumn;
}

QWidget *MainWindow::buildRightColumn()
{
    auto *column = new ViewColumn;
    m_timeSpan = column->timeSpan();
    m_archived = column->archiveFilter();
    m_from = column->workStartPicker();
    m_to = column->workStopPicker();
    m_conflicts = column->conflicts();
    connect(column, &ViewColumn::viewKindChosen, this,
            [this](int index) { reporting([this, index] { m_boardControl->showViewKind(index); })(); });
    connect(column, &ViewColumn::workingDayChanged, this, reporting([this] {
                m_boardControl->setWorkingDay(workStart(), workStop());
                redrawBoard(RedrawCause::WorkingHours);
            }));
    connect(column, &ViewColumn::archiveFilterChosen, this, reporting([this] { loadSelectedArchiveFilter(); }));
    return column;
}

bool MainWindow::event(QEvent *event)
{
    if (event->type() == QEvent::Paint && !m_firstPaintDone) {
        m_firstPaintDone = true;
        // The first-paint work shows modal dialogs, which must not run inside the paint itself.
        QTimer::singleShot(0, this, reporting([this] { startOnFirstPaint(); }));
    }
    return QMainWindow::event(event);
}

void MainWindow::startOnFirstPaint()
{
    m_messageService->createThread();
    showMessageUnlessDismissed(WelcomeText, true, false);
    board().axisToYesterday(Clock::now());

    const BoardSettings settings = SettingsFiles::readDefaults(m_folders.defaultsFile());
    {
        const QSignalBlocker blockFrom(m_from);
        const QSignalBlocker blockTo(m_to);
        m_from->setTime(timeOf(settings.workStart));
        m_to->setTime(timeOf(settings.workStop));
    }
    m_boardControl->setWorkingDay(workStart(), workStop());
    m_storedViewIndex = settings.viewIndex;
    m_planning->load(SettingsFiles::readWorkerNames(m_folders.workersFile()));
    if (!settings.rejectedView.isEmpty())
        showMessageDialog(
            QStringLiteral("Die gespeicherte Ansicht „%1“ (ViewKind in „%2“) gibt es nicht. Dorvelin "
                           "zeigt stattdessen „%3“; gespeichert wird die Ansicht, die Sie wählen.")
                .arg(settings.rejectedView, m_folders.defaultsFile(), m_timeSpan->button(m_storedViewIndex)->text()),
            DialogKind::Warning, DialogButton::Ok);

    const Result<bool> loaded = loadOrders(ArchiveFilterRegular);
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
    m_firstStart->stop();
    selectViewIndex(m_storedViewIndex);
    m_workerColumn->list()->setFocus();
}

void MainWindow::selectViewIndex(int index)
{
    if (index < -1 || index >= ViewKindCount)
        throw std::out_of_range(
            QStringLiteral("Die gespeicherte Ansicht %1 gibt es nicht. Bitte wählen Sie einen Zeitraum.")
                .arg(index)
                .toLocal8Bit()
                .toStdString());
    if (index == -1)
        return;
    m_timeSpan->button(index)->setChecked(true);
}

void MainWindow::autoSave()
{
    m_store->saveInBackground();
}

bool MainWindow::hasUnsavedChanges() const
{
    return m_store->hasUnsavedChanges();
}

OrderFileSaver &MainWindow::saver()
{
    return m_store->saver();
}

int MainWindow::maxLabelNumber() const
{
    return m_store->maxLabelNumber();
}

void MainWindow::saveInBackground()
{
    m_store->saveInBackground();
}

bool MainWindow::saveOrders()
{
    const Result<void> saved = m_store->saveQuietly();
    if (!saved)
        showMessageDialog(saved.error(), DialogKind::Error, DialogButton::Ok);
    return saved.ok();
}

void MainWindow::writeSettings()
{
    // Before the first paint has read the settings, writing would replace them by the defaults.
    if (!m_store->settingsWritable())
        return;
    BoardSettings settings;
    settings.workStart = workStart();
    settings.workStop = workStop();
    // Until a view is selected (the first-start timer, or a load that failed), the one read stays.
    settings.viewIndex = selectedViewIndex() >= 0 ? selectedViewIndex() : m_storedViewIndex;
    try {
        SettingsFiles::writeDefaults(m_folders.defaultsFile(), settings);
    } catch (const FileError &error) {
        // Settings that cannot be written must not cut short the save's caller, nor bring a message at every save.
        FileProblems::reportOnce(m_folders.defaultsFile(), error.text());
    }
}

Result<bool> MainWindow::loadOrders(int filter)
{
    const Result<OrderFile::LoadResult> result = m_store->load(filter, board().axisStart);
    if (!result)
        return Failure{result.error()};
    if (result.value().offerBackup)
        offerBackup();
    return result.value().created;
}

void MainWindow::offerBackup()
{
    showPlainMessage(BackupText);
    const QString folder =
        selectDirectoryOverride ? selectDirectoryOverride() : QFileDialog::getExistingDirectory(this);
    if (folder.isEmpty())
        return;
    QFile source(m_folders.ordersFile());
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

void MainWindow::connectPanelRequests()
{
    // The panels ask from their mouse handlers and menu commands: what the work meets is reported here, and the
    // panel finishes its own part (the cursor, the undo step).
    const PanelRequests *panels = &m_canvas->panelRequests();
    connect(panels, &PanelRequests::redrawRequested, this, reporting([this] { redrawBoard(RedrawCause::Change); }));
    connect(panels, &PanelRequests::editRequested, this, [this](Order *order) {
        const QPointer<Order> edited(order);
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

int MainWindow::archiveFilter() const
{
    return m_archived->checkedId();
}

int MainWindow::selectedViewIndex() const
{
    return m_timeSpan->checkedId();
}

SerialDateTime MainWindow::workStart() const
{
    return timeFraction(m_from->time());
}

SerialDateTime MainWindow::workStop() const
{
    return timeFraction(m_to->time());
}

void MainWindow::refreshWorkerListWidget()
{
    m_workerColumn->showWorkers(m_boardControl->workers());
}

void MainWindow::loadSelectedArchiveFilter()
{
    if (const Result<void> saved = m_store->saveQuietly(); !saved) {
        // The load would throw away the edits that could not be written.
        const QSignalBlocker block(m_archived);
        m_archived->button(m_loadedArchiveFilter)->setChecked(true);
        showMessageDialog(
            saved.error() + QStringLiteral("\r\n\r\nDie Auswahl der angezeigten Aufträge bleibt unverändert, weil die "
                                           "Aufträge nicht gespeichert werden konnten. Ein Wechsel würde die "
                                           "ungespeicherten Änderungen verwerfen."),
            DialogKind::Error, DialogButton::Ok);
        return;
    }
    m_loadedArchiveFilter = archiveFilter();
    m_boardControl->setArchiveFilter(m_loadedArchiveFilter);
    if (const Result<bool> loaded = loadOrders(m_loadedArchiveFilter); !loaded)
        DorvelinApplication::reportError(loaded.error());
    redrawBoard(RedrawCause::Change);
}

void MainWindow::printWorkSheets()
{
    if (!m_workSheetDialog)
        return;
    std::optional<WorkSheets> sheets;
    try {
        const WorkSheetDaysOf days = [this](const QString &worker, SerialDateTime first, SerialDateTime second) {
            return m_planning->daysOf(worker, first, second);
        };
        sheets = m_workSheetDialog->composeWorkSheets(workers(), m_orders, {}, days);
        if (!sheets)
            return;
    } catch (const FileError &error) {
        DorvelinApplication::reportError(error.text());
        return;
    }
    if (sheets->pages.empty()) {
        showPlainMessage(QStringLiteral("Keine Arbeitsblätter zu drucken!"));
        return;
    }
    WorkSheetPrintJob::printWorkSheets(sheets->pages, sheets->background, this);
}

void MainWindow::untickAllWorkers()
{
    m_boardControl->untickAllWorkers();
}

void MainWindow::redrawBoard(RedrawCause cause)
{
    m_boardControl->redraw(cause);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    QString failure = QStringLiteral("Die Aufträge wurden nicht gespeichert.");
    // Waits for a save under way, then writes what the board holds now.
    reporting([this, &failure] { failure = m_store->saveQuietly().error(); })();
    if (!failure.isEmpty() && !Shutdown::inProgress() &&
        showMessageDialog(failure + QStringLiteral("\r\n\r\nSoll Dorvelin trotzdem beendet werden?"),
                          DialogKind::Warning, DialogButton::Yes | DialogButton::No) != DialogResult::Yes) {
        event->ignore();
        return;
    }
    m_messageService->shutdown();
    m_calendar->shutdown();
    QMainWindow::closeEvent(event);
}
