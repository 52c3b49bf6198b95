/*
 * Runs the program on small order and worker files and checks that workers' names pass whole
 * through the order dialog, the save and the next start. startOn() writes the files and then
 * starts the session, which reads them, so the order of these steps matters. ModalDriver
 * callbacks, set up before the step that opens a dialog, work it while it is up, and
 * saveWithKeys() saves as a user would. The results are compared as bytes in the files, as ticks
 * in the worker list and as visible orders.
 */
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "../dialogs/DialogDriver.h"
#include "AppSession.h"
#include "ConflictBox.h"
#include "IniFile.h"
#include "OrderEditing.h"
#include "OrderFileSaver.h"
#include "OrderHistory.h"

namespace {

const QString Orders = QStringLiteral("Orders");

// One order with every key the program writes, so that a save of the unchanged order leaves the file as it is.
QByteArray oneOrder(const QByteArray &worker, const QByteArray &color, const QByteArray &start, const QByteArray &stop,
                    const QByteArray &workToDo)
{
    // The bytes go in as given, and keys, their order and line ends must match what a save writes,
    // as the tests compare whole files. The label number is 4, so the next new order gets 5.
    return "[Orders]\r\nMaxLabelNumber=4\r\nWorker_4=" + worker + "\r\nWorkToDo_4=" + workToDo +
           "\r\nAColor_4=" + color + "\r\nTop_4=145\r\nHeight_4=79\r\nStart_4=" + start + "\r\nStop_4=" + stop +
           "\r\nArchived_4=0\r\nLabelNumber_4=4\r\n";
}

// The names come in the order of the list, not of the order's text: "Vera, Hans-Udo" gives
// Hans-Udo, Vera.
QStringList tickedNames(const QListWidget *list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            names << list->item(i)->text();
    }
    return names;
}

// Compares the whole text, so a search for Udo does not stop at Hans-Udo. Gives the first match,
// or nullptr when there is none.
QListWidgetItem *itemNamed(const QListWidget *list, const QString &name)
{
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text() == name)
            return list->item(i);
    }
    return nullptr;
}

void startOn(Session &s, const QByteArray &workers, const QByteArray &orders)
{
    writeAll(s.folders.workersFile(), workers);
    writeAll(s.folders.ordersFile(), orders);
    writeAll(s.folders.defaultsFile(), "[Schema]\r\nViewKind=6\r\n");
    s.start();
    s.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(s.window.get()));
}

// Ctrl+S, and the save it starts written. The window is made active first, as the window system does when
// a dialog closes.
void saveWithKeys(Session &s)
{
    s.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(s.window.get()));
    // The spy counts from its making on, so it has to exist before the key press. Waiting for the
    // saver lets the caller read the file at once, and the count of 1 shows that the keys did
    // start a save.
    QSignalSpy saves(&s.window->saver(), &OrderFileSaver::finished);
    QTest::keyClick(s.window.get(), Qt::Key_S, Qt::ControlModifier);
    s.window->saver().waitForIdle();
    QCOMPARE(saves.count(), 1);
}

} // namespace

class TestWholeNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The day before the orders of these tests, which are all on 16.12.2026, so they lie ahead
    // whenever the test runs.
    void init() { Clock::setFixed(DateTime::encode(2026, 12, 15, 10, 30)); }
    // The fixed time is held outside the test object, so it has to be given back.
    void cleanup() { Clock::reset(); }

    // Opening an order in the order dialog and pressing OK without a change never changes a byte of the order file.
    void okWithoutChangeKeepsOrderFile_data()
    {
        QTest::addColumn<QByteArray>("orders");
        // The names whose boxes must be ticked when the dialog opens, in list order.
        QTest::addColumn<QStringList>("ticked");

        const QByteArray start = "16.12.2026 08:30:00";
        const QByteArray stop = "16.12.2026 16:00:00";
        // clang-format off
        QTest::newRow("Hans-Udo beside Udo") << oneOrder("Hans-Udo, Vera", "255", start, stop, "Dach")
                                             << QStringList{"Hans-Udo", "Vera"};
        // The ticks follow the worker list, but the file must keep Vera first: OK may not rebuild
        // the text from the ticks.
        QTest::newRow("names not in list order") << oneOrder("Vera, Hans-Udo", "255", start, stop, "Dach")
                                                 << QStringList{"Hans-Udo", "Vera"};
        // Zoe has no box to tick, so the dialog cannot show her, yet the name must still be in the
        // file afterwards.
        QTest::newRow("a name not in the list") << oneOrder("Udo, Zoe", "255", start, stop, "Dach")
                                                << QStringList{"Udo"};
        // Names are parted by a comma and a blank. "Udo,Vera" is therefore one name that matches
        // no entry, and nothing is ticked.
        QTest::newRow("comma without blank") << oneOrder("Udo,Vera", "255", start, stop, "Dach") << QStringList{};
        // 1193046 is 0x123456; the number must come back as it was, not as the nearest colour on
        // offer.
        QTest::newRow("colour not in the list") << oneOrder("Udo", "1193046", start, stop, "Dach")
                                                << QStringList{"Udo"};
        // Start is 16:00 and stop 8:30 on the same day; an unchanged OK may neither swap nor
        // correct them.
        QTest::newRow("times reversed") << oneOrder("Udo", "255", stop, start, "Dach") << QStringList{"Udo"};
        // Midnight stands in the file as the date alone and must not gain a time.
        QTest::newRow("start at midnight") << oneOrder("Udo", "255", "16.12.2026", stop, "Dach") << QStringList{"Udo"};
        // Łukasz is not among the workers, so one tick is expected, while both names must keep
        // their UTF-8 bytes.
        QTest::newRow("letters of other languages")
            << oneOrder("Ömer Yılmaz, Łukasz", "255", start, stop, "Søren José: Küche") << QStringList{"Ömer Yılmaz"};
        // clang-format on
    }

    void okWithoutChangeKeepsOrderFile()
    {
        QFETCH(QByteArray, orders);
        QFETCH(QStringList, ticked);
        Session s;
        startOn(s, "[Workers]\r\nHans-Udo=0\r\nUdo=1\r\nVera=2\r\nÖmer Yılmaz=3\r\n", orders);
        QCOMPARE(s.orders.size(), 1);
        // Nothing may be pending before the dialog opens; otherwise the same check after OK would
        // not tell what the dialog did.
        QVERIFY(!s.window->hasUnsavedChanges());

        QStringList seen;
        auto driver = ModalDriver::when<OrderDialog>([&](OrderDialog *dlg) {
            seen = tickedNames(dlg->cbxClientWorker());
            QTest::mouseClick(dlg->btnBottomOK(), Qt::LeftButton);
        });
        s.window->editing().openOrder(s.orders.at(0));
        QVERIFY(driver->handled());
        QCOMPARE(seen, ticked);
        QVERIFY(!s.window->hasUnsavedChanges());
        // An OK without a change may not leave an undo step either.
        QCOMPARE(s.window->history().stack().count(), 0);

        // The save is asked for although nothing changed, so the file is compared after a real
        // save, and once more after the close.
        saveWithKeys(s);
        QCOMPARE(readAll(s.folders.ordersFile()), orders);
        QVERIFY(s.window->close());
        QCOMPARE(readAll(s.folders.ordersFile()), orders);
    }

    // A worker's name, entered in the name input, reaches WORKERS.INI and ORDERS.INI as the same UTF-8 bytes
    // and comes back from both as it was entered.
    void namesRoundTrip_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("dotless i") << QStringLiteral("Ömer Yılmaz");
        QTest::newRow("l with stroke") << QStringLiteral("Łukasz");
        QTest::newRow("o with stroke") << QStringLiteral("Søren");
        QTest::newRow("e acute") << QStringLiteral("José");
        // Looks like the row above but is e followed by U+0301: 6 bytes in UTF-8 instead of 5.
        // Joining the two into one letter anywhere on the way would show here.
        QTest::newRow("e and combining acute") << QStringLiteral("Jose\u0301");
        QTest::newRow("Greek") << QStringLiteral("Σοφία");
    }

    void namesRoundTrip()
    {
        QFETCH(QString, name);
        Session s;
        startOn(s, "[Workers]\r\nEgon=0\r\n",
                oneOrder("Egon", "255", "16.12.2026 08:00:00", "16.12.2026 12:00:00", "Dach"));

        // a new order: the name entered through the worker list's menu, ticked beside Egon
        OrderDialog *const form = &s.orderDialog;
        auto driver = ModalDriver::when<OrderDialog>([&](OrderDialog *dlg) {
            // Made inside the outer callback, because the name input opens on top of the order
            // dialog, and before trigger(), which opens it.
            auto inner = ModalDriver::when<NameInputDialog>([&](NameInputDialog *ask) {
                // The pasted text ends in a comma, but the entry looked up below is the name
                // without it. A comma parts the names of an order, so it may not become part of
                // one.
                QGuiApplication::clipboard()->setText(name + QStringLiteral(","));
                QTest::keySequence(ask->edtString(), QKeySequence::Paste);
                QTest::keyClick(ask->edtString(), Qt::Key_Return);
            });
            dlg->mnuAddWorker()->trigger();
            QVERIFY(inner->handled());
            itemNamed(dlg->cbxClientWorker(), name)->setCheckState(Qt::Checked);
            itemNamed(dlg->cbxClientWorker(), QStringLiteral("Egon"))->setCheckState(Qt::Checked);
            dlg->edtWorkToDo()->setText(QStringLiteral("Neu"));
            QTest::mouseClick(dlg->btnBottomOK(), Qt::LeftButton);
        });
        s.window->findChild<QAction *>(QStringLiteral("mnuNewOrder"))->trigger();
        QVERIFY(driver->handled());
        QCOMPARE(s.orders.size(), 2);
        const QString workerText = s.orders.at(1).worker();
        // Where the new name lands in the list is left open, so either order of the two will do.
        QVERIFY(workerText == QStringLiteral("Egon, ") + name || workerText == name + QStringLiteral(", Egon"));

        // Checked before the save: the worker file is already written by then. The line break and
        // the equals sign around the name rule out a match inside a longer one.
        QVERIFY(readAll(s.folders.workersFile()).contains(QByteArray("\r\n" + name.toUtf8() + "=")));
        saveWithKeys(s);
        // Number 5 follows the highest label number in the file, 4.
        QVERIFY(readAll(s.folders.ordersFile()).contains(QByteArray("\r\nWorker_5=" + workerText.toUtf8() + "\r\n")));

        // read back by the next start
        QVERIFY(s.window->close());
        // The old window goes before the next start, so that what is checked from here on was read
        // from the files.
        s.window.reset();
        s.start();
        QCOMPARE(s.orders.size(), 2);
        QCOMPARE(s.orders.at(1).worker(), workerText);
        QVERIFY(s.window->workers().names().contains(name));
        QStringList ticked;
        auto again = ModalDriver::when<OrderDialog>([&](OrderDialog *dlg) {
            ticked = tickedNames(dlg->cbxClientWorker());
            dlg->close();
        });
        s.window->editing().openOrder(s.orders.at(1));
        QVERIFY(again->handled());
        // Two ticks, one of them the new name: the text was split again into its two workers.
        QCOMPARE(ticked.size(), 2);
        QVERIFY(ticked.contains(name));
        Q_UNUSED(form);
    }

    // The board filter, the conflict list and the order dialog take Udo and Hans-Udo for two workers.
    void udoIsNotHansUdo()
    {
        Session s;
        // Order 2, from 9 to 11, lies within order 1, from 8 to 12. Were Udo found inside
        // Hans-Udo, the two would clash, so the empty conflict box shows that they count as
        // different workers.
        const QByteArray orders =
            "[Orders]\r\nMaxLabelNumber=2\r\n"
            "Worker_1=Hans-Udo, Vera\r\nWorkToDo_1=A\r\nAColor_1=255\r\nTop_1=65\r\nHeight_1=79\r\n"
            "Start_1=16.12.2026 08:00:00\r\nStop_1=16.12.2026 12:00:00\r\n"
            "Worker_2=Udo\r\nWorkToDo_2=B\r\nAColor_2=255\r\nTop_2=145\r\nHeight_2=79\r\n"
            "Start_2=16.12.2026 09:00:00\r\nStop_2=16.12.2026 11:00:00\r\n";
        startOn(s, "[Workers]\r\nHans-Udo=0\r\nUdo=1\r\nVera=2\r\n", orders);
        const auto *conflicts = s.window->findChild<ConflictBox *>(QStringLiteral("memCalendarClientRightConsistence"));
        QCOMPARE(conflicts->toPlainText(), QString());

        // the board filtered to Udo shows Udo's order only
        auto *list = s.window->findChild<QListWidget *>(QStringLiteral("clbCalendarClientLeftClient"));
        // Hiding all first makes the tick for Udo the one thing that can bring an order back.
        QTest::mouseClick(s.window->findChild<QPushButton *>(QStringLiteral("btnCalendarClientLeftBottonHideAll")),
                          Qt::LeftButton);
        itemNamed(list, QStringLiteral("Udo"))->setCheckState(Qt::Checked);
        QVERIFY(!s.orders.at(0).visible());
        // The tag tells that the worker filter hid the order, not some other cause.
        QCOMPARE(s.orders.at(0).tag(), TagWorkerHidden);
        QVERIFY(s.orders.at(1).visible());
    }
};

QTEST_MAIN(TestWholeNames)
#include "tst_wholenames.moc"
