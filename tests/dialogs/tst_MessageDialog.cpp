/*
 * Checks MessageDialog and the functions that show it, from button layout and keys to the hints a
 * user can switch off. A modal call does not return while its dialog is open, so a ModalDriver is
 * set up beforehand and its function reads or operates the dialog from inside that call. Where the
 * window itself does not matter, an answerer on MessageDialogSeam replies instead. What a test
 * sees is copied into local variables and compared after the call. Each test works in a home
 * folder of its own, where the choice to see a hint again is kept in the defaults file.
 */
#include <cmath>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>

#include "DialogDriver.h"
#include "FileError.h"
#include "FileProblems.h"
#include "Folders.h"
#include "MessageDialog.h"
#include "TestHome.h"

// Lets DialogResult be a column of a test table. It has to stand outside any namespace and ahead
// of the first use.
Q_DECLARE_METATYPE(DialogResult)

namespace {

// Three parallel lists: the same index in each belongs to the same button, in the order
// buttonsOf() gives.
struct Geometry
{
    QStringList captions;
    QList<int> lefts;
    QList<int> widths;
};

// A real long text with blank lines and wrapped paragraphs, used below to check how the window
// grows.
const QString MainWindowWelcome = QStringLiteral(
    "Herzlich willkommen zu der einfach handzuhabenden Quendrik!\r\n\r\n"
    "Um Aufträge anzulegen klicken Sie bitte mit der rechten Maustaste auf die Plantafel und ergänzen die "
    "entsprechenden Zeit, Tätigkeiten und Mitarbeiter, die Sie ebenso mittels der rechten Maustaste eingeben "
    "können.\r\n\r\n"
    "Ihre Eingaben werden gespeichert und Sie können die Aufträge nach einem Klick mit der rechten Maustaste "
    "bearbeiten, duplizieren oder löschen.\r\n\r\n"
    "Es ist ebenso möglich, die Aufträge mit der Maus zu verschieben oder deren Länge anzupassen.");

// Copies plain values, so the result can still be compared when the dialog is gone.
Geometry geometryOf(MessageDialog *dlg)
{
    Geometry g;
    for (QPushButton *b : buttonsOf(dlg->bottomPanel())) {
        g.captions << b->text();
        g.lefts << b->x();
        g.widths << b->width();
    }
    return g;
}

// Performs a comma-separated list of steps on the dialog: "enter", "escape", "close", "click:N" (N-th button).
void perform(MessageDialog *dlg, const QString &steps)
{
    for (const QString &step : steps.split(QLatin1Char(','))) {
        // A step may have closed the dialog, and the remaining ones are then dropped. In
        // "escape,click:0" the click happens only if Escape left the window open.
        if (!dlg->isVisible())
            return;
        if (step == QLatin1String("enter"))
            QTest::keyClick(dlg, Qt::Key_Return);
        else if (step == QLatin1String("escape"))
            QTest::keyClick(dlg, Qt::Key_Escape);
        else if (step == QLatin1String("close"))
            dlg->close();
        else if (step.startsWith(QLatin1String("click:")))
            QTest::mouseClick(buttonsOf(dlg->bottomPanel()).at(step.mid(6).toInt()), Qt::LeftButton);
    }
}

// Has no line break at the end; a test that compares the whole written file adds it.
QString section(const QString &key, const QString &value)
{
    return QStringLiteral("[MessageAgain]\r\n") + key + QLatin1Char('=') + value;
}

} // namespace

class TestMessageDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void buttonLayout_data();
    void buttonLayout();
    void results_data();
    void results();
    void captionAndIcon_data();
    void captionAndIcon();
    void textIsPlain();
    void messageAgainKey_data();
    void messageAgainKey();
    void switchedOffHintIsNotShownAgain();
    void checkedHintKeepsAppearing();
    void checkBoxGeometry();
    void fileChangesWhileOpenSurvive();
    void showAlwaysOverridesSwitchedOff();
    void sameByteSumSharesKey();
    void unwritableDefaultsReportedOnce();
    void seamSeesWhatTheDialogWouldShow();
    void sizing_data();
    void sizing();
    void longTextScrollsByKeyboard();

private:
    std::unique_ptr<TestHome> m_home;
    // Asks for the folders on each call, because a test may switch them while it runs.
    QString defaultsFile() const { return Folders::current().defaultsFile(); }
};

