#include <csignal>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QThread>

#include "FileSystemFixtures.h"
#include "IniFile.h"
#include "MainWindow.h"
#include "MessageDialog.h"
#include "ProgramRun.h"
#include "TestHome.h"

#include <sys/stat.h>

namespace {

// Whether the process has loaded its window system's plugin, which the application object does when it is made.
bool platformLoaded(qint64 pid)
{
    // Until the program is executed, the process is a copy of this test, which has the platform loaded too.
    if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() !=
        QFileInfo(QStringLiteral(DORVELIN_EXECUTABLE)).canonicalFilePath())
        return false;
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libqoffscreen");
}

mode_t kindOf(const QString &path)
{
    struct stat info
    {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode : 0;
}

} // namespace

// The session's end (SIGTERM, SIGHUP, SIGINT) closes the program the normal way: the orders are saved.
class TestTermination : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Whatever dialog the start is showing or about to show, the signal ends the program in a few seconds,
    // and the orders reach the file exactly when they were in memory.
    void signalDuringTheStartEnds_data()
    {
        // The dialogs wait for ever, so the delays are generous for a slow (sanitizer) build.
        QTest::addColumn<int>("delay"); // -1: as soon as the handler is installed, before the first paint
        QTest::addColumn<bool>("welcome");
        QTest::addColumn<QByteArray>("orders");
        QTest::addColumn<QByteArray>("savedMark"); // empty: the file must stay as it was

        const QByteArray older = "[Orders]\r\nWorker_3=Egon\r\nStart_3=16.12.2026 07:00:00\r\n";
        const QByteArray overlapping = "[Orders]\r\nMaxLabelNumber=2\r\nWorker_1=Egon\r\n"
                                       "Start_1=16.12.2026 07:00:00\r\nStop_1=16.12.2026 17:00:00\r\n"
                                       "Worker_2=Egon\r\nStart_2=16.12.2026 08:00:00\r\nStop_2=16.12.2026 12:00:00\r\n";
        QTest::newRow("before the first paint") << -1 << true << older << QByteArray();
        QTest::newRow("welcome text") << 3000 << true << older << QByteArray();
        QTest::newRow("backup offer") << 3000 << false << older << QByteArray("MaxLabelNumber=3\r\n");
        QTest::newRow("demo question") << 3000 << false << QByteArray() << QByteArray("MaxLabelNumber=0\r\n");
        QTest::newRow("conflict message") << 4000 << false << overlapping << QByteArray("Top_2=");
    }
    void signalDuringTheStartEnds()
    {
        QFETCH(int, delay);
        QFETCH(bool, welcome);
        QFETCH(QByteArray, orders);
        QFETCH(QByteArray, savedMark);
        TestHome home;
        const QString data = home.filePath(QStringLiteral("dorvelin"));
        const QString ordersFile = data + QStringLiteral("/ORDERS.INI");
        if (!welcome)
            writeAll(data + QStringLiteral("/SysData/DEFAULTS.INI"), welcomeOff());
        if (!orders.isEmpty())
            writeAll(ordersFile, orders);
        writeAll(data + QStringLiteral("/SysData/WORKERS.INI"), "[Workers]\r\nEgon=0\r\n");

        QProcess program;
        startProgram(program, home);
        QVERIFY(program.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(catchesTerm(program.processId()), 10000);
        QTest::qWait(std::max(delay, 0));
        QElapsedTimer clock;
        clock.start();
        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        QVERIFY(program.waitForFinished(10000));
        QVERIFY(clock.elapsed() < 5000);
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        if (savedMark.isEmpty())
            QCOMPARE(readAll(ordersFile), orders);
        else
            QVERIFY(readAll(ordersFile).contains(savedMark));
    }

    // A signal while the program is still making its application object, before anything is loaded, ends it
    // cleanly: the handlers are there before anything else runs. It killed the program before.
    void signalWhileTheApplicationStarts_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void signalWhileTheApplicationStarts()
    {
        QFETCH(int, signal);
        TestHome home;
        const QString data = home.filePath(QStringLiteral("dorvelin"));
        const QByteArray orders = "[Orders]\r\nWorker_3=Egon\r\nStart_3=16.12.2026 07:00:00\r\n";
        writeAll(data + QStringLiteral("/ORDERS.INI"), orders);
        QProcess program;
        startProgram(program, home);
        QVERIFY(program.waitForStarted());
        const qint64 pid = program.processId();
        QElapsedTimer waited;
        waited.start();
        // Read once each step: the loader may map and unmap a plugin while it looks at it.
        bool starting = false;
        while (!(starting = platformLoaded(pid) && catchesTerm(pid)) && waited.elapsed() < 20000 &&
               program.state() == QProcess::Running)
            QThread::usleep(200);
        QVERIFY(starting);
        ::kill(static_cast<pid_t>(pid), signal);
        QVERIFY(program.waitForFinished(5000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(readAll(data + QStringLiteral("/ORDERS.INI")), orders);
        QVERIFY(!QFile::exists(data + QStringLiteral("/.dorvelin.lock")));
    }

    // A file that would keep a read waiting for ever, or never end, is told instead: the program stays able to
    // answer the session's end, and what stood there stays.
    void hostileFileDoesNotHoldUpTheEnd_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("fifo"); // else a link to /dev/zero
        QTest::newRow("ORDERS.INI a FIFO") << QStringLiteral("ORDERS.INI") << true;
        QTest::newRow("ORDERS.INI to /dev/zero") << QStringLiteral("ORDERS.INI") << false;
        QTest::newRow("DEFAULTS.INI a FIFO") << QStringLiteral("SysData/DEFAULTS.INI") << true;
        QTest::newRow("DEFAULTS.INI to /dev/zero") << QStringLiteral("SysData/DEFAULTS.INI") << false;
    }
    void hostileFileDoesNotHoldUpTheEnd()
    {
        QFETCH(QString, file);
        QFETCH(bool, fifo);
        TestHome home;
        const QString data = home.filePath(QStringLiteral("dorvelin"));
        const QString path = data + QLatin1Char('/') + file;
        if (fifo) {
            QVERIFY(makeFifo(path));
        } else {
            QVERIFY(linkToEndlessDevice(path, home.filePath(QStringLiteral("geraete"))));
        }
        const mode_t before = kindOf(path);
        QProcess program;
        startProgram(program, home);
        QVERIFY(program.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(catchesTerm(program.processId()), 10000);
        QTest::qWait(2000); // the start has met the file
        QElapsedTimer clock;
        clock.start();
        ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
        const bool ended = program.waitForFinished(5000);
        if (!ended) {
            program.kill();
            program.waitForFinished();
        }
        QVERIFY(ended);
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(kindOf(path), before);
    }

    // A second start on the same data folder says so and ends without touching a file, so the first run's
    // orders cannot be overwritten by the second's close.
    void secondStartOnTheSameFolderEnds()
    {
        TestHome home;
        const QString data = home.filePath(QStringLiteral("dorvelin"));
        writeAll(data + QStringLiteral("/SysData/DEFAULTS.INI"), welcomeOff());
        // both times set: the first start derives none, so it has no change to save while the second one runs
        writeAll(data + QStringLiteral("/ORDERS.INI"), "[Orders]\r\nMaxLabelNumber=1\r\nWorker_1=Egon\r\n"
                                                       "Start_1=16.12.2026 07:00:00\r\nStop_1=16.12.2026 17:00:00\r\n");
        QProcess first;
        startProgram(first, home);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(data + QStringLiteral("/.dorvelin.lock")), 10000);
        QTest::qWait(1500);
        const QByteArray orders = readAll(data + QStringLiteral("/ORDERS.INI"));
        const QByteArray defaults = readAll(data + QStringLiteral("/SysData/DEFAULTS.INI"));
        const QByteArray lock = readAll(data + QStringLiteral("/.dorvelin.lock"));

        QProcess second;
        startProgram(second, home);
        QVERIFY(second.waitForStarted());
        // its message waits for the user; the session's end closes it
        QVERIFY(!second.waitForFinished(1500));
        ::kill(static_cast<pid_t>(second.processId()), SIGTERM);
        QVERIFY(second.waitForFinished(5000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(readAll(data + QStringLiteral("/ORDERS.INI")), orders);
        QCOMPARE(readAll(data + QStringLiteral("/SysData/DEFAULTS.INI")), defaults);
        QCOMPARE(readAll(data + QStringLiteral("/.dorvelin.lock")), lock);
        QCOMPARE(QDir(data).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2);

        QCOMPARE(first.state(), QProcess::Running);
        ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
        QVERIFY(first.waitForFinished(5000));
        QVERIFY(readAll(data + QStringLiteral("/ORDERS.INI")).contains("Top_1="));
        QVERIFY(!QFile::exists(data + QStringLiteral("/.dorvelin.lock")));
    }

    void signalSavesOrders_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void signalSavesOrders()
    {
        QFETCH(int, signal);
        TestHome home;
        const QString data = home.filePath(QStringLiteral("dorvelin"));
        writeAll(data + QStringLiteral("/SysData/DEFAULTS.INI"), welcomeOff());
        // an order without its Top and Height keys: the save adds them (a missing Top reads as 0, snapped to -15)
        writeAll(data + QStringLiteral("/ORDERS.INI"),
                 "[Orders]\r\nMaxLabelNumber=1\r\nWorker_1=Egon\r\nStart_1=16.12.2026 07:00:00\r\n"
                 "Stop_1=16.12.2026 17:00:00\r\n");

        QProcess program;
        startProgram(program, home);
        QVERIFY(program.waitForStarted());
        // the first start has drawn the board and written nothing yet
        QTest::qWait(2500);
        QVERIFY(!readAll(data + QStringLiteral("/ORDERS.INI")).contains("Top_1"));
        ::kill(static_cast<pid_t>(program.processId()), signal);
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);

        const IniFile saved(data + QStringLiteral("/ORDERS.INI"));
        QCOMPARE(saved.readInteger(QStringLiteral("Orders"), QStringLiteral("Top_1"), -1), -15);
        QCOMPARE(saved.readString(QStringLiteral("Orders"), QStringLiteral("LabelNumber_1")), QStringLiteral("1"));
        QCOMPARE(IniFile(data + QStringLiteral("/SysData/DEFAULTS.INI"))
                     .readInteger(QStringLiteral("Schema"), QStringLiteral("ViewKind"), -1),
                 4);
    }
};

QTEST_MAIN(TestTermination)
#include "tst_termination.moc"
