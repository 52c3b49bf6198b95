/*
 * Edits the calendar server's settings, which go to a file, together with the password, which goes
 * to the PasswordKeeper. editSettings loads the file into the fields, asks the keeper for the
 * stored password and runs the window; the answer comes later as a signal. Changes to the
 * addresses or the certificate run problemOf again through showProblem, so the label names the
 * current problem. tryAccept makes the same check, writes the file and only then updates the
 * keeper. For that it compares the account with m_account, the one at opening, and looks at
 * m_passwordEdited.
 */
#include "CalendarSettingsDialog.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include "BoardCalendars.h"
#include "BottomButtons.h"
#include "DavAccess.h"
#include "FileError.h"
#include "MessageDialog.h"
#include "PasswordKeeper.h"

// Gets the trimmed text of the certificate field; an empty result leaves the field unchanged.
std::function<QString(const QString &)> CalendarSettingsDialog::selectCertificateOverride;

namespace {

constexpr int ResultOK = 1;
constexpr int ResultCancel = 2;

const QString ExampleUrl = QStringLiteral("https://dav.example.de/dorvelin/{Mitarbeiter}/");

// Makes a wrapping label in the palette's placeholder colour, so that it looks subdued in light
// and dark colour schemes alike.
QLabel *note(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    label->setPalette(palette);
    return label;
}

} // namespace

