/*
 * Asks for one line of text in a small modal window and keeps refused characters out of it while
 * the user types. The window is built once; askText then installs title, prompt, length and
 * character rule, puts the start text through the rule and runs the window. From there the field's
 * change signal drives filterInput, which takes out what the rule refuses. The answer comes back
 * as 1 or 2, and the caller fetches the text separately afterwards.
 */
#include "NameInputDialog.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "LoweredPanel.h"

namespace {

constexpr int ResultOK = 1;
constexpr int ResultCancel = 2;

// Length of the character at i: surrogate pairs count as one character.
int charLength(const QString &text, qsizetype i)
{
    // The bounds check comes before the look at i + 1, so a lone high surrogate at the end counts
    // as one character.
    return (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
}

} // namespace

NameInputDialog::NameInputDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGetAStringForm"));
    setWindowTitle(QStringLiteral("frmGetAStringForm"));
    QFont formFont = font();
    formFont.setPixelSize(13);
    setFont(formFont);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setFixedSize(488, 70);

    m_pnlClient = loweredPanel(this, "pnlClient", QRect(0, 0, 488, 32));
    m_lblString = new QLabel(QStringLiteral("A Caption :"), m_pnlClient);
    m_lblString->setObjectName(QStringLiteral("lblString"));
    m_lblString->setTextFormat(Qt::PlainText);
    m_lblString->move(8, 8);
    m_lblString->resize(232, m_lblString->sizeHint().height());
    m_edtString = new QLineEdit(QStringLiteral("A Text"), m_pnlClient);
    m_edtString->setObjectName(QStringLiteral("edtString"));
    m_edtString->setGeometry(244, 4, 237, 25);
    m_edtString->setMaxLength(64);
    m_lblString->setBuddy(m_edtString);

    m_pnlBottom = loweredPanel(this, "pnlBottom", QRect(0, 32, 488, 38));
    m_btnBottomOK =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("Ok"), m_pnlBottom);
    m_btnBottomOK->setObjectName(QStringLiteral("btnBottomOK"));
    m_btnBottomOK->setGeometry(4, 4, 120, 30);
    // With autoDefault off on both buttons, OK stays the one that Enter presses even while Cancel
    // has the focus.
    m_btnBottomOK->setAutoDefault(false);
    m_btnBottomOK->setDefault(true);
    m_btnBottomCancel =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Abbruch"), m_pnlBottom);
    m_btnBottomCancel->setObjectName(QStringLiteral("btnBottomCancel"));
    m_btnBottomCancel->setGeometry(128, 4, 120, 30);
    m_btnBottomCancel->setAutoDefault(false);

    connect(m_btnBottomOK, &QPushButton::clicked, this, [this] { done(ResultOK); });
    connect(m_btnBottomCancel, &QPushButton::clicked, this, [this] { done(ResultCancel); });
    connect(m_edtString, &QLineEdit::textChanged, this, &NameInputDialog::filterInput);
}

int NameInputDialog::askText(const QString &startText, const QString &title, const QString &prompt, int maxLength,
                             const QString &allowedChars)
{
    // The rule stays in m_allowed after this call, so it holds its own copy of the set; the
    // preceding character plays no part in it.
    return askText(startText, title, prompt, maxLength, [allowedChars](char32_t c, char32_t) {
        const char32_t one[] = {c};
        return allowedChars.contains(QString::fromUcs4(one, 1));
    });
}

int NameInputDialog::askText(const QString &startText, const QString &title, const QString &prompt, int maxLength,
                             CharRule allowed)
{
    setWindowTitle(title);
    m_lblString->setText(prompt);
    // The rule and the length must be in place before setText, whose change signal already runs
    // filterInput.
    m_allowed = std::move(allowed);
    m_edtString->setMaxLength(maxLength);
    // setText only reports a change when the text differs; the filter must see the new set in any case.
    m_edtString->setText(startText);
    filterInput();

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    return exec();
}

QString NameInputDialog::text() const
{
    return m_edtString->text();
}

bool NameInputDialog::event(QEvent *e)
{
    // The base class handles the event first; then the field takes the focus, at each activation
    // of the window and not just at the first showing.
    const bool handled = QDialog::event(e);
    if (e->type() == QEvent::WindowActivate)
        focusField();
    return handled;
}

// The base class would end with 0; done gives the caller the same 2 as the Cancel button.
void NameInputDialog::reject()
{
    // Escape and the window's close button.
    done(ResultCancel);
}

void NameInputDialog::focusField()
{
    m_edtString->setFocus();
}

// Scans until a pass removes nothing, because a removal gives the next character a new neighbour
// to be judged by. With letters allowed, "a1b2" loses "1" at position 2, then "2" at position 3,
// and the caret ends after two characters, behind "ab".
void NameInputDialog::filterInput()
{
    QString text = m_edtString->text();
    qsizetype removedAt = -1; // position of the last removed character, counted from 1, in characters
    bool again = true;
    while (again) {
        again = false;
        qsizetype position = 0;
        char32_t before = 0;
        for (qsizetype i = 0; i < text.size();) {
            const int length = charLength(text, i);
            const char32_t c = length == 2 ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
            ++position;
            if (m_allowed && !m_allowed(c, before)) {
                text.remove(i, length);
                removedAt = position;
                again = true; // start the scan again at the first character
                break;
            }
            before = c;
            i += length;
        }
    }
    if (removedAt < 0)
        return;
    // This setText calls filterInput again through textChanged; the inner run finds nothing left
    // to remove and returns. It also moves the caret to the end, hence the repositioning below.
    m_edtString->setText(text);
    // Characters to code units: the caret goes just where the last removed character stood.
    qsizetype caret = 0;
    for (qsizetype n = 0; n < removedAt - 1 && caret < text.size(); ++n)
        caret += charLength(text, caret);
    m_edtString->setCursorPosition(static_cast<int>(caret));
}
