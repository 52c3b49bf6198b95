#include <csignal>

#include <QProcess>
#include <QTest>

#include "IniFile.h"
#include "MainForm.h"
#include "MyMessageDLGForm.h"
#include "TestHome.h"

// The session's end (SIGTERM, SIGHUP, SIGINT) closes the program the normal way: the orders are saved.
class TestTermination : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
        const QString welcomeKey = TfrmMyMessageDLGForm::MessageAgainKey(TfrmMainForm::welcomeText());
        writeAll(data + QStringLiteral("/SysData/DEFAULTS.INI"), "[MessageAgain]\r\n" + welcomeKey.toUtf8() + "=0\r\n");
        // an order without its Top and Height keys: the save adds them (a missing Top reads as 0, snapped to -15)
        writeAll(data + QStringLiteral("/ORDERS.INI"),
                 "[Orders]\r\nMaxLabelNumber=1\r\nWorker_1=Egon\r\nStart_1=16.12.2026 07:00:00\r\n"
                 "Stop_1=16.12.2026 17:00:00\r\n");

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(DORVELIN_EXECUTABLE), {});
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
