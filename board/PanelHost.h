#pragma once

class Order;
class PanelRequests;
class QRect;

// How a panel stands to the search under way.
enum class SearchMark { None, Hit, Current };

// What an order's panel asks of the board picture it stands on. On a picture that is no host a panel stands
// wherever its order is shown, and what the user asks on it goes nowhere.
class PanelHost
{
public:
    virtual ~PanelHost() = default;

    // While held (during the placement), panels keep their widget state.
    virtual bool panelsHeld() const = 0;
    // Whether a panel of that geometry stands where the board can be seen.
    virtual bool inVisibleArea(const QRect &rect) const = 0;
    // What the search marks on the order's panel.
    virtual SearchMark searchMark(const Order &order) const = 0;
    // Where the panels of the picture tell what the user asks.
    virtual PanelRequests &panelRequests() = 0;
};
