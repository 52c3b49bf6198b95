/*
 * Exercises the commands for orders, namely new, duplicate, edit, delete and archive, together
 * with the conflict report. Tests start from two overlapping orders written to the session's
 * files, trigger a menu action and compare the orders in memory, the conflict box and the saved
 * file. The order dialog is replaced by a function set through OrderDialogSeam, which gets the
 * proposed values, may change them and returns 1 to accept or 2 to cancel. Delete and archive save
 * on another thread, so a test waits for the saver before it reads the file.
 */
#include <QAbstractSpinBox>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

#include "AppSession.h"
#include "ConflictBox.h"
#include "IniFile.h"
#include "OrderFileSaver.h"
#include "PanelView.h"

namespace {

// Orders 3 and 7 share a worker from 09:00 to 10:00, which makes the conflict. Their label numbers
// differ from their places in the list, 0 and 1, so a mix-up of the two shows. A panel is one
// pixel lower than its rows: height 159 is two rows of 80 less one, so order 3 reaches to 65 + 159
// = 224 and order 7 begins at 225.
const QByteArray TwoOrders = "[Orders]\r\nMaxLabelNumber=7\r\n"
                             "Worker_3=Egon\r\nWorkToDo_3=Meier, Dach\r\nAColor_3=255\r\nTop_3=65\r\nHeight_3=159\r\n"
                             "Start_3=16.12.2026 08:00:00\r\nStop_3=16.12.2026 10:00:00\r\n"
                             "Worker_7=Egon, Klaus\r\nWorkToDo_7=Schulz, Gaube\r\nTop_7=225\r\nHeight_7=79\r\n"
                             "Start_7=16.12.2026 09:00:00\r\nStop_7=16.12.2026 11:00:00\r\n";

PanelView *panelOf(const Order &order)
{
    // Null when the order has no widget, as after a delete. The tests that use the result directly
    // do so on orders whose panels are there.
    return dynamic_cast<PanelView *>(order.view());
}

QString conflicts(const Session &s)
{
    return s.window->findChild<ConflictBox *>(QStringLiteral("memCalendarClientRightConsistence"))->toPlainText();
}

// Starts a session on the two overlapping orders of Egon.
void startWithTwoOrders(Session &s)
{
    writeAll(s.folders.workersFile(), "[Workers]\r\nEgon=0\r\nKlaus=1\r\n");
    writeAll(s.folders.ordersFile(), TwoOrders);
    s.start();
    // A failed compare in a helper leaves the helper and not the calling test, which goes on but
    // is still marked as failed.
    QCOMPARE(s.orders.size(), 2);
}

} // namespace

class TestOrderCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { Clock::setFixed(DateTime::encode(2026, 12, 15, 10, 30)); }
    void cleanup()
    {
        Clock::reset();
        // Some of the dialog functions hold references to local variables of their test, so none
        // may stay set once the test has ended.
        OrderDialogSeam::setEditor(nullptr);
    }

    void conflictListedAtStart()
    {
        Session s;
        startWithTwoOrders(s);
        // A conflict is one block: the shared worker, then the two orders with work text and
        // start, closed by a line of dashes.
        QCOMPARE(conflicts(s), QStringLiteral("Mitarbeiter: Egon\nAufträge: Meier, Dach,\nStart: 16.12.2026 08:00:00\n"
                                              "und Schulz, Gaube,\nStart: 16.12.2026 09:00:00\n-----"));
        // The text is cut at 30 characters, and the thirtieth is the carriage return that follows
        // the first line of the message.
        QVERIFY(s.texts().contains(QStringLiteral("Es wurden Konflikte gefunden!\r")));
    }

    // The conflict list is the program's report: it can be selected and copied, but nothing can be typed or
    // pasted into it. A paste into it with an empty clipboard brought Qt 6.4 down.
    void conflictListCopiesButTakesNoPaste()
    {
        Session s;
        startWithTwoOrders(s);
        auto *box = s.window->findChild<ConflictBox *>(QStringLiteral("memCalendarClientRightConsistence"));
        const QString report = conflicts(s);
        // An empty report would let the comparisons below pass without having shown anything.
        QVERIFY(!report.isEmpty());
        QVERIFY(box->isReadOnly());
        box->setFocus();

        // With foreign text in the clipboard, a paste that got through would change the report.
        QGuiApplication::clipboard()->setText(QStringLiteral("Fremdtext"));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClicks(box, QStringLiteral("xyz"));
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(conflicts(s), report);
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
        // Lets the event loop run for half a second, so that work put off by the key presses is
        // done before the report is compared.
        QTest::qWait(500);
        QCOMPARE(conflicts(s), report);

        // The clipboard is empty at this point, so the text found in it afterwards comes from this
        // copy.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), report);
    }

    // No text box of the main window takes typing where there is nothing to edit.
    void noEditableTextThatEditsNothing()
    {
        Session s;
        startWithTwoOrders(s);
        int boxes = 0;
        for (const QPlainTextEdit *box : s.window->findChildren<QPlainTextEdit *>()) {
            QVERIFY2(box->isReadOnly(), qPrintable(box->objectName()));
            ++boxes;
        }
        for (const QTextEdit *box : s.window->findChildren<QTextEdit *>()) {
            QVERIFY2(box->isReadOnly(), qPrintable(box->objectName()));
            ++boxes;
        }
        for (const ConflictBox *box : s.window->findChildren<ConflictBox *>()) {
            QVERIFY2(box->isReadOnly(), qPrintable(box->objectName()));
            ++boxes;
        }
        // the time pickers' own fields edit the working hours, the search field takes what is searched for
        for (const QLineEdit *field : s.window->findChildren<QLineEdit *>())
            QVERIFY2(qobject_cast<const QAbstractSpinBox *>(field->parentWidget()) ||
                         field->objectName() == QStringLiteral("edtSearch"),
                     qPrintable(field->objectName()));
        // The last loop finds the conflict box, so a total of 1 shows that the window has no other
        // text box and that the conflict box is neither a QPlainTextEdit nor a QTextEdit, which
        // would have counted it twice.
        QCOMPARE(boxes, 1);
    }

    void newOrderProposalAndCreation()
    {
        Session s;
        startWithTwoOrders(s);
        OrderDialogValues seen;
        // The proposal is copied before it is changed, so the checks below see what the dialog
        // would have offered.
        OrderDialogSeam::setEditor([&](OrderDialogValues &v) {
            seen = v;
            v.workerText = QStringLiteral("Klaus");
            v.workToDo = QStringLiteral("Neu");
            return 1;
        });
        s.window->findChild<QAction *>(QStringLiteral("mnuNewOrder"))->trigger();
        // The proposal runs from one day to three days after the fixed now and keeps its time of
        // day, 10:30. The working hours come separately as fractions of a day: 7.0 / 24.0 is
        // 07:00.
        QCOMPARE(seen.start, DateTime::encode(2026, 12, 16, 10, 30));
        QCOMPARE(seen.stop, DateTime::encode(2026, 12, 18, 10, 30));
        QCOMPARE(seen.startTime, 7.0 / 24.0);
        QCOMPARE(seen.stopTime, 17.0 / 24.0);
        QVERIFY(seen.useGivenTimes);
        QCOMPARE(seen.color, 0xC0DCC0);
        QCOMPARE(seen.settingsFolder, s.folders.settingsFolder);

        QCOMPARE(s.orders.size(), 3);
        const Order &created = s.orders.at(2);
        // The number follows the counter, which stood at 7, and not the count of orders, so it is
        // 8 and not 3.
        QCOMPARE(created.labelNumber(), 8);
        QCOMPARE(s.window->maxLabelNumber(), 8);
        QCOMPARE(created.worker(), QStringLiteral("Klaus"));
        // one row below the lowest order (Top 225 + Height 79 = 304 snaps to 305)
        QCOMPARE(created.top(), 305);
        QCOMPARE(created.height(), 79);
        QVERIFY(created.visible());
    }

    void cancelledNewOrderCreatesNothing()
    {
        Session s;
        startWithTwoOrders(s);
        OrderDialogSeam::setEditor([](OrderDialogValues &) { return 2; });
        s.window->findChild<QAction *>(QStringLiteral("mnuNewOrder"))->trigger();
        QCOMPARE(s.orders.size(), 2);
        // Cancelling must not use up a label number.
        QCOMPARE(s.window->maxLabelNumber(), 7);
    }

    void duplicateKeepsOriginalTag()
    {
        Session s;
        startWithTwoOrders(s);
        Order &original = s.orders.at(0);
        OrderDialogValues seen;
        int tagDuringEdit = 0;
        OrderDialogSeam::setEditor([&](OrderDialogValues &v) {
            seen = v;
            // The mark exists just while the dialog is open, so it has to be read from inside the
            // dialog function. Once the command has ended, the original must have its normal tag
            // back.
            tagDuringEdit = original.tag();
            return 1;
        });
        panelOf(original)->mnuDuplicate()->trigger();
        QCOMPARE(tagDuringEdit, TagDuplicate);
        QCOMPARE(original.tag(), TagNormal);
        QCOMPARE(seen.start, original.start());
        // A new order gets its times as plain fractions of a day. A duplicate hands over the
        // original's full date and time values.
        QCOMPARE(seen.startTime, original.start());
        QCOMPARE(seen.stopTime, original.stop());
        QVERIFY(seen.useGivenTimes);
        QCOMPARE(s.orders.size(), 3);
        const Order &copy = s.orders.at(2);
        QCOMPARE(copy.workToDo(), original.workToDo());
        QCOMPARE(copy.labelNumber(), 8);
        QVERIFY(!copy.archived());
        // The copy does not take the original's row at 65 but goes below the lowest order, as a
        // new one does.
        QCOMPARE(copy.top(), 305);
    }

    void editStoresValuesAndRedraws()
    {
        Session s;
        startWithTwoOrders(s);
        OrderDialogSeam::setEditor([](OrderDialogValues &v) {
            // Moves order 3 to the next day, where it no longer meets order 7. The empty conflict
            // box afterwards shows that an edit runs the conflict search again.
            v.start = DateTime::encode(2026, 12, 17, 8);
            v.stop = DateTime::encode(2026, 12, 17, 10);
            return 1;
        });
        panelOf(s.orders.at(0))->mnuEdit()->trigger();
        QCOMPARE(s.orders.at(0).start(), DateTime::encode(2026, 12, 17, 8));
        // moved away from the other order: no conflict left
        QCOMPARE(conflicts(s), QString());
    }

    void deleteAnsweredNoChangesNothing()
    {
        Session s(DialogResult::No);
        startWithTwoOrders(s);
        // Taken after the start, so that the comparison covers the declined command alone.
        const QByteArray before = readAll(s.folders.ordersFile());
        panelOf(s.orders.at(0))->mnuDelete()->trigger();
        QCOMPARE(s.orders.at(0).tag(), TagNormal);
        QVERIFY(s.orders.at(0).visible());
        QVERIFY(!s.window->hasUnsavedChanges());
        QCOMPARE(readAll(s.folders.ordersFile()), before);
    }

    void deleteAnsweredYesRemovesKeys()
    {
        Session s;
        startWithTwoOrders(s);
        panelOf(s.orders.at(0))->mnuDelete()->trigger();
        QVERIFY(s.texts().contains(QStringLiteral("Soll der Auftrag gelöscht werd")));
        // A deleted order stays in the list under its tag, so index 0 still means order 3 and the
        // place of order 7 does not shift.
        QCOMPARE(s.orders.at(0).tag(), TagDeleted);
        QVERIFY(!s.orders.at(0).view()); // a deleted order's panel goes with the redraw
        // the command saves at once, on the save's thread
        s.window->saver().waitForIdle();
        QVERIFY(!s.window->hasUnsavedChanges());
        const QByteArray bytes = readAll(s.folders.ordersFile());
        // The key names of order 3 end in _3, so this one search covers them all.
        QVERIFY(!bytes.contains("_3="));
        QVERIFY(bytes.contains("Worker_7=Egon, Klaus\r\n"));
        QCOMPARE(conflicts(s), QString());
    }

    void archiveUnderRegularHidesAndSaves()
    {
        Session s;
        startWithTwoOrders(s);
        // The pointer is kept across the command: archiving hides the panel but leaves the widget
        // in place, so its menu text can still be read. A delete drops the widget instead.
        PanelView *panel = panelOf(s.orders.at(1));
        QCOMPARE(panel->mnuArchive()->text(), QStringLiteral("Auftrag archivieren"));
        panel->mnuArchive()->trigger();
        QVERIFY(!s.orders.at(1).visible());
        QVERIFY(!panel->isViewShown());
        // The same action takes the archiving back, so its text changes to the opposite command.
        QCOMPARE(panel->mnuArchive()->text(), QStringLiteral("Archivierung wiederrufen"));
        s.window->saver().waitForIdle();
        QVERIFY(!s.window->hasUnsavedChanges());
        QCOMPARE(IniFile(s.folders.ordersFile()).readString(QStringLiteral("Orders"), QStringLiteral("Archived_7")),
                 QStringLiteral("1"));
    }
};

QTEST_MAIN(TestOrderCommands)
#include "tst_ordercommands.moc"
