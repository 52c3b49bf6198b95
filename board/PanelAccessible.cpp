#include "PanelAccessible.h"

#include <QMetaObject>
#include <QWidget>

PanelAccessible::PanelAccessible(QWidget *panel, Actions actions)
    : QAccessibleWidget(panel, QAccessible::Button), m_actions(std::move(actions))
{}

QStringList PanelAccessible::actionNames() const
{
    return QStringList{pressAction(), showMenuAction()} + QAccessibleWidget::actionNames();
}

void PanelAccessible::doAction(const QString &actionName)
{
    // The order dialog and the menu run their own event loops; the screen reader's call returns first. What is
    // queued on the panel goes with it.
    if (actionName == pressAction() && m_actions.open)
        QMetaObject::invokeMethod(
            widget(), [open = m_actions.open] { open(); }, Qt::QueuedConnection);
    else if (actionName == showMenuAction() && m_actions.showMenu)
        QMetaObject::invokeMethod(
            widget(), [show = m_actions.showMenu] { show(); }, Qt::QueuedConnection);
    else
        QAccessibleWidget::doAction(actionName);
}
