#pragma once

#include <utility>

#include <QFrame>
#include <QPoint>
#include <QRect>

#include "Order.h"
#include "OrderView.h"
#include "PanelHost.h"

class PanelRequests;
class QAction;
class QLabel;
class QMenu;

// The visible panel of one order on the board picture: its colour, its text, the mouse drags that move
// and stretch it, and its context menu. The order owns it; its Qt parent is the board picture, so its
// position is in board coordinates. All panels of a picture share one context menu, which is set to
// a panel when it opens. What the user asks on it goes to the picture's panel requests, where the picture
// is a panel host.
class PanelView : public QFrame, public OrderView
{
    Q_OBJECT

public:
    // Which drag is in progress; at most one at a time.
    enum class DragMode { None, LeftEdge, RightEdge, Move, TopEdge, BottomEdge };

    PanelView(Order &order, QWidget *boardPicture);
    ~PanelView() override;

    void setViewGeometry(int left, int top, int width, int height) override;
    void setViewColor(int color) override;
    void setViewText(const QString &text) override;
    void setViewShown(bool shown) override;
    bool isViewShown() const override;
    void archivedChanged(bool archived) override;
    // Brings the widget's own visibility in line with the order's, where the board shows it.
    void applyShown();

    Order &order() const { return m_order; }
    QString caption() const { return m_caption; }
    DragMode dragMode() const { return m_dragMode; }
    bool cursorSaved() const { return m_cursorSaved; }
    // A drag or the context menu is under way: the board must not let the panel go now.
    bool isBusy() const { return m_dragMode != DragMode::None || m_cursorSaved || m_menuOpen; }

    // The shared context menu and its items, set to this panel.
    QMenu *contextMenu();
    QAction *mnuEdit();
    QAction *mnuDuplicate();
    QAction *mnuDelete();
    QAction *mnuArchive();

    // Mouse handlers; pos is relative to the panel.
    void handleMousePress(Qt::MouseButtons buttons, QPoint pos);
    void handleMouseMove(Qt::MouseButtons buttons, QPoint pos);
    void handleMouseRelease(Qt::MouseButtons buttons, QPoint pos);

    // The context menu's commands. Delete only asks for the deletion; see PanelRequests::deleteRequested.
    void requestEdit();
    void requestDuplicate();
    void requestDelete();
    void toggleArchived();

    // Deletes the order once the user has agreed: hides it, then asks for the save and the redraw.
    void deleteOrder();

    // The search's mark of the order changed: paint it, and tell it to a screen reader.
    void searchMarkChanged();

    // Opens the context menu at the panel's middle, as the keyboard does (Menu key, Shift+F10).
    void openMenuFromKeyboard();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // The keyboard: Return edits, Delete asks to delete, the Menu key and Shift+F10 open the menu.
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    enum class Zone { HorizontalEdge, VerticalEdge, Inside };
    SearchMark searchMark() const;
    Zone zoneAt(QPoint pos) const;
    // Whether the drag under way has moved the edge that stands for the start, or the one for the stop.
    bool startMoved() const;
    bool stopMoved() const;
    // The start and stop that releasing the mouse now would give the order.
    std::pair<SerialDateTime, SerialDateTime> timesAtRelease() const;

    QAction *menuItem(const char *name);
    void execMenu(const QPoint &globalPos);
    // The picture's panel requests; none where the picture is no panel host.
    PanelRequests *requests() const;

    Order &m_order;
    PanelHost *m_host; // the picture, where it is a panel host
    QLabel *m_label;
    QString m_caption;
    DragMode m_dragMode = DragMode::None;
    bool m_pressed = false; // the left button went down on the panel and is still held
    QPoint m_pressPos;      // where it went down, in the panel
    QRect m_pressGeometry;  // the order's Left, Top, Width and Height then
    QPoint m_grabPoint;
    bool m_cursorSaved = false;
    bool m_menuOpen = false;
    bool m_shown = true; // the order's view is shown, whether or not the widget stands on the screen
    SearchMark m_searchMark = SearchMark::None; // as last painted
};

// Creates and shows the panel of an order on the board picture.
OrderView *createPanelView(Order &order, QWidget *boardPicture);
