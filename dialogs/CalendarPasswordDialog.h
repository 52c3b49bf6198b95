#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the calendar server's password when the keyring has none (or there is no keyring).
class CalendarPasswordDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CalendarPasswordDialog(QWidget *parent = nullptr);

    // Shows the window modally for the account ("office@dav.example.de"); 1 for OK with the password
    // entered, 2 for Cancel.
    int askPassword(const QString &account, QString &password);

    QLineEdit *edtPassword() const { return m_edtPassword; }
    QPushButton *btnOK() const { return m_btnOK; }

protected:
    void reject() override;

private:
    QLabel *m_lblPrompt = nullptr;
    QLineEdit *m_edtPassword = nullptr;
    QPushButton *m_btnOK = nullptr;
    QPushButton *m_btnCancel = nullptr;
};
