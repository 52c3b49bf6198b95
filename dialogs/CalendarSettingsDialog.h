#pragma once

#include <functional>

#include <QDialog>
#include <QStringList>

#include "CalendarSettings.h"

class PasswordKeeper;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The calendar settings window: where the workers' calendars lie on the CalDAV server, the user name and
// password, the certificate of a server that signs its own, and whether to publish after every save. The
// settings go to CALENDAR.INI, the password to the keeper (the desktop's keyring), never into a file.
class CalendarSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CalendarSettingsDialog(PasswordKeeper &keeper, QWidget *parent = nullptr);

    // Shows the settings of the file with a row for every worker, modally. On OK the settings are checked
    // (a refusal is told and the window stays), written and the password handed to the keeper. Returns 1 for
    // OK and 2 for Cancel.
    int editSettings(const QString &settingsFile, const QStringList &workers);

    // Why the settings cannot be used to publish the workers' calendars, in German; empty when they can.
    static QString problemOf(const CalendarSettings &settings, const QStringList &workers);

    // The settings as the window holds them now.
    CalendarSettings settings() const;

    // Test seam for the certificate file selection; unset means the real dialog.
    static std::function<QString(const QString &start)> selectCertificateOverride;

    QLineEdit *edtServerUrl() const { return m_edtServerUrl; }
    QTableWidget *tblWorkerUrls() const { return m_tblWorkerUrls; }
    QLineEdit *edtUserName() const { return m_edtUserName; }
    QLineEdit *edtPassword() const { return m_edtPassword; }
    QLineEdit *edtCertificate() const { return m_edtCertificate; }
    QCheckBox *chkAutomatic() const { return m_chkAutomatic; }
    QLabel *lblProblem() const { return m_lblProblem; }
    QPushButton *btnOK() const { return m_btnOK; }
    QPushButton *btnCancel() const { return m_btnCancel; }

protected:
    void reject() override;

private:
    void fill(const CalendarSettings &settings, const QStringList &workers);
    void showProblem();
    void chooseCertificate();
    void tryAccept();

    PasswordKeeper &m_keeper;
    QString m_file;
    QStringList m_workers;
    QString m_account;             // the keyring account the window was opened with
    bool m_passwordEdited = false; // by the user, since the window opened
    QLineEdit *m_edtServerUrl = nullptr;
    QTableWidget *m_tblWorkerUrls = nullptr;
    QLineEdit *m_edtUserName = nullptr;
    QLineEdit *m_edtPassword = nullptr;
    QLabel *m_lblPassword = nullptr;
    QLineEdit *m_edtCertificate = nullptr;
    QCheckBox *m_chkAutomatic = nullptr;
    QLabel *m_lblProblem = nullptr;
    QPushButton *m_btnOK = nullptr;
    QPushButton *m_btnCancel = nullptr;
};