// Runs before each test and also before each row of a table, so a hint switched off in one case
// cannot stay hidden in the next. The folders have to point into the new home before anything
// reads the defaults file.
void TestMessageDialog::init()
{
    m_home = std::make_unique<TestHome>();
    Folders::setCurrent({m_home->path(), m_home->path() + QStringLiteral("/SysData/")});
    MessageDialogSeam::setAnswerer(nullptr);
}

// Also runs after a failed test, so an answerer left behind cannot reply in the next one.
void TestMessageDialog::cleanup()
{
    MessageDialogSeam::setAnswerer(nullptr);
    m_home.reset();
}

// The buttons share 532 pixels, with gaps of 8 and the first one at 4. For n buttons the width is
// (532 - 8 * (n - 1)) / n: two give 262, three give 172, nine give 52. The next button starts one
// width plus 8 further on, so three stand at 4, 184 and 364.
void TestMessageDialog::buttonLayout_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<int>>("lefts");
    QTest::addColumn<int>("width");

    // clang-format off
    QTest::newRow("yes no")        << (DialogButton::Yes | DialogButton::No)     << QStringList{"Ja", "Nein"}         << QList<int>{4, 274}      << 262;
    QTest::newRow("ok")            << DialogButton::Ok               << QStringList{"OK"}                 << QList<int>{4}           << 532;
    // The order on the panel is fixed and does not follow the order in which the flags are
    // written.
    QTest::newRow("all then ok")   << (DialogButton::All | DialogButton::Ok)     << QStringList{"OK", "Alle"}         << QList<int>{4, 274}      << 262;
    QTest::newRow("help in middle")<< (DialogButton::Retry | DialogButton::Help | DialogButton::Cancel)
                                   << QStringList{"Abbruch", "Hilfe", "Wiederholen"}           << QList<int>{4, 184, 364} << 172;
    // Bits without a button are ignored and take up no room: OK is as wide as when it stands
    // alone.
    QTest::newRow("unknown flags") << (DialogButton::Ok | 256 | 512 | 2048) << QStringList{"OK"}          << QList<int>{4}           << 532;
    // Cancel and Abort both read "Abbruch", so a test that needs one of them has to go by
    // position, not by caption.
    QTest::newRow("all nine")      << (DialogButton::Yes | DialogButton::No | DialogButton::Ok | DialogButton::Cancel | DialogButton::Help | DialogButton::Abort | DialogButton::Retry | DialogButton::Ignore | DialogButton::All)
                                   << QStringList{"Ja", "Nein", "OK", "Abbruch", "Hilfe", "Abbruch", "Wiederholen", "Ignorieren", "Alle"}
                                   << QList<int>{4, 64, 124, 184, 244, 304, 364, 424, 484} << 52;
    // clang-format on
}

void TestMessageDialog::buttonLayout()
{
    QFETCH(int, buttons);
    QFETCH(QStringList, captions);
    QFETCH(QList<int>, lefts);
    QFETCH(int, width);

    Geometry seen;
    auto driver = ModalDriver::when<MessageDialog>([&](MessageDialog *dlg) {
        seen = geometryOf(dlg);
        dlg->close();
    });
    MessageDialog dialog;
    bool showAgain = true;
    dialog.executeDialog(QStringLiteral("Frage"), QStringLiteral("Text"), DialogKind::Question, buttons, false,
                         showAgain);
    // Fails if the function never met a dialog; the lists compared below would then say nothing
    // about the layout.
    QVERIFY(driver->handled());
    QCOMPARE(seen.captions, captions);
    QCOMPARE(seen.lefts, lefts);
    // The captions have matched by now, so there is at least one width to compare.
    for (int w : seen.widths)
        QCOMPARE(w, width);
    // The dialog is a local object here and outlives executeDialog(), so its buttons can still be
    // read after closing.
    for (QPushButton *b : buttonsOf(dialog.bottomPanel())) {
        QCOMPARE(b->y(), 4);
        QCOMPARE(b->height(), 30);
        QVERIFY(!b->icon().isNull());
    }
}

