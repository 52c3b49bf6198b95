#pragma once

#include <functional>
#include <vector>

#include <QObject>
#include <QSize>
#include <QString>

#include "BoardState.h"
#include "ConflictCheck.h"
#include "DateTime.h"
#include "Filters.h"
#include "Order.h"
#include "OrderDisplay.h"
#include "PlacedOrders.h"
#include "WorkerList.h"

class BoardCanvas;
class BoardScrollArea;
class ConflictBox;
class OrderList;

// What the board shows and how: the time span and the period in view, the scrolling, the worker and archive
// filters, and the one redraw that every change of the board ends in. The window hands it its board widgets
// and the values of its controls; it tells the window what the window must show through its signals. It is the
// display of the orders it is given, and gives the panels their edges' times.
class BoardController : public QObject, public OrderDisplay
{
    Q_OBJECT

public:
    // Why the board is redrawn.
    enum class RedrawCause {
        Change,       // something changed the board; placed again from scratch, twice if that widened it
        WorkingHours, // as Change, and the panels' texts are made anew for the new working day
        Recheck,      // a pass after another one, which keeps the board's width so far
    };

    BoardController(OrderList &orders, QString workersFile, BoardScrollArea *scrollBox, ConflictBox *conflicts,
                    QObject *parent = nullptr);
    ~BoardController() override;

    BoardState &board() { return m_board; }
    const BoardState &board() const { return m_board; }
    WorkerList &workers() { return m_workers; }
    const WorkerList &workers() const { return m_workers; }

    // The working day of the controls "Arbeitszeitbeginn" and "Arbeitszeitende", as fractions of a day.
    void setWorkingDay(SerialDateTime start, SerialDateTime stop);
    SerialDateTime workStart() const { return m_workStart; }
    SerialDateTime workStop() const { return m_workStop; }
    // The entry of "Angezeigte Aufträge" whose orders are shown.
    void setArchiveFilter(int filter) { m_archiveFilter = filter; }
    // The selected entry of "Zeitraum", -1 before one is selected.
    int viewIndex() const { return m_viewIndex; }

    // What others add to the redraw: the shading of days on the rebuilt picture, and the text below the
    // conflicts in the conflict box. Either may be left empty.
    using DayShading = std::function<void(BoardCanvas &canvas, const BoardState &state, const WorkerList &workers)>;
    void setRedrawAdditions(DayShading dayShading, ConflictBoxAddition conflictAddition);

    // The board redraw that every change of the board ends in.
    void redraw(RedrawCause cause);
    // Selects the time span of the given entry of "Zeitraum" and redraws.
    void showViewKind(int index);
    // The left arrow moves the axis on to later times, the right one back to earlier times; the middle one
    // brings today into view.
    void showLaterPeriod();
    void showEarlierPeriod();
    void showToday();
    // Scrolls the order's panel into sight when it is out of it.
    void scrollToOrder(const Order &order);
    // Shows the order on the board, whatever the filters and the time axis hide: ticks its workers where none of
    // them is, moves the time axis back where the order starts before it (and redraws for either), then scrolls
    // the board so that the panel stands in the middle of the box, its start first where it is wider than the box.
    // The archive filter is the caller's: the order must be in memory. False where the order cannot be shown
    // (deleted, or without a start).
    bool bringIntoView(Order &order);
    // The times at the left and right edges of the box as it is scrolled now.
    std::pair<SerialDateTime, SerialDateTime> shownPeriod() const;

    void tickAllWorkers();
    void untickAllWorkers();
    void invertWorkerTicks();
    void setWorkerTicked(int row, bool ticked);

    // What the orders ask of the board: their working day, and whether the archive filter shows them.
    WorkingDay workingDay() const override { return {m_workStart, m_workStop}; }
    void applyArchiveFilter(Order &order) override;

Q_SIGNALS:
    // The worker names were read again, or their ticks changed all at once: the list of them is to be filled.
    void workersReloaded();
    // The redraw found conflicts, now in the conflict box: the window tells the user.
    void conflictsFound();

private:
    // The scroll box's horizontal extent, from the panels of the given orders (all, where null) and the
    // right edge of the others.
    int horizontalExtent(const std::vector<int> *only, int othersExtent) const;
    QSize pictureSize(int contentWidth, int contentBottom) const;

    OrderList &m_orders;
    QString m_workersFile;
    BoardScrollArea *m_scrollBox;
    BoardCanvas *m_canvas;
    ConflictBox *m_conflicts;
    BoardState m_board;
    WorkerList m_workers;
    WorkerFilter m_workerFilter;
    SerialDateTime m_workStart = 0.0;
    SerialDateTime m_workStop = 0.0;
    int m_archiveFilter = 0;
    int m_viewIndex = -1;
    DayShading m_dayShading;
    ConflictBoxAddition m_conflictAddition;
    ConflictList m_conflictList;
    PlacedOrders m_placed;
    quint64 m_redrawRuns = 0;
    // Whether what the conflict check reads of the orders may have changed since it last ran.
    bool m_recordsMoved = true;
    // The orders that may have changed what the check reads since it last ran, while that is known.
    std::vector<int> m_checkChanges;
    bool m_checkChangesKnown = false;
};
