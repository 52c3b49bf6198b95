#include <algorithm>

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "AppSession.h"
#include "IniFile.h"
#include "OrderFileSaver.h"
#include "OrderHistory.h"
#include "PanelView.h"

namespace {

const QString Orders = QStringLiteral("Orders");

// Two orders of Egon on the 7-day view.
const QByteArray TwoOrders = "[Orders]\r\nMaxLabelNumber=7\r\n"
                             "Worker_3=Egon\r\nWorkToDo_3=Meier, Dach\r\nAColor_3=255\r\nTop_3=65\r\nHeight_3=79\r\n"
                             "Start_3=16.12.2026 08:00:00\r\nStop_3=16.12.2026 12:00:00\r\nArchived_3=0\r\n"
                             "LabelNumber_3=3\r\n"
                             "Worker_7=Egon\r\nWorkToDo_7=Schulz, Gaube\r\nAColor_7=255\r\nTop_7=145\r\nHeight_7=79\r\n"
                             "Start_7=17.12.2026 08:00:00\r\nStop_7=17.12.2026 12:00:00\r\nArchived_7=0\r\n"
                             "LabelNumber_7=7\r\n";

enum class Change { Drag, Edit, NewOrder, Duplicate, Archive, Delete, Undo, UndoNewOrder, Redo };

PanelView *panelOf(const Order &order)
{
    return dynamic_cast<PanelView *>(order.view());
}

Order &orderNumbered(Session &s, int labelNumber)
{
    for (const auto &order : s.orders) {
        if (order->labelNumber() == labelNumber)
            return *order;
    }
    qFatal("no order %d", labelNumber);
}

void start(Session &s, const QByteArray &orders = TwoOrders)
{
    writeAll(s.folders.workersFile(), "[Workers]\r\nEgon=0\r\n");
    writeAll(s.folders.ordersFile(), orders);
    writeAll(s.folders.defaultsFile(), "[Schema]\r\nViewKind=6\r\n");
    s.start();
    s.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(s.window.get()));
}

QString stored(const Session &s, const QString &key)
{
    return IniFile(s.folders.ordersFile()).readString(Orders, key);
}

// A move drag of a panel, grabbed in its middle, in steps of 5 pixels.
void dragBy(Order &order, QPoint offset)
{
    PanelView *view = panelOf(order);
    const QPoint from = view->geometry().center();
    const QPoint to = from + offset;
    QTest::mousePress(view, Qt::LeftButton, {}, view->mapFromParent(from));
    QPoint p = from;
    while (p != to) {
        p.rx() += std::clamp(to.x() - p.x(), -5, 5);
        p.ry() += std::clamp(to.y() - p.y(), -5, 5);
        QTest::mouseMove(view, view->mapFromParent(p));
    }
    QTest::mouseRelease(view, Qt::LeftButton, {}, view->mapFromParent(to));
}

} // namespace

