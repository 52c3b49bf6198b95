#include <QDir>
#include <QTest>

#include "DailyBackup.h"
#include "FileError.h"
#include "TestHome.h"

class TestDailyBackup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The first save of a day copies the file as it was; later saves that day leave the copy alone.
    void onceADayTheFileAsItWas()
    {
        TestHome home;
        const QString orders = home.filePath(QStringLiteral("ORDERS.INI"));
        const QString folder = home.filePath(QStringLiteral("SysData/Sicherung"));
        const QDate day(2026, 12, 15);

        DailyBackup::takeDailyCopy(orders, folder, day); // no order file yet: nothing to keep
        QVERIFY(!QDir(folder).exists());

        writeAll(orders, "[Orders]\r\nMaxLabelNumber=1\r\nWorker_1=Egon\r\n");
        DailyBackup::takeDailyCopy(orders, folder, day);
        const QString copy = folder + QStringLiteral("/ORDERS-2026-12-15.INI");
        QCOMPARE(DailyBackup::copyPath(folder, day), copy);
        QCOMPARE(readAll(copy), readAll(orders));

        writeAll(orders, "[Orders]\r\nMaxLabelNumber=0\r\n");
        DailyBackup::takeDailyCopy(orders, folder, day);
        QCOMPARE(readAll(copy), QByteArray("[Orders]\r\nMaxLabelNumber=1\r\nWorker_1=Egon\r\n"));
        DailyBackup::takeDailyCopy(orders, folder, day.addDays(1));
        QCOMPARE(readAll(folder + QStringLiteral("/ORDERS-2026-12-16.INI")), readAll(orders));
        // written whole through a temporary file that does not stay behind
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    // The newest copies stay; other files in the folder are none of its business.
    void keepsTheNewestFourteen()
    {
        TestHome home;
        const QString orders = home.filePath(QStringLiteral("ORDERS.INI"));
        const QString folder = home.filePath(QStringLiteral("Sicherung"));
        writeAll(orders, "[Orders]\r\n");
        writeAll(folder + QStringLiteral("/notiz.txt"), "meins");
        const QDate first(2026, 12, 1);
        for (int i = 0; i < 20; ++i)
            DailyBackup::takeDailyCopy(orders, folder, first.addDays(i));
        const QStringList copies = QDir(folder).entryList({QStringLiteral("ORDERS-*")}, QDir::Files, QDir::Name);
        QCOMPARE(copies.size(), DailyBackup::KeptCopies);
        QCOMPARE(copies.first(), QStringLiteral("ORDERS-2026-12-07.INI"));
        QCOMPARE(copies.last(), QStringLiteral("ORDERS-2026-12-20.INI"));
        QVERIFY(QFile::exists(folder + QStringLiteral("/notiz.txt")));
    }

    // A file of several megabytes, copied a piece at a time, arrives byte for byte, its last piece a short one.
    void largeFileCopiedWhole()
    {
        TestHome home;
        const QString orders = home.filePath(QStringLiteral("ORDERS.INI"));
        const QString folder = home.filePath(QStringLiteral("SysData/Sicherung"));
        QByteArray bytes;
        for (int i = 0; bytes.size() < (5 << 20) + 123; ++i)
            bytes += "Worker_" + QByteArray::number(i) + "=Jürgen, Kurt\r\n";
        writeAll(orders, bytes);
        DailyBackup::takeDailyCopy(orders, folder, QDate(2026, 12, 15));
        QCOMPARE(readAll(folder + QStringLiteral("/ORDERS-2026-12-15.INI")), bytes);
    }

    // What cannot be read is told as such, and no copy is left of it.
    void unreadableFileNotCopied()
    {
        TestHome home;
        const QString orders = home.filePath(QStringLiteral("ORDERS.INI"));
        const QString folder = home.filePath(QStringLiteral("SysData/Sicherung"));
        QVERIFY(QDir().mkpath(orders)); // a folder in the file's place
        try {
            DailyBackup::takeDailyCopy(orders, folder, QDate(2026, 12, 15));
            QFAIL("no error");
        } catch (const FileError &error) {
            QVERIFY2(error.text().contains(QStringLiteral("nicht möglich")), qPrintable(error.text()));
        }
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void failureThrows()
    {
        TestHome home;
        const QString orders = home.filePath(QStringLiteral("ORDERS.INI"));
        writeAll(orders, "[Orders]\r\n");
        const QString blocked = home.filePath(QStringLiteral("Sicherung"));
        writeAll(blocked, "kein Ordner");
        QVERIFY_THROWS_EXCEPTION(FileError, DailyBackup::takeDailyCopy(orders, blocked, QDate(2026, 12, 15)));
    }
};

QTEST_GUILESS_MAIN(TestDailyBackup)
#include "tst_dailybackup.moc"
