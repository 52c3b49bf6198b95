#pragma once

#include <functional>

#include <QObject>

#include "DateTime.h"
#include "Order.h"

class PanelView;

// What the user asks on the order panels of one board, told once for the whole board: the panels call it,
// and whoever runs the board connects to its signals. It also gives the panels the times that their edges
// stand for while they are dragged.
class PanelRequests : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The time the board gives the panel's left edge (the start) or right edge (the stop) standing at the given
    // board column, as the placement derives it. A drag shows and sets the times of the edges it moved by it;
    // unset, the drag clears them and the redraw after it derives them.
    using EdgeTimes = std::function<SerialDateTime(PanelEdge edge, int column)>;
    void setEdgeTimes(EdgeTimes edgeTimes) { m_edgeTimes = std::move(edgeTimes); }
    SerialDateTime timeAtEdge(PanelEdge edge, int column) const
    {
        return m_edgeTimes ? m_edgeTimes(edge, column) : 0.0;
    }

    // Called by the panels; each emits the signal of the same name.
    void requestEdit(Order &order) { Q_EMIT editRequested(&order); }
    void requestDelete(PanelView *panel) { Q_EMIT deleteRequested(panel); }
    void requestRedraw() { Q_EMIT redrawRequested(); }
    void requestSave() { Q_EMIT saveRequested(); }
    void requestArchiveFilter(Order &order) { Q_EMIT archiveFilterRequested(&order); }
    void tellUserChange(Order &order, UserChange change) { Q_EMIT userChanged(&order, change); }

Q_SIGNALS:
    // Open the order in the order dialog; while its Tag is TagDuplicate, to duplicate it.
    void editRequested(Order *order);
    // The user chose to delete the panel's order. Whoever shows the dialogs asks the user and calls the panel's
    // deleteOrder on a yes.
    void deleteRequested(PanelView *panel);
    // A drag ended or an order was deleted: the board is to be redrawn.
    void redrawRequested();
    // An order was deleted, archived or taken out of the archive: the orders are to be saved.
    void saveRequested();
    // The order's Archived changed: the archive filter decides whether it stays shown.
    void archiveFilterRequested(Order *order);
    // What the user did to an order on its panel, for the undo history.
    void userChanged(Order *order, UserChange change);

private:
    EdgeTimes m_edgeTimes;
};
