/*
 * Opens the program's windows one after another and compares the room each checked text needs, by
 * its font and style, with the room its widget has. cutOffTexts() walks one shown window and
 * returns a line for each misfit; cutOffInModal() gets that walk to run while a modal window is
 * up. The test functions expect an empty list and print it when it is not. All of them run once
 * per row of initTestCase_data(), with init() setting clock and font before each run and cleanup()
 * putting both back.
 */
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTest>

#include "../dialogs/DialogDriver.h"
#include "AboutDialog.h"
#include "AppSession.h"
#include "ConflictBox.h"
#include "PanelView.h"
#include "SettingsFiles.h"
#include "WorkSheetDialog.h"

namespace {

// Without an object name the class name stands in, so that a report line still tells which kind of
// widget is meant.
QString nameOf(const QWidget *widget)
{
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                          : widget->objectName();
}

QString sizeText(QSize size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// The part of the widget that its ancestors leave visible, in its own coordinates.
QRect unclipped(const QWidget *widget)
{
    // Starts with the whole widget and cuts it down by each ancestor up to the window. A label 100
    // wide at x 10 in a parent 80 wide: the parent's rectangle, moved by -10, covers -10 to 69,
    // which leaves 0 to 69, so 70 of the 100 are visible.
    QRect visible = widget->rect();
    for (const QWidget *w = widget; !w->isWindow(); w = w->parentWidget()) {
        const QWidget *parent = w->parentWidget();
        const QPoint offset = widget->mapTo(parent, QPoint(0, 0));
        visible &= parent->rect().translated(-offset);
    }
    return visible;
}

// What a push button's text and icon need, against the room the style leaves inside its bevel.
bool pushButtonFits(const QPushButton *button, QString &need)
{
    QStyleOptionButton option;
    // initFrom() takes over the state, the rectangle and the font metrics, but not what is special
    // to a button, so text and icon are set by hand. The style then answers for this very button.
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const QFontMetrics metrics(button->font());
    // The ampersand marks the shortcut letter and is not drawn: "&Ja" is measured as "Ja".
    int width = metrics.horizontalAdvance(QString(button->text()).remove(QLatin1Char('&')));
    // The icon stands beside the text, so widths add up and heights do not. A text of 50x15 with
    // an icon of 16x16 needs 50 + 16 + 4 = 70 by max(15, 16) = 16.
    if (!button->icon().isNull())
        width += button->iconSize().width() + 4;
    const QSize needed(width, std::max(metrics.height(), button->icon().isNull() ? 0 : button->iconSize().height()));
    need = sizeText(needed) + QStringLiteral(" in ") + sizeText(contents.size());
    return needed.width() <= contents.width() && needed.height() <= contents.height();
}

// Every text of the window that is cut off: the widget, what its text needs and what it has.
QStringList cutOffTexts(QWidget *window)
{
    QStringList cut;
    const auto report = [&cut](const QWidget *w, const QString &need, const QString &has) {
        cut << QStringLiteral("%1 (%2): needs %3, has %4").arg(nameOf(w), nameOf(w->window()), need, has);
    };
    // findChildren() goes down through all levels and also finds dialogs that are children of this
    // window, with their contents. Those have another window() and are left out, as are hidden
    // widgets, whose layout may not be settled.
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisible() || w->window() != window)
            continue;
        // An order's panel is as large as its time and rows, not its text; the whole text is its hint.
        if (qobject_cast<PanelView *>(w) || qobject_cast<PanelView *>(w->parentWidget()))
            continue;
        const QSize has = w->size();
        // Stays true for the kinds of widget handled below and is cleared by the last branch, so
        // that plain containers are not checked for clipping. A widget can be reported twice: for
        // its text and for being clipped.
        bool textWidget = true;
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (label->text().isEmpty())
                continue;
            // A wrapping label can trade width for height, so its size hint says little. What
            // counts is the height its text takes at the width it really has.
            if (label->wordWrap()) {
                const int needed = label->heightForWidth(label->width());
                if (needed > label->height())
                    report(w, QStringLiteral("height %1").arg(needed), sizeText(has));
            } else if (label->sizeHint().width() > has.width() || label->sizeHint().height() > has.height()) {
                report(w, sizeText(label->sizeHint()), sizeText(has));
            }
        } else if (auto *button = qobject_cast<QPushButton *>(w)) {
            // A button with an icon alone skips the text check, but still reaches the clipping
            // check at the end.
            QString need;
            if (!button->text().isEmpty() && !pushButtonFits(button, need))
                report(w, need, sizeText(has));
        } else if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w)) {
            if (w->sizeHint().width() > has.width() || w->sizeHint().height() > has.height())
                report(w, sizeText(w->sizeHint()), sizeText(has));
        } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
            // Qt's own measure of the title and its frame.
            const int needed = group->minimumSizeHint().width();
            if (needed > has.width())
                report(w, QStringLiteral("width %1").arg(needed), sizeText(has));
        } else if (qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w)) {
            // The whole text of the longest entry, or of the date and time.
            if (w->sizeHint().width() > has.width() || w->sizeHint().height() > has.height())
                report(w, sizeText(w->sizeHint()), sizeText(has));
        } else if (auto *memo = qobject_cast<QPlainTextEdit *>(w) ? static_cast<QAbstractScrollArea *>(w)
                                                                  : qobject_cast<ConflictBox *>(w)) {
            // A longer text scrolls; then its scroll bar must be there.
            const QScrollBar *bar = memo->verticalScrollBar();
            // A range above zero means that the text is longer than the view; a text that fits
            // needs no bar.
            if (bar->maximum() > bar->minimum() && !bar->isVisible())
                report(w, QStringLiteral("a scroll bar"), QStringLiteral("none"));
        } else {
            textWidget = false;
        }
        // The window or a panel must not cut off the widget itself.
        if (textWidget && unclipped(w) != w->rect())
            report(w, sizeText(has), QStringLiteral("visible ") + sizeText(unclipped(w).size()));
    }
    return cut;
}

