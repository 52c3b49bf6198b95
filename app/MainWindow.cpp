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
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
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
#include "BoardController.h"
#include "BoardOutput.h"
#include "BoardSearch.h"
#include "CalendarPublishing.h"
#include "ConflictBox.h"
#include "Consistence.h"
#include "DorvelinApplication.h"
#include "FileError.h"
#include "FileProblems.h"
#include "Filters.h"
#include "MenuBarStyle.h"
#include "MessageDialog.h"
#include "MessageService.h"
#include "NewOrders.h"
#include "OrderDialog.h"
#include "OrderFile.h"
#include "OrderFileSaver.h"
#include "OrderHistory.h"
#include "OrderList.h"
#include "OrderQuestions.h"
#include "OrderStore.h"
#include "PanelView.h"
#include "Placement.h"
#include "Profiler.h"
#include "QuickHelpWindow.h"
#include "SearchBar.h"
#include "SettingsFiles.h"
#include "Shutdown.h"
#include "StoredOrders.h"
#include "UnloadedOrders.h"
#include "WorkSheetDialog.h"
#include "WorkSheetPrintJob.h"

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

QFrame *bevelled(QWidget *parent, const QString &name)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return frame;
}

enum class NavigationGlyph { Left, Today, Right };

// Arrows for the shifts; for "today" two arrows pointing at a red line like the board's now line.
QIcon navigationIcon(NavigationGlyph glyph)
{
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const auto arrow = [&](qreal tipX, qreal direction, qreal size) {
        const QPointF points[] = {
            {tipX, 12}, {tipX - direction * size, 12 - size}, {tipX - direction * size, 12 + size}};
        painter.drawPolygon(points, 3);
    };
    painter.setBrush(QColor(40, 90, 160));
    switch (glyph) {
    case NavigationGlyph::Left:
        arrow(3, -1, 9);
        painter.drawRect(QRectF(11, 9, 10, 6));
        break;
    case NavigationGlyph::Right:
        arrow(21, 1, 9);
        painter.drawRect(QRectF(3, 9, 10, 6));
        break;
    case NavigationGlyph::Today:
        arrow(9, 1, 6);
        arrow(15, -1, 6);
        painter.setBrush(QColor(255, 0, 0));
        painter.drawRect(QRectF(10.5, 2, 3, 20));
        break;
    }
    return QIcon(pixmap);
}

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
    m_boardControl = new BoardController(m_orders, m_folders.workersFile(), m_scrollBox, m_conflicts, this);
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
    m_store->setOrderHooks(orderHooks());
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
    m_orderDialog = orderDialog;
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

    auto *client = bevelled(this, QStringLiteral("pnlCalendar"));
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
    m_searchBar = new SearchBar(*m_search, *m_boardControl, *m_canvas, m_centrePanel);
    m_searchBar->setShowAllOrders([this] { return showAllOrders(); });
    static_cast<QVBoxLayout *>(m_centrePanel->layout())->insertWidget(0, m_searchBar);
    // Tab reaches the field and its hits before the board below them.
    if (auto *print = findChild<QPushButton *>(QStringLiteral("btnCalendarClientLeftDownBottomPrintWorkSheet"))) {
        setTabOrder(print, m_searchBar->field());
        setTabOrder(m_searchBar->field(), m_searchBar->hitList());
    }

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
    auto *column = bevelled(nullptr, QStringLiteral("pnlCalendarClientLeft"));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);

    auto *caption = new QLabel(QStringLiteral("Angezeigte Mitarbeiter"), column);
    caption->setObjectName(QStringLiteral("lblCalendarClientLeftTop"));
    caption->setFixedHeight(24);
    caption->setAlignment(Qt::AlignCenter);
    caption->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    layout->addWidget(caption);

    m_workerList = new QListWidget(column);
    m_workerList->setObjectName(QStringLiteral("clbCalendarClientLeftClient"));
    m_workerList->setAccessibleName(caption->text());
    connect(m_workerList, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (m_fillingWorkerList)
            return;
        reporting([this, item] {
            m_boardControl->setWorkerTicked(m_workerList->row(item), item->checkState() == Qt::Checked);
        })();
    });
    m_planning->addWorkerListMenu(m_workerList);
    layout->addWidget(m_workerList, 1);

    auto *buttons = bevelled(column, QStringLiteral("pnlCalendarClientLeftBottom"));
    buttons->setFixedHeight(109);
    const auto addButton = [this](QWidget *bar, const QString &name, const QString &text, int top, int height,
                                  std::function<void()> command) {
        auto *button = new QPushButton(text, bar);
        button->setObjectName(name);
        button->setGeometry(8, top, 227, height);
        connect(button, &QPushButton::clicked, this, reporting(std::move(command)));
        return button;
    };
    addButton(buttons, QStringLiteral("btnCalendarClientLeftBottomShowAll"), QStringLiteral("Alle Einblenden"), 8, 30,
              [this] { m_boardControl->tickAllWorkers(); });
    addButton(buttons, QStringLiteral("btnCalendarClientLeftBottonHideAll"), QStringLiteral("Alle Ausblenden"), 40, 30,
              [this] { m_boardControl->untickAllWorkers(); });
    addButton(buttons, QStringLiteral("btnCalendarClientLeftBottonInvertAll"), QStringLiteral("Auswahl umkehren"), 72,
              30, [this] { m_boardControl->invertWorkerTicks(); });
    layout->addWidget(buttons);

    auto *printBar = bevelled(column, QStringLiteral("pnlCalendarClientLeftDownBottom"));
    printBar->setFixedHeight(67);
    auto *print = new QPushButton(QStringLiteral("Arbeitsblätter drucken"), printBar);
    print->setObjectName(QStringLiteral("btnCalendarClientLeftDownBottomPrintWorkSheet"));
    print->setGeometry(8, 8, 227, 49);
    connect(print, &QPushButton::clicked, this, reporting([this] { printWorkSheets(); }));
    layout->addWidget(printBar);

    column->resize(260, column->height());
    return column;
}

