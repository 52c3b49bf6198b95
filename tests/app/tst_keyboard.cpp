#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include "AppSession.h"
#include "ConflictBox.h"
#include "IniFile.h"
#include "OrderFileSaver.h"
#include "PanelView.h"
#include "SettingsFiles.h"

namespace {

// Three orders of the 4-week view, stored in another order than their starts: number 2 starts first, then 3,
// then 1.
const QByteArray ThreeOrders =
    "[Orders]\r\nMaxLabelNumber=3\r\n"
    "Worker_1=Egon\r\nWorkToDo_1=Meier, Dach\r\nTop_1=65\r\nHeight_1=79\r\n"
    "Start_1=18.12.2026 08:00:00\r\nStop_1=19.12.2026 12:00:00\r\n"
    "Worker_2=Klaus\r\nWorkToDo_2=Schulz, Gaube\r\nTop_2=145\r\nHeight_2=79\r\n"
    "Start_2=16.12.2026 08:00:00\r\nStop_2=17.12.2026 12:00:00\r\n"
    "Worker_3=Kurt\r\nWorkToDo_3=Lange, Keller\r\nAColor_3=65408\r\nTop_3=225\r\nHeight_3=79\r\n"
    "Start_3=17.12.2026 07:00:00\r\nStop_3=17.12.2026 17:00:00\r\n";

PanelView *panelOf(Session &s, int labelNumber)
{
    for (const auto &order : s.orders) {
        if (order->labelNumber() == labelNumber && order->tag() != TagDeleted)
            return dynamic_cast<PanelView *>(order->view());
    }
    return nullptr;
}

int labelOf(const QWidget *widget)
{
    const auto *panel = qobject_cast<const PanelView *>(widget);
    return panel ? panel->order().labelNumber() : 0;
}

// Gives the widget the keyboard focus in its active window, as a click or Tab would.
bool focusOn(QWidget *widget)
{
    QApplication::setActiveWindow(widget->window());
    widget->setFocus(Qt::TabFocusReason);
    return QTest::qWaitFor([widget] { return QApplication::focusWidget() == widget; }, 3000);
}

// Sends one key to whatever has the keyboard focus.
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
}

// The entries of the popup menu that opening() shows, read before the menu is closed again. The menu may
// run its own event loop inside opening() or open after it.
QStringList menuOpenedBy(const std::function<void()> &opening, QPoint *where = nullptr)
{
    QStringList entries;
    bool seen = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        poll.stop();
        seen = true;
        for (const QAction *action : menu->actions()) {
            if (!action->isSeparator())
                entries << action->text();
        }
        if (where)
            *where = menu->pos();
        menu->close();
    });
    poll.start();
    opening();
    if (!QTest::qWaitFor([&seen] { return seen; }, 3000))
        qWarning("no menu opened");
    return entries;
}

const QStringList PanelMenu{"Auftrag bearbeiten", "Auftrag duplizieren", "Auftrag löschen", "Auftrag archivieren"};

} // namespace