// Shows a modal window through run(), collects its cut-off texts and closes it.
template <class Window> QStringList cutOffInModal(const std::function<void()> &run)
{
    QStringList cut;
    // The driver has to stand before run(), which holds the test until the window closes. The
    // callback measures the window while it is shown and then closes it, which lets run() return.
    auto driver = ModalDriver::when<Window>([&cut](Window *window) {
        cut = cutOffTexts(window);
        window->close();
    });
    run();
    // Without this line a window that never came up would leave the list empty and pass as free of
    // misfits.
    if (!driver->handled())
        cut << QStringLiteral("the window did not show");
    return cut;
}

} // namespace

// No text of any window is cut off: at the scale the test runs at (QT_SCALE_FACTOR, set by the test's
// registration), with the desktop's font and with that font a size larger.
class TestTextsFit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // A fixed time keeps dates shown in the windows, and with them the widths, the same on any
        // day.
        Clock::setFixed(DateTime::encode(2026, 12, 15, 10, 30));
        QFETCH_GLOBAL(int, larger);
        // Kept before the change, so that cleanup() can restore it. Otherwise the sizes would add
        // up from test to test: 10, 11, 12 points instead of 11 each time.
        m_desktopFont = QApplication::font();
        QFont font = m_desktopFont;
        font.setPointSizeF(font.pointSizeF() + larger);
        QApplication::setFont(font);
    }
    void cleanup()
    {
        QApplication::setFont(m_desktopFont);
        Clock::reset();
    }

    void initTestCase_data()
    {
        // Data of initTestCase_data() is global: the whole set of tests runs for each row, so the
        // three rows of messages() make six runs.
        QTest::addColumn<int>("larger");
        QTest::newRow("desktop font") << 0;
        QTest::newRow("one size larger") << 1;
    }

    void mainWindow()
    {
        Session s(DialogResult::Yes);
        s.start();
        // Makes sure that the start brought orders, so that the window is measured in use and not
        // empty.
        QVERIFY(s.orders.size() > 0);
        const QStringList cut = cutOffTexts(s.window.get());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    void messages_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<bool>("withCheckBox");
        QTest::newRow("welcome") << MainWindow::welcomeText() << DialogButton::Ok << true;
        QTest::newRow("delete question") << QStringLiteral("Soll der Auftrag gelöscht werden? Dies kann nicht "
                                                           "rückgängig gemacht werden.")
                                         << (DialogButton::Yes | DialogButton::No) << false;
        // 43 characters repeated 40 times make 1720, far more than one line, so the label's
        // wrapping and height are put to the test.
        QTest::newRow("a long error") << QStringLiteral("Die Datei konnte nicht geschrieben werden. ").repeated(40)
                                      << DialogButton::Ok << false;
    }
    void messages()
    {
        QFETCH(QString, text);
        QFETCH(int, buttons);
        QFETCH(bool, withCheckBox);
        const QStringList cut = cutOffInModal<MessageDialog>([&] {
            MessageDialog dialog;
            bool showAgain = true;
            dialog.executeDialog(QStringLiteral("Information"), text, DialogKind::Information, buttons, withCheckBox,
                                 showAgain);
        });
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    void orderDialog()
    {
        TestHome home;
        const QString settings = home.path() + QStringLiteral("/SysData/");
        // The second name is much longer than the first, so the dialog is measured with a wide
        // entry among its workers.
        SettingsFiles::rewriteWorkers(settings + QStringLiteral("WORKERS.INI"),
                                      {QStringLiteral("Egon"), QStringLiteral("Maximilian-Alexander Schöneberger")});
        NameInputDialog names;
        OrderDialog dialog(&names);
        SerialDateTime start = DateTime::encode(2026, 12, 28, 23, 58, 58);
        SerialDateTime stop = start + 1;
        int color = 0xA0FFA0; // one of the longest names, "Mittelfrühlingsgrün"
        QString worker = QStringLiteral("Egon");
        QString work = QStringLiteral("Müller, Küche");
        // The last text has eight lines. Where a QPlainTextEdit is too low for its text,
        // cutOffTexts() asks for a visible scroll bar.
        CustomerDetails details{QStringLiteral("Hauptstraße 5"), QStringLiteral("85276"),
                                QStringLiteral("Pfaffenhofen"), QStringLiteral("08441 / 12 34"),
                                QStringLiteral("Schlüssel beim Nachbarn\n").repeated(8)};
        const QStringList cut = cutOffInModal<OrderDialog>([&] {
            dialog.editOrder({start, stop, color, worker, work, 0.0, 0.0, false, settings, details, true});
        });
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    void nameInput()
    {
        NameInputDialog dialog;
        const QStringList cut = cutOffInModal<NameInputDialog>([&] {
            dialog.askText(QString(), QStringLiteral("Der Name..."), QStringLiteral("Der Name des Mitarbeiters:"), 64,
                           QStringLiteral("abc"));
        });
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    void workSheetDialog()
    {
        WorkerList workers;
        workers.setNames({QStringLiteral("Egon"), QStringLiteral("Ömer")});
        // The order list stays empty: the dialog is measured with two workers and nothing planned
        // for them.
        OrderList orders;
        WorkSheetDialog dialog;
        const QStringList cut =
            cutOffInModal<WorkSheetDialog>([&] { (void)dialog.composeWorkSheets(workers, orders); });
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    void aboutAndHelp()
    {
        AboutDialog about;
        // Both windows add to one list that is checked at the end, so a misfit in the first does
        // not keep the second from being measured.
        QStringList cut = cutOffInModal<AboutDialog>([&] { about.exec(); });
        QuickHelpWindow help;
        cut << cutOffInModal<QuickHelpWindow>([&] { help.showHelp(); });
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

private:
    QFont m_desktopFont;
};

QTEST_MAIN(TestTextsFit)
#include "tst_textsfit.moc"