CalendarSettingsDialog::CalendarSettingsDialog(PasswordKeeper &keeper, QWidget *parent)
    : QDialog(parent), m_keeper(keeper)
{
    setObjectName(QStringLiteral("frmCalendarSettingsForm"));
    setWindowTitle(QStringLiteral("Kalender-Einstellungen"));
    auto *layout = new QVBoxLayout(this);

    auto *serverBox = new QGroupBox(QStringLiteral("Kalender-Server (CalDAV)"), this);
    serverBox->setObjectName(QStringLiteral("grpCalendarServer"));
    auto *serverLayout = new QVBoxLayout(serverBox);
    auto *urlLabel =
        new QLabel(QStringLiteral("&Adresse der Kalender, „{Mitarbeiter}“ steht für den Namen:"), serverBox);
    urlLabel->setObjectName(QStringLiteral("lblCalendarServerUrl"));
    serverLayout->addWidget(urlLabel);
    m_edtServerUrl = new QLineEdit(serverBox);
    m_edtServerUrl->setObjectName(QStringLiteral("edtCalendarServerUrl"));
    m_edtServerUrl->setPlaceholderText(ExampleUrl);
    m_edtServerUrl->setMinimumWidth(520);
    // The "&" in the label's text works as a shortcut only with a buddy, which takes the focus.
    urlLabel->setBuddy(m_edtServerUrl);
    serverLayout->addWidget(m_edtServerUrl);
    auto *listLabel =
        new QLabel(QStringLiteral("Eigene Adresse für einzelne Mitarbeiter (leer: die Adresse oben):"), serverBox);
    listLabel->setObjectName(QStringLiteral("lblCalendarWorkerUrls"));
    serverLayout->addWidget(listLabel);
    // Column 0 holds the worker's name and column 1 the address; fill() and settings() rely on
    // this order.
    m_tblWorkerUrls = new QTableWidget(0, 2, serverBox);
    m_tblWorkerUrls->setObjectName(QStringLiteral("tblCalendarWorkerUrls"));
    m_tblWorkerUrls->setAccessibleName(QStringLiteral("Kalender-Adressen der Mitarbeiter"));
    m_tblWorkerUrls->setHorizontalHeaderLabels({QStringLiteral("Mitarbeiter"), QStringLiteral("Kalender-Adresse")});
    m_tblWorkerUrls->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_tblWorkerUrls->horizontalHeader()->setStretchLastSection(true);
    m_tblWorkerUrls->verticalHeader()->hide();
    m_tblWorkerUrls->setMinimumHeight(120);
    listLabel->setBuddy(m_tblWorkerUrls);
    serverLayout->addWidget(m_tblWorkerUrls, 1);
    layout->addWidget(serverBox, 1);

    auto *loginBox = new QGroupBox(QStringLiteral("Anmeldung"), this);
    loginBox->setObjectName(QStringLiteral("grpCalendarLogin"));
    auto *loginLayout = new QFormLayout(loginBox);
    m_edtUserName = new QLineEdit(loginBox);
    m_edtUserName->setObjectName(QStringLiteral("edtCalendarUserName"));
    loginLayout->addRow(QStringLiteral("&Benutzername:"), m_edtUserName);
    m_edtPassword = new QLineEdit(loginBox);
    m_edtPassword->setObjectName(QStringLiteral("edtCalendarPassword"));
    m_edtPassword->setEchoMode(QLineEdit::Password);
    loginLayout->addRow(QStringLiteral("&Passwort:"), m_edtPassword);
    m_lblPassword = note(loginBox, "lblCalendarPasswordNote",
                         QStringLiteral("Das Passwort wird im Schlüsselbund des Desktops aufbewahrt, nie in einer "
                                        "Datei. Ohne Schlüsselbund gilt es bis zum Beenden von Dorvelin."));
    loginLayout->addRow(QString(), m_lblPassword);
    auto *certificateRow = new QHBoxLayout;
    m_edtCertificate = new QLineEdit(loginBox);
    m_edtCertificate->setObjectName(QStringLiteral("edtCalendarCertificate"));
    m_edtCertificate->setPlaceholderText(QStringLiteral("nur für einen Server mit selbst signiertem Zertifikat"));
    certificateRow->addWidget(m_edtCertificate, 1);
    auto *browse = new QPushButton(QStringLiteral("Auswählen…"), loginBox);
    browse->setObjectName(QStringLiteral("btnCalendarCertificate"));
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &CalendarSettingsDialog::chooseCertificate);
    certificateRow->addWidget(browse);
    loginLayout->addRow(QStringLiteral("&Zertifikat:"), certificateRow);
    // QFormLayout makes a field the buddy of its label only when the row holds a widget. This row
    // holds a layout, so the shortcut of "&Zertifikat:" needs the buddy set by hand.
    if (auto *label = qobject_cast<QLabel *>(loginLayout->labelForField(certificateRow)))
        label->setBuddy(m_edtCertificate);
    layout->addWidget(loginBox);

    m_chkAutomatic = new QCheckBox(QStringLiteral("Automatisch nach jedem Speichern veröffentlichen"), this);
    m_chkAutomatic->setObjectName(QStringLiteral("chkCalendarAutomatic"));
    layout->addWidget(m_chkAutomatic);

    m_lblProblem = new QLabel(this);
    m_lblProblem->setObjectName(QStringLiteral("lblCalendarProblem"));
    m_lblProblem->setTextFormat(Qt::PlainText);
    m_lblProblem->setWordWrap(true);
    QPalette red = m_lblProblem->palette();
    red.setColor(QPalette::WindowText, QColor(176, 0, 32));
    m_lblProblem->setPalette(red);
    layout->addWidget(m_lblProblem);

    const BottomButtons buttons =
        addBottomButtons(this, layout, style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Speichern"));
    m_btnOK = buttons.ok;
    m_btnCancel = buttons.cancel;
    connect(m_btnOK, &QPushButton::clicked, this, &CalendarSettingsDialog::tryAccept);
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { done(ResultCancel); });

    // textChanged also reports setText(), so fill() triggers these checks as well, and a
    // certificate picked by chooseCertificate is checked at once.
    connect(m_edtServerUrl, &QLineEdit::textChanged, this, &CalendarSettingsDialog::showProblem);
    connect(m_edtCertificate, &QLineEdit::textChanged, this, &CalendarSettingsDialog::showProblem);
    connect(m_tblWorkerUrls, &QTableWidget::itemChanged, this, &CalendarSettingsDialog::showProblem);
    // textEdited reports only the user's typing. Neither clear() nor the password put in from the
    // keeper sets the flag, which tryAccept needs to tell a stored password from a new one.
    connect(m_edtPassword, &QLineEdit::textEdited, this, [this] { m_passwordEdited = true; });
    // The answer may come late. Comparing the account drops one that belongs to an earlier opening
    // with another account, and isVisible() drops one that arrives after the window has closed.
    // The keeper is held by reference and must outlive the window.
    connect(&m_keeper, &PasswordKeeper::passwordRead, this,
            [this](const QString &account, const QString &password, bool found) {
                // Shown hidden, so that Speichern keeps it; unless the user has typed one meanwhile.
                if (found && account == m_account && !m_passwordEdited && isVisible())
                    m_edtPassword->setText(password);
            });
    resize(sizeHint().expandedTo(QSize(640, 560)));
}

