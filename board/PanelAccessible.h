#pragma once

#include <functional>

#include <QAccessibleWidget>

// What a screen reader sees of an order's panel: a button named after the order, its whole text as the
// description, and two actions, open the order (as Return does) and show its menu. The panel hands over what
// the two actions do.
class PanelAccessible : public QAccessibleWidget
{
public:
    struct Actions
    {
        std::function<void()> open;
        std::function<void()> showMenu;
    };

    PanelAccessible(QWidget *panel, Actions actions);

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

private:
    Actions m_actions;
};
