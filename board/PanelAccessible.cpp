#include "PanelAccessible.h"

#include <QMetaObject>

#include "PanelView.h"

PanelAccessible::PanelAccessible(PanelView *panel) : QAccessibleWidget(panel, QAccessible::Button) {}

QStringList PanelAccessible::actionNames() const
{
    return QStringList{pressAction(), showMenuAction()} + QAccessibleWidget::actionNames();
}

void PanelAccessible::doAction(const QString &actionName)
{
    auto *panel = static_cast<PanelView *>(widget());
    // The order dialog and the menu run their own event loops; the screen reader's call returns first.
    if (actionName == pressAction())
        QMetaObject::invokeMethod(panel, &PanelView::requestEdit, Qt::QueuedConnection);
    else if (actionName == showMenuAction())
        QMetaObject::invokeMethod(panel, &PanelView::openMenuFromKeyboard, Qt::QueuedConnection);
    else
        QAccessibleWidget::doAction(actionName);
}

void PanelAccessible::install()
{
    static const bool installed = [] {
        QAccessible::installFactory([](const QString &className, QObject *object) -> QAccessibleInterface * {
            if (className == QLatin1String("PanelView"))
                return new PanelAccessible(static_cast<PanelView *>(object));
            return nullptr;
        });
        return true;
    }();
    Q_UNUSED(installed);
}
