/*
 * Answers two menu bar hints itself and passes the rest to a new instance of the bar's current
 * style, because a proxy style takes ownership of its base.
 */
#include "MenuBarStyle.h"

#include <QStyleFactory>
#include <QWidget>

MenuBarStyle::MenuBarStyle(const QWidget *bar) : QProxyStyle(QStyleFactory::create(bar->style()->name())) {}

int MenuBarStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                            QStyleHintReturn *returnData) const
{
    switch (hint) {
    case SH_DrawMenuBarSeparator:
    case SH_MenuBar_AltKeyNavigation:
        return 1;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}
