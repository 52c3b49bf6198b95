#include <QDir>
#include <QTest>

#include "DataFolderLock.h"
#include "TestHome.h"

class TestDataFolderLock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneHolderAtATime()
    {
        TestHome home;
        const QString folder = home.filePath(QStringLiteral("dorvelin"));
        {
            DataFolderLock first(folder);
            QCOMPARE(first.acquire(), DataFolderLock::Result::Acquired);
            QVERIFY(QFile::exists(first.lockFile()));
            DataFolderLock second(folder);
            QCOMPARE(second.acquire(), DataFolderLock::Result::HeldByOther);
        }
        // released with its holder
        QVERIFY(!QFile::exists(folder + QStringLiteral("/.dorvelin.lock")));
        DataFolderLock third(folder);
        QCOMPARE(third.acquire(), DataFolderLock::Result::Acquired);
    }

    // A run that was killed leaves its lock behind; the next start takes it over.
    void staleLockTakenOver()
    {
        TestHome home;
        const QString folder = home.filePath(QStringLiteral("dorvelin"));
        // a process number that cannot be running
        writeAll(folder + QStringLiteral("/.dorvelin.lock"), "2147483646\n" +
                                                                 QCoreApplication::applicationName().toUtf8() + "\n" +
                                                                 QSysInfo::machineHostName().toUtf8() + "\n");
        DataFolderLock lock(folder);
        QCOMPARE(lock.acquire(), DataFolderLock::Result::Acquired);
    }

    void unwritableFolderDoesNotStopTheProgram()
    {
        TestHome home;
        const QString blocked = home.filePath(QStringLiteral("datei"));
        writeAll(blocked, "kein Ordner");
        DataFolderLock lock(blocked);
        QCOMPARE(lock.acquire(), DataFolderLock::Result::Unavailable);
    }
};

QTEST_GUILESS_MAIN(TestDataFolderLock)
#include "tst_datafolderlock.moc"
