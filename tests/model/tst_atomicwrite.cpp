/*
 * Runs the atomic write and the start-up clean-up on real files below a fresh TestHome and then
 * looks at what is on the disk. The clean-up tests place a leftover or a copy beside the files it
 * could belong to, set the ages, run the same three clean-up calls and check what still exists.
 * The write tests compare bytes, mode and folder contents around a call. The two halves meet in
 * the temporary name: the leftovers made by hand follow the pattern that the last test pins down,
 * so a change to that pattern must reach both.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "AtomicWrite.h"
#include "FileError.h"
#include "FileSystemFixtures.h"
#include "TestHome.h"
#include "UnfinishedWrites.h"

#include <sys/stat.h>

namespace {

// The clean-up as the program runs it at start, on the three folders it writes in.
void cleanUp(const QString &data)
{
    // Each call covers one folder and names the files whose leftovers may go there. A leftover of
    // a file not in its folder's list is outside what these calls ask for.
    removeUnfinishedWrites(data, {QStringLiteral("ORDERS.INI"), QStringLiteral("Message.INI")});
    removeUnfinishedWrites(data + QStringLiteral("/SysData"),
                           {QStringLiteral("DEFAULTS.INI"), QStringLiteral("WORKERS.INI")});
    // The question marks stand for the digits of a date, as in ORDERS-2026-12-01.INI. They are
    // escaped because two of them before a hyphen form a trigraph, which a compiler that honours
    // trigraphs turns into a tilde.
    removeUnfinishedWrites(data + QStringLiteral("/SysData/Sicherung"),
                           {QStringLiteral("ORDERS-\?\?\?\?-\?\?-\?\?.INI")});
}

// Sets the modification time to the given number of seconds before now. Call it after the last
// write to the file, since writing sets the time anew.
void setAge(const QString &path, int secondsAgo)
{
    // A file time can be set only through an open file. ReadWrite keeps the bytes, where WriteOnly
    // alone would empty the file.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo), QFileDevice::FileModificationTime));
}

// Hidden entries must be listed, since a temporary file's name starts with a dot and would
// otherwise go unnoticed. System brings in what is neither file nor folder, such as a FIFO or a
// link that leads nowhere.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Ends with a line end, so as a leftover it counts as completely written; the "cut off" row below
// stops in the middle of its second line instead.
const QByteArray Complete = "[Orders]\r\nMaxLabelNumber=0\r\n";

// What stands under the leftover's name in a row of ownLeftoverRemovedWhenStale.
enum class Kind { File, Link, Folder };

} // namespace

// Writes that leave the old file or the new one and nothing else, and a clean-up at start that takes away
// only what a write of ours left.
class TestAtomicWrite : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A user's own copies beside the program's files look like nothing a write of ours leaves: they stay.
    void usersCopiesSurviveTheCleanUp_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow(".backup") << QStringLiteral("ORDERS.INI.backup");
        QTest::newRow(".kopie1") << QStringLiteral("ORDERS.INI.kopie1");
        QTest::newRow(".orig") << QStringLiteral("ORDERS.INI.orig");
        QTest::newRow(".bak") << QStringLiteral("ORDERS.INI.bak");
        QTest::newRow("six-letter word") << QStringLiteral("ORDERS.INI.Montag");
        QTest::newRow("what an older version left") << QStringLiteral("ORDERS.INI.Ab12Cd");
        QTest::newRow("Message.INI copy") << QStringLiteral("Message.INI.kopie2");
        QTest::newRow("WORKERS.INI.backup") << QStringLiteral("SysData/WORKERS.INI.backup");
        QTest::newRow("DEFAULTS.INI.sicher") << QStringLiteral("SysData/DEFAULTS.INI.sicher");
        QTest::newRow("copy of a daily copy") << QStringLiteral("SysData/Sicherung/ORDERS-2026-12-01.INI.backup");
        // Lacks only the leading dot of a real temporary name.
        QTest::newRow("our mark, not hidden") << QStringLiteral("ORDERS.INI.dorvelin-save-Ab12Cd");
        // Has the dot and the mark, but five characters after it where the pattern asks for six.
        QTest::newRow("our mark, short tail") << QStringLiteral(".ORDERS.INI.dorvelin-save-Ab12C");
    }
    void usersCopiesSurviveTheCleanUp()
    {
        QFETCH(QString, name);
        TestHome home;
        const QString data = home.filePath(QStringLiteral("dorvelin"));
        const QString copy = data + QLatin1Char('/') + name;
        writeAll(copy, Complete);
        // An hour old, while the program's files are written just after it. Age and content would
        // thus allow removal, and only the name can save the copy.
        setAge(copy, 3600);
        for (const char *file : {"ORDERS.INI", "Message.INI", "SysData/WORKERS.INI", "SysData/DEFAULTS.INI",
                                 "SysData/Sicherung/ORDERS-2026-12-01.INI"})
            writeAll(data + QLatin1Char('/') + QLatin1String(file), Complete);
        cleanUp(data);
        QCOMPARE(readAll(copy), Complete);
    }

    // A leftover of ours goes only when it is surely stale: complete, and older than the file a later save wrote.
    void ownLeftoverRemovedWhenStale_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("age"); // seconds before the target was written; negative: after
        QTest::addColumn<bool>("targetExists");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("removed");

        // The first row is the plain case that goes; most later rows change one thing about it to
        // show what keeps a leftover.
        const QString orders = QStringLiteral(".ORDERS.INI.dorvelin-save-Ab12Cd");
        // clang-format off
        QTest::newRow("stale order file")    << orders << Complete                << 60  << true  << Kind::File   << true;
        QTest::newRow("stale settings file") << QStringLiteral("SysData/.DEFAULTS.INI.dorvelin-save-x1Y2z3")
                                             << QByteArray("[Schema]\r\nViewKind=4\r\n") << 60 << true << Kind::File << true;
        QTest::newRow("stale daily copy")    << QStringLiteral("SysData/Sicherung/.ORDERS-2026-12-01.INI.dorvelin-save-QQ99zz")
                                             << Complete                          << 60  << true  << Kind::File   << true;
        // An empty leftover goes too, although it holds no finished line.
        QTest::newRow("empty, stale")        << orders << QByteArray()            << 60  << true  << Kind::File   << true;
        QTest::newRow("newer than its file") << orders << Complete                << -60 << true  << Kind::File   << false;
        QTest::newRow("its file missing")    << orders << Complete                << 60  << false << Kind::File   << false;
        QTest::newRow("cut off")             << orders << QByteArray("[Orders]\r\nMaxLabel") << 60 << true << Kind::File << false;
        // The length is given because the bytes start with a zero: without it the array would end
        // there, and the row would test an empty file, which is removed.
        QTest::newRow("not text")            << orders << QByteArray("\x00\x01\x02\r\n", 5) << 60 << true << Kind::File << false;
        QTest::newRow("a link")              << orders << Complete                << 60  << true  << Kind::Link   << false;
        QTest::newRow("a folder")            << orders << QByteArray()            << 60  << true  << Kind::Folder << false;
        // clang-format on
    }
    void ownLeftoverRemovedWhenStale()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, age);
        QFETCH(bool, targetExists);
        QFETCH(Kind, kind);
        QFETCH(bool, removed);
        TestHome home;
        const QString data = home.filePath(QStringLiteral("dorvelin"));
        const QString leftover = data + QLatin1Char('/') + name;
        // Works the target out of the leftover's name: .ORDERS.INI.dorvelin-save-Ab12Cd loses its
        // dot, and the part before the mark is ORDERS.INI, in the same folder.
        const QString target = QFileInfo(leftover).path() + QLatin1Char('/') +
                               QFileInfo(leftover).fileName().mid(1).section(QStringLiteral(".dorvelin-save-"), 0, 0);
        const QString pointedAt = home.filePath(QStringLiteral("woanders.ini"));
        switch (kind) {
        case Kind::File:
            writeAll(leftover, bytes);
            break;
        case Kind::Link:
            writeAll(pointedAt, bytes);
            // Making a link does not make the folder it stands in.
            QVERIFY(QDir().mkpath(data));
            QVERIFY(QFile::link(pointedAt, leftover));
            break;
        case Kind::Folder:
            QVERIFY(QDir().mkpath(leftover));
            break;
        }
        if (targetExists)
            writeAll(target, Complete);
        // Only a plain file gets its age set: opening a link would reach the file it names, and a
        // folder cannot be opened this way.
        if (kind == Kind::File) {
            // With age 60 the leftover is 3660 seconds old and the target 3600, so the leftover is
            // the older one. With -60 it is 3540 seconds old and thus newer than its target.
            setAge(leftover, 3600 + age);
            if (targetExists)
                setAge(target, 3600);
        }
        cleanUp(data);
        // exists() follows a link and says no when the file behind it is gone, so the link itself
        // is asked for as well.
        QCOMPARE(QFileInfo::exists(leftover) || QFileInfo(leftover).isSymLink(), !removed);
        if (kind == Kind::Link)
            QCOMPARE(readAll(pointedAt), bytes);
    }

    // The new file replaces the old one; nothing is left beside it, and who may read it stays as it was.
    void writeLeavesOnlyTheFile()
    {
        TestHome home;
        const QString folder = home.filePath(QStringLiteral("dorvelin"));
        const QString path = folder + QStringLiteral("/ORDERS.INI");
        writeAll(path, "alt\r\n");
        // Owner-only rights differ from what a new file usually gets, so a replacement that did
        // not take over the old mode would show.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        writeAtomically(path, "neu\r\n");
        QCOMPARE(readAll(path), QByteArray("neu\r\n"));
        QCOMPARE(entries(folder), QStringList{QStringLiteral("ORDERS.INI")});
        struct stat info
        {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
        // The mask drops the file type bits and leaves the permission bits to compare.
        QCOMPARE(info.st_mode & 07777, mode_t(0600));

        // a file that is new gets its folders
        const QString deep = folder + QStringLiteral("/SysData/Sicherung/ORDERS-2026-12-15.INI");
        writeAtomically(deep, "kopie\r\n");
        QCOMPARE(readAll(deep), QByteArray("kopie\r\n"));
        QCOMPARE(entries(QFileInfo(deep).path()), QStringList{QStringLiteral("ORDERS-2026-12-15.INI")});
    }

    // A link is followed: the file it names gets the new bytes, and the link stays a link.
    void writeFollowsALink()
    {
        TestHome home;
        // File and link stand in different folders, so a temporary file left in either of them
        // shows in the two listings at the end.
        const QString real = home.filePath(QStringLiteral("Dropbox/ORDERS.INI"));
        const QString link = home.filePath(QStringLiteral("dorvelin/ORDERS.INI"));
        writeAll(real, "alt\r\n");
        QVERIFY(QDir().mkpath(QFileInfo(link).path()));
        QVERIFY(QFile::link(real, link));
        writeAtomically(link, "neu\r\n");
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readAll(real), QByteArray("neu\r\n"));
        QCOMPARE(entries(QFileInfo(link).path()), QStringList{QStringLiteral("ORDERS.INI")});
        QCOMPARE(entries(QFileInfo(real).path()), QStringList{QStringLiteral("ORDERS.INI")});
    }

    // Nothing is written in the place of a folder, a FIFO or a device, and what stands there stays.
    void writeRefusesWhatIsNoFile_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("folder") << QStringLiteral("folder");
        QTest::newRow("FIFO") << QStringLiteral("fifo");
        QTest::newRow("link to a device") << QStringLiteral("device");
    }
    void writeRefusesWhatIsNoFile()
    {
        QFETCH(QString, what);
        TestHome home;
        const QString path = home.filePath(QStringLiteral("dorvelin/ORDERS.INI"));
        // mkpath on the full path makes ORDERS.INI itself a folder.
        if (what == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path));
        else if (what == QLatin1String("fifo"))
            QVERIFY(makeFifo(path));
        else
            QVERIFY(linkToEndlessDevice(path, home.filePath(QStringLiteral("geraete"))));
        // lstat describes a link itself, not the device behind it, and it opens nothing, so it
        // cannot block on the FIFO.
        struct stat before
        {};
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &before), 0);
        try {
            writeAtomically(path, "neu\r\n");
            QFAIL("written over what is no file");
        } catch (const FileError &error) {
            // The message must name the path as the caller gave it, also when that path is a link.
            QVERIFY2(error.text().contains(path), qPrintable(error.text()));
        }
        struct stat after
        {};
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &after), 0);
        // Equal mode and inode together show that the same entry still stands there, not a new one
        // of the same kind.
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(entries(QFileInfo(path).path()), QStringList{QStringLiteral("ORDERS.INI")});
    }

    // The temporary name a save gives its file for an instant is hidden and carries the program's mark.
    void temporaryName()
    {
        QCOMPARE(temporaryNamePattern(QStringLiteral("ORDERS.INI")),
                 QStringLiteral(".ORDERS.INI.dorvelin-save-??????"));
    }
};

// Runs without a GUI application, so no display is needed. The moc output is included below
// because the class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TestAtomicWrite)
#include "tst_atomicwrite.moc"
