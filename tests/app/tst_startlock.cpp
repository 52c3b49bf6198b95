#include <optional>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

#include "DataFolderLock.h"
#include "FileSystemFixtures.h"
#include "MessageDialog.h"
#include "StartLock.h"
#include "TestHome.h"

namespace {

struct Asked
{
    DialogKind kind;
    DialogButtons buttons;
    QString text;
};

// Every message of the start, answered with answer.
struct Answers
{
    explicit Answers(DialogResult answer)
        : answerer(
              [this, answer](const QString &, const QString &text, DialogKind kind, DialogButtons buttons, bool &) {
                  asked.append({kind, buttons, text});
                  return (buttons & DialogButton::Yes) ? answer : DialogResult::Ok;
              })
    {}
    QList<Asked> asked;
    MessageDialogSeam::ScopedAnswerer answerer;
};

void writeForeignLock(const QString &path)
{
    writeAll(path, "4242\ndorvelin\nwerkstatt-pc\n");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime(QDate(2026, 12, 1), QTime(8, 15, 30)), QFileDevice::FileModificationTime));
}

} // namespace

// What the user is told or asked about the data folder's lock at start, and what the start does then.
class TestStartLock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The lock of another machine: the user is asked, with its name, its time and the lock's path, whether the
    // program there still runs; "Nein" takes the folder over, "Ja" ends this start.
    void lockOfAnotherMachine_data()
    {
        QTest::addColumn<DialogResult>("answer");
        QTest::addColumn<StartLock::Outcome>("outcome");
        QTest::newRow("no longer runs there") << DialogResult::No << StartLock::Outcome::Locked;
        QTest::newRow("still runs there") << DialogResult::Yes << StartLock::Outcome::End;
    }
    void lockOfAnotherMachine()
    {
        QFETCH(DialogResult, answer);
        QFETCH(StartLock::Outcome, outcome);
        TestHome home;
        const QString folder = home.filePath(QStringLiteral("dorvelin"));
        const QString path = folder + QStringLiteral("/.dorvelin.lock");
        writeForeignLock(path);
        Answers answers(answer);
        DataFolderLock lock(folder);
        QString reason;
        QCOMPARE(StartLock::lockDataFolder(lock, folder, reason), outcome);
        QCOMPARE(answers.asked.size(), 1);
        const Asked &question = answers.asked[0];
        QCOMPARE(question.kind, DialogKind::Question);
        QCOMPARE(question.buttons, DialogButton::Yes | DialogButton::No);
        for (const QString &part : {QStringLiteral("werkstatt-pc"), QStringLiteral("01.12.2026 08:15:30"), path,
                                    QStringLiteral("Läuft Dorvelin dort noch?")})
            QVERIFY2(question.text.contains(part), qPrintable(part));
        QCOMPARE(readAll(path).contains("werkstatt-pc"), outcome == StartLock::Outcome::End);
    }

    // Enter in the question answers "Nein": the default of a question about a program nobody can see.
    void defaultAnswerIsNo()
    {
        TestHome home;
        const QString folder = home.filePath(QStringLiteral("dorvelin"));
        writeForeignLock(folder + QStringLiteral("/.dorvelin.lock"));
        bool pressed = false;
        QTimer press;
        connect(&press, &QTimer::timeout, this, [&pressed] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog || pressed)
                return;
            pressed = true;
            QTest::keyClick(dialog, Qt::Key_Return);
        });
        press.start(50);
        DataFolderLock lock(folder);
        QString reason;
        QCOMPARE(StartLock::lockDataFolder(lock, folder, reason), StartLock::Outcome::Locked);
        QVERIFY(pressed);
    }

    // A program of this machine holds the folder: the start ends, and the message names the lock's path.
    void heldOnThisMachine()
    {
        TestHome home;
        const QString folder = home.filePath(QStringLiteral("dorvelin"));
        DataFolderLock first(folder);
        QCOMPARE(first.acquire(), DataFolderLock::Result::Acquired);
        Answers answers(DialogResult::No);
        DataFolderLock second(folder);
        QString reason;
        QCOMPARE(StartLock::lockDataFolder(second, folder, reason), StartLock::Outcome::End);
        QCOMPARE(answers.asked.size(), 1);
        QVERIFY(answers.asked[0].text.startsWith(QStringLiteral("Dorvelin läuft bereits")));
        QVERIFY(answers.asked[0].text.contains(first.lockFile()));
    }

    // An empty lock, as a power cut leaves it, is taken over without a word.
    void staleLockTakenOverQuietly()
    {
        TestHome home;
        const QString folder = home.filePath(QStringLiteral("dorvelin"));
        writeAll(folder + QStringLiteral("/.dorvelin.lock"), QByteArray());
        Answers answers(DialogResult::No);
        DataFolderLock lock(folder);
        QString reason;
        QCOMPARE(StartLock::lockDataFolder(lock, folder, reason), StartLock::Outcome::Locked);
        QVERIFY(answers.asked.isEmpty());
    }

    // Where no lock can be had, each start says that it opens read-only; two of them do not run side by side
    // unwarned.
    void readOnlyFolderTold_data()
    {
        QTest::addColumn<bool>("readOnlyDrive"); // else: a folder with content in the lock's place
        QTest::newRow("write-protected drive") << true;
        QTest::newRow("folder named like the lock") << false;
    }
    void readOnlyFolderTold()
    {
        QFETCH(bool, readOnlyDrive);
        TestHome home;
        const QString folder = home.filePath(QStringLiteral("dorvelin"));
        const QString path = folder + QStringLiteral("/.dorvelin.lock");
        std::optional<ReadOnlyFolder> drive;
        if (readOnlyDrive) {
            drive.emplace(folder);
            if (!drive->mounted())
                QSKIP("no right to mount a file system here");
            writeAll(folder + QStringLiteral("/ORDERS.INI"), "[Orders]\r\n");
            QVERIFY(drive->makeReadOnly());
        } else {
            writeAll(path + QStringLiteral("/inhalt.txt"), "bleibt\n");
        }
        Answers answers(DialogResult::No);
        DataFolderLock first(folder);
        DataFolderLock second(folder);
        QString firstReason;
        QString secondReason;
        QCOMPARE(StartLock::lockDataFolder(first, folder, firstReason), StartLock::Outcome::ReadOnly);
        QCOMPARE(StartLock::lockDataFolder(second, folder, secondReason), StartLock::Outcome::ReadOnly);
        QCOMPARE(answers.asked.size(), 2);
        for (const Asked &told : answers.asked) {
            QCOMPARE(told.kind, DialogKind::Warning);
            QVERIFY(told.text.contains(QStringLiteral("nur zum Lesen")));
            QVERIFY(told.text.contains(folder));
            if (!readOnlyDrive)
                QVERIFY(told.text.contains(path));
        }
        QVERIFY(firstReason.contains(folder));
        if (!readOnlyDrive)
            QCOMPARE(readAll(path + QStringLiteral("/inhalt.txt")), QByteArray("bleibt\n"));
    }
};

QTEST_MAIN(TestStartLock)
#include "tst_startlock.moc"
