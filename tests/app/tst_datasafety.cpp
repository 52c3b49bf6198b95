#include <limits>
#include <optional>

#include <QAction>
#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

#include "AppSession.h"
#include "ConflictBox.h"
#include "DorvelinApplication.h"
#include "FileSystemFixtures.h"
#include "IniFile.h"
#include "OrderEditing.h"
#include "PanelText.h"
#include "PanelView.h"

namespace {

const QString Orders = QStringLiteral("Orders");

const QByteArray TwoOrders = "[Orders]\r\nMaxLabelNumber=2\r\n"
                             "Worker_1=Egon\r\nStart_1=16.12.2026 07:00:00\r\nStop_1=16.12.2026 17:00:00\r\n"
                             "Worker_2=Klaus\r\nStart_2=17.12.2026 07:00:00\r\nStop_2=17.12.2026 17:00:00\r\n";

int errorsShown(const Session &s)
{
    return int(std::count_if(s.shown.begin(), s.shown.end(),
                             [](const Shown &m) { return m.caption == QStringLiteral("Fehler!"); }));
}

} // namespace

// The paths on which edits could be lost without a word: saves that are skipped, reloads after a failed save,
// settings files that cannot be read.
class TestDataSafety : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { Clock::setFixed(DateTime::encode(2026, 12, 15, 10, 30)); }
    void cleanup() { Clock::reset(); }

    // Whatever view the settings name, once the orders are loaded every change reaches the file.
    void savesWithAnyStoredView_data()
    {
        QTest::addColumn<QByteArray>("viewKind");
        QTest::newRow("none selected") << QByteArray("-1");
        QTest::newRow("beyond the last") << QByteArray("8");
        QTest::newRow("far below") << QByteArray("-5");
    }
    void savesWithAnyStoredView()
    {
        QFETCH(QByteArray, viewKind);
        Session s(DialogResult::No);
        writeAll(s.folders.defaultsFile(), "[Schema]\r\nViewKind=" + viewKind + "\r\n");
        writeAll(s.folders.ordersFile(), TwoOrders);
        s.window = std::make_unique<MainWindow>(s.orders, s.folders);
        s.window->show();
        QTRY_COMPARE(s.orders.size(), 2);
        QTest::qWait(100); // the first-start timer has run

        s.window->editing().addDemoOrder();
        s.orders.at(0).setTag(TagDeleted);
        s.orders.at(1).setWorkToDo(QStringLiteral("geändert"));
        s.shown.clear();
        QVERIFY(s.window->close());
        QVERIFY(s.shown.isEmpty());

        const IniFile saved(s.folders.ordersFile());
        QVERIFY(!saved.valueExists(Orders, QStringLiteral("Worker_1")));
        QCOMPARE(saved.readString(Orders, QStringLiteral("WorkToDo_2")), QStringLiteral("geändert"));
        QCOMPARE(saved.readString(Orders, QStringLiteral("Worker_3")), s.orders.at(2).worker());
        QCOMPARE(saved.readInteger(Orders, QStringLiteral("MaxLabelNumber"), -1), 3);
    }

    // A stored view that names none (hand-edited, or -1 from a close before any view was selected) is told once;
    // the board shows the default view, and the bad value is never written back, so the next start is quiet.
    void wrongStoredViewFallsBackAndIsToldOnce_data()
    {
        QTest::addColumn<QByteArray>("viewKind");
        QTest::newRow("-1") << QByteArray("-1");
        QTest::newRow("-5") << QByteArray("-5");
        QTest::newRow("8") << QByteArray("8");
        QTest::newRow("99") << QByteArray("99");
        QTest::newRow("text") << QByteArray("Woche");
    }
    void wrongStoredViewFallsBackAndIsToldOnce()
    {
        QFETCH(QByteArray, viewKind);
        Session s(DialogResult::No);
        writeAll(s.folders.defaultsFile(), "[Schema]\r\nViewKind=" + viewKind + "\r\n");
        writeAll(s.folders.ordersFile(), TwoOrders);
        s.start();
        QCOMPARE(s.window->board().timeSpanKind, 5); // "Wochenansicht (4 Wochen)", the default
        QVERIFY(s.window->findChild<QRadioButton *>(QStringLiteral("rgrCalendarClientRightTimeSpan_4"))->isChecked());
        QTest::qWait(100);
        const QStringList told = s.texts().filter(QStringLiteral("Die gespeicherte Ansicht"));
        QCOMPARE(told.size(), 1);
        const Shown &message = *std::find_if(s.shown.begin(), s.shown.end(), [](const Shown &m) {
            return m.text.startsWith(QStringLiteral("Die gespeicherte Ansicht"));
        });
        QVERIFY(message.text.contains(QString::fromUtf8(viewKind)));
        QVERIFY(message.text.contains(s.folders.defaultsFile()));
        QCOMPARE(errorsShown(s), 0);
        QVERIFY(s.window->close());
        QCOMPARE(IniFile(s.folders.defaultsFile()).readString(QStringLiteral("Schema"), QStringLiteral("ViewKind")),
                 QStringLiteral("4"));

        s.shown.clear();
        s.window.reset();
        s.start();
        QCOMPARE(s.window->board().timeSpanKind, 5);
        QTest::qWait(100);
        QVERIFY(s.texts().filter(QStringLiteral("Die gespeicherte Ansicht")).isEmpty());
    }

    // An order file that holds no readable text is told by name; the board is drawn empty, no demo orders are
    // offered into the file, and nothing is written over it, even when the user closes anyway.
    void orderFileWithoutReadableTextIsKept_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("NUL after [Orders]") << QStringLiteral("nul_after_section.ini");
        QTest::newRow("random bytes") << QStringLiteral("random.bin");
    }
    void orderFileWithoutReadableTextIsKept()
    {
        QFETCH(QString, fixture);
        Session s(DialogResult::Yes); // every question answered yes, the demo question too if it came
        const QByteArray original = readAll(QStringLiteral(DORVELIN_TEST_DATA "/orders/") + fixture);
        writeAll(s.folders.ordersFile(), original);
        s.start();
        QTest::qWait(100);
        QCOMPARE(s.orders.size(), 0);
        QVERIFY(!s.texts().contains(QStringLiteral("Es wurden keine Aufträge gefun")));
        const auto told = std::count_if(s.shown.begin(), s.shown.end(), [&](const Shown &m) {
            return m.text.startsWith(QStringLiteral("ORDERS.INI konnte nicht gelesen werden (kein lesbarer Text)")) &&
                   m.text.contains(s.folders.ordersFile());
        });
        QCOMPARE(told, 1);

        s.window->editing().addDemoOrder(); // the user's own new order
        QVERIFY(s.window->close());         // "trotzdem beenden?" answered yes
        QCOMPARE(readAll(s.folders.ordersFile()), original);
        QVERIFY(!QFile::exists(s.folders.workersFile()));
    }

    // A value of 20 MB is kept and saved whole, but a panel, its hint and the conflict list show only a part of
    // it: laid out whole, it took fifty times its size in memory and froze the board.
    void longValueShownInPart()
    {
        Session s(DialogResult::No);
        const QString work(20 << 20, QLatin1Char('x'));
        writeAll(s.folders.workersFile(), "[Workers]\r\nEgon=0\r\n");
        // two orders of Egon at the same time: a conflict
        writeAll(s.folders.ordersFile(),
                 "[Orders]\r\nMaxLabelNumber=2\r\nWorker_1=Egon\r\nWorkToDo_1=" + work.toLatin1() +
                     "\r\nStart_1=16.12.2026 07:00:00\r\nStop_1=16.12.2026 17:00:00\r\n"
                     "Worker_2=Egon\r\nStart_2=16.12.2026 08:00:00\r\n"
                     "Stop_2=16.12.2026 12:00:00\r\n");
        s.start();
        QCOMPARE(s.orders.size(), 2);
        const Order &order = s.orders.at(0);
        QCOMPARE(order.workToDo().size(), work.size());
        auto *panel = dynamic_cast<PanelView *>(order.view());
        QVERIFY(panel);
        const QString shown = panel->findChild<QLabel *>()->text();
        QVERIFY2(shown.size() < PanelText::ShownLineLength + 100, qPrintable(QString::number(shown.size())));
        QVERIFY(shown.endsWith(QString(20, QLatin1Char('x')) + QStringLiteral("…: 10,0 Stunden")));
        QVERIFY(panel->toolTip().size() < 2 * PanelText::ShownLineLength);
        const QString conflicts =
            s.window->findChild<ConflictBox *>(QStringLiteral("memCalendarClientRightConsistence"))->toPlainText();
        QVERIFY(conflicts.startsWith(QStringLiteral("Mitarbeiter: Egon")));
        QVERIFY2(conflicts.size() < 2 * PanelText::ShownLineLength, qPrintable(QString::number(conflicts.size())));

        QVERIFY(s.window->close());
        const IniFile saved(s.folders.ordersFile(), IniFile::Mode::Cached, RegularFile::OrderFileLimit);
        QCOMPARE(saved.readString(Orders, QStringLiteral("WorkToDo_1")), work);
    }

    // However many of its files fail, one action brings one error message: a delete on a write-protected drive
    // brought three (the day's copy, the order file, the settings).
    void oneMessagePerFailedAction_data()
    {
        QTest::addColumn<bool>("readOnlyDrive"); // else: things in the way of the three files
        QTest::newRow("write-protected drive") << true;
        QTest::newRow("files in the way") << false;
    }
    void oneMessagePerFailedAction()
    {
        QFETCH(bool, readOnlyDrive);
        Session s(DialogResult::Yes);
        std::optional<ReadOnlyFolder> drive;
        if (readOnlyDrive) {
            drive.emplace(s.folders.dataFolder);
            if (!drive->mounted())
                QSKIP("no right to mount a file system here");
        }
        writeAll(s.folders.ordersFile(), TwoOrders);
        writeAll(s.folders.workersFile(), "[Workers]\r\nEgon=0\r\nKlaus=1\r\n");
        writeAll(s.folders.defaultsFile(), "[Schema]\r\nViewKind=4\r\n");
        if (readOnlyDrive)
            QVERIFY(drive->makeReadOnly());
        s.start();
        QCOMPARE(s.orders.size(), 2);
        const QByteArray before = readAll(s.folders.ordersFile());
        if (!readOnlyDrive) {
            QVERIFY(QFile::remove(s.folders.ordersFile()) && QDir().mkpath(s.folders.ordersFile()));
            QVERIFY(QFile::remove(s.folders.defaultsFile()) && QDir().mkpath(s.folders.defaultsFile()));
            writeAll(s.folders.backupFolder(), "kein Ordner");
        }
        QTest::qWait(50);
        s.shown.clear();

        dynamic_cast<PanelView *>(s.orders.at(0).view())->mnuDelete()->trigger();
        QTest::qWait(200); // what is told after the handler
        QCOMPARE(s.texts().value(0), QStringLiteral("Soll der Auftrag gelöscht werd"));
        QCOMPARE(errorsShown(s), 1);
        QCOMPARE(s.shown.size(), 2);
        QVERIFY(s.shown[1].text.startsWith(QStringLiteral("Die Aufträge konnten nicht gespeichert werden.")));
        if (readOnlyDrive)
            QCOMPARE(readAll(s.folders.ordersFile()), before);
    }

    // A run that has the data folder only to read (its lock could not be had) says so where it matters: a close
    // without changes is quiet, a close with changes asks once, and no demo orders are offered.
    void readOnlyRun()
    {
        Session s(DialogResult::No);
        writeAll(s.folders.ordersFile(), TwoOrders);
        // the files as the program writes them, so that there is nothing to save
        s.start();
        QVERIFY(s.window->close());
        s.window.reset();
        const QByteArray orders = readAll(s.folders.ordersFile());
        const QByteArray defaults = readAll(s.folders.defaultsFile());

        const QString reason = QStringLiteral("Dorvelin hat den Datenordner nur zum Lesen geöffnet.");
        s.window = std::make_unique<MainWindow>(s.orders, s.folders);
        s.window->setReadOnly(reason);
        s.window->show();
        QTRY_VERIFY(s.window->board().pixelsPerQuarterHour > 0.0);
        QCOMPARE(s.orders.size(), 2);
        s.shown.clear();
        QVERIFY(s.window->saveOrders());
        s.window->findChild<QRadioButton *>(QStringLiteral("rgrCalendarClientRightTimeSpan_2"))->click();
        QVERIFY(s.window->close());
        QVERIFY(s.shown.isEmpty());

        s.window->show();
        s.orders.at(0).setWorkToDo(QStringLiteral("geändert"));
        QVERIFY(!s.window->close()); // "trotzdem beenden?" answered no
        QCOMPARE(s.shown.size(), 1);
        QVERIFY(s.shown[0].text.contains(reason));
        QVERIFY(s.shown[0].text.contains(QStringLiteral("trotzdem beendet")));
        QCOMPARE(readAll(s.folders.ordersFile()), orders);
        QCOMPARE(readAll(s.folders.defaultsFile()), defaults);
    }

    void readOnlyRunOffersNoDemoOrders()
    {
        Session s(DialogResult::Yes);
        s.window = std::make_unique<MainWindow>(s.orders, s.folders);
        s.window->setReadOnly(QStringLiteral("Nur zum Lesen."));
        s.window->show();
        QTRY_VERIFY(s.window->board().pixelsPerQuarterHour > 0.0);
        QCOMPARE(s.orders.size(), 0);
        QVERIFY(!s.texts().contains(QStringLiteral("Es wurden keine Aufträge gefun")));
        s.shown.clear();
        QVERIFY(s.window->close());
        QVERIFY2(s.shown.isEmpty(), qPrintable(s.shown.value(0).text)); // nothing of the user's was left unsaved
        QVERIFY(!QFile::exists(s.folders.ordersFile()));
    }

    // A failed save keeps the orders and the filter, and says both in one message; the next switch, once the
    // file can be written, saves them.
    void archiveFilterKeepsEditsWhenTheSaveFails()
    {
        Session s(DialogResult::No);
        writeAll(s.folders.ordersFile(), TwoOrders);
        s.start();
        s.orders.at(0).setWorkToDo(QStringLiteral("nicht verlieren"));
        QFile::remove(s.folders.ordersFile());
        QVERIFY(QDir().mkpath(s.folders.ordersFile()));
        s.shown.clear();

        auto *all = s.window->findChild<QRadioButton *>(QStringLiteral("rgrCalendarClientRightArchived_2"));
        all->click();
        QTest::qWait(50);
        QCOMPARE(s.shown.size(), 1);
        QVERIFY(s.shown[0].text.startsWith(QStringLiteral("Die Aufträge konnten nicht gespeichert werden.")));
        QVERIFY(s.shown[0].text.contains(QStringLiteral("Die Auswahl der angezeigten Aufträge bleibt unverändert")));
        QVERIFY(!all->isChecked());
        QVERIFY(s.window->findChild<QRadioButton *>(QStringLiteral("rgrCalendarClientRightArchived_0"))->isChecked());
        QCOMPARE(s.orders.size(), 2);
        QCOMPARE(s.orders.at(0).workToDo(), QStringLiteral("nicht verlieren"));

        QVERIFY(QDir(s.folders.ordersFile()).removeRecursively());
        all->click();
        QVERIFY(all->isChecked());
        QCOMPARE(IniFile(s.folders.ordersFile()).readString(Orders, QStringLiteral("WorkToDo_1")),
                 QStringLiteral("nicht verlieren"));
    }

    // A settings file that exists but cannot be read counts as missing: the board is drawn, the orders are
    // loaded and saved, and the file is named once in an error report, not at every redraw.
    void unreadableSettingsFileReadAsMissing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("DEFAULTS.INI") << QStringLiteral("DEFAULTS.INI");
        QTest::newRow("WORKERS.INI") << QStringLiteral("WORKERS.INI");
    }
    void unreadableSettingsFileReadAsMissing()
    {
        QFETCH(QString, file);
        Session s(DialogResult::No);
        writeAll(s.folders.ordersFile(), TwoOrders);
        const QString path = s.folders.settingsFolder + file;
        QVERIFY(QDir().mkpath(path));
        s.start();
        QCOMPARE(s.orders.size(), 2);
        QCOMPARE(s.window->board().timeSpanKind, 5);
        for (int i = 0; i < 3; ++i)
            s.window->redrawBoard(MainWindow::RedrawCause::Recheck);
        s.orders.at(0).setWorkToDo(QStringLiteral("geändert"));
        QVERIFY(s.window->close());
        QTest::qWait(50);

        const auto reports = std::count_if(s.shown.begin(), s.shown.end(), [&](const Shown &m) {
            return m.caption == QStringLiteral("Fehler!") && m.text.contains(path);
        });
        QCOMPARE(reports, 1);
        QCOMPARE(s.shown.size(), 2); // the welcome text and the one report
        QCOMPARE(IniFile(s.folders.ordersFile()).readString(Orders, QStringLiteral("WorkToDo_1")),
                 QStringLiteral("geändert"));
        QVERIFY(QFileInfo(path).isDir());
    }

    // The day's first save keeps the file as it was; a backup that fails is reported once and the save goes on.
    void dailyBackupBeforeTheFirstSave_data()
    {
        QTest::addColumn<bool>("blocked");
        QTest::newRow("copied") << false;
        QTest::newRow("backup folder blocked") << true;
    }
    void dailyBackupBeforeTheFirstSave()
    {
        QFETCH(bool, blocked);
        Session s(DialogResult::No);
        writeAll(s.folders.ordersFile(), TwoOrders);
        if (blocked)
            writeAll(s.folders.backupFolder(), "kein Ordner");
        s.start();
        s.orders.at(0).setWorkToDo(QStringLiteral("erster"));
        s.shown.clear();
        QVERIFY(s.window->saveOrders());
        s.orders.at(0).setWorkToDo(QStringLiteral("zweiter"));
        QVERIFY(s.window->saveOrders());
        QTest::qWait(50);

        QCOMPARE(IniFile(s.folders.ordersFile()).readString(Orders, QStringLiteral("WorkToDo_1")),
                 QStringLiteral("zweiter"));
        const QString copy = s.folders.backupFolder() + QStringLiteral("/ORDERS-2026-12-15.INI");
        if (blocked) {
            QCOMPARE(s.shown.size(), 1);
            QVERIFY(s.shown[0].text.contains(QStringLiteral("Sicherung")));
        } else {
            QVERIFY(s.shown.isEmpty());
            QCOMPARE(readAll(copy), TwoOrders);
        }
    }

    // With the highest label number taken, a new order would wrap to a number no load finds: it is refused.
    void noNewOrderPastTheHighestNumber()
    {
        Session s(DialogResult::No);
        writeAll(s.folders.ordersFile(), "[Orders]\r\nMaxLabelNumber=2147483647\r\nWorker_1=Egon\r\n"
                                         "Start_1=16.12.2026 07:00:00\r\nLabelNumber_1=2147483647\r\n");
        s.start();
        QCOMPARE(s.window->maxLabelNumber(), std::numeric_limits<int>::max());
        s.shown.clear();
        s.window->editing().addDemoOrder();
        QCOMPARE(s.orders.size(), 1);
        QCOMPARE(s.shown.size(), 1);
        QVERIFY(s.shown[0].text.startsWith(QStringLiteral("Es kann kein weiterer Auftrag angelegt werden")));
    }

    // An order file that could not be read is never overwritten, and every save says so.
    void unreadableOrderFileIsKeptAndEverySaveSaysSo()
    {
        Session s(DialogResult::No);
        QVERIFY(QDir().mkpath(s.folders.ordersFile()));
        s.window = std::make_unique<MainWindow>(s.orders, s.folders);
        s.window->show();
        QTRY_VERIFY(!s.shown.isEmpty() && s.shown.last().caption == QStringLiteral("Fehler!"));
        s.window->findChild<QRadioButton *>(QStringLiteral("rgrCalendarClientRightTimeSpan_4"))->click();
        s.window->editing().addDemoOrder();
        QCOMPARE(s.orders.size(), 1);

        s.shown.clear();
        QVERIFY(!s.window->saveOrders());
        QCOMPARE(s.shown.size(), 1);
        QVERIFY(s.shown[0].text.startsWith(QStringLiteral("Die Aufträge wurden nicht gespeichert")));
        QVERIFY(s.shown[0].text.contains(s.folders.ordersFile()));

        s.shown.clear();
        QVERIFY(!s.window->close()); // "trotzdem beenden?" answered no
        QCOMPARE(s.shown.size(), 1);
        QVERIFY(s.shown[0].text.startsWith(QStringLiteral("Die Aufträge wurden nicht gespeichert")));
        QVERIFY(s.shown[0].text.contains(QStringLiteral("trotzdem beendet")));
        QCOMPARE(s.orders.size(), 1);
        QVERIFY(QFileInfo(s.folders.ordersFile()).isDir());
    }
};

int main(int argc, char *argv[])
{
    // The program's own application object, so an escaping error is reported as in the program.
    DorvelinApplication app(argc, argv);
    TestDataSafety test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_datasafety.moc"