class TestSaveTiming : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { Clock::setFixed(DateTime::encode(2026, 12, 15, 10, 30)); }
    void cleanup()
    {
        Clock::reset();
        OrderDialogSeam::setEditor(nullptr);
    }

    // Every change to the orders is on disk shortly after it, without closing, saved once.
    void changeOnDiskWithinThreeSeconds_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("key");      // a key the change writes
        QTest::addColumn<QString>("expected"); // its value afterwards ("" for a removed key)

        QTest::newRow("drag") << Change::Drag << QStringLiteral("Start_3") << QStringLiteral("17.12.2026 08:00:00");
        QTest::newRow("order dialog") << Change::Edit << QStringLiteral("WorkToDo_3") << QStringLiteral("geändert");
        QTest::newRow("new order") << Change::NewOrder << QStringLiteral("WorkToDo_8") << QStringLiteral("neu");
        QTest::newRow("duplicate") << Change::Duplicate << QStringLiteral("WorkToDo_8")
                                   << QStringLiteral("Meier, Dach");
        QTest::newRow("archive") << Change::Archive << QStringLiteral("Archived_3") << QStringLiteral("1");
        QTest::newRow("delete") << Change::Delete << QStringLiteral("Worker_3") << QString();
        QTest::newRow("undo") << Change::Undo << QStringLiteral("WorkToDo_3") << QStringLiteral("Meier, Dach");
    }

    void changeOnDiskWithinThreeSeconds()
    {
        QFETCH(Change, change);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        Session s;
        start(s);
        Order &order = orderNumbered(s, 3);
        QByteArray before = readAll(s.folders.ordersFile());
        QSignalSpy saves(&s.window->saver(), &OrderFileSaver::finished);

        OrderDialogSeam::setEditor([](OrderDialogValues &v) {
            if (!v.useGivenTimes)
                v.workToDo = QStringLiteral("geändert"); // an edit
            else if (v.workToDo.isEmpty())
                v.workToDo = QStringLiteral("neu"); // a new order; a duplicate keeps the text
            return 1;
        });
        switch (change) {
        case Change::Drag:
            // one day on the 7-day view
            dragBy(order, QPoint(qRound(s.window->board().pixelsPerDay()), 0));
            break;
        case Change::Edit:
            panelOf(order)->mnuEdit()->trigger();
            break;
        case Change::NewOrder:
            s.window->findChild<QAction *>(QStringLiteral("mnuNewOrder"))->trigger();
            break;
        case Change::Duplicate:
            panelOf(order)->mnuDuplicate()->trigger();
            break;
        case Change::Archive:
            panelOf(order)->mnuArchive()->trigger();
            break;
        case Change::Delete:
            s.questionAnswer = DialogResult::Yes;
            panelOf(order)->mnuDelete()->trigger();
            break;
        case Change::Undo:
            panelOf(order)->mnuEdit()->trigger();
            s.window->saver().waitForIdle();
            QTRY_VERIFY_WITH_TIMEOUT(!s.window->hasUnsavedChanges(), 3000);
            QCOMPARE(stored(s, key), QStringLiteral("geändert"));
            before = readAll(s.folders.ordersFile());
            saves.clear();
            QTest::keyClick(s.window.get(), Qt::Key_Z, Qt::ControlModifier);
            break;
        case Change::UndoNewOrder:
        case Change::Redo:
            QFAIL("not a row of this table");
        }
        QElapsedTimer clock;
        clock.start();
        // delete and archive start their save at once; the redraw after them may already have seen it end
        QVERIFY(s.window->hasUnsavedChanges() || saves.count() == 1);
        QTRY_VERIFY_WITH_TIMEOUT(saves.count() > 0 && s.window->saver().isIdle(), 3000);
        QVERIFY(clock.elapsed() < 3000);
        QVERIFY(!s.window->hasUnsavedChanges());
        QCOMPARE(stored(s, key), expected);
        QVERIFY(readAll(s.folders.ordersFile()) != before);
        // one save for the change, and none without a further change
        QTest::qWait(MainWindow::SaveAfterChangeMs + 300);
        QCOMPARE(saves.count(), 1);
    }

    // After a save the close knows from the store that nothing changed; every kind of change made after that
    // save must still reach the file when the window closes straight after it.
    void changeAfterASaveReachesTheFileOnClose_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected"); // "" for a removed key

        QTest::newRow("nothing") << Change(-1) << QStringLiteral("WorkToDo_3") << QStringLiteral("Meier, Dach");
        QTest::newRow("drag") << Change::Drag << QStringLiteral("Start_3") << QStringLiteral("17.12.2026 08:00:00");
        QTest::newRow("order dialog") << Change::Edit << QStringLiteral("WorkToDo_3") << QStringLiteral("geändert");
        QTest::newRow("new order") << Change::NewOrder << QStringLiteral("WorkToDo_8") << QStringLiteral("neu");
        QTest::newRow("duplicate") << Change::Duplicate << QStringLiteral("WorkToDo_8")
                                   << QStringLiteral("Meier, Dach");
        QTest::newRow("archive") << Change::Archive << QStringLiteral("Archived_3") << QStringLiteral("1");
        QTest::newRow("delete") << Change::Delete << QStringLiteral("Worker_3") << QString();
        QTest::newRow("undo") << Change::Undo << QStringLiteral("WorkToDo_3") << QStringLiteral("Meier, Dach");
        QTest::newRow("redo") << Change::Redo << QStringLiteral("WorkToDo_3") << QStringLiteral("geändert");
        // the number a new order took goes back with it
        QTest::newRow("undone new order")
            << Change::UndoNewOrder << QStringLiteral("MaxLabelNumber") << QStringLiteral("7");
    }

    void changeAfterASaveReachesTheFileOnClose()
    {
        QFETCH(Change, change);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        Session s;
        start(s);
        Order &order = orderNumbered(s, 3);
        OrderDialogSeam::setEditor([](OrderDialogValues &v) {
            if (!v.useGivenTimes)
                v.workToDo = QStringLiteral("geändert");
            else if (v.workToDo.isEmpty())
                v.workToDo = QStringLiteral("neu");
            return 1;
        });
        // the steps to undo or redo are made and saved first
        if (change == Change::Undo || change == Change::Redo)
            panelOf(order)->mnuEdit()->trigger();
        if (change == Change::Redo)
            QTest::keyClick(s.window.get(), Qt::Key_Z, Qt::ControlModifier);
        if (change == Change::UndoNewOrder)
            s.window->findChild<QAction *>(QStringLiteral("mnuNewOrder"))->trigger();
        QVERIFY(s.window->saveOrders());
        QVERIFY(!s.window->hasUnsavedChanges());
        const QByteArray saved = readAll(s.folders.ordersFile());
        if (change == Change::UndoNewOrder)
            QCOMPARE(stored(s, key), QStringLiteral("8"));

        switch (change) {
        case Change::Drag:
            dragBy(order, QPoint(qRound(s.window->board().pixelsPerDay()), 0));
            break;
        case Change::Edit:
            panelOf(order)->mnuEdit()->trigger();
            break;
        case Change::NewOrder:
            s.window->findChild<QAction *>(QStringLiteral("mnuNewOrder"))->trigger();
            break;
        case Change::Duplicate:
            panelOf(order)->mnuDuplicate()->trigger();
            break;
        case Change::Archive:
            panelOf(order)->mnuArchive()->trigger();
            break;
        case Change::Delete:
            s.questionAnswer = DialogResult::Yes;
            panelOf(order)->mnuDelete()->trigger();
            break;
        case Change::Undo:
        case Change::UndoNewOrder:
            QTest::keyClick(s.window.get(), Qt::Key_Z, Qt::ControlModifier);
            break;
        case Change::Redo:
            QTest::keyClick(s.window.get(), Qt::Key_Y, Qt::ControlModifier);
            break;
        }
        // closed before the save that follows a change is due
        QVERIFY(s.window->close());
        QVERIFY(!s.window->hasUnsavedChanges());
        QCOMPARE(stored(s, key), expected);
        if (int(change) < 0)
            QCOMPARE(readAll(s.folders.ordersFile()), saved);
        else
            QVERIFY(readAll(s.folders.ordersFile()) != saved);
    }

    // The file changed by another program after the last save, or after a load that found it as a save writes
    // it, is written again on close with the orders the board holds, as when nothing was known about the file:
    // also when the other program kept its size and its time.
    void foreignChangeAfterASaveOverwrittenOnClose_data()
    {
        QTest::addColumn<bool>("sameSizeAndTime");
        QTest::addColumn<bool>("saveFirst");
        QTest::newRow("other size") << false << true;
        QTest::newRow("same size and time") << true << true;
        QTest::newRow("after the load, other size") << false << false;
        QTest::newRow("after the load, same size and time") << true << false;
    }

    void foreignChangeAfterASaveOverwrittenOnClose()
    {
        QFETCH(bool, sameSizeAndTime);
        QFETCH(bool, saveFirst);
        Session s;
        start(s);
        if (saveFirst)
            QVERIFY(s.window->saveOrders());
        const QByteArray saved = readAll(s.folders.ordersFile());
        if (!saveFirst)
            QCOMPARE(saved, TwoOrders);
        const QDateTime time = QFileInfo(s.folders.ordersFile()).lastModified();
        QByteArray foreign = saved;
        foreign.replace("WorkToDo_3=Meier, Dach", sameSizeAndTime ? "WorkToDo_3=Meier, DACH" : "WorkToDo_3=fremd");
        QVERIFY(foreign != saved);
        {
            // written in place, as an editor might
            QFile file(s.folders.ordersFile());
            QVERIFY(file.open(QIODevice::ReadWrite));
            QCOMPARE(file.write(foreign), foreign.size());
            QVERIFY(file.resize(foreign.size()));
            if (sameSizeAndTime)
                QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
        }
        QCOMPARE(QFileInfo(s.folders.ordersFile()).size() == saved.size(), sameSizeAndTime);
        QVERIFY(s.window->close());
        QCOMPARE(stored(s, QStringLiteral("WorkToDo_3")), QStringLiteral("Meier, Dach"));
        QCOMPARE(readAll(s.folders.ordersFile()), saved);
    }

    // A burst of changes is saved once, about two seconds after the last change.
    void burstSavedOnce()
    {
        Session s;
        start(s);
        Order &order = orderNumbered(s, 3);
        QSignalSpy saves(&s.window->saver(), &OrderFileSaver::finished);
        QElapsedTimer clock;
        clock.start();
        qint64 lastChange = 0;
        for (int i = 0; i < 12; ++i) {
            if (i > 0)
                QTest::qWait(150);
            order.setWorkToDo(QStringLiteral("Schritt %1").arg(i));
            lastChange = clock.elapsed();
        }
        QCOMPARE(saves.count(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(saves.count() == 1 && s.window->saver().isIdle(), 4000);
        QVERIFY(clock.elapsed() - lastChange >= MainWindow::SaveAfterChangeMs - 100);
        QCOMPARE(stored(s, QStringLiteral("WorkToDo_3")), QStringLiteral("Schritt 11"));
        QTest::qWait(MainWindow::SaveAfterChangeMs + 300);
        QCOMPARE(saves.count(), 1);
    }

    // Ctrl+S writes at once: the key itself starts the write, which does not wait for the pause that ends a
    // burst of changes, and the file is on disk as soon as the write is done.
    void ctrlSSavesAtOnce()
    {
        Session s;
        start(s);
        orderNumbered(s, 7).setWorkToDo(QStringLiteral("sofort"));
        QVERIFY(s.window->hasUnsavedChanges());
        const auto *afterChange = s.window->findChild<QTimer *>(QStringLiteral("timSaveAfterChange"));
        QVERIFY(afterChange && afterChange->isActive());
        QSignalSpy saves(&s.window->saver(), &OrderFileSaver::finished);
        QElapsedTimer clock;
        clock.start();
        QTest::keyClick(s.window.get(), Qt::Key_S, Qt::ControlModifier);
        // no event has run since the key: the write under way was started by the key itself
        QVERIFY(!s.window->saver().isIdle());
        QVERIFY(!afterChange->isActive());
        // on disk once the write's thread is done, without the event loop's help
        s.window->saver().waitForIdle();
        QCOMPARE(stored(s, QStringLiteral("WorkToDo_7")), QStringLiteral("sofort"));
        QVERIFY(clock.elapsed() < MainWindow::SaveAfterChangeMs);
        QCOMPARE(saves.count(), 1);
        QVERIFY(!s.window->hasUnsavedChanges());
        // and no second save follows for the same change
        QTest::qWait(MainWindow::SaveAfterChangeMs + 300);
        QCOMPARE(saves.count(), 1);
    }

    // A save on its thread that fails is told, and the next change tries again.
    void failedSaveToldAndRetriedAtNextChange()
    {
        Session s(DialogResult::No);
        start(s);
        Order &order = orderNumbered(s, 3);
        // a folder in the file's place cannot be replaced by the save
        QVERIFY(QFile::remove(s.folders.ordersFile()));
        QVERIFY(QDir().mkpath(s.folders.ordersFile()));
        s.shown.clear();
        order.setWorkToDo(QStringLiteral("nicht verlieren"));
        QTRY_COMPARE_WITH_TIMEOUT(s.shown.size(), 1, 4000);
        QCOMPARE(s.shown[0].caption, QStringLiteral("Fehler!"));
        QVERIFY(s.shown[0].text.startsWith(QStringLiteral("Die Aufträge konnten nicht gespeichert werden.")));
        QVERIFY(s.shown[0].text.contains(s.folders.ordersFile()));
        QVERIFY(s.window->hasUnsavedChanges());
        // without a change, no new attempt and no new message
        QTest::qWait(MainWindow::SaveAfterChangeMs + 500);
        QCOMPARE(s.shown.size(), 1);

        QVERIFY(QDir(s.folders.ordersFile()).removeRecursively());
        order.setColor(0x00FF00);
        QTRY_VERIFY_WITH_TIMEOUT(!s.window->hasUnsavedChanges(), 4000);
        QCOMPARE(stored(s, QStringLiteral("WorkToDo_3")), QStringLiteral("nicht verlieren"));
        QCOMPARE(stored(s, QStringLiteral("AColor_3")), QStringLiteral("65280"));
        QCOMPARE(s.shown.size(), 1);
    }

    // The close waits for a save under way, then writes what changed since; the saves land in order.
    void closeWaitsForRunningSave()
    {
        Session s;
        // workers missing from the list: no conflicts to report
        QByteArray many = "[Orders]\r\nMaxLabelNumber=4000\r\n";
        for (int n = 1; n <= 4000; ++n) {
            const QByteArray k = QByteArray::number(n);
            many += "Worker_" + k + "=Mitarbeiter " + k + "\r\nWorkToDo_" + k + "=Auftrag " + k + "\r\nStart_" + k +
                    "=16.12.2026 08:00:00\r\nStop_" + k + "=16.12.2026 12:00:00\r\n";
        }
        start(s, many);
        Order &first = orderNumbered(s, 1);
        first.setWorkToDo(QStringLiteral("vor dem Speichern"));
        s.window->saveInBackground();
        QVERIFY(!s.window->saver().isIdle());
        first.setWorkToDo(QStringLiteral("danach"));
        orderNumbered(s, 4000).setWorkToDo(QStringLiteral("auch danach"));
        QVERIFY(s.window->close());
        QVERIFY(s.window->saver().isIdle());
        QCOMPARE(stored(s, QStringLiteral("WorkToDo_1")), QStringLiteral("danach"));
        QCOMPARE(stored(s, QStringLiteral("WorkToDo_4000")), QStringLiteral("auch danach"));
        QCOMPARE(stored(s, QStringLiteral("WorkToDo_2")), QStringLiteral("Auftrag 2"));
        QVERIFY(!s.window->hasUnsavedChanges());
    }

    // A click that moves the mouse less than the drag distance changes nothing: no undo step, nothing to save.
    void clickIsNoChange()
    {
        Session s;
        start(s);
        Order &order = orderNumbered(s, 3);
        PanelView *view = panelOf(order);
        const QString caption = view->caption();
        const QRect geometry = view->geometry();
        const QPoint at = view->rect().center();
        const QPoint aside(QApplication::startDragDistance(), 0);
        QTest::mousePress(view, Qt::LeftButton, {}, at);
        QTest::mouseMove(view, at + aside);
        QTest::mouseRelease(view, Qt::LeftButton, {}, at + aside);
        QCOMPARE(s.window->history().stack().count(), 0);
        QVERIFY(!s.window->hasUnsavedChanges());
        QCOMPARE(view->geometry(), geometry);
        QCOMPARE(view->caption(), caption);
        QCOMPARE(order.start(), DateTime::encode(2026, 12, 16, 8));
    }
};

QTEST_MAIN(TestSaveTiming)
#include "tst_savetiming.moc"
