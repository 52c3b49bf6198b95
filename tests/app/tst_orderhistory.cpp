/*
 * Checks undo and redo of order changes: a test makes a change with the mouse, a menu action or
 * the order dialog, undoes or redoes it and compares the results. capture() turns the orders, the
 * label counter, the saved file and the conflict box into one Stage, so that the states before and
 * after can be compared as a whole. A change of the archive filter loads new Order objects, so
 * orders are looked up again by label number after it. The shortcuts need an active window, which
 * is waited for before the first key press.
 */
#include <algorithm>

#include <QAction>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>

#include "AppSession.h"
#include "ConflictBox.h"
#include "Filters.h"
#include "IniFile.h"
#include "OrderFileSaver.h"
#include "OrderHistory.h"
#include "PanelView.h"

namespace {

// Two overlapping orders of Egon, a day long each, on the 7-day view.
const QByteArray TwoOrders = "[Orders]\r\nMaxLabelNumber=7\r\n"
                             "Worker_3=Egon\r\nWorkToDo_3=Meier, Dach\r\nAColor_3=255\r\nTop_3=65\r\nHeight_3=79\r\n"
                             "Start_3=16.12.2026 08:00:00\r\nStop_3=17.12.2026 08:00:00\r\n"
                             "Worker_7=Egon, Klaus\r\nWorkToDo_7=Schulz, Gaube\r\nTop_7=145\r\nHeight_7=79\r\n"
                             "Start_7=16.12.2026 20:30:00\r\nStop_7=17.12.2026 20:00:00\r\n";

// The data rows name a change by one of these values, and the switch in the test carries it out.
// EditTimes stands apart from Edit because it leaves texts and colour alone.
enum class Change { Move, Resize, Edit, EditTimes, NewOrder, Duplicate, Archive, Unarchive };

PanelView *panelOf(const Order &order)
{
    return dynamic_cast<PanelView *>(order.view());
}

// Finds an order by its label number, which survives a new loading, while objects and list
// positions do not. Deleted orders are passed over, so asking for one ends the program in
// qFatal(), which does not return; hence no return value at the end.
Order &orderNumbered(Session &s, int labelNumber)
{
    for (const auto &order : s.orders) {
        if (order->labelNumber() == labelNumber && order->tag() != TagDeleted)
            return *order;
    }
    qFatal("no order %d", labelNumber);
}

QString conflicts(const Session &s)
{
    return s.window->findChild<ConflictBox *>(QStringLiteral("memCalendarClientRightConsistence"))->toPlainText();
}

// Everything a step may change: the orders as the board shows them, the counter, the saved file and the
// conflict box.
struct Stage
{
    // One line of text per order, so that a failed comparison can be printed and read.
    QStringList orders;
    int maxLabelNumber = 0;
    QByteArray file;
    QString conflicts;

