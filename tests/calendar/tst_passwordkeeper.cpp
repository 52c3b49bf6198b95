// The CalDAV password where no keyring runs (as here): kept for the session, never written anywhere.

#include <QDirIterator>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "PasswordKeeper.h"

// Checks that a password survives within the running program when no keyring can take it, and that
// it leaves no trace on disk. The setup moves the home directories and the session bus aside
// before a keeper exists. The tests then write through one PasswordKeeper and read through others,
// waiting for the signals that carry the answers.
class TestPasswordKeeper : public QObject
{
    Q_OBJECT

private:
    // Declared before the bus process and so destroyed after it; the directory outlives the daemon
    // that may use it.
    QTemporaryDir m_home;
    QProcess m_bus;

    // Reads the account's password with a keeper of its own, as another part of the program would.
    static std::pair<bool, QString> readBack(const QString &account)
    {
        PasswordKeeper keeper;
        QSignalSpy read(&keeper, &PasswordKeeper::passwordRead);
        keeper.read(account);
        // A spy's wait counts just signals that arrive while it waits, so this relies on the
        // keeper answering from the event loop and not inside read.
        if (!read.wait(60000))
            return {false, QStringLiteral("(no answer)")};
        // The third argument of the signal tells whether a password was found, the second is the
        // password.
        return {read.first().at(2).toBool(), read.first().at(1).toString()};
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A home of its own, and a session bus of its own on which no keyring runs: the test must never reach the
        // keyring of whoever runs it.
        QVERIFY(m_home.isValid());
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CACHE_HOME", m_home.filePath(QStringLiteral("cache")).toUtf8());
        qputenv("XDG_RUNTIME_DIR", m_home.path().toUtf8());
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        // The fallback when no daemon can be started: a socket that does not exist, so connecting
        // fails and the user's real bus is not tried.
        QByteArray address = "unix:path=" + m_home.filePath(QStringLiteral("no-bus")).toUtf8();
        if (!daemon.isEmpty()) {
            // Without forking, the daemon stays the child of this process and can be killed at the
            // end. The address it prints also tells that it is ready.
            m_bus.start(daemon,
                        {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
            if (m_bus.waitForStarted(10000) && m_bus.waitForReadyRead(10000))
                address = m_bus.readLine().trimmed();
        }
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    }

    void cleanupTestCase()
    {
        m_bus.kill();
        m_bus.waitForFinished();
    }

    void accountNames_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("account");
        // clang-format off
        QTest::newRow("host")      << "https://dav.example.de/cal/{Mitarbeiter}/" << "büro"   << "büro@dav.example.de";
        // The port is part of the account when the URL names one, so two servers on one host keep
        // separate passwords.
        QTest::newRow("with port") << "https://dav.example.de:8443/x/"            << "office" << "office@dav.example.de:8443";
        // clang-format on
    }
    void accountNames()
    {
        QFETCH(QString, url);
        QFETCH(QString, user);
        QFETCH(QString, account);
        QCOMPARE(PasswordKeeper::account(QUrl(url), user), account);
    }

    void keptForTheSession()
    {
        const QString account = QStringLiteral("office@dav.example.de");
        const QString password = QStringLiteral("Dachdecker-Geheimnis-ÄÖÜ-4711");
        PasswordKeeper keeper;
        QSignalSpy written(&keeper, &PasswordKeeper::passwordWritten);
        keeper.write(account, password);
        QVERIFY(written.wait(60000));
        QCOMPARE(written.first().at(0).toString(), account);
        QCOMPARE(written.first().at(1).toBool(), false); // no keyring took it

        // readBack uses a new keeper, so the password has to be shared between keepers and not
        // held in the one that wrote it.
        QCOMPARE(readBack(account), std::make_pair(true, password));
        QCOMPARE(readBack(QStringLiteral("other@dav.example.de")), std::make_pair(false, QString()));

        // Nowhere on disk, in no encoding.
        QDirIterator files(m_home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            // A file that cannot be opened fails the test, since skipping it could hide the
            // password.
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            QVERIFY2(!bytes.contains(password.toUtf8()), qPrintable(file.fileName()));
            // The same password as QString holds it in memory, two bytes for each UTF-16 unit.
            QVERIFY2(!bytes.contains(QByteArray(reinterpret_cast<const char *>(password.utf16()), password.size() * 2)),
                     qPrintable(file.fileName()));
        }

        QSignalSpy forgotten(&keeper, &PasswordKeeper::forgotten);
        keeper.forget(account);
        QVERIFY(forgotten.wait(60000));
        // Forgetting through one keeper takes effect for the others too.
        QCOMPARE(readBack(account), std::make_pair(false, QString()));
    }
};

QTEST_GUILESS_MAIN(TestPasswordKeeper)
#include "tst_passwordkeeper.moc"
