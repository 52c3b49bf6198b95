#pragma once

#include <memory>

#include <QString>

#include "CustomerDetails.h"
#include "DateTime.h"
#include "OrderOwner.h"

class OrderView;

// State tag values kept in an order's Tag.
constexpr int TagNormal = 0;
constexpr int TagOutOfView = 1;
constexpr int TagWorkerHidden = 2;
constexpr int TagDuplicate = 99;
constexpr int TagDeleted = -99;

// What the user did to an order on its panel, reported for the undo history.
enum class UserChange {
    MoveStarting,   // the first mouse move of a move drag, before the order changes
    ResizeStarting, // the same for a drag of one of the panel's edges
    DragEnded,      // after the redraw that ended the drag has derived the new times
    ArchiveToggled, // after the archive command flipped Archived
    Deleted,        // after the delete command marked the order deleted
};

// The edges of an order's panel that stand for its times.
enum class PanelEdge { Start, Stop };

// Rounds Top to the first pixel of the nearest 80-pixel row below the 64-pixel header and Height to
// whole rows less one pixel.
void snapToRows(int &top, int &height);

// True when the worker name stands in an order's worker text ("Egon, Klaus, Kurt") as a whole entry, bounded
// on each side by the text's start or end or by ", ". Every place that asks whether a worker belongs to an
// order asks this.
bool isWorkerOf(const QString &name, const QString &workerText);

// One job on the planning board. Created only through OrderList::create, which owns it.
class Order
{
public:
    struct Values
    {
        SerialDateTime start = 0.0;
        SerialDateTime stop = 0.0;
        int color = 0;
        int top = 0;
        int left = 0;
        int height = 80;
        QString worker;
        QString workToDo;
        bool archived = false;
        int labelNumber = 0;
        CustomerDetails details;
    };

    ~Order();
    Order(const Order &) = delete;
    Order &operator=(const Order &) = delete;

    SerialDateTime start() const { return m_start; }
    SerialDateTime stop() const { return m_stop; }
    int color() const { return m_color; }
    const QString &worker() const { return m_worker; }
    const QString &workToDo() const { return m_workToDo; }
    bool archived() const { return m_archived; }
    int labelNumber() const { return m_labelNumber; }
    const CustomerDetails &details() const { return m_details.get(); }
    int left() const { return m_left; }
    int top() const { return m_top; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    bool visible() const { return m_visible; }
    int tag() const { return m_tag; }
    // Taken anew, from a count no order had before, whenever the worker or work text changes: a record of it
    // tells that both texts are still those recorded, without a copy of them.
    quint64 textsStamp() const { return m_textsStamp; }
    OrderView *view() const { return m_view; }

    void setStart(SerialDateTime value);
    void setStop(SerialDateTime value);
    void setWorker(const QString &value);
    void setWorkToDo(const QString &value);
    // Address, phone and note: part of the panel's hint, not of its caption.
    void setDetails(const CustomerDetails &value);
    void setColor(int value);
    void setLeft(int value);
    void setTop(int value);
    void setWidth(int value);
    void setHeight(int value);
    void setVisible(bool value);
    void setArchived(bool value);
    void setLabelNumber(int value);
    void setTag(int value);

    // Rebuilds the panel text (with the working day of its list's display), shows it and returns it.
    QString refreshText();
    // The panel text the order would have with the given start and stop.
    QString textWith(SerialDateTime start, SerialDateTime stop) const;

    // Gives the order a view made after its creation (the board makes views only where they can be
    // seen) and brings it up to the order's state.
    void attachView(OrderView *view);
    // Called by a view that is destroyed before its order (its parent went first, or the board let it go).
    void detachView(const OrderView *view);

private:
    friend class OrderList;
    friend struct StoredOrder;
    friend class OrderGuard;
    explicit Order(const Values &values);
    void placeView();
    // The text is made only for a view that shows it; refreshText makes it on demand.
    void textChanged();
    // A value the order file keeps has changed.
    void storedChanged(OrderChange change = OrderChange::Changed);

    OrderOwner *m_owner = nullptr; // its list, set once the order stands in it
    int m_index = -1;              // its place there
    OrderView *m_view = nullptr;
    int m_color = 0;
    SerialDateTime m_start = 0.0;
    SerialDateTime m_stop = 0.0;
    QString m_worker;
    QString m_workToDo;
    SharedCustomerDetails m_details;
    bool m_visible = false;
    bool m_archived = false;
    int m_labelNumber = 0;
    int m_left = 0;
    int m_top = 0;
    int m_width = 0;
    int m_height = 0;
    int m_tag = TagNormal;
    quint64 m_textsStamp = 0;
    mutable std::shared_ptr<bool> m_alive; // made for the first guard: most orders never have one
};

// An order that may go while work lets events run (a menu, a dialog, a redraw that reloads the list): null
// once it has gone.
class OrderGuard
{
public:
    OrderGuard() = default;
    explicit OrderGuard(Order *order);

    Order *get() const { return m_alive && *m_alive ? m_order : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    Order *operator->() const { return get(); }
    Order &operator*() const { return *get(); }

private:
    Order *m_order = nullptr;
    std::shared_ptr<const bool> m_alive;
};