// The board and the window without a mouse: Tab through the panels by their start, the menu, the order dialog
// and the delete question from the keyboard, and every control reached by Tab.
class TestKeyboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { Clock::setFixed(DateTime::encode(2026, 12, 15, 10, 30)); }
    void cleanup()
    {
        OrderDialogSeam::setEditor(nullptr);
        Clock::reset();
    }

    void tabGoesThroughPanelsByStart()
    {
        Session s;
        writeAll(s.folders.ordersFile(), ThreeOrders);
        start(s);
        auto *print =
            s.window->findChild<QPushButton *>(QStringLiteral("btnCalendarClientLeftDownBottomPrintWorkSheet"));
        auto *board = s.window->findChild<QScrollArea *>(QStringLiteral("sbxCalendarClientClient"));
        auto *afterBoard = s.window->findChild<QPushButton *>(QStringLiteral("btnCalendarClientBottomClientLeft"));
        QVERIFY(focusOn(print));

        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), board);
        QList<int> forward;
        for (int i = 0; i < 3; ++i) {
            press(Qt::Key_Tab);
            forward << labelOf(QApplication::focusWidget());
        }
        QCOMPARE(forward, (QList<int>{2, 3, 1}));
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), afterBoard);

        QList<int> backward;
        for (int i = 0; i < 3; ++i) {
            press(Qt::Key_Backtab, Qt::ShiftModifier);
            backward << labelOf(QApplication::focusWidget());
        }
        QCOMPARE(backward, (QList<int>{1, 3, 2}));
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), board);

        // A change of start changes the order: number 1 moved before the others.
        Order &first = panelOf(s, 1)->order();
        first.setStart(DateTime::encode(2026, 12, 15, 12, 0));
        s.window->redrawBoard(MainWindow::RedrawCause::Change);
        QVERIFY(focusOn(board));
        press(Qt::Key_Tab);
        QCOMPARE(labelOf(QApplication::focusWidget()), 1);
    }

    // The panel with the focus shows it plainly: a black and a white ring inside its bevel.
    void focusIsShown()
    {
        Session s;
        writeAll(s.folders.ordersFile(), ThreeOrders);
        start(s);
        PanelView *panel = panelOf(s, 3);
        const QPoint edge(panel->contentsRect().left(), panel->height() / 2);
        const QImage unfocused = panel->grab().toImage();
        QVERIFY(focusOn(panel));
        QTRY_VERIFY(panel->hasFocus());
        const QImage focused = panel->grab().toImage();
        QCOMPARE(unfocused.pixelColor(edge), QColor(0x80, 0xFF, 0x00)); // the order's colour
        QCOMPARE(focused.pixelColor(edge), QColor(Qt::black));
        QCOMPARE(focused.pixelColor(edge + QPoint(1, 0)), QColor(Qt::black));
        QCOMPARE(focused.pixelColor(edge + QPoint(2, 0)), QColor(Qt::white));
        QCOMPARE(focused.pixelColor(edge + QPoint(3, 0)), QColor(Qt::white));
        panel->clearFocus();
        QTRY_COMPARE(panel->grab().toImage(), unfocused);
    }

    void menuKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }
    void menuKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        Session s;
        writeAll(s.folders.ordersFile(), ThreeOrders);
        start(s);
        PanelView *panel = panelOf(s, 3);
        QVERIFY(focusOn(panel));
        QPoint where;
        const QStringList entries =
            menuOpenedBy([&] { press(key, static_cast<Qt::KeyboardModifiers>(modifiers)); }, &where);
        QCOMPARE(entries, PanelMenu);
        // At the panel, not wherever the mouse happens to be.
        QVERIFY(QRect(panel->mapToGlobal(QPoint(0, 0)), panel->size()).contains(where));

        // The board itself has a menu of its own.
        QVERIFY(focusOn(s.window->findChild<QScrollArea *>(QStringLiteral("sbxCalendarClientClient"))));
        QCOMPARE(menuOpenedBy([&] { press(key, static_cast<Qt::KeyboardModifiers>(modifiers)); }),
                 QStringList{QStringLiteral("Neuer Auftrag")});
    }

    // The context menu event an X server sends for the Menu key (with the mouse anywhere) opens the panel's menu
    // at the panel.
    void keyboardContextMenuEvent()
    {
        Session s;
        writeAll(s.folders.ordersFile(), ThreeOrders);
        start(s);
        PanelView *panel = panelOf(s, 2);
        QVERIFY(focusOn(panel));
        QPoint where;
        const QStringList entries = menuOpenedBy(
            [&] {
                QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(-500, -500), QPoint(-500, -500));
                QApplication::sendEvent(panel, &event);
            },
            &where);
        QCOMPARE(entries, PanelMenu);
        QVERIFY(QRect(panel->mapToGlobal(QPoint(0, 0)), panel->size()).contains(where));
    }

    void returnOpensTheOrder()
    {
        Session s;
        writeAll(s.folders.ordersFile(), ThreeOrders);
        start(s);
        QString edited;
        OrderDialogSeam::setEditor([&edited](OrderDialogValues &values) {
            edited = values.workToDo;
            values.workToDo = QStringLiteral("Schulz, Gaube und Kamin");
            return 1;
        });
        QVERIFY(focusOn(panelOf(s, 2)));
        press(Qt::Key_Return);
        QCOMPARE(edited, QStringLiteral("Schulz, Gaube"));
        QCOMPARE(panelOf(s, 2)->order().workToDo(), QStringLiteral("Schulz, Gaube und Kamin"));
        edited.clear();
        QVERIFY(focusOn(panelOf(s, 1)));
        press(Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(edited, QStringLiteral("Meier, Dach"));
    }

    void deleteAsksFirst()
    {
        Session s(DialogResult::No);
        writeAll(s.folders.ordersFile(), ThreeOrders);
        start(s);
        s.shown.clear();
        QVERIFY(focusOn(panelOf(s, 3)));
        press(Qt::Key_Delete);
        QCOMPARE(s.shown.size(), 1);
        QCOMPARE(s.shown[0].caption, QStringLiteral("Frage"));
        QCOMPARE(s.shown[0].text,
                 QStringLiteral("Soll der Auftrag gelöscht werden? Dies kann nicht rückgängig gemacht werden."));
        QVERIFY(panelOf(s, 3));

        s.questionAnswer = DialogResult::Yes;
        QVERIFY(focusOn(panelOf(s, 3)));
        press(Qt::Key_Delete);
        QCOMPARE(s.shown.size(), 2);
        QVERIFY(!panelOf(s, 3));
        s.window->saver().waitForIdle(); // the delete is saved on a thread of its own
        QVERIFY(
            !IniFile(s.folders.ordersFile()).sectionKeys(QStringLiteral("Orders")).contains(QStringLiteral("Start_3")));
    }

    // Tab around the whole window reaches the worker list, the board, every button, the conflict box and each
    // panel that can be seen.
    void everyControlByTab()
    {
        Session s;
        writeAll(s.folders.ordersFile(), ThreeOrders);
        start(s);
        auto *workers = s.window->findChild<QListWidget *>(QStringLiteral("clbCalendarClientLeftClient"));
        QVERIFY(focusOn(workers));
        // The time pickers take Tab from section to section first, as Qt's time fields do.
        QList<QWidget *> reached{workers};
        for (int i = 0; i < 100; ++i) {
            press(Qt::Key_Tab);
            if (QApplication::focusWidget() == workers)
                break;
            if (!reached.contains(QApplication::focusWidget()))
                reached << QApplication::focusWidget();
        }
        QCOMPARE(QApplication::focusWidget(), workers); // round the window and back
        QVERIFY(
            reached.contains(s.window->findChild<ConflictBox *>(QStringLiteral("memCalendarClientRightConsistence"))));
        for (QPushButton *button : s.window->findChildren<QPushButton *>()) {
            if (button->isVisible())
                QVERIFY2(reached.contains(button), qPrintable(button->objectName()));
        }
        for (int label : {1, 2, 3})
            QVERIFY(reached.contains(panelOf(s, label)));

        // Space ticks and unticks the worker under the keyboard, as a click does.
        QVERIFY(focusOn(workers));
        workers->setCurrentRow(0);
        QCOMPARE(workers->item(0)->checkState(), Qt::Checked);
        press(Qt::Key_Space);
        QCOMPARE(workers->item(0)->checkState(), Qt::Unchecked);
        QVERIFY(!s.window->workers().at(0).ticked);
    }

    // Alt alone leads into the menu bar, to its first entry; the arrow keys reach "Über Dorvelin" at its right end.
    void altKeyIntoTheMenuBar()
    {
        Session s;
        writeAll(s.folders.ordersFile(), ThreeOrders);
        start(s);
        QMenuBar *bar = s.window->menuBar();
        QVERIFY(focusOn(s.window->findChild<QListWidget *>(QStringLiteral("clbCalendarClientLeftClient"))));
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_Alt, Qt::AltModifier);
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Alt);
        QTRY_VERIFY(bar->activeAction());
        QCOMPARE(bar->activeAction()->objectName(), QStringLiteral("mnuFile"));
        QTest::keyClick(bar, Qt::Key_Right);
        QCOMPARE(bar->activeAction()->objectName(), QStringLiteral("mnuCalendar"));
        QTest::keyClick(bar, Qt::Key_Right);
        QCOMPARE(bar->activeAction()->objectName(), QStringLiteral("mnuHelp"));
        QTest::keyClick(bar, Qt::Key_Right);
        QCOMPARE(bar->activeAction()->objectName(), QStringLiteral("mnuHolidays"));
        QTest::keyClick(bar, Qt::Key_Right);
        QCOMPARE(bar->activeAction()->objectName(), QStringLiteral("mnuAbsences"));
        QTest::keyClick(bar, Qt::Key_Right);
        QCOMPARE(bar->activeAction()->objectName(), QStringLiteral("mnuAbout"));
        // At the right end of the bar, as before.
        QVERIFY(bar->actionGeometry(bar->activeAction()).right() > bar->width() - 20);
        QTest::keyClick(bar, Qt::Key_Escape);
    }

private:
    static void start(Session &s)
    {
        SettingsFiles::rewriteWorkers(s.folders.workersFile(), {"Egon", "Klaus", "Kurt"});
        s.start();
        QApplication::setActiveWindow(s.window.get());
        QVERIFY(QTest::qWaitForWindowActive(s.window.get()));
        for (int label : {1, 2, 3})
            QVERIFY(panelOf(s, label) && panelOf(s, label)->isVisible());
    }
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
