#pragma once

#include <functional>

#include <QMainWindow>
#include <QPointer>

#include "BoardController.h"
#include "BoardState.h"
#include "Folders.h"
#include "Order.h"
#include "OrderStore.h"
#include "Result.h"
#include "ViewSettings.h"
#include "WorkerList.h"

class AbsencePlanning;
class BoardOutput;
class BoardSearch;
class SearchBar;
class BoardCanvas;
class BoardColumn;
class BoardController;
class CalendarPublishing;
class OrderEditing;
class OrderLoading;
class ViewColumn;
class OrderHistory;
class MessageService;
class OrderList;
class ConflictBox;
class QTimer;
class OrderDialog;
class OrderFileSaver;
class OrderStore;
class WorkSheetDialog;
class QuickHelpWindow;
class WorkerColumn;

// The main window: the worker list, the board with the order panels, the view controls and the
// conflict box. It builds the columns and connects what the user asks to the store, the board controller and the
// editing.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    MainWindow(OrderList &orders, const Folders &folders, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Opens the data folder only to read (its lock could not be had); reason says why, to every save that
    // would have written. Before the window is shown.
    void setReadOnly(const QString &reason);
    void setOrderDialog(OrderDialog *orderDialog);
    void setWorkSheetDialog(WorkSheetDialog *workSheetDialog);
    void setQuickHelpWindow(QuickHelpWindow *helpWindow);

    // The welcome text of the first paint.
    static QString welcomeText();

    BoardController &boardController() { return *m_boardControl; }
    const BoardController &boardController() const { return *m_boardControl; }
    // The entry of "Angezeigte Aufträge" whose orders are in memory.
    int loadedArchiveFilter() const;
    SearchBar &searchBar() { return *m_searchBar; }
    BoardOutput &output() { return *m_output; }
    BoardState &board() { return m_boardControl->board(); }
    const BoardState &board() const { return m_boardControl->board(); }
    OrderList &orders() { return m_orders; }
    const WorkerList &workers() const { return m_boardControl->workers(); }
    int maxLabelNumber() const { return m_store->maxLabelNumber(); }
    OrderStore &store() { return *m_store; }
    const Folders &folders() const { return m_folders; }
    OrderHistory &history() { return *m_history; }

    using RedrawCause = BoardController::RedrawCause;
    // The board redraw that every change of the board ends in.
    void redrawBoard(RedrawCause cause) { m_boardControl->redraw(cause); }

    void startOnFirstPaint();
    // Selects the stored view (the first-start timer); an index that names no view is reported.
    void restoreStoredView();
    // The view restoreStoredView selects: read from the settings at the first paint.
    void setStoredViewIndex(int index) { m_viewSettings->setStoredViewIndex(index); }
    // The save every 15 minutes, which stays beside the save after each change.
    void autoSave() { m_store->saveInBackground(); }
    MessageService &messageService() { return *m_messageService; }
    CalendarPublishing &calendar() { return *m_calendar; }
    // How long after the last change of a burst the orders are saved.
    static constexpr int SaveAfterChangeMs = OrderStore::SaveAfterChangeMs;
    // Saves on the window thread once a save under way has ended, as the store's saveQuietly does, and tells a
    // failure itself; false when the order file could not be written.
    bool saveOrders();
    // Starts a save on a thread of its own, from a copy of the orders, and returns at once: Ctrl+S, the
    // 15-minute save, the save after a burst of changes, delete and archive. Its outcome comes back through
    // the saver, and a failure is told then.
    void saveInBackground() { m_store->saveInBackground(); }
    // Some change to the orders has not reached the order file yet.
    bool hasUnsavedChanges() const { return m_store->hasUnsavedChanges(); }
    OrderFileSaver &saver() { return m_store->saver(); }
    // No worker ticked any more, and the board redrawn.
    void untickAllWorkers() { m_boardControl->untickAllWorkers(); }

    OrderEditing &editing() { return *m_editing; }

    void printWorkSheets();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildLayout();
    // The search field above the board, the output and the menu "Datei"; once the board controller stands.
    void buildSearchAndOutput();
    void showHelp();
    QWidget *buildLeftColumn();
    QWidget *buildCentreColumn();
    QWidget *buildRightColumn();

    // What an undo or redo did, in the status bar; the board scrolls to the order it changed.
    void showStep(const QString &message, Order *order);
    static constexpr int StepMessageMs = 15000;

    void connectPanelRequests();
    void refreshWorkerListWidget();

    OrderList &m_orders;
    Folders m_folders;
    OrderStore *m_store;
    ViewSettings *m_viewSettings = nullptr;
    bool m_firstPaintDone = false;
    QPointer<WorkSheetDialog> m_workSheetDialog;
    OrderHistory *m_history = nullptr;
    OrderEditing *m_editing = nullptr;
    OrderLoading *m_loading = nullptr;
    QPointer<QuickHelpWindow> m_helpWindow;
    MessageService *m_messageService = nullptr;
    BoardController *m_boardControl = nullptr;
    CalendarPublishing *m_calendar = nullptr;
    BoardSearch *m_search = nullptr;
    SearchBar *m_searchBar = nullptr;
    BoardOutput *m_output = nullptr;

    WorkerColumn *m_workerColumn = nullptr;
    AbsencePlanning *m_planning = nullptr; // holidays and absences: board days, conflict lines, their windows
    BoardColumn *m_boardColumn = nullptr;
    BoardCanvas *m_canvas = nullptr;
    ViewColumn *m_viewColumn = nullptr;
    ConflictBox *m_conflicts = nullptr;
    QTimer *m_firstStart = nullptr;
};
