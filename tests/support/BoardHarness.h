#pragma once

// An offscreen stand-in for the main window's board, for the board tests: a scroll area whose content is a
// plain widget standing in for the board picture, the board state, the orders and a minimal redraw around
// the placement. It is the orders' display and hears what their panels ask. Header only, as it needs the board
// library, which only the board tests link.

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
#include "PanelRequests.h"
#include "PanelView.h"
#include "Placement.h"

// A plain picture that tells its panels' requests: every panel stands wherever its order is shown.
class HarnessPicture : public QWidget, public PanelHost
{
public:
    bool panelsHeld() const override { return false; }
    bool inVisibleArea(const QRect &) const override { return true; }
    SearchMark searchMark(const Order &) const override { return SearchMark::None; }
    PanelRequests &panelRequests() override { return m_requests; }

private:
    PanelRequests m_requests;
};

class BoardHarness : public OrderDisplay
{
public:
    enum class Request { Redraw, Edit, Save, Filter };
    struct Call
    {
        Request request;
        Order *order; // the order asked about, for an edit and the filter
    };

    // A board whose scroll box is scrollWidth wide, showing "Tagesansicht (7 Tage)": 672 pixels give
    // 96 pixels per day.
    explicit BoardHarness(int scrollWidth = 672, int scrollHeight = 420)
        : scroll(new QScrollArea(&window)), picture(new HarnessPicture), context{board, orders, {}, {}, {}, {}}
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

        orders.setDisplay(this);
        PanelRequests &panels = picture->panelRequests();
        panels.setEdgeTimes([this](PanelEdge edge, int column) { return derivedEdgeTime(board, edge, column); });
        QObject::connect(&panels, &PanelRequests::redrawRequested, [this] {
            calls.push_back({Request::Redraw, nullptr});
            // a change: placed from scratch
            redraw(scroll);
        });
        QObject::connect(&panels, &PanelRequests::editRequested, [this](Order *order) {
            calls.push_back({Request::Edit, order});
            if (onEdit)
                onEdit(order);
        });
        QObject::connect(&panels, &PanelRequests::saveRequested, [this] { calls.push_back({Request::Save, nullptr}); });
        QObject::connect(&panels, &PanelRequests::userChanged,
                         [this](Order *, UserChange change) { userChanges.push_back(change); });
        QObject::connect(&panels, &PanelRequests::archiveFilterRequested,
                         [this](Order *order) { applyArchiveFilter(*order); });
    }

    ~BoardHarness() override { orders.setDisplay(nullptr); }

    WorkingDay workingDay() const override { return {workFrom, workTo}; }
    void applyArchiveFilter(Order &order) override
    {
        if (recordFilter)
            calls.push_back({Request::Filter, &order});
        applyVisibilityFilter(order, archiveFilter);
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
        return addPanel(orders.create(values));
    }

    // Gives the order a panel on the picture, as the board does where a panel can be seen.
    Order &addPanel(Order &order)
    {
        order.attachView(createPanelView(order, picture));
        return order;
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
        const bool changed =
            placePanels(context, sender ? PlacementPass::First : PlacementPass::Again,
                        sender == &fromPicker || sender == &toPicker ? PanelTexts::Renewed : PanelTexts::Kept);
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

    int count(Request request) const
    {
        return static_cast<int>(
            std::count_if(calls.begin(), calls.end(), [request](const Call &c) { return c.request == request; }));
    }

    QWidget window;
    QScrollArea *scroll;
    HarnessPicture *picture;
    QObject fromPicker;
    QObject toPicker;
    BoardState board;
    // Declared after the widgets, so the orders go first and take their panels with them.
    OrderList orders;
    PlacementContext context;
    std::function<void(Order *)> onEdit;
    std::vector<Call> calls;
    std::vector<UserChange> userChanges; // what the panels told the undo history
    bool recordFilter = false;
    int archiveFilter = ArchiveFilterRegular;
    SerialDateTime workFrom = DateTime::encodeTime(7, 0);
    SerialDateTime workTo = DateTime::encodeTime(17, 0);
    int redrawCount = 0;
};
