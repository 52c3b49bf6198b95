/*
 * Checks the names, roles and visibility that the main window, the board's panels and menus, and
 * the order dialog hand to a screen reader. Each tree is first copied into a flat list of plain
 * values, and the checks then look widgets up in that list by object pointer, so they still work
 * once a menu or dialog has closed. Menus and the dialog are read from a callback while they are
 * open, and that callback also closes them again. The main window tests start from the same two
 * workers and two orders, under a clock fixed before each test.
 */
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include "../dialogs/DialogDriver.h"
#include "AppSession.h"
#include "PanelView.h"
#include "SettingsFiles.h"

namespace {

// The panels stand one below the other: the first ends at 65 + 79 = 144, the second begins at 145.
// The dates follow closely on the fixed clock of 15.12.2026, as the tree test expects both panels
// to be visible.
const QByteArray TwoOrders = "[Orders]\r\nMaxLabelNumber=2\r\n"
                             "Worker_1=Egon\r\nWorkToDo_1=Meier, Dach\r\nTop_1=65\r\nHeight_1=79\r\n"
                             "Start_1=17.12.2026 08:00:00\r\nStop_1=18.12.2026 12:00:00\r\n"
                             "Worker_2=Klaus\r\nWorkToDo_2=Schulz, Gaube\r\nTop_2=145\r\nHeight_2=79\r\n"
                             "Start_2=16.12.2026 08:00:00\r\nStop_2=17.12.2026 12:00:00\r\n";

// A copy of what an accessible interface reported at one moment. It holds no interface pointer,
// because the interfaces of a menu can go away with the menu.
struct Node
{
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QString description;
    bool invisible = true;
    // Compared as an address in find(); the object has to be alive only where a test reads its
    // name for a failure message.
    QObject *object = nullptr; // the widget or action; none for the entries of a list
};

// The node must not be null. The comparison with 0 turns the bit field into a bool, which the
// braces would otherwise reject as a narrowing conversion.
Node nodeOf(QAccessibleInterface *node)
{
    return {node->role(), node->text(QAccessible::Name), node->text(QAccessible::Description),
            node->state().invisible != 0, node->object()};
}

// Every interface below the root.
QList<Node> walk(QAccessibleInterface *root)
{
    QList<Node> nodes;
    // A std::function, because the lambda calls itself and therefore needs a declared type it can
    // capture by reference.
    std::function<void(QAccessibleInterface *, int)> visit = [&](QAccessibleInterface *node, int depth) {
        // Children may be null and are skipped. The root is at depth 0, so nodes down to depth 40
        // are recorded and recursion ends there even if the tree is deeper.
        if (!node || depth > 40)
            return;
        // A parent enters the list before its children, and the root itself is the first entry.
        nodes << nodeOf(node);
        for (int i = 0; i < node->childCount(); ++i)
            visit(node->child(i), depth + 1);
    };
    visit(root, 0);
    return nodes;
}

// Returns the first entry for the object. Failure to find one gives a node that is invisible and
// has a telling name, so that the caller's comparison fails with a readable text instead of a
// crash.
Node find(const QList<Node> &tree, const QObject *object)
{
    for (const Node &node : tree) {
        // Without the null check, a widget that findChild() did not find would match the first
        // list entry, since those have no object either.
        if (object && node.object == object)
            return node;
    }
    return {QAccessible::NoRole, QStringLiteral("(not in the tree)"), QString(), true, nullptr};
}

// The accessible entries of the popup menu that opening() shows; the menu is closed again.
QList<Node> menuEntries(const std::function<void()> &opening)
{
    QList<Node> entries;
    bool seen = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // Stopped before anything else, so that a further timeout cannot add the same entries
        // twice.
        poll.stop();
        seen = true;
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(menu);
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface *entry = node->child(i);
            entries << nodeOf(entry);
        }
        // Closed only after the entries are copied. If opening() is waiting in the menu's own
        // event loop, this lets it return.
        menu->close();
    });
    // The timer must run before opening(): a menu that blocks there can be reached only from a
    // timeout inside its event loop.
    poll.start();
    opening();
    // Returns at once if the menu was already read during opening(). Otherwise a menu that opens
    // later has three seconds; after that the list stays empty and the caller's comparison fails.
    if (!QTest::qWaitFor([&seen] { return seen; }, 3000))
        qWarning("no menu opened");
    return entries;
}

} // namespace

