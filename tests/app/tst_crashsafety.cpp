#include <csignal>
#include <random>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include "IniFile.h"
#include "MainWindow.h"
#include "MessageDialog.h"
#include "ProgramRun.h"
#include "TestHome.h"

namespace {

constexpr int OrderCount = 1000;
const QString Orders = QStringLiteral("Orders");

// The board as the test writes it: Top off the rows and no LabelNumber keys, so every save rewrites every
// order; "generation" marks which writing it is.
QByteArray writtenBoard(int generation)
{
    QByteArray bytes = "[Orders]\r\nMaxLabelNumber=" + QByteArray::number(OrderCount) + "\r\n";
    for (int n = 1; n <= OrderCount; ++n) {
        const QByteArray k = QByteArray::number(n);
        const QByteArray day = QByteArray::number(1 + n % 28).rightJustified(2, '0');
        bytes += "Worker_" + k + "=Mitarbeiter " + k + "\r\nWorkToDo_" + k + "=Generation " +
                 QByteArray::number(generation) + "\r\nAColor_" + k + "=255\r\nTop_" + k + "=" +
                 QByteArray::number(66 + 80 * (n % 50)) + "\r\nHeight_" + k + "=80\r\nStart_" + k + "=" + day +
                 ".12.2026 07:00:00\r\nStop_" + k + "=" + day + ".12.2026 17:00:00\r\nArchived_" + k + "=0\r\n";
    }
    return bytes;
}

// The board as the program saves it: every order of the generation, on the rows, with its label number.
bool isSavedBoard(const QByteArray &bytes, int generation)
{
    const IniFile ini = IniFile::fromBytes(bytes);
    if (ini.sectionKeys(Orders).size() != 1 + 9 * OrderCount)
        return false;
    const QString work = QStringLiteral("Generation %1").arg(generation);
    for (int n = 1; n <= OrderCount; ++n) {
        const QString k = QString::number(n);
        if (ini.readString(Orders, QStringLiteral("WorkToDo_") + k) != work ||
            ini.readInteger(Orders, QStringLiteral("Top_") + k, -1) != 65 + 80 * (n % 50) ||
            ini.readInteger(Orders, QStringLiteral("LabelNumber_") + k, -1) != n)
            return false;
    }
    return true;
}

QStringList strayFiles(const QString &folder, const QStringList &expected)
{
    QStringList stray;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!expected.contains(name))
            stray << name;
    }
    return stray;
}

} // namespace

