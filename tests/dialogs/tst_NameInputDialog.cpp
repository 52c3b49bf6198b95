/*
 * Drives NameInputDialog as a user would and compares what the field shows with what the caller
 * gets back. The data-driven tests follow one path: register a ModalDriver action, call askText,
 * which stays inside the dialog until the action closes it, then compare the collected values. The
 * driver therefore has to exist before askText is called. The characters a name may hold come
 * either from a string such as NameChars or from the predicate isWorkerNameCharacter, and both
 * forms are exercised. Further tests cover geometry and texts, the keys that end the dialog, and
 * the reuse of one form for a second question.
 */
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "DialogDriver.h"
#include "NameInputDialog.h"
#include "WorkerName.h"

namespace {

// The set handed to askText. It holds blank, hyphen and comma but no full stop, slash or é, which
// is what the rows of filter_data rely on. QChar(8) is the backspace character.
const QString NameChars = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                         "ÄÖÜäöüß -,") +
                          QChar(8);

// Types text key by key; characters beyond ASCII arrive as key events carrying only their text.
void typeText(QWidget *w, const QString &text)
{
    // The loop walks UTF-16 units, so a character beyond 16 bits would arrive as two separate key
    // events. The rows with such characters use the clipboard for that reason.
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(w, c.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

} // namespace

class TestNameInputDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filter_data();
    void filter();
    void workerNames_data();
    void workerNames();
    void layout();
    void keys_data();
    void keys();
    void textSurvivesClosing();
};

void TestNameInputDialog::filter_data()
{
    QTest::addColumn<QString>("startText");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("caret");

    // Longer than the 64 characters allowed in its row, so the tail of six has to be cut.
    const QString seventy(70, QLatin1Char('a'));
    // clang-format off
    QTest::newRow("typed accented letter") << "Hans"    << 64 << 2  << "type"  << "é"          << "Hans"          << 2;
    QTest::newRow("paste with full stop")  << ""        << 64 << 0  << "paste" << "Udo."       << "Udo"           << 3;
    QTest::newRow("two disallowed")        << ""        << 64 << 0  << "paste" << "Ha.ns!"     << "Hans"          << 4;
    // The expected caret is the place where the last removed character stood, not the end of the
    // pasted text. Pasting "a/b" after the X gives "Xa/by"; without the slash this is "Xaby" with
    // the caret at 2, between a and b.
    QTest::newRow("two in the middle")     << "Xy"      << 64 << 1  << "paste" << "a/b"        << "Xaby"          << 2;
    QTest::newRow("max length")            << ""        << 64 << 0  << "paste" << seventy      << seventy.left(64) << 64;
    // The text is cut to five characters and keeps the blank at its end; nothing is trimmed.
    QTest::newRow("short max length")      << ""        << 5  << 0  << "paste" << "Egon Meier" << "Egon "         << 5;
    QTest::newRow("umlauts kept")          << ""        << 64 << 0  << "paste" << "Jürgen Öß-Ä, ü" << "Jürgen Öß-Ä, ü" << 14;
    // A cursor of -1 leaves the caret where the dialog put it, and "none" matches neither input
    // branch in filter(). The row thus shows what cleaning the start text alone does: the stop
    // stood at 3, and so does the caret.
    QTest::newRow("start text cleaned")    << "Wal.ter" << 64 << -1 << "none"  << ""           << "Walter"        << 3;
    QTest::newRow("typed in the middle")   << "Ute"     << 64 << 1  << "type"  << "#"          << "Ute"           << 1;
    QTest::newRow("case respected")        << "abc"     << 64 << 3  << "type"  << "D"          << "abcD"          << 4;
    // Both halves of the pair must go; one left behind would make the text three units long and no
    // longer valid UTF-16.
    QTest::newRow("surrogate pair")        << ""        << 64 << 0  << "paste" << "A\U0001F600B" << "AB"          << 1;
    // The tab has to vanish without leaving a blank, although a blank is in the set.
    QTest::newRow("tab and newline")       << ""        << 64 << 0  << "paste" << "A\tB"       << "AB"            << 1;
    // clang-format on
}