// Enter takes Yes before OK, and Escape takes No before Cancel. The steps are those perform()
// understands, and click:N counts in the fixed order of the panel, not in the order of the flags.
void TestMessageDialog::results_data()
{
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<DialogResult>("expected");

    // clang-format off
    QTest::newRow("yes/no enter")        << (DialogButton::Yes | DialogButton::No)      << "enter"        << DialogResult::Yes;
    QTest::newRow("yes/no escape")       << (DialogButton::Yes | DialogButton::No)      << "escape"       << DialogResult::No;
    QTest::newRow("click Ja")            << (DialogButton::Yes | DialogButton::No)      << "click:0"      << DialogResult::Yes;
    QTest::newRow("click Nein")          << (DialogButton::Yes | DialogButton::No)      << "click:1"      << DialogResult::No;
    // Closing by the frame is not the same as Escape: it gives Cancel even when the dialog has no
    // such button, where Escape would give No.
    QTest::newRow("frame close")         << (DialogButton::Yes | DialogButton::No)      << "close"        << DialogResult::Cancel;
    QTest::newRow("ok/cancel enter")     << (DialogButton::Ok | DialogButton::Cancel)   << "enter"        << DialogResult::Ok;
    QTest::newRow("ok/cancel escape")    << (DialogButton::Ok | DialogButton::Cancel)   << "escape"       << DialogResult::Cancel;
    QTest::newRow("yes beats ok")        << (DialogButton::Yes | DialogButton::Ok)      << "enter"        << DialogResult::Yes;
    QTest::newRow("no beats cancel")     << (DialogButton::No | DialogButton::Cancel)   << "escape"       << DialogResult::No;
    // Escape finds neither No nor Cancel and does nothing, so the click has to end the dialog.
    QTest::newRow("ok only escape")      << DialogButton::Ok                << "escape,click:0" << DialogResult::Ok;
    // Help is the second button. Clicking it gives no result, and the click on OK that follows
    // still finds the window open.
    QTest::newRow("help stays open")     << (DialogButton::Ok | DialogButton::Help)     << "click:1,click:0" << DialogResult::Ok;
    // Cancel stands before Abort, so index 1 is Abort although both captions are the same.
    QTest::newRow("abort")               << (DialogButton::Cancel | DialogButton::Abort) << "click:1"     << DialogResult::Abort;
    QTest::newRow("retry")               << DialogButton::Retry             << "click:0"      << DialogResult::Retry;
    QTest::newRow("ignore")              << DialogButton::Ignore            << "click:0"      << DialogResult::Ignore;
    QTest::newRow("all")                 << DialogButton::All               << "click:0"      << DialogResult::All;
    // Abort does not count as an answer to Escape; the window stays until Retry, the second
    // button, is clicked.
    QTest::newRow("abort no escape")     << (DialogButton::Abort | DialogButton::Retry) << "escape,click:1" << DialogResult::Retry;
    // clang-format on
}

void TestMessageDialog::results()
{
    QFETCH(int, buttons);
    QFETCH(QString, steps);
    QFETCH(DialogResult, expected);

    // Has to exist before the next line, which returns only once the dialog is closed.
    auto driver = ModalDriver::when<MessageDialog>([&](MessageDialog *dlg) { perform(dlg, steps); });
    const DialogResult result = showMessageDialog(QStringLiteral("Wirklich?"), DialogKind::Question, buttons);
    QVERIFY(driver->handled());
    QCOMPARE(result, expected);
}

// The kind is stored as an int and cast back in the test. Custom is the one kind here with neither
// a caption nor an icon.
void TestMessageDialog::captionAndIcon_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("icon");

    QTest::newRow("warning") << int(DialogKind::Warning) << "Warnung!" << true;
    QTest::newRow("error") << int(DialogKind::Error) << "Fehler!" << true;
    QTest::newRow("information") << int(DialogKind::Information) << "Information" << true;
    QTest::newRow("question") << int(DialogKind::Question) << "Frage" << true;
    QTest::newRow("custom") << int(DialogKind::Custom) << "" << false;
}

void TestMessageDialog::captionAndIcon()
{
    QFETCH(int, kind);
    QFETCH(QString, caption);
    QFETCH(bool, icon);

    // Starts with a text no row expects, so the empty caption of the custom kind cannot pass just
    // because nothing was read.
    QString seenCaption = QStringLiteral("unset");
    QImage seenIcon;
    auto driver = ModalDriver::when<MessageDialog>([&](MessageDialog *dlg) {
        seenCaption = dlg->windowTitle();
        // Taken as an image of its own, since the label may be gone after the call. Without an
        // icon the image is null.
        seenIcon = dlg->image()->pixmap().toImage();
        QTest::keyClick(dlg, Qt::Key_Return);
    });
    QCOMPARE(showMessageDialog(QStringLiteral("Text"), static_cast<DialogKind>(kind), DialogButton::Ok),
             DialogResult::Ok);
    QVERIFY(driver->handled());
    QCOMPARE(seenCaption, caption);
    QCOMPARE(!seenIcon.isNull(), icon);
    if (icon)
        QCOMPARE(seenIcon.size(), QSize(36, 36));
}