QWidget *MainWindow::buildCentreColumn()
{
    m_centrePanel = bevelled(nullptr, QStringLiteral("pnlCalendarClientClient"));
    auto *layout = new QVBoxLayout(m_centrePanel);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);

    auto *scrollBox = new BoardScrollArea(m_centrePanel);
    scrollBox->setObjectName(QStringLiteral("sbxCalendarClientClient"));
    scrollBox->setAccessibleName(QStringLiteral("Plantafel"));
    m_scrollBox = scrollBox;
    m_canvas = scrollBox->canvas();
    m_canvas->setOrders(&m_orders);
    auto *boardMenu = new QMenu(this);
    boardMenu->setObjectName(QStringLiteral("popCalendarClientClient"));
    auto *newOrder = boardMenu->addAction(QStringLiteral("Neuer Auftrag"));
    newOrder->setObjectName(QStringLiteral("mnuNewOrder"));
    connect(newOrder, &QAction::triggered, this, reporting([this] { newOrderFromDialog(); }));
    connect(m_canvas, &BoardCanvas::deleteRequested, this, [](PanelView *panel) {
        const QPointer<PanelView> asked(panel);
        reporting([asked] {
            if (confirmOrderDeletion() && asked)
                asked->deleteOrder();
        })();
    });
    connect(m_canvas, &BoardCanvas::contextMenuRequested, boardMenu,
            [boardMenu](const QPoint &, const QPoint &globalPos) { boardMenu->popup(globalPos); });
    layout->addWidget(m_scrollBox, 1);

    auto *bottom = bevelled(m_centrePanel, QStringLiteral("pnlCalendarClientBottom"));
    bottom->setFixedHeight(48);
    const auto addNav = [this, bottom](const QString &name, NavigationGlyph glyph, int left, const QString &hint,
                                       const QString &accessibleName, std::function<void()> command) {
        auto *button = new QPushButton(bottom);
        button->setObjectName(name);
        button->setIcon(navigationIcon(glyph));
        button->setIconSize(QSize(24, 24));
        button->setGeometry(left, 9, 75, 30);
        button->setToolTip(hint);
        // The buttons show arrows only: a screen reader says what they do.
        button->setAccessibleName(accessibleName);
        button->setAccessibleDescription(hint);
        connect(button, &QPushButton::clicked, this, reporting(std::move(command)));
    };
    addNav(QStringLiteral("btnCalendarClientBottomClientLeft"), NavigationGlyph::Left, 16,
           QStringLiteral("Verschiebt die Ansicht nach links"), QStringLiteral("Ansicht nach links verschieben"),
           [this] { m_boardControl->showLaterPeriod(); });
    addNav(QStringLiteral("btnCalendarClientBottomClientRight1"), NavigationGlyph::Today, 104,
           QStringLiteral("Zentriert die Ansicht auf das aktuelle Datum"), QStringLiteral("Heute anzeigen"),
           [this] { m_boardControl->showToday(); });
    addNav(QStringLiteral("btnCalendarClientBottomClientRight"), NavigationGlyph::Right, 192,
           QStringLiteral("Verschiebt die Ansicht nach rechts"), QStringLiteral("Ansicht nach rechts verschieben"),
           [this] { m_boardControl->showEarlierPeriod(); });
    layout->addWidget(bottom);

    m_centrePanel->installEventFilter(this);
    return m_centrePanel;
}

