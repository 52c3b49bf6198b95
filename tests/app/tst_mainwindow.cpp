/*
 * Drives the main window as a user would and compares the outcome with the INI files, the board's
 * values and the messages shown. A test builds a Session, writes settings, workers or orders into
 * its folders if it needs them, and then calls start(), because the files have to be there before
 * the window reads them. From then on it clicks widgets found by object name or closes the window,
 * and reads the files back. The answer handed to the Session decides how questions end, such as
 * the offer of demo orders.
 */
#include <algorithm>

#include <QButtonGroup>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include "AppSession.h"
#include "IniFile.h"
#include "OrderLoading.h"
#include "PanelView.h"

class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this before each test function and each data row. With now fixed at 15.12.2026
    // 10:30 the board's axis begins on 14.12.2026, the day before, and the dates in the order
    // files lie at known distances from it.
    void init() { Clock::setFixed(DateTime::encode(2026, 12, 15, 10, 30)); }
    // Runs after a failed test as well, so the fixed time does not outlast the test that needed
    // it.
    void cleanup() { Clock::reset(); }

    // Starts without any files and with the Session's default answer, which accepts the demo
    // orders. The expected message texts are 30 characters long, the beginnings of longer
    // messages, and their order counts: the welcome comes before the question.
    void firstStartWithDemoOrders()
    {
        Session s;
        s.start();
        QCOMPARE(s.texts(), (QStringList{QStringLiteral("Herzlich willkommen zu der ein"),
                                         QStringLiteral("Es wurden keine Aufträge gefun")}));
        QCOMPARE(s.shown[0].caption, QStringLiteral("Information"));
        QCOMPARE(s.shown[1].caption, QStringLiteral("Frage"));
        QCOMPARE(s.orders.size(), 5);
        QCOMPARE(s.window->maxLabelNumber(), 5);
        // The demo orders lie strictly between 16.12. and 26.12.2026. The modulo check keeps them
        // on the board's rows, which are 80 pixels apart from 65 down: 65, 145, 225 and so on.
        for (const auto &order : s.orders) {
            QVERIFY(order->start() > DateTime::encode(2026, 12, 16));
            QVERIFY(order->stop() < DateTime::encode(2026, 12, 26));
            QVERIFY(order->visible());
            QCOMPARE((order->top() - 65) % 80, 0);
        }
        // the stored default view "Wochenansicht (4 Wochen)"
        QCOMPARE(s.window->board().timeSpanKind, 5);
        QCOMPARE(s.window->board().axisStart, DateTime::encode(2026, 12, 14));

        // The key names of the section are the workers' names, in the order of the window's list.
        // Several orders can share a worker, hence an upper bound below and no exact number.
        const QStringList written = IniFile(s.folders.workersFile()).sectionKeys(QStringLiteral("Workers"));
        QCOMPARE(written, s.window->workers().names());
        QVERIFY(!written.isEmpty() && written.size() <= 5);
        for (int i = 0; i < s.window->workers().size(); ++i)
            QVERIFY(s.window->workers().at(i).ticked);

        // Up to here the demo orders exist in memory alone. The close is what writes them, so the
        // files are opened after it.
        QVERIFY(!QFile::exists(s.folders.ordersFile()));
        s.window->close();
        const IniFile saved(s.folders.ordersFile());
        QCOMPARE(saved.readInteger(QStringLiteral("Orders"), QStringLiteral("MaxLabelNumber"), -1), 5);
        // One key for MaxLabelNumber and nine keys per order: 1 + 5 * 9 = 46. Another key written
        // with the orders changes the nine.
        QCOMPARE(saved.sectionKeys(QStringLiteral("Orders")).size(), 1 + 5 * 9);
        const IniFile defaults(s.folders.defaultsFile());
        QCOMPARE(defaults.readString(QStringLiteral("WorkTime"), QStringLiteral("Start")), QStringLiteral("07:00:00"));
        QCOMPARE(defaults.readString(QStringLiteral("WorkTime"), QStringLiteral("Stop")), QStringLiteral("17:00:00"));
        // The file holds the index of the view, the board a kind that is one higher: index 4 here
        // is the timeSpanKind 5 checked above, and index 6 gives kind 7 in the tests below.
        QCOMPARE(defaults.readInteger(QStringLiteral("Schema"), QStringLiteral("ViewKind"), -1), 4);
    }

    void declinedDemoLeavesEmptyDrawnBoard()
    {
        Session s(DialogResult::No);
        s.start();
        QCOMPARE(s.orders.size(), 0);
        QVERIFY(s.window->board().boardWidth >= s.window->board().visibleWidth);
        s.window->close();
        // the close saves even with nothing to save
        QVERIFY(QFile::exists(s.folders.ordersFile()));
        QVERIFY(QFile::exists(s.folders.defaultsFile()));
    }

    // Two runs on the same folders: the first switches the welcome off, the second has to respect
    // this along with settings that were changed between the runs.
    void storedSettingsAndSwitchedOffWelcome()
    {
        Session s(DialogResult::No);
        {
            // the first run switches the welcome text off through the dialog's check box
            MessageDialogSeam::ScopedAnswerer off(
                [](const QString &, const QString &, DialogKind kind, DialogButtons, bool &again) {
                    // The flag becomes false for the welcome, which is the message of kind
                    // Information, and true for the question. So the welcome is switched off,
                    // while the question about missing orders must still come in the second run.
                    again = kind != DialogKind::Information;
                    return DialogResult::No;
                });
            s.start();
            s.window->close();
        }
        // Replaces two values in the bytes the first run wrote, which keeps the rest of the file.
        // A search text that is not found changes nothing, so a different spelling in the file
        // would show up as a failure in the time and view checks below.
        writeAll(s.folders.defaultsFile(), readAll(s.folders.defaultsFile())
                                               .replace("Start=07:00:00", "Start=06:30:00")
                                               .replace("ViewKind=4", "ViewKind=6"));
        // Drops the first window, so the second start takes its state from the files and not from
        // a window still in memory.
        s.window.reset();
        s.start();
        QCOMPARE(s.texts(), QStringList{QStringLiteral("Es wurden keine Aufträge gefun")});
        QCOMPARE(s.window->findChild<QTimeEdit *>(QStringLiteral("dtpCalendarClientRightFrom"))->time(), QTime(6, 30));
        QCOMPARE(s.window->findChild<QTimeEdit *>(QStringLiteral("dtpCalendarClientRightTo"))->time(), QTime(17, 0));
        QCOMPARE(s.window->board().timeSpanKind, 7);
    }

    void archiveFilterSavesThenLoads()
    {
        Session s;
        writeAll(s.folders.ordersFile(),
                 "[Orders]\r\nMaxLabelNumber=2\r\n"
                 "Worker_1=Egon\r\nStart_1=16.12.2026 07:00:00\r\nStop_1=16.12.2026 17:00:00\r\n"
                 "Worker_2=Klaus\r\nStart_2=17.12.2026 07:00:00\r\nStop_2=17.12.2026 17:00:00\r\n"
                 "Archived_2=1\r\n");
        s.start();
        // Order 2 is marked as archived and stays out under the filter set at the start.
        QCOMPARE(s.orders.size(), 1);
        QCOMPARE(s.orders.at(0).worker(), QStringLiteral("Egon"));
        // Set directly on the order and not by a command, so it is the filter change that has to
        // bring the text into the file.
        s.orders.at(0).setWorkToDo(QStringLiteral("geändert"));

        // The click saves and then replaces the loaded orders. Index 0 means a different order
        // afterwards, so the order must be fetched again.
        s.window->findChild<QRadioButton *>(QStringLiteral("rgrCalendarClientRightArchived_1"))->click();
        QCOMPARE(s.orders.size(), 1);
        QCOMPARE(s.orders.at(0).worker(), QStringLiteral("Klaus"));
        QVERIFY(s.orders.at(0).visible());
        QCOMPARE(IniFile(s.folders.ordersFile()).readString(QStringLiteral("Orders"), QStringLiteral("WorkToDo_1")),
                 QStringLiteral("geändert"));

        // This entry lifts the filter: the regular and the archived order load together.
        s.window->findChild<QRadioButton *>(QStringLiteral("rgrCalendarClientRightArchived_2"))->click();
        QCOMPARE(s.orders.size(), 2);
    }

    void workerButtonsHideAndShow()
    {
        Session s;
        writeAll(s.folders.workersFile(), "[Workers]\r\nKlaus=0\r\nEgon=1\r\n");
        writeAll(s.folders.ordersFile(),
                 "[Orders]\r\nMaxLabelNumber=2\r\n"
                 "Worker_1=Egon\r\nStart_1=16.12.2026 07:00:00\r\nStop_1=16.12.2026 17:00:00\r\n"
                 "Worker_2=Klaus\r\nStart_2=17.12.2026 07:00:00\r\nStop_2=17.12.2026 17:00:00\r\n");
        s.start();
        auto *list = s.window->findChild<QListWidget *>(QStringLiteral("clbCalendarClientLeftClient"));
        QCOMPARE(list->count(), 2);
        // The list does not follow the file here: the worker who is written second and has the
        // number 1 comes first.
        QCOMPARE(list->item(0)->text(), QStringLiteral("Egon"));

        // The order stays loaded. Its visible flag goes off and its tag records that the hidden
        // worker is the reason.
        list->item(0)->setCheckState(Qt::Unchecked);
        QVERIFY(!s.orders.at(0).visible());
        QCOMPARE(s.orders.at(0).tag(), TagWorkerHidden);
        QVERIFY(s.orders.at(1).visible());

        // Inverting turns off and on into on and off, so the two orders swap their visibility.
        QTest::mouseClick(s.window->findChild<QPushButton *>(QStringLiteral("btnCalendarClientLeftBottonInvertAll")),
                          Qt::LeftButton);
        QCOMPARE(list->item(0)->checkState(), Qt::Checked);
        QCOMPARE(list->item(1)->checkState(), Qt::Unchecked);
        QVERIFY(s.orders.at(0).visible());
        QVERIFY(!s.orders.at(1).visible());

        QTest::mouseClick(s.window->findChild<QPushButton *>(QStringLiteral("btnCalendarClientLeftBottomShowAll")),
                          Qt::LeftButton);
        QVERIFY(s.orders.at(0).visible() && s.orders.at(1).visible());
    }

    void navigationButtons()
    {
        Session s(DialogResult::No);
        s.start();
        const SerialDateTime start = s.window->board().axisStart;
        const auto click = [&](const char *name) {
            QTest::mouseClick(s.window->findChild<QPushButton *>(QLatin1String(name)), Qt::LeftButton);
        };
        // The button named Right goes back a week and the one named Left goes forward. Serial
        // dates count in days, so from start - 7 two clicks forward end at start + 7.
        click("btnCalendarClientBottomClientRight");
        QCOMPARE(s.window->board().axisStart, start - 7);
        QVERIFY(s.window->board().todayScrollPos > 0);
        click("btnCalendarClientBottomClientLeft");
        click("btnCalendarClientBottomClientLeft");
        // The axis now begins on 21.12.2026, six days after the fixed now, which is why the now
        // band has no place on the board.
        QCOMPARE(s.window->board().axisStart, start + 7);
        // the now band is off the board: the centre button moves the axis back to yesterday
        QCOMPARE(s.window->board().todayScrollPos, -1);
        click("btnCalendarClientBottomClientRight1");
        QCOMPARE(s.window->board().axisStart, DateTime::encode(2026, 12, 14));
        QVERIFY(s.window->board().todayScrollPos > 0);
    }

    // A failed write of the order file is reported, in the one question of the close; the orders stay and the
    // next save tries again.
    void failedSaveReportedAndRetried()
    {
        Session s(DialogResult::No);
        writeAll(s.folders.ordersFile(), "[Orders]\r\nMaxLabelNumber=1\r\nWorker_1=Egon\r\n"
                                         "Start_1=16.12.2026 07:00:00\r\nStop_1=16.12.2026 17:00:00\r\n");
        s.start();
        // Gives the save something to lose: this text must survive the failed write and reach the
        // file at the second close.
        s.orders.at(0).setWorkToDo(QStringLiteral("nicht verlieren"));
        // a folder in the file's place cannot be replaced by the save
        QFile::remove(s.folders.ordersFile());
        QVERIFY(QDir().mkpath(s.folders.ordersFile()));
        // Clears what the start showed, so the count below covers the close alone.
        s.shown.clear();
        QVERIFY(!s.window->close()); // "trotzdem beenden?" answered no
        // A second report could still come through the event loop after close() has returned; the
        // wait gives it time to show up in the count.
        QTest::qWait(50);
        QCOMPARE(s.shown.size(), 1);
        QVERIFY(s.shown[0].text.startsWith(QStringLiteral("Die Aufträge konnten nicht gespeichert werden.")));
        QVERIFY(s.shown[0].text.contains(s.folders.ordersFile()));
        QVERIFY(s.shown[0].text.contains(QStringLiteral("trotzdem beendet")));
        QCOMPARE(s.orders.size(), 1);

        QVERIFY(QDir(s.folders.ordersFile()).removeRecursively());
        // The Session still answers No, which would keep the window open if the question came
        // again. That close() succeeds means the write went through.
        QVERIFY(s.window->close());
        QCOMPARE(IniFile(s.folders.ordersFile()).readString(QStringLiteral("Orders"), QStringLiteral("WorkToDo_1")),
                 QStringLiteral("nicht verlieren"));
    }

    // A panel far outside the scrolled-to part is shown to the program but has no widget until the board
    // is scrolled there; the one scrolled away from then lets its widget go.
    void panelsStandWhereTheBoardIsScrolled()
    {
        Session s(DialogResult::No);
        // View index 6 is the seven-day view, so the order on 20.01.2027, 36 days after the first
        // one, lies far beyond the visible part.
        writeAll(s.folders.defaultsFile(), "[Schema]\r\nViewKind=6\r\n");
        writeAll(s.folders.ordersFile(),
                 "[Orders]\r\nMaxLabelNumber=2\r\n"
                 "Worker_1=Egon\r\nStart_1=15.12.2026 07:00:00\r\nStop_1=15.12.2026 17:00:00\r\n"
                 "Worker_2=Egon\r\nStart_2=20.01.2027 07:00:00\r\nStop_2=20.01.2027 17:00:00\r\n");
        s.start();
        auto *near = dynamic_cast<PanelView *>(s.orders.at(0).view());
        QVERIFY(near && !near->isHidden());
        // the panel's caption, which the accessibility tree reads, is there as before
        QCOMPARE(near->findChild<QLabel *>()->text(),
                 QStringLiteral("Start: 15.12.2026 07:00:00\nStop: 15.12.2026 17:00:00\nEgon\n: 10,0 Stunden"));
        // visible() tells whether the order is to be shown at all, view() whether it has a widget
        // at the moment. The two differ for an order that is scrolled out of reach.
        QVERIFY(s.orders.at(1).visible());
        QVERIFY(!s.orders.at(1).view());

        auto *box = s.window->findChild<QScrollArea *>(QStringLiteral("sbxCalendarClientClient"));
        // Panels are made and dropped before setValue() returns, so no event loop has to run in
        // between. From here on the pointer near must not be used, as its widget may be gone.
        box->horizontalScrollBar()->setValue(box->horizontalScrollBar()->maximum());
        auto *far = dynamic_cast<PanelView *>(s.orders.at(1).view());
        QVERIFY(far && !far->isHidden());
        // The panel stands at the order's own left and top, so the order's coordinates are those
        // of the panel's parent.
        QCOMPARE(far->geometry().topLeft(), QPoint(s.orders.at(1).left(), s.orders.at(1).top()));
        QVERIFY(!s.orders.at(0).view());
        QVERIFY(s.orders.at(0).visible());
        QCOMPARE(s.window->findChildren<PanelView *>().size(), 1);
    }

    // The board's scroll bars come only with a board wider or taller than the box shows; without them the
    // picture fills the box exactly.
    void scrollBarsOnlyForALargerBoard_data()
    {
        QTest::addColumn<QByteArray>("orders");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<bool>("tall");
        const QByteArray header = "[Orders]\r\nMaxLabelNumber=1\r\nWorker_1=Egon\r\n";
        // An empty byte array means that no order file is written at all.
        QTest::newRow("empty board") << QByteArray() << false << false;
        QTest::newRow("order in view") << header + "Start_1=16.12.2026 07:00:00\r\nStop_1=16.12.2026 17:00:00\r\n"
                                       << false << false;
        QTest::newRow("order far right") << header + "Start_1=20.01.2027 07:00:00\r\nStop_1=20.01.2027 17:00:00\r\n"
                                         << true << false;
        // Top 1425 lies on the row grid, as 65 + 17 * 80 = 1425, and far enough down to need the
        // vertical bar.
        QTest::newRow("order far down")
            << header + "Start_1=16.12.2026 07:00:00\r\nStop_1=16.12.2026 17:00:00\r\nTop_1=1425\r\n"
            << false << true;
        QTest::newRow("order far right and down")
            << header + "Start_1=20.01.2027 07:00:00\r\nStop_1=20.01.2027 17:00:00\r\nTop_1=1425\r\n"
            << true << true;
    }
    void scrollBarsOnlyForALargerBoard()
    {
        QFETCH(QByteArray, orders);
        QFETCH(bool, wide);
        QFETCH(bool, tall);
        Session s(DialogResult::No);
        writeAll(s.folders.defaultsFile(), "[Schema]\r\nViewKind=6\r\n");
        if (!orders.isEmpty())
            writeAll(s.folders.ordersFile(), orders);
        s.start();
        auto *box = s.window->findChild<QScrollArea *>(QStringLiteral("sbxCalendarClientClient"));
        const QWidget *picture = box->widget();
        // Both visibility and range are checked, since a bar can be hidden and still have room to
        // scroll.
        QCOMPARE(box->horizontalScrollBar()->isVisible(), wide);
        QCOMPARE(box->verticalScrollBar()->isVisible(), tall);
        QCOMPARE(box->horizontalScrollBar()->maximum() > 0, wide);
        QCOMPARE(box->verticalScrollBar()->maximum() > 0, tall);
        // With a bar the picture is larger than the viewport, so the two sizes are equal just in a
        // direction that does not scroll.
        if (!wide)
            QCOMPARE(picture->width(), box->viewport()->width());
        if (!tall)
            QCOMPARE(picture->height(), box->viewport()->height());
        // the scale still spans the box's whole width
        QCOMPARE(s.window->board().visibleWidth, box->width());
    }

    // A view index that names no view reaches selectViewIndex from the first-start timer: the error report
    // tells it, and the program goes on.
    void unknownViewIndexReported_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("one past the last") << 8;
        QTest::newRow("far off") << 42;
        QTest::newRow("below none") << -2;
    }

    void unknownViewIndexReported()
    {
        QFETCH(int, index);
        Session s(DialogResult::No);
        s.start();
        s.shown.clear();
        // Swaps the stored index after a normal start and runs the first-start timer again, so the
        // bad index takes the timer's path. The timer fires from the event loop, hence the waiting
        // compare below.
        s.window->setStoredViewIndex(index);
        s.window->findChild<QTimer *>(QStringLiteral("timFirstStart"))->start();
        QTRY_COMPARE(s.shown.size(), 1);
        QCOMPARE(s.shown[0].caption, QStringLiteral("Fehler!"));
        QCOMPARE(
            s.shown[0].text,
            QStringLiteral("Die gespeicherte Ansicht %1 gibt es nicht. Bitte wählen Sie einen Zeitraum.").arg(index));
        // the event loop and the board go on
        QVERIFY(!s.window->findChild<QTimer *>(QStringLiteral("timFirstStart"))->isActive());
        // Choosing a view must still work after the error: entry 6 gives kind 7, and no further
        // message joins the one already shown.
        s.window->findChild<QRadioButton *>(QStringLiteral("rgrCalendarClientRightTimeSpan_6"))->click();
        QTRY_COMPARE(s.window->board().timeSpanKind, 7);
        QCOMPARE(s.shown.size(), 1);
    }

    void olderFileOffersBackupOnce()
    {
        Session s;
        // This file lacks the MaxLabelNumber key that the current save writes.
        writeAll(s.folders.ordersFile(), "[Orders]\r\nWorker_3=Egon\r\nStart_3=16.12.2026 07:00:00\r\n");
        const QString backup = s.home.filePath(QStringLiteral("backup"));
        QDir().mkpath(backup);
        // The lambda reads backup by reference, and the override would outlive this function. It
        // is taken back right after the start, before a failing check can leave the function
        // early.
        OrderLoading::selectDirectoryOverride = [&] { return backup; };
        s.start();
        OrderLoading::selectDirectoryOverride = nullptr;
        QVERIFY(s.texts().contains(QStringLiteral("Es wurden Aufträge einer älter")));
        // Compared before the close, while the order file still has its old bytes. The close
        // writes the counter in, and then the two differ.
        QCOMPARE(readAll(backup + QStringLiteral("/ORDERS.INI")), readAll(s.folders.ordersFile()));
        s.window->close();
        // The counter follows the label number found, 3, and not the number of orders, which is 1.
        QVERIFY(readAll(s.folders.ordersFile()).contains("MaxLabelNumber=3\r\n"));
    }

    void failedBackupIsReported()
    {
        Session s;
        writeAll(s.folders.ordersFile(), "[Orders]\r\nWorker_3=Egon\r\nStart_3=16.12.2026 07:00:00\r\n");
        // a file where the chosen folder should be: nothing can be written into it
        const QString notAFolder = s.home.filePath(QStringLiteral("backup"));
        writeAll(notAFolder, "kein Ordner");
        OrderLoading::selectDirectoryOverride = [&] { return notAFolder; };
        s.start();
        OrderLoading::selectDirectoryOverride = nullptr;
        // Searched by its text, because the start can show other messages too and the place of
        // this one is not what matters.
        const auto failure = std::find_if(s.shown.cbegin(), s.shown.cend(), [](const Shown &shown) {
            return shown.text.startsWith(QStringLiteral("Die Aufträge konnten nicht gesichert werden.\r\n\r\n"));
        });
        // Prints what was shown if the message is missing, and leaves the test before the end
        // iterator would be dereferenced below.
        QVERIFY2(failure != s.shown.cend(), qPrintable(s.texts().join(u'|')));
        QCOMPARE(failure->caption, QStringLiteral("Fehler!"));
        QVERIFY(failure->text.contains(notAFolder));
        QCOMPARE(readAll(notAFolder), QByteArray("kein Ordner"));
    }
};

// The macro supplies main() with the application object that widgets need. A class with Q_OBJECT
// in a .cpp also needs the code moc generates for it in the same file, after the class, hence the
// include that follows.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