// Tags have to appear as typed and not as formatting. The line break \r\n comes back from the text
// area as a single \n.
void TestMessageDialog::textIsPlain()
{
    const QString text = QStringLiteral("<b>Müller</b>\r\nzweite Zeile");
    QString shown;
    auto driver = ModalDriver::when<MessageDialog>([&](MessageDialog *dlg) {
        shown = dlg->memo()->toPlainText();
        dlg->close();
    });
    showPlainMessage(text);
    QVERIFY(driver->handled());
    QCOMPARE(shown, QStringLiteral("<b>Müller</b>\nzweite Zeile"));
}

// The ident keeps letters, digits and underscores, turns blanks and dots into underscores, writes
// umlauts as _ae_ and the like, and drops other characters such as ! or €. The key is the sum of
// the ident's bytes: "a. b" becomes "a__b", and 97 + 95 + 95 + 98 = 385. If nothing is left, the
// key is 0. Stored choices are found by these numbers, so a change to the rule would lose them.
void TestMessageDialog::messageAgainKey_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("ident");
    QTest::addColumn<QString>("key");

    // clang-format off
    QTest::newRow("print page full") << "Druckseite voll! Bitte wählen Sie einen anderen Zeitraum."
                                     << "Druckseite_voll_Bitte_w_ae_hlen_Sie_einen_anderen_Zeitraum_" << "6080";
    QTest::newRow("nothing to print") << "Keine Arbeitsblätter zu drucken!" << "Keine_Arbeitsbl_ae_tter_zu_drucken" << "3519";
    QTest::newRow("empty")            << ""            << ""                          << "0";
    QTest::newRow("only deleted")     << "!?\r\n€é"    << ""                          << "0";
    QTest::newRow("all umlauts")      << "äöüÄÖÜß"     << "_ae__oe__ue__Ae__Oe__Ue__ss_" << "2720";
    QTest::newRow("dot and blank")    << "a. b"        << "a__b"                      << "385";
    QTest::newRow("digits kept")      << "Z9_"         << "Z9_"                       << "242";
    // clang-format on
}

void TestMessageDialog::messageAgainKey()
{
    QFETCH(QString, text);
    QFETCH(QString, ident);
    QFETCH(QString, key);
    QCOMPARE(MessageDialog::textToIdent(text), ident);
    QCOMPARE(MessageDialog::messageAgainKey(text), key);
}

// The first call goes through the real window, where the box is unchecked. The second has to stay
// silent, because the choice is now in the defaults file.
void TestMessageDialog::switchedOffHintIsNotShownAgain()
{
    const QString text = QStringLiteral("Konflikte gefunden.");
    const QString key = MessageDialog::messageAgainKey(text);
    bool initiallyChecked = false;
    auto driver = ModalDriver::when<MessageDialog>([&](MessageDialog *dlg) {
        initiallyChecked = dlg->checkBox()->isChecked();
        // Clicks 6 pixels from the left edge, on the box itself. The check box can be much wider
        // than its caption, and a click in the middle might hit nothing.
        QTest::mouseClick(dlg->checkBox(), Qt::LeftButton, {}, QPoint(6, dlg->checkBox()->height() / 2));
        QTest::mouseClick(buttonWithText(dlg, QStringLiteral("OK")), Qt::LeftButton);
    });
    showMessageUnlessDismissed(text, true, false);
    QVERIFY(driver->handled());
    QVERIFY(initiallyChecked);
    // Compares the whole file, so anything else written along with the choice would show up too.
    QCOMPARE(readAll(defaultsFile()), (section(key, QStringLiteral("0")) + QStringLiteral("\r\n")).toUtf8());

    int shown = 0;
    // Counts instead of opening a window: were the hint shown after all, the test would fail
    // rather than hang.
    MessageDialogSeam::ScopedAnswerer answerer(
        [&](const QString &, const QString &, DialogKind, DialogButtons, bool &) { return ++shown, DialogResult::Ok; });
    const QByteArray before = readAll(defaultsFile());
    showMessageUnlessDismissed(text, true, false);
    QCOMPARE(shown, 0);
    QCOMPARE(readAll(defaultsFile()), before);
}