QWidget *MainWindow::buildRightColumn()
{
    auto *column = bevelled(nullptr, QStringLiteral("pnlCalendarClientRight"));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);

    auto *upper = bevelled(column, QStringLiteral("pnlCalendarClientRightTop"));
    upper->setMinimumHeight(384);
    auto *upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(15, 8, 15, 8);

    auto *timeSpanBox = new QGroupBox(QStringLiteral("Zeitraum"), upper);
    timeSpanBox->setObjectName(QStringLiteral("rgrCalendarClientRightTimeSpan"));
    timeSpanBox->setMinimumHeight(183);
    auto *timeSpanLayout = new QVBoxLayout(timeSpanBox);
    timeSpanLayout->setSpacing(0);
    m_timeSpan = new QButtonGroup(this);
    m_timeSpan->setExclusive(true);
    for (int i = 0; i < ViewKindCount; ++i) {
        auto *radio = new QRadioButton(QString::fromUtf8(viewKind(i + 1).text), timeSpanBox);
        radio->setObjectName(QStringLiteral("rgrCalendarClientRightTimeSpan_%1").arg(i));
        m_timeSpan->addButton(radio, i);
        timeSpanLayout->addWidget(radio);
    }
    connect(m_timeSpan, &QButtonGroup::idToggled, this, [this](int index, bool checked) {
        if (checked)
            reporting([this, index] { m_boardControl->showViewKind(index); })();
    });
    // 224 pixels, or as wide as the longest choice needs with a larger font.
    timeSpanBox->setFixedWidth(
        std::max(224, timeSpanBox->sizeHint().expandedTo(timeSpanBox->minimumSizeHint()).width()));
    upperLayout->addWidget(timeSpanBox);

    const auto addPicker = [&](const QString &labelName, const QString &label, const QString &name, const QTime &time) {
        auto *caption = new QLabel(label, upper);
        caption->setObjectName(labelName);
        upperLayout->addWidget(caption);
        auto *picker = new QTimeEdit(time, upper);
        picker->setObjectName(name);
        caption->setBuddy(picker);
        picker->setAccessibleName(QString(label).remove(QLatin1Char(':')));
        picker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        picker->setFixedWidth(std::max(224, picker->sizeHint().width()));
        connect(picker, &QTimeEdit::timeChanged, this, reporting([this] {
                    m_boardControl->setWorkingDay(workStart(), workStop());
                    redrawBoard(RedrawCause::WorkingHours);
                }));
        upperLayout->addWidget(picker);
        return picker;
    };
    m_from = addPicker(QStringLiteral("lblCalendarClientRightFrom"), QStringLiteral("Arbeitszeitbeginn:"),
                       QStringLiteral("dtpCalendarClientRightFrom"), QTime(7, 0));
    m_to = addPicker(QStringLiteral("lblCalendarClientRightTo"), QStringLiteral("Arbeitszeitende:"),
                     QStringLiteral("dtpCalendarClientRightTo"), QTime(17, 0));

    auto *archivedBox = new QGroupBox(QStringLiteral("Angezeigte Aufträge"), upper);
    archivedBox->setObjectName(QStringLiteral("rgrCalendarClientRightArchived"));
    auto *archivedLayout = new QVBoxLayout(archivedBox);
    archivedLayout->setSpacing(0);
    m_archived = new QButtonGroup(this);
    const QString archivedTexts[] = {QStringLiteral("Reguläre Aufträge"), QStringLiteral("Archivierte Aufträge"),
                                     QStringLiteral("Alle Aufträge")};
    for (int i = 0; i < 3; ++i) {
        auto *radio = new QRadioButton(archivedTexts[i], archivedBox);
        radio->setObjectName(QStringLiteral("rgrCalendarClientRightArchived_%1").arg(i));
        m_archived->addButton(radio, i);
        archivedLayout->addWidget(radio);
    }
    archivedBox->setFixedWidth(
        std::max(224, archivedBox->sizeHint().expandedTo(archivedBox->minimumSizeHint()).width()));
    m_archived->button(0)->setChecked(true);
    connect(m_archived, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            reporting([this] { loadSelectedArchiveFilter(); })();
    });
    upperLayout->addWidget(archivedBox);
    upperLayout->addStretch(1);
    layout->addWidget(upper);

    auto *conflictBar = bevelled(column, QStringLiteral("pnlCalendarClientRightClientTop"));
    conflictBar->setFixedHeight(40);
    auto *conflictLayout = new QHBoxLayout(conflictBar);
    auto *conflictLabel = new QLabel(QStringLiteral("Konflikte"), conflictBar);
    conflictLabel->setObjectName(QStringLiteral("lblCalendarClientRightConflict"));
    conflictLayout->addWidget(conflictLabel);
    layout->addWidget(conflictBar);

    // The list is the program's report, not the user's text: it can be selected and copied, not edited. A
    // busy board lists hundreds of thousands of lines, so the box lays out only those it shows.
    m_conflicts = new ConflictBox(column);
    m_conflicts->setObjectName(QStringLiteral("memCalendarClientRightConsistence"));
    m_conflicts->setAccessibleName(conflictLabel->text());
    layout->addWidget(m_conflicts, 1);

    column->resize(255, column->height());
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

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_centrePanel && event->type() == QEvent::Resize && m_boardControl)
        reporting([this] { redrawBoard(RedrawCause::Change); })();
    return QMainWindow::eventFilter(watched, event);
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

    bool loaded = false;
    try {
        loaded = loadOrders(ArchiveFilterRegular);
    } catch (const FileError &error) {
        // The board is drawn all the same, empty; no demo orders are offered into a file that could not be read.
        DorvelinApplication::reportError(error.text());
        m_firstStart->start();
        return;
    }
    // Demo orders could not be saved into a folder that is open only to read.
    if (!loaded && m_store->readOnlyReason().isEmpty()) {
        if (showMessageDialog(DemoQuestion, DialogKind::Question, DialogButton::Yes | DialogButton::No) ==
            DialogResult::Yes)
            createDemoOrders();
    }
    m_firstStart->start();
}