// m_file and m_workers must be set before fill(), because filling the fields runs showProblem,
// which reads both.
int CalendarSettingsDialog::editSettings(const QString &settingsFile, const QStringList &workers)
{
    m_file = settingsFile;
    m_workers = workers;
    const CalendarSettings stored = CalendarSettings::read(settingsFile);
    fill(stored, workers);
    m_account = BoardCalendars::passwordAccount(stored);
    m_passwordEdited = false;
    m_edtPassword->clear();
    // Queued, so that the read starts in the event loop of exec(), when the window is shown. An
    // answer given before that would fail the isVisible() check and be lost.
    if (!m_account.isEmpty())
        QMetaObject::invokeMethod(
            this, [this] { m_keeper.read(m_account); }, Qt::QueuedConnection);
    m_edtServerUrl->setFocus();
    return exec() == ResultOK ? ResultOK : ResultCancel;
}

void CalendarSettingsDialog::fill(const CalendarSettings &settings, const QStringList &workers)
{
    m_edtServerUrl->setText(settings.serverUrl);
    m_edtUserName->setText(settings.userName);
    m_edtCertificate->setText(settings.certificateFile);
    m_chkAutomatic->setChecked(settings.automatic);
    // Workers with an address of their own who are not in the list get rows after the others,
    // otherwise saving would drop their addresses. With workers A and B and a stored address for
    // C, the rows are A, B, C.
    QStringList names = workers;
    for (auto it = settings.workerUrls.cbegin(); it != settings.workerUrls.cend(); ++it) {
        if (!names.contains(it.key()))
            names << it.key();
    }
    // Keeps itemChanged from running the check on a half-filled table; the call at the end checks
    // once, with all rows in place.
    const QSignalBlocker block(m_tblWorkerUrls);
    m_tblWorkerUrls->setRowCount(static_cast<int>(names.size()));
    for (int row = 0; row < names.size(); ++row) {
        auto *name = new QTableWidgetItem(names.at(row));
        // Not editable, since settings() uses the text as the key of the address.
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_tblWorkerUrls->setItem(row, 0, name);
        m_tblWorkerUrls->setItem(row, 1, new QTableWidgetItem(settings.workerUrls.value(names.at(row))));
    }
    showProblem();
}

// Starts from the stored file, so that values without a field in this window survive saving. The
// worker addresses are rebuilt from the table; a cell that is empty or holds only blanks gives no
// entry.
CalendarSettings CalendarSettingsDialog::settings() const
{
    CalendarSettings s = CalendarSettings::read(m_file);
    s.serverUrl = m_edtServerUrl->text().trimmed();
    s.userName = m_edtUserName->text().trimmed();
    s.certificateFile = m_edtCertificate->text().trimmed();
    s.automatic = m_chkAutomatic->isChecked();
    s.workerUrls.clear();
    for (int row = 0; row < m_tblWorkerUrls->rowCount(); ++row) {
        const QTableWidgetItem *url = m_tblWorkerUrls->item(row, 1);
        if (url && !url->text().trimmed().isEmpty())
            s.workerUrls.insert(m_tblWorkerUrls->item(row, 0)->text(), url->text().trimmed());
    }
    return s;
}

