#pragma once

#include <QAccessibleWidget>

class PanelView;

// What a screen reader sees of an order's panel: a button named after the order, its whole text as the
// description, and two actions, open the order (as Return does) and show its menu.
class PanelAccessible : public QAccessibleWidget
{
public:
    explicit PanelAccessible(PanelView *panel);

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

    // Lets Qt's accessibility find this interface for every panel; done once.
    static void install();
};