// The second round starts with the 1 that the first one wrote, and the hint has to appear all the
// same.
void TestMessageDialog::checkedHintKeepsAppearing()
{
    const QString text = QStringLiteral("Willkommen!");
    const QString key = MessageDialog::messageAgainKey(text);
    for (int round = 0; round < 2; ++round) {
        auto driver =
            ModalDriver::when<MessageDialog>([&](MessageDialog *dlg) { QTest::keyClick(dlg, Qt::Key_Return); });
        showMessageUnlessDismissed(text, true, false);
        QVERIFY(driver->handled());
        QVERIFY(readAll(defaultsFile()).contains((key + QStringLiteral("=1")).toUtf8()));
    }
}

// With the check box present, a single button gets only the width of one in three, 172. The box
// starts after button and gap, at 4 + 172 + 8 = 184, and is two such widths wide, 344.
void TestMessageDialog::checkBoxGeometry()
{
    QRect box;
    Geometry buttons;
    auto driver = ModalDriver::when<MessageDialog>([&](MessageDialog *dlg) {
        box = dlg->checkBox()->geometry();
        buttons = geometryOf(dlg);
        dlg->close();
    });
    showMessageUnlessDismissed(QStringLiteral("Hinweis"), true, false);
    QVERIFY(driver->handled());
    QCOMPARE(buttons.lefts, QList<int>{4});
    QCOMPARE(buttons.widths, QList<int>{172});
    QCOMPARE(box.left(), 184);
    QCOMPARE(box.top(), 4);
    QCOMPARE(box.width(), 344);
}

void TestMessageDialog::fileChangesWhileOpenSurvive()
{
    // What the file holds when the hint opens; the function below adds a section to it while the
    // window is still open.
    writeAll(defaultsFile(), "[WorkTime]\r\nStart=06:30:00\r\n");
    auto driver = ModalDriver::when<MessageDialog>([&](MessageDialog *dlg) {
        writeAll(defaultsFile(), "[WorkTime]\r\nStart=06:30:00\r\n[Schema]\r\nViewKind=2\r\n");
        QTest::keyClick(dlg, Qt::Key_Return);
    });
    showMessageUnlessDismissed(QStringLiteral("Hinweis"), true, false);
    QVERIFY(driver->handled());
    const QByteArray after = readAll(defaultsFile());
    // Saving the choice has to start from the file as it is at that moment. A copy read before the
    // window opened would lose ViewKind=2.
    QVERIFY(after.startsWith("[WorkTime]\r\nStart=06:30:00\r\n[Schema]\r\nViewKind=2\r\n"));
    QVERIFY(after.contains("[MessageAgain]"));
}

// The last argument asks for the hint to be shown even though the file says 0. The remembered
// choice is still handed to the dialog, and is kept if nobody changes it.
void TestMessageDialog::showAlwaysOverridesSwitchedOff()
{
    const QString text = QStringLiteral("Immer");
    const QString key = MessageDialog::messageAgainKey(text);
    writeAll(defaultsFile(), section(key, QStringLiteral("0")).toUtf8());
    // Starts as true, so only an answerer that was called and received the stored 0 can make it
    // false.
    bool initial = true;
    MessageDialogSeam::ScopedAnswerer answerer([&](const QString &, const QString &, DialogKind, DialogButtons,
                                                   bool &showAgain) { return initial = showAgain, DialogResult::Ok; });
    showMessageUnlessDismissed(text, true, true);
    QVERIFY(!initial); // shown with the remembered choice in the box
    // The answerer left the flag as it was, so the same 0 is in the file afterwards.
    QVERIFY(readAll(defaultsFile()).contains((key + QStringLiteral("=0")).toUtf8()));
}

void TestMessageDialog::sameByteSumSharesKey()
{
    // "ab" and "ba" have the same byte sum and so one key.
    QCOMPARE(MessageDialog::messageAgainKey(QStringLiteral("ab")),
             MessageDialog::messageAgainKey(QStringLiteral("ba")));
    // Both sums are 97 + 98 = 195. Switching off "ab" stores 0 under that key, "ba" finds it
    // there, and only the first text is ever shown.
    QStringList shown;
    MessageDialogSeam::ScopedAnswerer answerer(
        [&](const QString &, const QString &text, DialogKind, DialogButtons, bool &showAgain) {
            shown << text;
            showAgain = false;
            return DialogResult::Ok;
        });
    showMessageUnlessDismissed(QStringLiteral("ab"), true, false);
    showMessageUnlessDismissed(QStringLiteral("ba"), true, false);
    QCOMPARE(shown, QStringList{QStringLiteral("ab")});
}