// What a screen reader finds, walking Qt's accessibility tree from the main window: every menu entry, button,
// list and panel that can be seen, each with a German name.
class TestAccessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { Clock::setFixed(DateTime::encode(2026, 12, 15, 10, 30)); }
    // Qt Test calls this after a failed test too, so the fixed time does not leak into the next
    // one.
    void cleanup() { Clock::reset(); }

    void mainWindowTree()
    {
        Session s;
        start(s);
        const QList<Node> tree = walk(QAccessible::queryAccessibleInterface(s.window.get()));
        // A name that matches no child gives a null pointer, which find() answers with its "not in
        // the tree" node.
        const auto named = [&](const char *objectName) {
            return find(tree, s.window->findChild<QObject *>(QLatin1String(objectName)));
        };

        // clang-format off
        const QList<std::tuple<const char *, QAccessible::Role, QString>> expected{
            {"mnuCalendar",                                QAccessible::MenuItem,   "Kalender"},
            {"mnuHelp",                                    QAccessible::MenuItem,   "Schnellhilfe"},
            {"mnuAbout",                                   QAccessible::MenuItem,   "Über Dorvelin"},
            {"clbCalendarClientLeftClient",                QAccessible::List,       "Angezeigte Mitarbeiter"},
            {"btnCalendarClientLeftBottomShowAll",         QAccessible::Button,     "Alle Einblenden"},
            {"btnCalendarClientLeftBottonHideAll",         QAccessible::Button,     "Alle Ausblenden"},
            {"btnCalendarClientLeftBottonInvertAll",       QAccessible::Button,     "Auswahl umkehren"},
            {"btnCalendarClientLeftDownBottomPrintWorkSheet", QAccessible::Button,  "Arbeitsblätter drucken"},
            {"sbxCalendarClientClient",                    QAccessible::NoRole,     "Plantafel"},
            {"btnCalendarClientBottomClientLeft",          QAccessible::Button,     "Ansicht nach links verschieben"},
            {"btnCalendarClientBottomClientRight1",        QAccessible::Button,     "Heute anzeigen"},
            {"btnCalendarClientBottomClientRight",         QAccessible::Button,     "Ansicht nach rechts verschieben"},
            {"rgrCalendarClientRightTimeSpan_4",           QAccessible::RadioButton, "Wochenansicht (4 Wochen)"},
            {"dtpCalendarClientRightFrom",                 QAccessible::NoRole,     "Arbeitszeitbeginn"},
            {"dtpCalendarClientRightTo",                   QAccessible::NoRole,     "Arbeitszeitende"},
            {"rgrCalendarClientRightArchived_0",           QAccessible::RadioButton, "Reguläre Aufträge"},
            {"memCalendarClientRightConsistence",          QAccessible::NoRole,     "Konflikte"},
        };
        // clang-format on
        for (const auto &[objectName, role, name] : expected) {
            const Node node = named(objectName);
            QVERIFY2(node.name == name, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(objectName), node.name)));
            QVERIFY2(!node.invisible, objectName);
            // NoRole in the table means that the role is left open and only name and visibility
            // are checked.
            if (role != QAccessible::NoRole)
                QVERIFY2(node.role == role, objectName);
        }

        // Every control a user acts on carries a name; separators and the panels' own captions aside.
        const QSet<QAccessible::Role> controls{QAccessible::MenuItem, QAccessible::Button,      QAccessible::List,
                                               QAccessible::ListItem, QAccessible::RadioButton, QAccessible::CheckBox,
                                               QAccessible::SpinBox,  QAccessible::ComboBox,    QAccessible::PageTab};
        // Goes over the whole tree, so a newly added control without a name fails here even if
        // nobody enters it in the table above.
        for (const Node &node : tree) {
            if (controls.contains(node.role) && !node.invisible)
                QVERIFY2(!node.name.trimmed().isEmpty(),
                         qPrintable(node.object ? node.object->objectName() : QString::number(node.role)));
        }

        // The worker list's entries, and every panel that can be seen, as a button named after its order.
        auto *workers = s.window->findChild<QWidget *>(QStringLiteral("clbCalendarClientLeftClient"));
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(workers);
        QStringList workerNames;
        for (int i = 0; i < list->childCount(); ++i) {
            // Children with another role are passed over; only real entries count as workers.
            if (list->child(i)->role() == QAccessible::ListItem)
                workerNames << list->child(i)->text(QAccessible::Name);
        }
        QCOMPARE(workerNames, (QStringList{"Egon", "Klaus"}));
        int panels = 0;
        for (const auto &order : s.orders) {
            auto *panel = dynamic_cast<PanelView *>(order->view());
            QVERIFY(panel && panel->isVisible());
            const Node node = find(tree, panel);
            QCOMPARE(node.role, QAccessible::Button);
            QCOMPARE(node.name, QStringLiteral("Auftrag %1: %2").arg(order->labelNumber()).arg(order->workToDo()));
            QVERIFY(node.description.startsWith(QStringLiteral("Start: ")));
            QVERIFY(node.description.contains(order->worker()));
            ++panels;
        }
        // Guards the loop above, which would pass without checking anything if no order had been
        // loaded.
        QCOMPARE(panels, 2);
    }

    // A screen reader can open an order and its menu through the panel's actions.
    void panelActions()
    {
        Session s;
        start(s);
        // Index 1 is the second order, "Schulz, Gaube", whose text the press action must bring up
        // below.
        auto *panel = dynamic_cast<PanelView *>(s.orders.at(1).view());
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(panel);
        QAccessibleActionInterface *actions = node->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));

        QString opened;
        // Stands in for the order dialog, so that pressing the panel only records which order was
        // to be edited.
        OrderDialogSeam::setEditor([&opened](OrderDialogValues &values) {
            opened = values.workToDo;
            return 2;
        });
        actions->doAction(QAccessibleActionInterface::pressAction());
        // Retries while events are processed, so the press may take effect at once or a little
        // later.
        QTRY_COMPARE(opened, QStringLiteral("Schulz, Gaube"));
        // Taken out again because the lambda refers to a local variable of this test.
        OrderDialogSeam::setEditor(nullptr);

        const QList<Node> entries =
            menuEntries([&] { actions->doAction(QAccessibleActionInterface::showMenuAction()); });
        QStringList names;
        for (const Node &entry : entries) {
            if (entry.role != QAccessible::Separator)
                names << entry.name;
        }
        QCOMPARE(names,
                 (QStringList{"Auftrag bearbeiten", "Auftrag duplizieren", "Auftrag löschen", "Auftrag archivieren"}));
    }

    // The board's own menu, opened from the keyboard, has its entry in the tree.
    void boardMenu()
    {
        Session s;
        start(s);
        auto *board = s.window->findChild<QScrollArea *>(QStringLiteral("sbxCalendarClientClient"));
        board->setFocus(Qt::TabFocusReason);
        // The key goes to the scroll area, which was given the focus just before, and not to a
        // panel.
        const QList<Node> entries = menuEntries([&] { QTest::keyClick(board, Qt::Key_F10, Qt::ShiftModifier); });
        // Comes first because an unopened menu gives an empty list, on which entries[0] must not
        // be used.
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].role, QAccessible::MenuItem);
        QCOMPARE(entries[0].name, QStringLiteral("Neuer Auftrag"));
    }

    // The order dialog's fields are named after their labels.
    void dialogFields()
    {
        TestHome home;
        const QString settings = home.path() + QStringLiteral("/SysData/");
        NameInputDialog names;
        OrderDialog dialog(&names);
        QList<Node> tree;
        // Registered before editOrder(), which returns only when the dialog is closed; the
        // callback copies the tree while the dialog is shown and then closes it.
        auto driver = ModalDriver::when<OrderDialog>([&tree](OrderDialog *shown) {
            tree = walk(QAccessible::queryAccessibleInterface(shown));
            shown->close();
        });
        SerialDateTime start = DateTime::encode(2026, 12, 16, 8);
        // Serial times count in days, so this is 17.12.2026 at 08:00.
        SerialDateTime stop = start + 1;
        // Red sits in the lowest byte, the reverse of Qt's usual RGB notation: 0x0000FF is the
        // "Rot" expected below, not blue.
        int color = 0x0000FF;
        QString worker, work;
        dialog.editOrder({start, stop, color, worker, work, 0.0, 0.0, false, settings, {}, false});
        QVERIFY(driver->handled());
        // The dialog is closed but still exists, so its fields' addresses match those kept in the
        // copied tree.
        QCOMPARE(find(tree, dialog.dtpFrom()).name, QStringLiteral("Auftragsbeginn:"));
        QCOMPARE(find(tree, dialog.dtpTo()).name, QStringLiteral("Auftragsende:"));
        // Qt on Linux names a list box after its current entry: the colour's German name.
        QCOMPARE(find(tree, dialog.cbxColor()).name, QStringLiteral("Rot"));
        QCOMPARE(find(tree, dialog.cbxClientWorker()).name,
                 QStringLiteral("Ausführende (Kontextmenü zum Anlegen und Löschen):"));
        QCOMPARE(find(tree, dialog.edtWorkToDo()).name, QStringLiteral("Kunde und Tätigkeit / Bemerkungen:"));
        QCOMPARE(find(tree, dialog.btnBottomOK()).name, QStringLiteral("OK"));
        QCOMPARE(find(tree, dialog.btnBottomCancel()).name, QStringLiteral("Abbrechen"));
    }

private:
    static void start(Session &s)
    {
        // Both files have to be in place before s.start(), which loads them. The order of the
        // names is the one the worker list is compared with.
        SettingsFiles::rewriteWorkers(s.folders.workersFile(), {"Egon", "Klaus"});
        writeAll(s.folders.ordersFile(), TwoOrders);
        s.start();
        QApplication::setActiveWindow(s.window.get());
        QVERIFY(QTest::qWaitForWindowActive(s.window.get()));
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
