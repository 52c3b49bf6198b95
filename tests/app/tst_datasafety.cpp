#include <limits>

#include <QButtonGroup>
#include <QRadioButton>
#include <QTest>

#include "AppSession.h"
#include "DorvelinApplication.h"
#include "IniFile.h"

namespace {

const QString Orders = QStringLiteral("Orders");

const QByteArray TwoOrders = "[Orders]\r\nMaxLabelNumber=2\r\n"
                             "Worker_1=Egon\r\nStart_1=16.12.2026 07:00:00\r\nStop_1=16.12.2026 17:00:00\r\n"
                             "Worker_2=Klaus\r\nStart_2=17.12.2026 07:00:00\r\nStop_2=17.12.2026 17:00:00\r\n";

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

        s.window->addDemoOrder();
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

    // A failed save keeps the orders and the filter; the next switch, once the file can be written, saves them.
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
        QCOMPARE(s.shown.size(), 2);
        QVERIFY(s.shown[0].text.startsWith(QStringLiteral("Die Aufträge konnten nicht gespeichert werden.")));
        QVERIFY(s.shown[1].text.startsWith(QStringLiteral("Die Auswahl der angezeigten Aufträge bleibt unverändert")));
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
        s.window->addDemoOrder();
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
        s.window->addDemoOrder();
        QCOMPARE(s.orders.size(), 1);

        s.shown.clear();
        QVERIFY(!s.window->saveOrders());
        QCOMPARE(s.shown.size(), 1);
        QVERIFY(s.shown[0].text.startsWith(QStringLiteral("Die Aufträge wurden nicht gespeichert")));
        QVERIFY(s.shown[0].text.contains(s.folders.ordersFile()));

        s.shown.clear();
        QVERIFY(!s.window->close()); // "trotzdem beenden?" answered no
        QCOMPARE(s.shown.size(), 2);
        QVERIFY(s.shown[1].text.contains(QStringLiteral("trotzdem beendet")));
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