void TestMessageDialog::unwritableDefaultsReportedOnce()
{
    // A plain file where the settings folder should be: the folder cannot be created. The hint is shown,
    // the choice cannot be kept, and that is told once, not at every hint.
    writeAll(m_home->filePath(QStringLiteral("blocker")), "x");
    // The settings path now leads through the plain file, while the home folder stays the same.
    Folders::setCurrent({m_home->path(), m_home->filePath(QStringLiteral("blocker")) + QStringLiteral("/SysData/")});
    int shown = 0;
    MessageDialogSeam::ScopedAnswerer answerer(
        [&](const QString &, const QString &, DialogKind, DialogButtons, bool &) { return ++shown, DialogResult::Ok; });
    QStringList reports;
    // Collects the reports in a local list. The two hints have different texts, so the second is
    // shown on its own account and could report the problem again.
    FileProblems::setReporter([&](const QString &text) { reports << text; });
    showMessageUnlessDismissed(QStringLiteral("Hinweis"), true, false);
    showMessageUnlessDismissed(QStringLiteral("Noch ein Hinweis"), true, false);
    // Removed before the checks, since a failed check leaves the test at once and the reporter
    // would go on referring to a list that no longer exists.
    FileProblems::setReporter(nullptr);
    QCOMPARE(shown, 2);
    QCOMPARE(reports.size(), 1);
    QVERIFY(reports[0].contains(QStringLiteral("blocker")));
}

// The answerer receives the caption already derived from the kind, and what it returns is passed
// on unchanged: showPlainMessage() gives No here although it offers only OK.
void TestMessageDialog::seamSeesWhatTheDialogWouldShow()
{
    QString caption, text;
    // These starting values differ from what is expected below, so a call that never reached the
    // answerer would be noticed.
    DialogKind kind = DialogKind::Custom;
    DialogButtons buttons = 0;
    MessageDialogSeam::ScopedAnswerer answerer(
        [&](const QString &c, const QString &t, DialogKind k, DialogButtons b, bool &) {
            caption = c;
            text = t;
            kind = k;
            buttons = b;
            return DialogResult::No;
        });
    QCOMPARE(showMessageDialog(QStringLiteral("Auftrag löschen?"), DialogKind::Question,
                               DialogButton::Yes | DialogButton::No),
             DialogResult::No);
    QCOMPARE(caption, QStringLiteral("Frage"));
    QCOMPARE(text, QStringLiteral("Auftrag löschen?"));
    QCOMPARE(kind, DialogKind::Question);
    QCOMPARE(buttons, DialogButton::Yes | DialogButton::No);

    QCOMPARE(showPlainMessage(QStringLiteral("Konvertiert")), DialogResult::No);
    QCOMPARE(caption, QStringLiteral("Information"));
    QCOMPARE(kind, DialogKind::Information);
    QCOMPARE(buttons, DialogButton::Ok);
}

// The second column says whether the window has to become taller than its smallest height, the
// third whether the text still needs a scroll bar after that.
void TestMessageDialog::sizing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("grows");
    QTest::addColumn<bool>("scrolls");

    const auto lines = [](int count) {
        QStringList text;
        for (int i = 1; i <= count; ++i)
            text << QStringLiteral("Zeile %1").arg(i);
        return text.join(QStringLiteral("\r\n"));
    };
    QTest::newRow("one line") << lines(1) << false << false;
    QTest::newRow("eight lines") << lines(8) << true << false;
    QTest::newRow("welcome text") << MainWindowWelcome << true << false;
    // A single paragraph without a line break: the window has to count the wrapped lines, not the
    // breaks in the text.
    QTest::newRow("one long paragraph") << QStringLiteral("Ein langer Satz ohne Zeilenumbruch. ").repeated(30) << true
                                        << false;
    QTest::newRow("eighty lines") << lines(80) << true << true;
}

