#pragma once

#include <QString>

enum class DialogKind : unsigned char { Warning = 0, Error = 1, Information = 2, Question = 3, Custom = 4 };

// The buttons a message offers, or-ed together.
using DialogButtons = int;
namespace DialogButton {
constexpr DialogButtons Yes = 1;
constexpr DialogButtons No = 2;
constexpr DialogButtons Ok = 4;
constexpr DialogButtons Cancel = 8;
constexpr DialogButtons Abort = 16;
constexpr DialogButtons Retry = 32;
constexpr DialogButtons Ignore = 64;
constexpr DialogButtons All = 128;
constexpr DialogButtons Help = 1024;
} // namespace DialogButton

// The button pressed; the values are the dialog's exit codes.
enum class DialogResult : int {
    None = 0,
    Ok = 1,
    Cancel = 2,
    Abort = 3,
    Retry = 4,
    Ignore = 5,
    Yes = 6,
    No = 7,
    All = 8
};

// defaultButton: the button that Enter presses, where it must not be the usual one (Yes or OK), as for a
// question whose "Ja" would risk the orders.
DialogResult showMessageDialog(const QString &text, DialogKind kind, DialogButtons buttons,
                               DialogButtons defaultButton = 0);
DialogResult showPlainMessage(const QString &text);
void showMessageUnlessDismissed(const QString &text, bool showByDefault, bool showAlways);

// ---------------------------------------------------------------------------------------------------------------
// Everything below belongs to the implementation and the tests; callers need only the three front ends above.

#include <functional>

#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The program's own message window. One instance lives for one showing.
class MessageDialog : public QDialog
{
    Q_OBJECT

public:
    explicit MessageDialog(QWidget *parent = nullptr);

    // Shows the dialog modally. showAgain is the check box's initial state on entry and its final state on
    // return (true when there is no check box).
    DialogResult executeDialog(const QString &caption, const QString &text, DialogKind kind, DialogButtons buttons,
                               bool withCheckBox, bool &showAgain);
    // The button that Enter presses instead of the usual one; set before executeDialog.
    void setDefaultButton(DialogButtons button) { m_defaultChoice = button; }

    // The text reduced to ASCII letters, digits and "_" (umlauts spelled out), byte by byte on its UTF-8 form.
    static QString textToIdent(const QString &text);
    // The byte sum of textToIdent as a decimal number: the key of a text in section "MessageAgain".
    static QString messageAgainKey(const QString &text);

    QPlainTextEdit *memo() const { return m_memo; }
    QLabel *image() const { return m_image; }
    QFrame *bottomPanel() const { return m_pnlBottom; }
    QCheckBox *checkBox() const { return m_checkBox; }
    // True while the window sizes itself to the text.
    bool isSizing() const { return m_sizing; }

protected:
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void reject() override;

private:
    void resetSizing();
    void fitToText();
    struct TextExtent
    {
        int lines = 0;      // lines the text area displays, wrapped lines counted
        qreal height = 0.0; // their laid-out height
    };
    // The text laid out in a text area of the given width.
    TextExtent displayedTextExtent(int areaWidth) const;
    // Two thirds of the screen's height: the window grows no taller, its text scrolls.
    int heightLimit() const;

    QFrame *m_pnlBottom = nullptr;
    QFrame *m_pnlClient = nullptr;
    QFrame *m_pnlLeft = nullptr;
    QLabel *m_image = nullptr;
    QPlainTextEdit *m_memo = nullptr;
    QCheckBox *m_checkBox = nullptr;
    QPushButton *m_defaultButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    bool m_sizing = false; // re-entry guard of fitToText
    DialogButtons m_defaultChoice = 0;
};

// Test seam of the three front ends. With an answerer set, no window opens: the answerer gets what the dialog
// would show and returns the button pressed; for showMessageUnlessDismissed it also sets the check box's final state
// (showAgain holds the initial state on entry). DEFAULTS.INI is read and written exactly as with the window.
namespace MessageDialogSeam {
using Answerer = std::function<DialogResult(const QString &caption, const QString &text, DialogKind kind,
                                            DialogButtons buttons, bool &showAgain)>;
void setAnswerer(Answerer answerer);
const Answerer &answerer();

// Sets an answerer for one scope and restores the previous one when it goes.
class ScopedAnswerer
{
public:
    explicit ScopedAnswerer(Answerer answerer);
    ~ScopedAnswerer();
    ScopedAnswerer(const ScopedAnswerer &) = delete;
    ScopedAnswerer &operator=(const ScopedAnswerer &) = delete;

private:
    Answerer m_previous;
};
} // namespace MessageDialogSeam

// The German window caption of a message kind; empty for DialogKind::Custom.
QString dialogCaption(DialogKind kind);