void MainWindow::restoreStoredView()
{
    m_firstStart->stop();
    selectViewIndex(m_storedViewIndex);
    m_workerList->setFocus();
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
    const QString failure = m_store->saveQuietly();
    if (!failure.isEmpty())
        showMessageDialog(failure, DialogKind::Error, DialogButton::Ok);
    return failure.isEmpty();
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

bool MainWindow::loadOrders(int filter)
{
    const OrderFile::LoadResult result = m_store->load(filter, board().axisStart);
    if (result.offerBackup)
        offerBackup();
    return result.created;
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

Order::Hooks MainWindow::orderHooks()
{
    // The panels call the hooks from their mouse handlers and menu commands: what the work meets is reported
    // here, and the panel finishes its own part (the cursor, the undo step).
    Order::Hooks hooks;
    hooks.onRedraw = [this](QObject *) { reporting([this] { redrawBoard(RedrawCause::Change); })(); };
    hooks.onEdit = [this](QObject *sender) {
        const QPointer<Order> order = qobject_cast<Order *>(sender);
        reporting([this, order] {
            if (order)
                openOrder(*order);
        })();
    };
    hooks.onGetWorkTime = [this](QObject *sender) {
        if (auto *order = qobject_cast<Order *>(sender))
            m_boardControl->giveWorkTime(*order);
    };
    hooks.onSave = [this](QObject *) { reporting([this] { m_store->saveInBackground(); })(); };
    hooks.onFilter = [this](QObject *sender) {
        if (auto *order = qobject_cast<Order *>(sender))
            m_boardControl->applyArchiveFilter(*order);
    };
    hooks.onUserChange = [this](Order &order, UserChange change) { m_history->userChange(order, change); };
    hooks.timeAtEdge = [this](PanelEdge edge, int column) { return derivedEdgeTime(board(), edge, column); };
    return hooks;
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
    m_fillingWorkerList = true;
    m_workerList->clear();
    const WorkerList &workers = m_boardControl->workers();
    for (int i = 0; i < workers.size(); ++i) {
        auto *item = new QListWidgetItem(workers.at(i).name, m_workerList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(workers.at(i).ticked ? Qt::Checked : Qt::Unchecked);
    }
    m_fillingWorkerList = false;
}

void MainWindow::loadSelectedArchiveFilter()
{
    if (const QString failure = m_store->saveQuietly(); !failure.isEmpty()) {
        // The load would throw away the edits that could not be written.
        const QSignalBlocker block(m_archived);
        m_archived->button(m_loadedArchiveFilter)->setChecked(true);
        showMessageDialog(
            failure + QStringLiteral("\r\n\r\nDie Auswahl der angezeigten Aufträge bleibt unverändert, weil die "
                                     "Aufträge nicht gespeichert werden konnten. Ein Wechsel würde die "
                                     "ungespeicherten Änderungen verwerfen."),
            DialogKind::Error, DialogButton::Ok);
        return;
    }
    m_loadedArchiveFilter = archiveFilter();
    m_boardControl->setArchiveFilter(m_loadedArchiveFilter);
    loadOrders(m_loadedArchiveFilter);
    redrawBoard(RedrawCause::Change);
}

void MainWindow::printWorkSheets()
{
    if (!m_workSheetDialog)
        return;
    WorkSheets sheets;
    try {
        const WorkSheetDaysOf days = [this](const QString &worker, SerialDateTime first, SerialDateTime second) {
            return m_planning->daysOf(worker, first, second);
        };
        if (m_workSheetDialog->composeWorkSheets(workers(), m_orders, sheets, {}, days) != 1)
            return;
    } catch (const FileError &error) {
        DorvelinApplication::reportError(error.text());
        return;
    }
    if (sheets.pages.empty()) {
        showPlainMessage(QStringLiteral("Keine Arbeitsblätter zu drucken!"));
        return;
    }
    WorkSheetPrintJob::printWorkSheets(sheets.pages, sheets.background, this);
}

void MainWindow::untickAllWorkers()
{
    m_boardControl->untickAllWorkers();
}

void MainWindow::redrawBoard(RedrawCause cause)
{
    m_boardControl->redraw(cause);
}

int MainWindow::editOrder(SerialDateTime &start, SerialDateTime &stop, int &color, QString &worker, QString &workToDo,
                          SerialDateTime startTime, SerialDateTime stopTime, bool useGivenTimes,
                          CustomerDetails *details)
{
    if (!m_orderDialog)
        return 2;
    return m_orderDialog->editOrder(start, stop, color, worker, workToDo, startTime, stopTime, useGivenTimes,
                                    m_folders.settingsFolder, details);
}

bool MainWindow::orderNumberLeft()
{
    if (m_store->numberLeft())
        return true;
    showMessageDialog(QStringLiteral("Es kann kein weiterer Auftrag angelegt werden: Die höchste Auftragsnummer ist "
                                     "vergeben."),
                      DialogKind::Error, DialogButton::Ok);
    return false;
}

Order::Values MainWindow::newOrderPlace() const
{
    Order::Values values;
    values.top = NewOrders::newTop(m_orders);
    values.left = 1;
    values.height = 80;
    return values;
}

void MainWindow::addDemoOrder()
{
    if (!orderNumberLeft())
        return;
    Order::Values values = newOrderPlace();
    const NewOrders::DemoOrder demo = NewOrders::drawDemoOrder(m_demoRandom);
    values.start = demo.start;
    values.stop = demo.stop;
    values.color = demo.color;
    values.worker = demo.worker;
    values.workToDo = demo.workToDo;
    if (WorkerList &workers = m_boardControl->workers(); !workers.contains(demo.worker)) {
        workers.add(demo.worker);
        workers.tickAll(true);
        refreshWorkerListWidget();
    }
    // Not a step of the undo history: the demonstration is not the user's own work.
    m_store->addNumbered(values);
    redrawBoard(RedrawCause::Recheck);
}

void MainWindow::newOrderFromDialog()
{
    if (!orderNumberLeft())
        return;
    Order::Values values = newOrderPlace();
    const SerialDateTime now = Clock::now();
    values.start = now + 1;
    values.stop = now + 3;
    values.color = NewOrders::NewOrderColor;
    if (editOrder(values.start, values.stop, values.color, values.worker, values.workToDo, workStart(), workStop(),
                  true, &values.details) != 1)
        return;
    m_history->orderCreated(m_store->addNumbered(values));
    redrawBoard(RedrawCause::Change);
}

void MainWindow::duplicateOrder(const Order &original)
{
    if (!orderNumberLeft())
        return;
    Order::Values values = newOrderPlace();
    values.start = original.start();
    values.stop = original.stop();
    values.color = original.color();
    values.worker = original.worker();
    values.workToDo = original.workToDo();
    values.details = original.details();
    if (editOrder(values.start, values.stop, values.color, values.worker, values.workToDo, original.start(),
                  original.stop(), true, &values.details) != 1)
        return;
    m_history->orderCreated(m_store->addNumbered(values));
    redrawBoard(RedrawCause::Change);
}

void MainWindow::createDemoOrders()
{
    for (int i = 0; i < 5; ++i)
        addDemoOrder();
    SettingsFiles::writeWorkerPositions(m_folders.workersFile(), workers().names());
}

void MainWindow::openOrder(Order &order)
{
    if (order.tag() == TagDuplicate) {
        duplicateOrder(order);
        return;
    }
    SerialDateTime start = order.start();
    SerialDateTime stop = order.stop();
    int color = order.color();
    QString worker = order.worker();
    QString workToDo = order.workToDo();
    const OrderSnapshot before = OrderSnapshot::of(order);
    CustomerDetails details = order.details();
    const int result = editOrder(start, stop, color, worker, workToDo, workStart(), workStop(), false, &details);
    order.setStart(start);
    order.setStop(stop);
    order.setColor(color);
    order.setWorker(worker);
    order.setWorkToDo(workToDo);
    order.setDetails(details);
    if (result == 1)
        m_history->orderEdited(before, order);
    redrawBoard(RedrawCause::Change);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    QString failure = QStringLiteral("Die Aufträge wurden nicht gespeichert.");
    // Waits for a save under way, then writes what the board holds now.
    reporting([this, &failure] { failure = m_store->saveQuietly(); })();
    if (!failure.isEmpty() && !Shutdown::inProgress() &&
        showMessageDialog(failure + QStringLiteral("\r\n\r\nSoll Dorvelin trotzdem beendet werden?"),
                          DialogKind::Warning, DialogButton::Yes | DialogButton::No) != DialogResult::Yes) {
        event->ignore();
        return;
    }
    m_messageService->shutdown();
    QMainWindow::closeEvent(event);
}