// The window grows in steps of 19 pixels from 144 until the whole text shows, up to two thirds of the screen's
// height; a longer text scrolls.
void TestMessageDialog::sizing()
{
    QFETCH(QString, text);
    QFETCH(bool, grows);
    QFETCH(bool, scrolls);

    int height = 0;
    int limit = 0;
    int textHeight = 0;
    int areaHeight = 0;
    bool scrollBar = false;
    int lineHeight = 0;
    auto driver = ModalDriver::when<MessageDialog>([&](MessageDialog *dlg) {
        height = dlg->height();
        limit = dlg->screen()->availableGeometry().height() * 2 / 3;
        QPlainTextEdit *memo = dlg->memo();
        // Used below as the allowance when checking that the window did not grow too far.
        lineHeight = QFontMetrics(memo->font()).lineSpacing();
        // What the text needs, laid out as the text area shows it, against what the area has.
        QTextDocument copy;
        // The text area's own layout measures its height in lines, not pixels, so the text is laid
        // out again in an ordinary document. Font, margin and width have to be those of the text
        // area, or the lines would wrap elsewhere and the heights could not be compared.
        copy.setDefaultFont(memo->font());
        copy.setDocumentMargin(memo->document()->documentMargin());
        copy.setPlainText(memo->toPlainText());
        copy.setTextWidth(memo->viewport()->width());
        // The layout gives fractions of a pixel; rounding up keeps the last line from being cut
        // off in the sum.
        textHeight = static_cast<int>(std::ceil(copy.size().height()));
        areaHeight = memo->viewport()->height();
        scrollBar = memo->verticalScrollBar()->isVisible();
        dlg->close();
    });
    showMessageDialog(text, DialogKind::Information, DialogButton::Ok);
    QVERIFY(driver->handled());
    QVERIFY(height >= 144);
    QCOMPARE(height > 144, grows);
    // A small screen (the test's screen at 200 %) makes more texts scroll.
    QVERIFY(height <= limit);
    // At the limit the table cannot know whether the text just fits, so the measured heights
    // decide.
    if (height == limit)
        scrolls = textHeight > areaHeight;
    QCOMPARE(scrollBar, scrolls);
    if (scrolls) {
        QCOMPARE(height, limit);
        QVERIFY(textHeight > areaHeight);
    } else {
        // Below the limit the height is 144 plus whole steps, such as 163 or 182. The limit
        // depends on the screen and need not fall on a step, so it is left out.
        if (height < limit)
            QCOMPARE((height - 144) % 19, 0);
        // One pixel is allowed for the rounding up of the text height.
        QVERIFY2(textHeight <= areaHeight + 1, qPrintable(QStringLiteral("%1 > %2").arg(textHeight).arg(areaHeight)));
        if (grows) // one step less would not have done
            QVERIFY(areaHeight - 19 < textHeight + lineHeight);
    }
}

// A text too long for the window: Tab leads from the buttons into it, the keys scroll it, and Enter still
// answers with the default button.
void TestMessageDialog::longTextScrollsByKeyboard()
{
    // Far more than the eighty lines that already scroll in the table above.
    QStringList lines;
    for (int i = 1; i <= 200; ++i)
        lines << QStringLiteral("Zeile %1").arg(i);
    int scrolled = 0;
    bool textFocused = false;
    auto driver = ModalDriver::when<MessageDialog>([&](MessageDialog *dlg) {
        // Two buttons come before the text, so a few Tab presses have to be enough. The bound ends
        // the loop if the focus never gets there, and the check on textFocused then fails.
        for (int i = 0; i < 3 && QApplication::focusWidget() != dlg->memo(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        textFocused = QApplication::focusWidget() == dlg->memo();
        QTest::keyClick(dlg->memo(), Qt::Key_PageDown);
        QTest::keyClick(dlg->memo(), Qt::Key_End, Qt::ControlModifier);
        // Read before Enter closes the dialog.
        scrolled = dlg->memo()->verticalScrollBar()->value();
        QTest::keyClick(dlg->memo(), Qt::Key_Return);
    });
    const DialogResult result = showMessageDialog(lines.join(QStringLiteral("\r\n")), DialogKind::Question,
                                                  DialogButton::Yes | DialogButton::No);
    QVERIFY(driver->handled());
    QVERIFY(textFocused);
    QVERIFY(scrolled > 0);
    QCOMPARE(result, DialogResult::Yes);
}

// Creates the QApplication that widgets need and runs the tests. The include after it brings in
// the code moc generates, needed because the Q_OBJECT class stands in a source file and not in a
// header.
QTEST_MAIN(TestMessageDialog)
#include "tst_MessageDialog.moc"
