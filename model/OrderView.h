#pragma once

#include <QString>

class Order;

// What an order needs of its visible panel. The board implements it with a widget; model tests use
// a plain recorder. The order owns its view.
class OrderView
{
public:
    virtual ~OrderView() = default;
    virtual void setViewGeometry(int left, int top, int width, int height) = 0;
    virtual void setViewColor(int color) = 0;
    // Caption and hint.
    virtual void setViewText(const QString &text) = 0;
    virtual void setViewShown(bool shown) = 0;
    virtual bool isViewShown() const = 0;
    // The archive state changed; the context menu's last item follows it.
    virtual void archivedChanged(bool archived) = 0;
};
