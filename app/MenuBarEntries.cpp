/*
 * Adds entries to the main window's menu bar as named actions, each tied to a callback or to an
 * object the caller passes in. Position depends on the order of calls: addHelp and addAbout append
 * at the end, while addFileMenu puts its menu in front of whatever the bar holds by then. An entry
 * appended after addAbout therefore also lands behind its separator.
 */
#include "MenuBarEntries.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "AboutDialog.h"
#include "BoardOutput.h"
#include "DorvelinApplication.h"
#include "MenuBarStyle.h"
#include "SearchBar.h"

namespace MenuBarEntries {

void addHelp(QMainWindow &window, const std::function<void()> &showHelp)
{
    auto *help = window.menuBar()->addAction(QStringLiteral("Schnellhilfe"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    QObject::connect(help, &QAction::triggered, &window, DorvelinApplication::reporting(showHelp));
}

void addAbout(QMainWindow &window)
{
    QMenuBar *bar = window.menuBar();
    // After a separator that the bar's style does not draw, but moves what follows to the right.
    auto *barStyle = new MenuBarStyle(bar);
    // QWidget::setStyle takes no ownership, so the window has to own the style; without a parent
    // nothing would delete it.
    barStyle->setParent(&window);
    bar->setStyle(barStyle);
    bar->addSeparator();
    auto *about = bar->addAction(QStringLiteral("Über Dorvelin"));
    about->setObjectName(QStringLiteral("mnuAbout"));
    QObject::connect(about, &QAction::triggered, &window, DorvelinApplication::reporting([&window] {
                         AboutDialog dialog(&window);
                         dialog.setWindowTitle(dialog.windowTitle() + QStringLiteral(" Dorvelin"));
                         dialog.exec();
                     }));
}

void addFileMenu(QMainWindow &window, SearchBar &search, BoardOutput &output)
{
    auto *menu = new QMenu(QStringLiteral("&Datei"), &window);
    menu->setObjectName(QStringLiteral("popFile"));
    menu->menuAction()->setObjectName(QStringLiteral("mnuFile"));
    auto *find = menu->addAction(QStringLiteral("&Suchen…"));
    find->setObjectName(QStringLiteral("mnuSearch"));
    find->setShortcut(QKeySequence::Find);
    QObject::connect(find, &QAction::triggered, &search, &SearchBar::openSearch);
    // Ctrl+F also where the menu bar is not asked, as in a dialog-free window every key reaches it.
    window.addAction(find);
    menu->addSeparator();
    output.addMenuEntries(menu);
    // On an empty bar value(0) yields a null action, and inserting before null appends the menu.
    window.menuBar()->insertMenu(window.menuBar()->actions().value(0), menu);
}

} // namespace MenuBarEntries
