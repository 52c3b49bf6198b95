/*
 * Asks for the password of one account in a modal window that can be used again. askPassword puts
 * the account into the prompt, empties the field and runs the window; the buttons and reject() end
 * it with one of two result codes, and only OK passes the password on.
 */
#include "CalendarPasswordDialog.h"
#include "BottomButtons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int ResultOK = 1;
constexpr int ResultCancel = 2;

} // namespace

CalendarPasswordDialog::CalendarPasswordDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCalendarPasswordForm"));
    setWindowTitle(QStringLiteral("Kalender veröffentlichen"));
    auto *layout = new QVBoxLayout(this);
    m_lblPrompt = new QLabel(this);
    m_lblPrompt->setObjectName(QStringLiteral("lblCalendarPasswordPrompt"));
    m_lblPrompt->setTextFormat(Qt::PlainText);
    m_lblPrompt->setWordWrap(true);
    layout->addWidget(m_lblPrompt);
    m_edtPassword = new QLineEdit(this);
    m_edtPassword->setObjectName(QStringLiteral("edtCalendarPassword"));
    m_edtPassword->setEchoMode(QLineEdit::Password);
    m_lblPrompt->setBuddy(m_edtPassword);
    layout->addWidget(m_edtPassword);
    const BottomButtons buttons =
        addBottomButtons(this, layout, style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"));
    m_btnOK = buttons.ok;
    m_btnCancel = buttons.cancel;
    connect(m_btnOK, &QPushButton::clicked, this, [this] { done(ResultOK); });
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { done(ResultCancel); });
    setMinimumWidth(420);
}

// On Cancel, password keeps the value the caller gave it.
int CalendarPasswordDialog::askPassword(const QString &account, QString &password)
{
    m_lblPrompt->setText(QStringLiteral("Passwort für „%1“ auf dem Kalender-Server (es gilt bis zum Beenden von "
                                        "Dorvelin, wenn kein Schlüsselbund es aufnimmt):")
                             .arg(account));
    // Whatever was typed for an earlier account must not show up for this one.
    m_edtPassword->clear();
    m_edtPassword->setFocus();
    // The prompt wraps, so its height depends on the length of the account.
    adjustSize();
    if (exec() != ResultOK)
        return ResultCancel;
    // Taken as typed: blanks at the ends count, and an empty password is accepted.
    password = m_edtPassword->text();
    return ResultOK;
}

void CalendarPasswordDialog::reject()
{
    done(ResultCancel);
}
