#pragma once

// An offscreen stand-in for the main window's board, for the board tests: a scroll area whose content is a
// plain widget standing in for the board picture, the board state, the orders and a minimal redraw around
// the placement. Header only, as it needs the board library, which only the board tests link.

#include <algorithm>
#include <vector>

#include <QObject>
#include <QScrollArea>
#include <QString>
#include <QWidget>

#include "BoardState.h"
#include "DateTime.h"
#include "Filters.h"
#include "Order.h"
#include "OrderList.h"
#include "PanelView.h"
#include "Placement.h"

class BoardHarness
{
public:
    enum class Hook { Redraw, Edit, Save, Filter };
    struct Call
    {
        Hook hook;
        QObject *sender;
    };

    // A board whose scroll box is scrollWidth wide, showing "Tagesansicht (7 Tage)": 672 pixels give
    // 96 pixels per day.
    explicit BoardHarness(int scrollWidth = 672, int scrollHeight = 420)
        : scroll(new QScrollArea(&window)), picture(new QWidget), context{board, orders, {}, {}, {}, {}}
    {
        window.resize(scrollWidth + 20, scrollHeight + 20);
        scroll->setGeometry(0, 0, scrollWidth, scrollHeight);
        picture->resize(scrollWidth, scrollHeight - 30);
        scroll->setWidget(picture);
        fromPicker.setObjectName(QStringLiteral("dtpCalendarClientRightFrom"));
        toPicker.setObjectName(QStringLiteral("dtpCalendarClientRightTo"));

        board.applyViewKind(6);
        board.axisStart = DateTime::encode(2026, 3, 2);

        context.horizontalExtent = [this] { return horizontalExtent(); };
        context.beginPlacement = [this] {
            picture->hide();
            scroll->hide();
        };
        context.endPlacement = [this] {
            scroll->show();
            picture->show();
        };

        hooks.onRedraw = [this](QObject *sender) {
            calls.push_back({Hook::Redraw, sender});
            redraw(sender);
        };
        hooks.onEdit = [this](QObject *sender) {
            calls.push_back({Hook::Edit, sender});
            if (onEdit)
                onEdit(sender);
        };
        hooks.onGetWorkTime = [this](QObject *sender) {
            if (auto *order = qobject_cast<Order *>(sender)) {
                order->setWorkStart(workFrom);
                order->setWorkStop(workTo);
            }
        };
        hooks.onSave = [this](QObject *sender) { calls.push_back({Hook::Save, sender}); };
        hooks.timeAtEdge = [this](PanelEdge edge, int column) { return derivedEdgeTime(board, edge, column); };
        hooks.onUserChange = [this](Order &, UserChange change) { userChanges.push_back(change); };
        hooks.onFilter = [this](QObject *sender) {
            if (recordFilter)
                calls.push_back({Hook::Filter, sender});
            if (auto *order = qobject_cast<Order *>(sender))
                applyVisibilityFilter(*order, archiveFilter);
        };
    }

    // Board moment of day d after the axis start at the given time.
    SerialDateTime at(int day, int hour, int minute = 0) const
    {
        return board.axisStart + day + DateTime::encodeTime(hour, minute);
    }

    Order &addOrder(SerialDateTime start, SerialDateTime stop, int top = 65, int height = 79,
                    const QString &worker = QStringLiteral("Egon"),
                    const QString &workToDo = QStringLiteral("Müller, Küche"))
    {
        Order::Values values;
        values.start = start;
        values.stop = stop;
        values.color = 0x80FFFF;
        values.top = top;
        values.height = height;
        values.worker = worker;
        values.workToDo = workToDo;
        values.labelNumber = orders.size() + 1;
        return orders.create(panelViewFactory(picture), values, hooks);
    }

    static PanelView *viewOf(const Order &order) { return dynamic_cast<PanelView *>(order.view()); }

    // The larger of the scroll range and the scroll box's width; the range reaches the picture's right edge
    // and that of every shown panel on it.
    int horizontalExtent() const
    {
        int range = picture->width();
        for (const QWidget *child : picture->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!child->isHidden())
                range = std::max(range, child->geometry().right() + 1);
        }
        return std::max({range, scroll->viewport()->width(), scroll->width()});
    }

    // The main window's redraw, reduced to what the placement needs.
    void redraw(QObject *sender)
    {
        ++redrawCount;
        board.visibleWidth = scroll->width();
        board.updateScale();
        if (board.pixelsPerQuarterHour <= 0.0)
            return;
        board.axisMargin = 6;
        const bool changed = placePanels(context, sender ? 0 : 1, sender == &fromPicker || sender == &toPicker);
        if (changed && sender) {
            redraw(nullptr);
            return;
        }
        board.boardWidth = std::max(board.boardWidth, board.visibleWidth);
        picture->resize(board.boardWidth, picture->height());
    }

    // Sets the scale as the redraw would, without placing anything.
    void prepareScale()
    {
        board.visibleWidth = scroll->width();
        board.updateScale();
        board.axisMargin = 6;
    }

    int count(Hook hook) const
    {
        return static_cast<int>(
            std::count_if(calls.begin(), calls.end(), [hook](const Call &c) { return c.hook == hook; }));
    }

    QWidget window;
    QScrollArea *scroll;
    QWidget *picture;
    QObject fromPicker;
    QObject toPicker;
    BoardState board;
    // Declared after the widgets, so the orders go first and take their panels with them.
    OrderList orders;
    PlacementContext context;
    Order::Hooks hooks;
    std::function<void(QObject *)> onEdit;
    std::vector<Call> calls;
    std::vector<UserChange> userChanges; // what the panels told the undo history
    bool recordFilter = false;
    int archiveFilter = ArchiveFilterRegular;
    SerialDateTime workFrom = DateTime::encodeTime(7, 0);
    SerialDateTime workTo = DateTime::encodeTime(17, 0);
    int redrawCount = 0;
};
