/*
 * Checks the help form, the about window and message polling through a real main window built by
 * Session. Each modal window is answered by a ModalDriver set up before the key or menu action
 * that opens it; the handler copies texts into locals and clicks the closing button, and the
 * comparisons follow afterwards. Clock and MessageService overrides are global state shared by the
 * tests, set before the session starts and cleared after each run.
 */
#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "../dialogs/DialogDriver.h"
#include "AboutDialog.h"
#include "AppSession.h"
#include "LoopbackHttpServer.h"
#include "MessageService.h"

// The main window's ways into the service: F1, "Über Dorvelin", and the maker's message at start and close.
class TestHelpWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { Clock::setFixed(DateTime::encode(2026, 12, 15, 10, 30)); }
    // Runs after every test function and data row, even when a QVERIFY has returned early, so no
    // override reaches the next one.
    void cleanup()
    {
        Clock::reset();
        MessageService::serverOverride.clear();
        MessageService::showOverride = nullptr;
    }

    void f1OpensQuickHelp()
    {
        Session s(DialogResult::No);
        s.start();
        QCOMPARE(s.window->findChild<QAction *>(QStringLiteral("mnuHelp"))->text(), QStringLiteral("Schnellhilfe"));
        QString memo;
        auto driver = ModalDriver::when<QuickHelpWindow>([&memo](QuickHelpWindow *form) {
            memo = form->findChild<QPlainTextEdit *>(QStringLiteral("memClientClientRight"))->toPlainText();
            form->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        });
        s.window->activateWindow();
        QTest::keyClick(s.window.get(), Qt::Key_F1);
        QTRY_VERIFY(driver->handled());
        QVERIFY(memo.startsWith(QStringLiteral("Sie brauchen Hilfe?")));
    }

    void aboutFromTheMenu()
    {
        Session s(DialogResult::No);
        s.start();
        auto *about = s.window->findChild<QAction *>(QStringLiteral("mnuAbout"));
        QCOMPARE(about->text(), QStringLiteral("Über Dorvelin"));
        QString caption, version;
        auto driver = ModalDriver::when<AboutDialog>([&](AboutDialog *window) {
            caption = window->windowTitle();
            version = window->findChild<QLabel *>(QStringLiteral("Label2"))->text();
            window->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
        });
        about->trigger();
        // No waiting here, unlike the F1 test: trigger() must return only after the window has
        // been handled.
        QVERIFY(driver->handled());
        QCOMPARE(caption, QStringLiteral("About Dorvelin"));
        QVERIFY(version.endsWith(QStringLiteral("; V1.0.3.1")));
        // the window lives for one showing
        QTRY_VERIFY(s.window->findChildren<AboutDialog *>().isEmpty());
    }

    // Closing the main window never waits for the network: a hanging fetch is aborted, and before the first
    // tick no connection is made at all.
    void closingWithMessageService_data()
    {
        QTest::addColumn<bool>("ticked");
        QTest::newRow("fetch hangs") << true;
        QTest::newRow("before the first tick") << false;
    }
    void closingWithMessageService()
    {
        QFETCH(bool, ticked);
        LoopbackHttpServer silent{QByteArray()};
        MessageService::serverOverride = silent.base();
        // QFAIL returns only from the lambda, but the failure is still recorded for the running
        // test.
        MessageService::showOverride = [](const QString &) { QFAIL("no message expected"); };
        // Declared after the server, so the session is destroyed first and the server outlives its
        // window.
        Session s(DialogResult::No);
        s.start();
        const auto *timer = s.window->findChild<QTimer *>(QStringLiteral("timMessageTimer"));
        QVERIFY(timer && timer->isActive());
        QCOMPARE(timer->interval(), 10000);
        if (ticked) {
            // Polls directly instead of waiting 10 seconds for the timer; the request must have
            // arrived before closing, so that a fetch is under way.
            s.window->messageService().pollMessage();
            QTRY_COMPARE(silent.requests().size(), 1);
        }
        QElapsedTimer closing;
        closing.start();
        QVERIFY(s.window->close());
        QVERIFY2(closing.elapsed() < 1500, qPrintable(QString::number(closing.elapsed())));
        // Lets the event loop run on, so a connection made late, after the close, would still be
        // counted.
        QTest::qWait(100);
        QCOMPARE(silent.connections(), ticked ? 1 : 0);
        QVERIFY(!timer->isActive());
    }
};

QTEST_MAIN(TestHelpWindows)
#include "tst_helpwindows.moc"