// Returns the first problem found, or an empty string if there is none: first a missing address,
// then each worker's address, then the certificate.
QString CalendarSettingsDialog::problemOf(const CalendarSettings &settings, const QStringList &workers)
{
    if (settings.serverUrl.isEmpty() && settings.workerUrls.isEmpty())
        return QStringLiteral("Bitte tragen Sie die Adresse des Kalender-Servers ein, z. B. „%1“.").arg(ExampleUrl);
    // A name for the pattern's check while there is no worker yet.
    QStringList names = workers.isEmpty() ? QStringList{QStringLiteral("Mitarbeiter")} : workers;
    // Covers the same workers as the table, so an address kept for someone outside the list is
    // checked too.
    for (auto it = settings.workerUrls.cbegin(); it != settings.workerUrls.cend(); ++it) {
        if (!names.contains(it.key()))
            names << it.key();
    }
    for (const QString &worker : names) {
        QString error;
        const QUrl url = settings.collectionUrl(worker, &error);
        if (!error.isEmpty()) {
            // A server address without the placeholder gets the fuller explanation with the error
            // attached. If the server address is empty or has the placeholder, the error is
            // returned as it is.
            if (!settings.serverUrl.isEmpty() &&
                !settings.serverUrl.contains(QLatin1String(CalendarSettings::WorkerPlaceholder)))
                return QStringLiteral("In der Adresse fehlt „{Mitarbeiter}“: Jeder Mitarbeiter braucht einen "
                                      "eigenen Kalender. %1")
                    .arg(error);
            return error;
        }
        if (const QString refusal = DavAccess::refusal(url); !refusal.isEmpty())
            return refusal;
    }
    // The field is optional. The configuration is built here only to see whether the file can be
    // used, and the result is dropped.
    if (!settings.certificateFile.isEmpty()) {
        QString error;
        if (!DavAccess::tlsConfiguration(settings.certificateFile, &error))
            return error;
    }
    return {};
}

// Only informs: an empty result clears the label, and the save button stays enabled either way
// because tryAccept checks again.
void CalendarSettingsDialog::showProblem()
{
    m_lblProblem->setText(problemOf(settings(), m_workers));
}

void CalendarSettingsDialog::chooseCertificate()
{
    const QString start = m_edtCertificate->text().trimmed();
    const QString file =
        selectCertificateOverride
            ? selectCertificateOverride(start)
            : QFileDialog::getOpenFileName(this, QStringLiteral("Zertifikat des Servers wählen"), start,
                                           QStringLiteral("Zertifikate (*.pem *.crt *.cer);;Alle "
                                                          "Dateien (*)"));
    if (!file.isEmpty())
        m_edtCertificate->setText(file);
}

void CalendarSettingsDialog::reject()
{
    // Escape and the window's close button.
    done(ResultCancel);
}

// The window closes only when the settings are valid and written. The file comes first, so that a
// failed write leaves the stored passwords as they were and the user can try again.
void CalendarSettingsDialog::tryAccept()
{
    const CalendarSettings s = settings();
    if (const QString problem = problemOf(s, m_workers); !problem.isEmpty()) {
        showMessageDialog(problem, DialogKind::Warning, DialogButton::Ok);
        return;
    }
    try {
        s.write(m_file);
    } catch (const FileError &error) {
        showMessageDialog(
            QStringLiteral("Die Kalender-Einstellungen konnten nicht gespeichert werden.\r\n\r\n%1").arg(error.text()),
            DialogKind::Error, DialogButton::Ok);
        return;
    }
    const QString account = BoardCalendars::passwordAccount(s);
    const QString password = m_edtPassword->text();
    // A changed user name or server can give another account, and the password under the old one
    // is then removed. On first use m_account is empty and there is nothing to remove.
    if (!m_account.isEmpty() && m_account != account)
        m_keeper.forget(m_account);
    // Going from account A to B writes the password in the field under B even if it was not
    // retyped. With the account unchanged, an untouched field causes neither a write nor a
    // removal, even if the keeper's answer never came. Only a field the user has emptied removes
    // the password of the current account.
    if (!password.isEmpty() && (m_passwordEdited || account != m_account))
        m_keeper.write(account, password);
    else if (password.isEmpty() && m_passwordEdited)
        m_keeper.forget(account);
    done(ResultOK);
}
