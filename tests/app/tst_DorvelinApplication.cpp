/*
 * These tests throw exceptions from timer slots and check that DorvelinApplication reports them in
 * an error dialog while the event loop goes on. Most replace the dialog by an answerer that
 * records or counts the calls; the last one drives the real dialog. Each error is thrown by a zero
 * timer, so that it arises inside event delivery and not in the test function itself.
 */
#include <stdexcept>

#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include "../dialogs/DialogDriver.h"
#include "DorvelinApplication.h"
#include "FileError.h"
#include "MessageDialog.h"

namespace {

struct Shown
{
    QString caption;
    QString text;
    DialogKind kind;
    DialogButtons buttons;
};

} // namespace

class TestDorvelinApplication : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test. The answerers refer to local variables of their test, so none may
    // outlive it; it also leaves realErrorDialog() with the real dialog.
    void cleanup() { MessageDialogSeam::setAnswerer(nullptr); }
    void fileErrorFromSlotIsReported();
    void otherExceptionIsReported();
    void errorWhileReportingIsNotStacked();
    void realErrorDialog();
};

void TestDorvelinApplication::fileErrorFromSlotIsReported()
{
    QList<Shown> shown;
    MessageDialogSeam::setAnswerer([&](const QString &c, const QString &t, DialogKind k, DialogButtons b, bool &) {
        shown.append({c, t, k, b});
        return DialogResult::Ok;
    });
    bool afterwards = false;
    QTimer::singleShot(0, this, [] {
        throw FileError(QStringLiteral("Die Datei „WORKERS.INI“ konnte nicht geschrieben werden: voll"));
    });
    // Due after the throwing timer, so it can only fire if the loop survived the exception.
    QTimer::singleShot(10, this, [&] { afterwards = true; });
    QTRY_VERIFY(afterwards); // the event loop went on after the exception
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].caption, QStringLiteral("Fehler!"));
    QCOMPARE(shown[0].text, QStringLiteral("Die Datei „WORKERS.INI“ konnte nicht geschrieben werden: voll"));
    QCOMPARE(shown[0].kind, DialogKind::Error);
    QCOMPARE(shown[0].buttons, DialogButton::Ok);
}

void TestDorvelinApplication::otherExceptionIsReported()
{
    QStringList texts;
    MessageDialogSeam::setAnswerer([&](const QString &, const QString &t, DialogKind, DialogButtons, bool &) {
        texts << t;
        return DialogResult::Ok;
    });
    QTimer::singleShot(0, this, [] { throw std::runtime_error("kaputt"); });
    // Comparing the whole list also shows that the text of what() arrives unchanged and only once.
    QTRY_COMPARE(texts, QStringList{QStringLiteral("kaputt")});
}

void TestDorvelinApplication::errorWhileReportingIsNotStacked()
{
    int shown = 0;
    MessageDialogSeam::setAnswerer([&](const QString &, const QString &, DialogKind, DialogButtons, bool &) {
        ++shown;
        // A timer fires while the error dialog is open and fails as well.
        QTimer::singleShot(0, this, [] { throw FileError(QStringLiteral("zweiter Fehler")); });
        // Runs the event loop inside the answerer, so the second error is thrown while the first
        // report is still open.
        QTest::qWait(30);
        return DialogResult::Ok;
    });
    // The second error is expected as a warning in the log instead of a dialog; the test fails if
    // that warning does not come.
    QTest::ignoreMessage(QtWarningMsg, "zweiter Fehler");
    QTimer::singleShot(0, this, [] { throw FileError(QStringLiteral("erster Fehler")); });
    QTRY_COMPARE(shown, 1);
    // Leaves time for a delayed second report, which the next comparison would then count.
    QTest::qWait(50);
    QCOMPARE(shown, 1);

    // Once the first report is closed, the next error is shown again.
    QTimer::singleShot(0, this, [] { throw FileError(QStringLiteral("dritter Fehler")); });
    QTRY_COMPARE(shown, 2);
}

void TestDorvelinApplication::realErrorDialog()
{
    QString caption;
    QString text;
    // Set up before the error is thrown, because the modal dialog holds up the normal flow until
    // the driver closes it.
    auto driver = ModalDriver::when<MessageDialog>([&](MessageDialog *dlg) {
        caption = dlg->windowTitle();
        text = dlg->memo()->toPlainText();
        QTest::keyClick(dlg, Qt::Key_Return);
    });
    // The tags show that the text is not read as markup: if it were, toPlainText() would return it
    // without them.
    QTimer::singleShot(0, this, [] { throw FileError(QStringLiteral("<i>Fehlertext</i>")); });
    QTRY_VERIFY(driver->handled());
    // The driver has run before the dialog is quite gone, so its closing is waited for as well.
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    QCOMPARE(caption, QStringLiteral("Fehler!"));
    QCOMPARE(text, QStringLiteral("<i>Fehlertext</i>"));
}

int main(int argc, char **argv)
{
    // Written out instead of using QTEST_MAIN, since the application object itself is under test
    // and must be a DorvelinApplication.
    DorvelinApplication app(argc, argv);
    TestDorvelinApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_DorvelinApplication.moc"