void TestNameInputDialog::filter()
{
    QFETCH(QString, startText);
    QFETCH(int, maxLength);
    QFETCH(int, cursor);
    QFETCH(QString, how);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QFETCH(int, caret);

    NameInputDialog form;
    QString text;
    // No real caret position is negative, so -1 cannot match a row if the action never gets as far
    // as reading the caret.
    int seenCaret = -1;
    auto driver = ModalDriver::when<NameInputDialog>([&](NameInputDialog *dlg) {
        QLineEdit *edit = dlg->edtString();
        QVERIFY(edit->hasFocus());
        if (cursor >= 0)
            edit->setCursorPosition(cursor);
        if (how == QLatin1String("type")) {
            typeText(edit, input);
        } else if (how == QLatin1String("paste")) {
            QGuiApplication::clipboard()->setText(input);
            QTest::keySequence(edit, QKeySequence::Paste);
        }
        // Read before the click on OK, to prove that the field itself is filtered while the user
        // edits and not just the result on closing.
        text = edit->text();
        seenCaret = edit->cursorPosition();
        QTest::mouseClick(dlg->btnBottomOK(), Qt::LeftButton);
    });
    QCOMPARE(form.askText(startText, QStringLiteral("Der Name..."), QStringLiteral("Der Name des Mitarbeiters:"),
                          maxLength, NameChars),
             1);
    QVERIFY(driver->handled());
    QCOMPARE(text, expected);
    QCOMPARE(seenCaret, caret);
    QCOMPARE(form.text(), expected);
}

// Rows for the predicate, which goes by the kind of character instead of a fixed list. Letters of
// other scripts pass, and marks pass where they follow a letter.
void TestNameInputDialog::workerNames_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    // clang-format off
    QTest::newRow("dotless i")          << "type"  << QStringLiteral("Ömer Yılmaz")  << QStringLiteral("Ömer Yılmaz");
    QTest::newRow("l with stroke")      << "type"  << QStringLiteral("Łukasz")       << QStringLiteral("Łukasz");
    QTest::newRow("o with stroke")      << "paste" << QStringLiteral("Søren")        << QStringLiteral("Søren");
    QTest::newRow("e acute")            << "type"  << QStringLiteral("José")         << QStringLiteral("José");
    // The mark stays a character of its own: the result is five units long and is not composed
    // into é.
    QTest::newRow("e and combining acute") << "paste" << QStringLiteral("Jose\u0301") << QStringLiteral("Jose\u0301");
    // A mark at the start and one after the hyphen have no letter to sit on, so both are dropped
    // while the blank and the hyphen stay.
    QTest::newRow("mark without letter") << "paste" << QStringLiteral("\u0301Jo -\u0301") << QStringLiteral("Jo -");
    QTest::newRow("umlauts, blank, hyphen, digit") << "paste" << QStringLiteral("Jürgen-Öß 2") << QStringLiteral("Jürgen-Öß 2");
    QTest::newRow("other scripts")      << "paste" << QStringLiteral("Σοφία 李娜 अनु") << QStringLiteral("Σοφία 李娜 अनु");
    // This letter takes two UTF-16 units, which have to be judged together. The emoji two rows
    // below is built the same way but is no letter and goes.
    QTest::newRow("letter beyond 16 bits") << "paste" << QStringLiteral("A\U00020000B") << QStringLiteral("A\U00020000B");
    // Unlike NameChars, the predicate refuses the comma. The blank after it is kept, so the two
    // words do not run together.
    QTest::newRow("comma removed")      << "type"  << QStringLiteral("Udo, Vera")    << QStringLiteral("Udo Vera");
    QTest::newRow("stop, tab, emoji")   << "paste" << QStringLiteral("A.\tB\U0001F600") << QStringLiteral("AB");
    // clang-format on
}

void TestNameInputDialog::workerNames()
{
    QFETCH(QString, how);
    QFETCH(QString, input);
    QFETCH(QString, expected);

    NameInputDialog form;
    // Collected in the action and compared after askText has returned, because a check that fails
    // inside the lambda leaves it before the click on OK.
    QString text;
    auto driver = ModalDriver::when<NameInputDialog>([&](NameInputDialog *dlg) {
        QLineEdit *edit = dlg->edtString();
        if (how == QLatin1String("type")) {
            typeText(edit, input);
        } else {
            QGuiApplication::clipboard()->setText(input);
            QTest::keySequence(edit, QKeySequence::Paste);
        }
        text = edit->text(); // removed at once, before OK
        QTest::mouseClick(dlg->btnBottomOK(), Qt::LeftButton);
    });
    QCOMPARE(form.askText(QString(), QStringLiteral("Der Name..."), QStringLiteral("Der Name des Mitarbeiters:"), 64,
                          isWorkerNameCharacter),
             1);
    QVERIFY(driver->handled());
    QCOMPARE(text, expected);
    QCOMPARE(form.text(), expected);
}