// The program killed at random moments around its save: the order file is always the old board or the new
// one, whole, with nothing left beside it. DORVELIN_KILLS sets how many kills (default 30).
class TestCrashSafety : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedDuringSaves()
    {
        const int wantedKills =
            qEnvironmentVariableIsSet("DORVELIN_KILLS") ? qEnvironmentVariableIntValue("DORVELIN_KILLS") : 30;
        TestHome home;
        const QString data = home.filePath(QStringLiteral("dorvelin"));
        const QString ordersFile = data + QStringLiteral("/ORDERS.INI");
        writeAll(data + QStringLiteral("/SysData/DEFAULTS.INI"),
                 "[MessageAgain]\r\n" + MessageDialog::messageAgainKey(MainWindow::welcomeText()).toUtf8() + "=0\r\n");

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

        std::mt19937 random(20261215);
        int kills = 0;
        int saved = 0;
        int kept = 0;
        qsizetype unfinishedSeen = 0;
        int span = 300; // ms from the termination signal over which the kill is spread; follows the save's length
        for (int generation = 1; kills < wantedKills && generation <= wantedKills * 10; ++generation) {
            const QByteArray old = writtenBoard(generation);
            writeAll(ordersFile, old);

            QProcess program;
            startProgram(program, home);
            QVERIFY(program.waitForStarted());
            const auto pid = static_cast<pid_t>(program.processId());
            QTRY_VERIFY_WITH_TIMEOUT(catchesTerm(pid), 10000);
            // loaded and drawn, or killed while still starting now and then
            QTest::qWait(std::uniform_int_distribution<int>(generation % 5 == 0 ? 0 : 1200, 1500)(random));
            ::kill(pid, SIGTERM); // closes the window, which saves
            QElapsedTimer clock;
            clock.start();
            const int delay = std::uniform_int_distribution<int>(0, span)(random);
            while (clock.elapsed() < delay && program.state() == QProcess::Running)
                program.waitForFinished(1);
            if (program.state() == QProcess::Running) {
                ::kill(pid, SIGKILL);
                QVERIFY(program.waitForFinished(10000));
            }
            if (program.exitStatus() == QProcess::CrashExit) {
                QCOMPARE(program.exitCode(), int(SIGKILL));
                ++kills;
            } else {
                // ended before the kill: spread the next kills over the save as long as it took
                QCOMPARE(program.exitCode(), 0);
                span = std::max(10, int(clock.elapsed()));
            }

            const QByteArray now = readAll(ordersFile);
            if (now == old) {
                ++kept;
            } else {
                QVERIFY2(isSavedBoard(now, generation), qPrintable(QStringLiteral("damaged after kill %1").arg(kills)));
                ++saved;
            }
            // a kill between naming the new file and its rename leaves that file until a later start
            static const QRegularExpression unfinished(
                QStringLiteral("\\A\\.ORDERS\\.INI\\.dorvelin-save-[A-Za-z0-9]{6}\\z"));
            QStringList stray = strayFiles(data, {QStringLiteral("ORDERS.INI"), QStringLiteral(".dorvelin.lock")});
            unfinishedSeen += stray.removeIf([](const QString &name) { return unfinished.match(name).hasMatch(); });
            stray += strayFiles(data + QStringLiteral("/SysData"), {QStringLiteral("DEFAULTS.INI")});
            QVERIFY2(stray.isEmpty(), qPrintable(QStringLiteral("left beside the files after kill %1: %2")
                                                     .arg(kills)
                                                     .arg(stray.join(QStringLiteral(", ")))));
        }
        // the next start takes away what a killed save left once a later save has written the file, and only
        // that: a user's own copies stay, whatever they are called
        const QStringList ours{QStringLiteral(".ORDERS.INI.dorvelin-save-Ab12Cd"),
                               QStringLiteral("SysData/.DEFAULTS.INI.dorvelin-save-x1Y2z3")};
        const QStringList users{QStringLiteral("ORDERS.INI.bak"), QStringLiteral("ORDERS.INI.backup"),
                                QStringLiteral("ORDERS.INI.kopie1"), QStringLiteral("SysData/WORKERS.INI.backup"),
                                QStringLiteral("SysData/Sicherung/ORDERS-2026-12-01.INI.backup")};
        for (const QString &name : ours + users) {
            writeAll(data + QLatin1Char('/') + name, "[Orders]\r\n");
            QFile file(data + QLatin1Char('/') + name);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        }
        // what the loop's last kill may have left is older than the file now
        writeAll(ordersFile, writtenBoard(0));
        QProcess program;
        startProgram(program, home);
        QVERIFY(program.waitForStarted());
        const auto pid = static_cast<pid_t>(program.processId());
        QTRY_VERIFY_WITH_TIMEOUT(catchesTerm(pid), 10000);
        QTest::qWait(1500);
        ::kill(pid, SIGTERM);
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitCode(), 0);
        for (const QString &name : ours)
            QVERIFY2(!QFile::exists(data + QLatin1Char('/') + name), qPrintable(name));
        for (const QString &name : users)
            QCOMPARE(readAll(data + QLatin1Char('/') + name), QByteArray("[Orders]\r\n"));
        const QStringList stray = strayFiles(data, {QStringLiteral("ORDERS.INI"), QStringLiteral(".dorvelin.lock")}) +
                                  strayFiles(data + QStringLiteral("/SysData"), {QStringLiteral("DEFAULTS.INI")});
        QCOMPARE(stray, (QStringList{QStringLiteral("ORDERS.INI.backup"), QStringLiteral("ORDERS.INI.bak"),
                                     QStringLiteral("ORDERS.INI.kopie1"), QStringLiteral("WORKERS.INI.backup")}));
        qInfo("%d kills; order file afterwards: %d times the old board, %d times the new one, 0 damaged; %d times a "
              "temporary file left until the next start",
              kills, kept, saved, int(unfinishedSeen));
        QVERIFY(kills >= wantedKills);
        QVERIFY(saved > 0 && kept > 0);
    }
};

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "tst_crashsafety.moc"
