#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "DataFolderLock.h"
#include "FileSystemFixtures.h"
#include "TestHome.h"

namespace {

QByteArray lockOf(const QByteArray &pid, const QByteArray &host)
{
    return pid + "\n" + QCoreApplication::applicationName().toUtf8() + "\n" + host + "\n";
}

// What is left in the lock's place, to be put there by the test.
enum class Leftover { EmptyFile, Garbage, DeadProcessHere, EmptyFolder, Fifo, DanglingLink, LinkToFile };

} // namespace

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
            QCOMPARE(second.holderPid(), QCoreApplication::applicationPid());
            QCOMPARE(second.holderHost(), QSysInfo::machineHostName());
        }
        // released with its holder
        QVERIFY(!QFile::exists(folder + QStringLiteral("/.dorvelin.lock")));
        DataFolderLock third(folder);
        QCOMPARE(third.acquire(), DataFolderLock::Result::Acquired);
    }

    // What a crash, a power cut or a hand leaves in the lock's place is taken over, and the lock is ours.
    void staleLockTakenOver_data()
    {
        QTest::addColumn<Leftover>("leftover");
        QTest::newRow("empty file, as a power cut leaves it") << Leftover::EmptyFile;
        QTest::newRow("text that is no lock") << Leftover::Garbage;
        // a process number that cannot be running
        QTest::newRow("process of this machine gone") << Leftover::DeadProcessHere;
        QTest::newRow("empty folder of that name") << Leftover::EmptyFolder;
        QTest::newRow("FIFO of that name") << Leftover::Fifo;
        QTest::newRow("link to nowhere") << Leftover::DanglingLink;
        QTest::newRow("link to a file") << Leftover::LinkToFile;
    }
    void staleLockTakenOver()
    {
        QFETCH(Leftover, leftover);
        TestHome home;
        const QString folder = home.filePath(QStringLiteral("dorvelin"));
        const QString path = folder + QStringLiteral("/.dorvelin.lock");
        const QString elsewhere = home.filePath(QStringLiteral("woanders.txt"));
        QVERIFY(QDir().mkpath(folder));
        switch (leftover) {
        case Leftover::EmptyFile:
            writeAll(path, QByteArray());
            break;
        case Leftover::Garbage:
            writeAll(path, "Das ist keine Sperre.\n");
            break;
        case Leftover::DeadProcessHere:
            writeAll(path, lockOf("2147483646", QSysInfo::machineHostName().toUtf8()));
            break;
        case Leftover::EmptyFolder:
            QVERIFY(QDir().mkpath(path));
            break;
        case Leftover::Fifo:
            QVERIFY(makeFifo(path));
            break;
        case Leftover::DanglingLink:
            QVERIFY(QFile::link(home.filePath(QStringLiteral("fehlt")), path));
            break;
        case Leftover::LinkToFile:
            writeAll(elsewhere, "Meine Notizen\n");
            QVERIFY(QFile::link(elsewhere, path));
            break;
        }
        DataFolderLock lock(folder);
        QCOMPARE(lock.acquire(), DataFolderLock::Result::Acquired);
        const QFileInfo info(path);
        QVERIFY(info.isFile() && !info.isSymLink());
        QVERIFY(readAll(path).startsWith(QByteArray(QByteArray::number(QCoreApplication::applicationPid()) + "\n")));
        // a link is taken away, never the file it points at
        if (leftover == Leftover::LinkToFile)
            QCOMPARE(readAll(elsewhere), QByteArray("Meine Notizen\n"));
    }

    // A lock written on another machine (a removable drive last used there) cannot be checked from here: it
    // names the machine and its time, and is taken over only when asked to.
    void lockOfAnotherMachine()
    {
        TestHome home;
        const QString folder = home.filePath(QStringLiteral("dorvelin"));
        const QString path = folder + QStringLiteral("/.dorvelin.lock");
        writeAll(path, lockOf("4242", "werkstatt-pc"));
        const QDateTime taken(QDate(2026, 12, 1), QTime(8, 15, 30));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(taken, QFileDevice::FileModificationTime));
        file.close();

        DataFolderLock lock(folder);
        QCOMPARE(lock.acquire(), DataFolderLock::Result::HeldOnOtherHost);
        QCOMPARE(lock.holderHost(), QStringLiteral("werkstatt-pc"));
        QCOMPARE(lock.holderPid(), 4242);
        QCOMPARE(lock.takenAt(), taken);
        QCOMPARE(readAll(path), lockOf("4242", "werkstatt-pc"));

        QCOMPARE(lock.takeOver(), DataFolderLock::Result::Acquired);
        QVERIFY(readAll(path).contains(QSysInfo::machineHostName().toUtf8()));
    }

    // A lock that another start puts in place while the user is being asked is not taken from it.
    void takeOverLeavesANewerLockAlone()
    {
        TestHome home;
        const QString folder = home.filePath(QStringLiteral("dorvelin"));
        const QString path = folder + QStringLiteral("/.dorvelin.lock");
        writeAll(path, lockOf("4242", "werkstatt-pc"));
        DataFolderLock lock(folder);
        QCOMPARE(lock.acquire(), DataFolderLock::Result::HeldOnOtherHost);
        QVERIFY(QFile::remove(path));
        DataFolderLock other(folder);
        QCOMPARE(other.acquire(), DataFolderLock::Result::Acquired);
        QCOMPARE(lock.takeOver(), DataFolderLock::Result::HeldByOther);
        QVERIFY(QFile::exists(path));
    }

    // Nothing that is not ours is deleted: a folder with content in the lock's place stays, and is named.
    void folderWithContentInTheLocksPlace()
    {
        TestHome home;
        const QString folder = home.filePath(QStringLiteral("dorvelin"));
        const QString path = folder + QStringLiteral("/.dorvelin.lock");
        writeAll(path + QStringLiteral("/inhalt.txt"), "bleibt\n");
        DataFolderLock lock(folder);
        QCOMPARE(lock.acquire(), DataFolderLock::Result::Unavailable);
        QVERIFY2(lock.problem().contains(path), qPrintable(lock.problem()));
        QCOMPARE(readAll(path + QStringLiteral("/inhalt.txt")), QByteArray("bleibt\n"));
    }

    void unwritableFolderDoesNotStopTheProgram()
    {
        TestHome home;
        const QString blocked = home.filePath(QStringLiteral("datei"));
        writeAll(blocked, "kein Ordner");
        DataFolderLock lock(blocked);
        QCOMPARE(lock.acquire(), DataFolderLock::Result::Unavailable);
        QVERIFY(!lock.problem().isEmpty());
    }

    // A write-protected drive: no lock can be made, and the caller learns so (it opens read-only).
    void readOnlyFolder()
    {
        TestHome home;
        const QString folder = home.filePath(QStringLiteral("dorvelin"));
        ReadOnlyFolder readOnly(folder);
        if (!readOnly.mounted())
            QSKIP("no right to mount a file system here");
        writeAll(folder + QStringLiteral("/ORDERS.INI"), "[Orders]\r\n");
        QVERIFY(readOnly.makeReadOnly());
        DataFolderLock first(folder);
        QCOMPARE(first.acquire(), DataFolderLock::Result::Unavailable);
        QVERIFY2(first.problem().contains(QStringLiteral("schreibgeschützt")), qPrintable(first.problem()));
        DataFolderLock second(folder);
        QCOMPARE(second.acquire(), DataFolderLock::Result::Unavailable);
        QVERIFY(!QFile::exists(folder + QStringLiteral("/.dorvelin.lock")));
    }
};

QTEST_GUILESS_MAIN(TestDataFolderLock)
#include "tst_datafolderlock.moc"