// Each rectangle is relative to the widget's own parent, so the values of the buttons and of the
// field cannot be compared with each other directly.
void TestNameInputDialog::layout()
{
    NameInputDialog form;
    QString title, prompt;
    QRect edit, ok, cancel;
    auto driver = ModalDriver::when<NameInputDialog>([&](NameInputDialog *dlg) {
        title = dlg->windowTitle();
        prompt = dlg->lblString()->text();
        edit = dlg->edtString()->geometry();
        ok = dlg->btnBottomOK()->geometry();
        cancel = dlg->btnBottomCancel()->geometry();
        dlg->close();
    });
    // The set is widened by the characters of the tags, so that the start text is not stripped.
    // The prompt carries tags too and must appear literally, hence the check for Qt::PlainText.
    form.askText(QStringLiteral("<b>x</b>"), QStringLiteral("Der Name..."), QStringLiteral("<i>Name:</i>"), 64,
                 NameChars + QStringLiteral("<>/"));
    QVERIFY(driver->handled());
    QCOMPARE(form.size(), QSize(488, 70));
    QCOMPARE(title, QStringLiteral("Der Name..."));
    QCOMPARE(prompt, QStringLiteral("<i>Name:</i>"));
    QCOMPARE(form.lblString()->textFormat(), Qt::PlainText);
    QCOMPARE(edit, QRect(244, 4, 237, 25));
    QCOMPARE(ok, QRect(4, 4, 120, 30));
    QCOMPARE(cancel, QRect(128, 4, 120, 30));
    QCOMPARE(form.btnBottomOK()->text(), QStringLiteral("Ok"));
    QCOMPARE(form.btnBottomCancel()->text(), QStringLiteral("Abbruch"));
}

// askText reports 1 for OK and 2 for the ways of cancelling. An action name that keys() does not
// know ends in the click on Cancel.
void TestNameInputDialog::keys_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("result");

    QTest::newRow("enter in field") << "enter" << 1;
    QTest::newRow("keypad enter") << "keypad" << 1;
    QTest::newRow("escape") << "escape" << 2;
    QTest::newRow("close button") << "close" << 2;
    QTest::newRow("cancel button") << "cancel" << 2;
}

void TestNameInputDialog::keys()
{
    QFETCH(QString, action);
    QFETCH(int, result);

    NameInputDialog form;
    auto driver = ModalDriver::when<NameInputDialog>([&](NameInputDialog *dlg) {
        QTest::keyClicks(dlg->edtString(), QStringLiteral("Vera"));
        if (action == QLatin1String("enter"))
            QTest::keyClick(dlg->edtString(), Qt::Key_Return);
        else if (action == QLatin1String("keypad"))
            QTest::keyClick(dlg->edtString(), Qt::Key_Enter, Qt::KeypadModifier);
        else if (action == QLatin1String("escape"))
            QTest::keyClick(dlg->edtString(), Qt::Key_Escape);
        else if (action == QLatin1String("close"))
            dlg->close();
        else
            QTest::mouseClick(dlg->btnBottomCancel(), Qt::LeftButton);
    });
    QCOMPARE(form.askText(QString(), QStringLiteral("T"), QStringLiteral("P"), 64, NameChars), result);
    QVERIFY(driver->handled());
    // The typed text is still in the form after a cancel, so a caller has to look at the result
    // before using text().
    QCOMPARE(form.text(), QStringLiteral("Vera"));
}

void TestNameInputDialog::textSurvivesClosing()
{
    // The form is reused: the next question replaces the old text and the old set of characters.
    NameInputDialog form;
    {
        // Each question has a block of its own, so the first driver is gone before the second one
        // is registered.
        auto driver = ModalDriver::when<NameInputDialog>(
            [](NameInputDialog *dlg) { QTest::keyClick(dlg->edtString(), Qt::Key_Return); });
        QCOMPARE(
            form.askText(QStringLiteral("a.b"), QStringLiteral("T"), QStringLiteral("P"), 64, QStringLiteral("ab.")),
            1);
        QCOMPARE(form.text(), QStringLiteral("a.b"));
    }
    {
        auto driver = ModalDriver::when<NameInputDialog>(
            [](NameInputDialog *dlg) { QTest::keyClick(dlg->edtString(), Qt::Key_Return); });
        // Same text as before: the stricter set must still be applied.
        QCOMPARE(
            form.askText(QStringLiteral("a.b"), QStringLiteral("T"), QStringLiteral("P"), 64, QStringLiteral("ab")), 1);
        QCOMPARE(form.text(), QStringLiteral("ab"));
    }
}

// Supplies main() with a QApplication. The .moc include is needed because a class with Q_OBJECT is
// defined in a .cpp file.
QTEST_MAIN(TestNameInputDialog)
#include "tst_NameInputDialog.moc"