    // Compares the four members in turn. C++20 derives != from it, which the test uses to make
    // sure that a change did change something.
    bool operator==(const Stage &other) const = default;
};

// Shown when a comparison fails.
char *toString(const Stage &stage)
{
    // QCOMPARE frees the returned string itself, so it has to come from QTest::toString(). The
    // file and the conflicts go into one arg() call, so a percent sign with a digit in the file's
    // text is not taken for the place of the conflicts.
    return QTest::toString(QStringLiteral("%1\nMaxLabelNumber %2\n%3\n%4")
                               .arg(stage.orders.join(QLatin1Char('\n')))
                               .arg(stage.maxLabelNumber)
                               .arg(QString::fromUtf8(stage.file), stage.conflicts));
}

// Has a side effect: it saves the orders, so that the file's bytes belong to the same moment as
// the orders. Do not call it between a change and a check for unsaved changes.
Stage capture(Session &s)
{
    Stage stage;
    for (const auto &order : s.orders) {
        // A deleted order can stay in the list under its tag. Leaving it out keeps such a leftover
        // from making two states differ that look the same on the board.
        if (order->tag() == TagDeleted)
            continue;
        PanelView *const panel = panelOf(*order);
        // Times are written with 17 significant digits, enough to tell two different doubles
        // apart, so a time that undo restores almost but not exactly fails the comparison.
        stage.orders << QStringLiteral("%1 %2-%3 c%4 [%5] [%6] row %7+%8 a%9 shown %10 %11")
                            .arg(order->labelNumber())
                            .arg(order->start(), 0, 'g', 17)
                            .arg(order->stop(), 0, 'g', 17)
                            .arg(order->color())
                            .arg(order->worker(), order->workToDo())
                            .arg(order->top())
                            .arg(order->height())
                            .arg(order->archived())
                            .arg(panel && panel->isViewShown())
                            // a hidden order's panel may be gone, so only a shown panel's texts count
                            .arg(panel && panel->isViewShown()
                                     ? panel->caption() + QLatin1Char('/') + panel->mnuArchive()->text()
                                     : QString());
    }
    stage.maxLabelNumber = s.window->maxLabelNumber();
    s.window->saveOrders();
    stage.file = readAll(s.folders.ordersFile());
    stage.conflicts = conflicts(s);
    return stage;
}

// Presses the left button at a board point on the panel, moves in steps of at most 5 pixels to another
// board point and releases there, each event mapped into the panel as it stands at that moment.
int drag(PanelView *view, QPoint from, QPoint to)
{
    QTest::mousePress(view, Qt::LeftButton, {}, view->mapFromParent(from));
    int moves = 0;
    QPoint p = from;
    while (p != to) {
        // The two axes move on their own and stop at their goals. From (0, 0) to (12, 7) the
        // points are (5, 5), (10, 7) and (12, 7), which makes three moves. With equal end points
        // the loop does not run, and the drag is a press and a release.
        p.rx() += std::clamp(to.x() - p.x(), -5, 5);
        p.ry() += std::clamp(to.y() - p.y(), -5, 5);
        QTest::mouseMove(view, view->mapFromParent(p));
        ++moves;
    }
    QTest::mouseRelease(view, Qt::LeftButton, {}, view->mapFromParent(to));
    return moves;
}

// A move drag that grabs the panel in its middle.
int dragBy(Order &order, QPoint offset)
{
    PanelView *panel = panelOf(order);
    // The middle keeps clear of the right edge, where a drag changes the duration instead of
    // moving the order.
    const QPoint from = panel->geometry().center();
    return drag(panel, from, from + offset);
}

void press(Session &s, QKeyCombination keys)
{
    QTest::keyClick(s.window.get(), keys.key(), keys.keyboardModifiers());
}

// The filter value is also the number in the radio button's object name, so ArchiveFilterAll and
// ArchiveFilterArchived can be passed in. The click loads the orders anew; references and panels
// taken before it must be looked up again.
void switchArchiveFilter(Session &s, int entry)
{
    s.window->findChild<QRadioButton *>(QStringLiteral("rgrCalendarClientRightArchived_%1").arg(entry))->click();
}

void startWithTwoOrders(Session &s)
{
    writeAll(s.folders.workersFile(), "[Workers]\r\nEgon=0\r\nKlaus=1\r\n");
    writeAll(s.folders.ordersFile(), TwoOrders);
    writeAll(s.folders.defaultsFile(), "[Schema]\r\nViewKind=6\r\n");
    s.start();
    QCOMPARE(s.orders.size(), 2);
    s.window->activateWindow();
    // Qt delivers shortcuts to an active window, so the tests' key presses would be lost without
    // this wait. A failure here returns from the helper alone and the test goes on.
    QVERIFY(QTest::qWaitForWindowActive(s.window.get()));
}

QString statusText(Session &s)
{
    return s.window->statusBar()->currentMessage();
}

const QUndoStack &stack(Session &s)
{
    return s.window->history().stack();
}

// Sets the edited text of an order through the order dialog.
void editWorkToDo(Order &order, const QString &text)
{
    // The text is captured by value because the function stays set after this helper returns. The
    // order must have a panel for the menu call below, so a test scrolls to it first when it lies
    // far off.
    OrderDialogSeam::setEditor([text](OrderDialogValues &v) {
        v.workToDo = text;
        return 1;
    });
    panelOf(order)->mnuEdit()->trigger();
}

} // namespace

class TestOrderHistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { Clock::setFixed(DateTime::encode(2026, 12, 15, 10, 30)); }
    void cleanup()
    {
        Clock::reset();
        OrderDialogSeam::setEditor(nullptr);
    }

    void changeUndoneRedoneUndone_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("stepText");
        QTest::newRow("move drag") << Change::Move << QStringLiteral("Auftrag 3 verschoben");
        QTest::newRow("right edge drag") << Change::Resize << QStringLiteral("Dauer von Auftrag 3 geändert");
        QTest::newRow("order dialog") << Change::Edit << QStringLiteral("Auftrag 3 bearbeitet");
        // The same text as for the full edit: the step names the order and the command, not the
        // fields that changed.
        QTest::newRow("order dialog, times only") << Change::EditTimes << QStringLiteral("Auftrag 3 bearbeitet");
        QTest::newRow("new order") << Change::NewOrder << QStringLiteral("Auftrag 8 angelegt");
        // New and duplicated orders both get the number 8, the counter's 7 plus one, and both
        // count as created.
        QTest::newRow("duplicate") << Change::Duplicate << QStringLiteral("Auftrag 8 angelegt");
        QTest::newRow("archive") << Change::Archive << QStringLiteral("Auftrag 3 archiviert");
        QTest::newRow("unarchive") << Change::Unarchive << QStringLiteral("Archivierung von Auftrag 3 widerrufen");
    }

    void changeUndoneRedoneUndone()
    {
        QFETCH(Change, change);
        QFETCH(QString, stepText);
        Session s;
        startWithTwoOrders(s);
        Order &first = orderNumbered(s, 3);
        // Taking an archiving back needs an archived order that is on the board, so order 3 is
        // archived first and the filter then shows all orders. Loading them replaces the objects:
        // first is stale from here on, which is why the order is looked up again below.
        if (change == Change::Unarchive) {
            panelOf(first)->mnuArchive()->trigger();
            switchArchiveFilter(s, ArchiveFilterAll);
        }
        // The unarchive case already has a step on the stack, so the later count is compared with
        // this number plus one and not with 1.
        const int stepsBefore = stack(s).count();
        const Stage before = capture(s);

        // The values for edit, new order and duplicate. They lie on 18.12., away from order 7, so
        // an edit of order 3 also empties the conflict report, and undo has to bring it back.
        OrderDialogSeam::setEditor([](OrderDialogValues &v) {
            v.start = DateTime::encode(2026, 12, 18, 9);
            v.stop = DateTime::encode(2026, 12, 18, 15, 30);
            v.color = 0x00FF00;
            v.workerText = QStringLiteral("Klaus");
            v.workToDo = QStringLiteral("Neu, Carport");
            return 1;
        });
        Order &order = orderNumbered(s, 3);
        switch (change) {
        case Change::Move:
            // The 80 pixels down are one full row, so the move does not snap back as a short one
            // does.
            dragBy(order, {40, 80});
            break;
        case Change::Resize: {
            const QRect r = panelOf(order)->geometry();
            // Grabs the panel two pixels inside its right edge and pulls it 62 pixels to the right
            // at the same height, so the row stays as it is.
            drag(panelOf(order), {r.right() - 2, r.center().y()}, {r.right() + 60, r.center().y()});
            break;
        }
        case Change::Edit:
            panelOf(order)->mnuEdit()->trigger();
            break;
        case Change::EditTimes:
            OrderDialogSeam::setEditor([](OrderDialogValues &v) {
                // Shifts the start alone by an hour, so the step rests on nothing but the time.
                v.start += DateTime::OneHour;
                return 1;
            });
            panelOf(order)->mnuEdit()->trigger();
            break;
        case Change::NewOrder:
            s.window->findChild<QAction *>(QStringLiteral("mnuNewOrder"))->trigger();
            break;
        case Change::Duplicate:
            panelOf(order)->mnuDuplicate()->trigger();
            break;
        case Change::Archive:
        case Change::Unarchive:
            panelOf(order)->mnuArchive()->trigger();
            break;
        }
        // However many mouse moves or fields were involved, the change makes one step.
        QCOMPARE(stack(s).count(), stepsBefore + 1);
        QCOMPARE(stack(s).undoText(), stepText);
        const Stage changed = capture(s);
        // Without a difference here, the comparisons after undo and redo would prove nothing.
        QVERIFY(changed != before);

        // Goes back, forward, back and forward again, since a step that stores a wrong state on
        // its first pass shows it on a later one. The comparison includes the label counter:
        // undoing a new order must take it from 8 back to 7.
        press(s, Qt::CTRL | Qt::Key_Z);
        QCOMPARE(capture(s), before);
        QCOMPARE(stack(s).redoText(), stepText);
        QCOMPARE(statusText(s), QStringLiteral("Rückgängig: ") + stepText);
        press(s, Qt::CTRL | Qt::Key_Y);
        QCOMPARE(capture(s), changed);
        QCOMPARE(statusText(s), QStringLiteral("Wiederholen: ") + stepText);
        press(s, Qt::CTRL | Qt::Key_Z);
        QCOMPARE(capture(s), before);
        // Redo has a second shortcut, which must lead to the same state as Ctrl+Y.
        press(s, Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
        QCOMPARE(capture(s), changed);
    }

    // An undo of a change to an order that is scrolled out of sight brings the order back into view; with
    // nothing to undo, the status bar says so.
    void undoScrollsToItsOrder()
    {
        Session s;
        writeAll(s.folders.defaultsFile(), "[Schema]\r\nViewKind=6\r\n");
        writeAll(s.folders.ordersFile(),
                 "[Orders]\r\nMaxLabelNumber=2\r\n"
                 "Worker_1=Egon\r\nStart_1=15.12.2026 07:00:00\r\nStop_1=15.12.2026 17:00:00\r\n"
                 "Worker_2=Egon\r\nStart_2=20.01.2027 07:00:00\r\nStop_2=20.01.2027 17:00:00\r\n");
        s.start();
        s.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s.window.get()));
        press(s, Qt::CTRL | Qt::Key_Z);
        QCOMPARE(statusText(s), QStringLiteral("Nichts rückgängig zu machen"));

        auto *box = s.window->findChild<QScrollArea *>(QStringLiteral("sbxCalendarClientClient"));
        QScrollBar *bar = box->horizontalScrollBar();
        // Order 2 lies 36 days after order 1 and has a panel when the board is scrolled near it.
        // The edit goes through the panel's menu, so the scrolling has to come first.
        bar->setValue(bar->maximum());
        Order &far = orderNumbered(s, 2);
        editWorkToDo(far, QStringLiteral("Neubau"));
        bar->setValue(0);
        // Compares the scrolled-to rectangle, in board coordinates, with the order's own. An
        // overlap is enough, so an order that shows in part counts as seen.
        const auto seen = [box, bar](const Order &order) {
            return QRect(bar->value(), box->verticalScrollBar()->value(), box->viewport()->width(),
                         box->viewport()->height())
                .intersects(QRect(order.left(), order.top(), order.width(), order.height()));
        };
        QVERIFY(!seen(far));

        press(s, Qt::CTRL | Qt::Key_Z);
        QCOMPARE(statusText(s), QStringLiteral("Rückgängig: Auftrag 2 bearbeitet"));
        // The order file gives no work text for order 2, so undo has to lead back to an empty one.
        QCOMPARE(far.workToDo(), QString());
        QVERIFY(seen(far));
        QVERIFY(panelOf(far) && !panelOf(far)->isHidden());

        // An order in sight leaves the board where it is.
        const int scrolled = bar->value();
        press(s, Qt::CTRL | Qt::Key_Y);
        QCOMPARE(statusText(s), QStringLiteral("Wiederholen: Auftrag 2 bearbeitet"));
        QCOMPARE(bar->value(), scrolled);
        press(s, Qt::CTRL | Qt::Key_Y);
        QCOMPARE(statusText(s), QStringLiteral("Nichts zu wiederholen"));
    }

    void archivedOrderBackOnTheBoard()
    {
        Session s;
        startWithTwoOrders(s);
        Order &order = orderNumbered(s, 7);
        panelOf(order)->mnuArchive()->trigger();
        // The panel outlives the archiving and is merely not shown, so it can be asked here.
        QVERIFY(!panelOf(order)->isViewShown());
        // the archive command saves at once, on the save's thread
        s.window->saver().waitForIdle();
        QCOMPARE(IniFile(s.folders.ordersFile()).readString(QStringLiteral("Orders"), QStringLiteral("Archived_7")),
                 QStringLiteral("1"));
        press(s, Qt::CTRL | Qt::Key_Z);
        QVERIFY(panelOf(order)->isViewShown());
        QVERIFY(!panelOf(order)->isHidden());
        QCOMPARE(panelOf(order)->mnuArchive()->text(), QStringLiteral("Auftrag archivieren"));
        // the undo is a change like any other, saved shortly after it
        QVERIFY(s.window->hasUnsavedChanges());
        // The save comes on its own some time after the change, so the test waits up to 5 seconds
        // for it and leaves the saver alone. The close further down must not bring the old value
        // back.
        QTRY_VERIFY_WITH_TIMEOUT(!s.window->hasUnsavedChanges(), 5000);
        QCOMPARE(IniFile(s.folders.ordersFile()).readString(QStringLiteral("Orders"), QStringLiteral("Archived_7")),
                 QStringLiteral("0"));
        s.window->close();
        QCOMPARE(IniFile(s.folders.ordersFile()).readString(QStringLiteral("Orders"), QStringLiteral("Archived_7")),
                 QStringLiteral("0"));
    }

    // The customer details go with the order: an edit of them is a step that undo takes back, a duplicate
    // starts with them, an archived order comes back from the file with them, and the panel's hint shows them.
    void customerDetailsCarried()
    {
        Session s;
        writeAll(s.folders.workersFile(), "[Workers]\r\nEgon=0\r\nKlaus=1\r\n");
        // The added keys follow the last line of the string and so still belong to the [Orders]
        // section. The literal is split after the escape \x9F because a hex escape takes in the
        // hex digits that follow, and the e would become part of it. The \\n puts a backslash and
        // an n into the file, which loads as a line break.
        writeAll(s.folders.ordersFile(), TwoOrders + "Street_3=Hauptstra\xC3\x9F"
                                                     "e 5\r\nTown_3=Pfaffenhofen\r\n"
                                                     "Note_3=Schl\xC3\xBCssel beim Nachbarn\\nHund\r\n");
        writeAll(s.folders.defaultsFile(), "[Schema]\r\nViewKind=6\r\n");
        s.start();
        Order &order = orderNumbered(s, 3);
        // The two empty members are details that the file has no keys for.
        const CustomerDetails loaded{QStringLiteral("Hauptstraße 5"),
                                     {},
                                     QStringLiteral("Pfaffenhofen"),
                                     {},
                                     QStringLiteral("Schlüssel beim Nachbarn\nHund")};
        QCOMPARE(order.details(), loaded);
        QVERIFY(panelOf(order)->toolTip().contains(QStringLiteral("Adresse: Hauptstraße 5, Pfaffenhofen")));
        QVERIFY(panelOf(order)->toolTip().contains(QStringLiteral("Notiz: Schlüssel beim Nachbarn<br")));

        // an edit of the phone alone
        OrderDialogSeam::setEditor([](OrderDialogValues &v) {
            v.details.phone = QStringLiteral("08441 / 12 34");
            return 1;
        });
        const Stage before = capture(s);
        panelOf(order)->mnuEdit()->trigger();
        QCOMPARE(stack(s).undoText(), QStringLiteral("Auftrag 3 bearbeitet"));
        QCOMPARE(order.details().phone, QStringLiteral("08441 / 12 34"));
        QVERIFY(panelOf(order)->toolTip().contains(QStringLiteral("Telefon: 08441 / 12 34")));
        const Stage changed = capture(s);
        // capture() has just saved, so the new key can be looked for in the Stage's copy of the
        // file.
        QVERIFY(changed.file.contains("Phone_3=08441 / 12 34\r\n"));
        press(s, Qt::CTRL | Qt::Key_Z);
        QCOMPARE(order.details(), loaded);
        QVERIFY(!panelOf(order)->toolTip().contains(QStringLiteral("Telefon:")));
        QCOMPARE(capture(s), before);
        press(s, Qt::CTRL | Qt::Key_Y);
        QCOMPARE(capture(s), changed);

        // a duplicate, taken as the dialog offers it
        OrderDialogSeam::setEditor([](OrderDialogValues &) { return 1; });
        // The dialog function leaves the values untouched, so the details of order 8 must come
        // from the proposal itself.
        panelOf(order)->mnuDuplicate()->trigger();
        QCOMPARE(orderNumbered(s, 8).details(), order.details());

        // archived, and back from the file with the filter for archived orders
        const CustomerDetails edited = order.details();
        panelOf(order)->mnuArchive()->trigger();
        s.window->saver().waitForIdle();
        switchArchiveFilter(s, ArchiveFilterArchived);
        // This order comes fresh from the file and the reference taken at the top is stale, so the
        // comparison uses the copy made before the archiving. The phone number added above is in
        // it and has to survive the way through the file as well.
        QCOMPARE(orderNumbered(s, 3).details(), edited);
        QVERIFY(orderNumbered(s, 3).archived());
    }

    void dragOfManyMovesIsOneStep()
    {
        Session s;
        startWithTwoOrders(s);
        Order &order = orderNumbered(s, 7);
        const SerialDateTime start = order.start();
        const SerialDateTime stop = order.stop();
        const int top = order.top();
        // 60 pixels in steps of 5 are 12 mouse moves, and the 85 pixels of the next drag are 17.
        // The return value is checked because a drag of a single move would prove nothing about
        // the number of steps.
        QVERIFY(dragBy(order, {-60, 0}) > 10);
        QVERIFY(order.start() != start);
        QVERIFY(dragBy(order, {0, 85}) > 10);
        QVERIFY(order.top() != top);
        QCOMPARE(stack(s).count(), 2);

        // The drags come back one at a time, the last one first: after this undo the row is the
        // old one while the start is still the moved one.
        press(s, Qt::CTRL | Qt::Key_Z);
        QCOMPARE(order.top(), top);
        QVERIFY(order.start() != start);
        press(s, Qt::CTRL | Qt::Key_Z);
        // the half hour that the drag rounded away comes back
        QCOMPARE(order.start(), start);
        QCOMPARE(order.stop(), stop);
        QVERIFY(!stack(s).canUndo());
    }

    void nothingChangedIsNoStep()
    {
        Session s;
        startWithTwoOrders(s);
        Order &order = orderNumbered(s, 3);
        PanelView *panel = panelOf(order);
        // A click is a press and a release in one place, which must not count as a drag.
        QTest::mouseClick(panel, Qt::LeftButton, {}, panel->rect().center());
        // a vertical move of less than half a row snaps back
        dragBy(order, {0, 20});
        // Accepts the dialog with the values as offered, so nothing differs and no step may arise.
        OrderDialogSeam::setEditor([](OrderDialogValues &) { return 1; });
        panel->mnuEdit()->trigger();
        OrderDialogSeam::setEditor([](OrderDialogValues &v) {
            // The text is changed and the dialog then cancelled, so the new value must not reach
            // the order. The same function cancels the duplicate and the new order below.
            v.workToDo = QStringLiteral("verworfen");
            return 2;
        });
        panel->mnuEdit()->trigger();
        panel->mnuDuplicate()->trigger();
        s.window->findChild<QAction *>(QStringLiteral("mnuNewOrder"))->trigger();
        QCOMPARE(order.workToDo(), QStringLiteral("Meier, Dach"));
        QCOMPARE(s.orders.size(), 2);
        QCOMPARE(stack(s).count(), 0);
    }

    void deletedOrderTakesItsStepsAlong()
    {
        Session s;
        startWithTwoOrders(s);
        // Builds three steps, for orders 3, 7 and 3, and then undoes the last. Order 3 has one
        // applied step and one that could be redone, so the delete has to remove steps on both
        // sides of the index.
        editWorkToDo(orderNumbered(s, 3), QStringLiteral("erst"));
        editWorkToDo(orderNumbered(s, 7), QStringLiteral("dann"));
        editWorkToDo(orderNumbered(s, 3), QStringLiteral("zuletzt"));
        press(s, Qt::CTRL | Qt::Key_Z);
        QCOMPARE(stack(s).index(), 2);

        // The deleted order stays in the list, so this reference remains usable, while
        // orderNumbered() no longer finds the order.
        Order &deleted = orderNumbered(s, 3);
        panelOf(deleted)->mnuDelete()->trigger();
        QCOMPARE(deleted.tag(), TagDeleted);
        // The two steps of order 3 are gone. The one left belongs to order 7 and is applied, so
        // the index goes from 2 to 1.
        QCOMPARE(stack(s).count(), 1);
        QCOMPARE(stack(s).index(), 1);

        // With the undone step removed there is nothing to redo, so Ctrl+Y must do nothing. The
        // undo then takes back the step of order 7.
        press(s, Qt::CTRL | Qt::Key_Y);
        press(s, Qt::CTRL | Qt::Key_Z);
        QCOMPARE(orderNumbered(s, 7).workToDo(), QStringLiteral("Schulz, Gaube"));
        QCOMPARE(deleted.tag(), TagDeleted);
        QVERIFY(!panelOf(deleted) || !panelOf(deleted)->isViewShown());
        // The stack is at its beginning now. A further undo must not touch the deleted order,
        // whose text stays as it was at the delete.
        press(s, Qt::CTRL | Qt::Key_Z);
        QCOMPARE(deleted.workToDo(), QStringLiteral("erst"));
        s.window->saver().waitForIdle();
        QVERIFY(!readAll(s.folders.ordersFile()).contains("_3="));
    }

    void undoAfterArchiveFilterReload()
    {
        Session s;
        startWithTwoOrders(s);
        // The three steps are, from the oldest: edit of 3, edit of 7, archiving of 7.
        editWorkToDo(orderNumbered(s, 3), QStringLiteral("Meier, Dach neu"));
        editWorkToDo(orderNumbered(s, 7), QStringLiteral("Schulz, Gaube neu"));
        panelOf(orderNumbered(s, 7))->mnuArchive()->trigger();
        QCOMPARE(stack(s).count(), 3);

        // all orders loaded anew: every step stays and acts on the new order objects
        switchArchiveFilter(s, ArchiveFilterAll);
        QCOMPARE(stack(s).count(), 3);
        press(s, Qt::CTRL | Qt::Key_Z);
        QVERIFY(!orderNumbered(s, 7).archived());
        press(s, Qt::CTRL | Qt::Key_Y);
        QVERIFY(orderNumbered(s, 7).archived());

        // only the archived order loaded: the step of the other one goes
        switchArchiveFilter(s, ArchiveFilterArchived);
        QCOMPARE(s.orders.size(), 1);
        QCOMPARE(stack(s).count(), 2);
        // Takes back the archiving and then the edit, both of order 7, and leaves nothing to undo.
        press(s, Qt::CTRL | Qt::Key_Z);
        press(s, Qt::CTRL | Qt::Key_Z);
        QCOMPARE(orderNumbered(s, 7).workToDo(), QStringLiteral("Schulz, Gaube"));
        QVERIFY(!orderNumbered(s, 7).archived());
        QVERIFY(!stack(s).canUndo());
        // One undo too many, which must not reach order 3: that order is not loaded, its step is
        // gone, and its edited text has to stay in the file through the close.
        press(s, Qt::CTRL | Qt::Key_Z);
        s.window->close();
        const IniFile saved(s.folders.ordersFile());
        QCOMPARE(saved.readString(QStringLiteral("Orders"), QStringLiteral("WorkToDo_3")),
                 QStringLiteral("Meier, Dach neu"));
        QCOMPARE(saved.readString(QStringLiteral("Orders"), QStringLiteral("WorkToDo_7")),
                 QStringLiteral("Schulz, Gaube"));
    }

    void historyKeepsTheLastSteps()
    {
        Session s;
        startWithTwoOrders(s);
        // Five steps more than the stack keeps, so the oldest five, up to the text Schritt 5, fall
        // out.
        const int steps = OrderHistory::Limit + 5;
        for (int i = 1; i <= steps; ++i)
            editWorkToDo(orderNumbered(s, 3), QStringLiteral("Schritt %1").arg(i));
        QCOMPARE(stack(s).count(), OrderHistory::Limit);
        // Three calls more than there are steps, and the surplus has no effect. The oldest step
        // kept leads from Schritt 5 to Schritt 6, so the text ends at Schritt 5 and not at the one
        // loaded from the file.
        for (int i = 0; i < OrderHistory::Limit + 3; ++i)
            s.window->history().undo();
        QCOMPARE(orderNumbered(s, 3).workToDo(), QStringLiteral("Schritt 5"));
        // As many redos as there are kept steps lead back to the newest text.
        for (int i = 0; i < OrderHistory::Limit; ++i)
            s.window->history().redo();
        QCOMPARE(orderNumbered(s, 3).workToDo(), QStringLiteral("Schritt %1").arg(steps));
    }
};

QTEST_MAIN(TestOrderHistory)
#include "tst_orderhistory.moc"
