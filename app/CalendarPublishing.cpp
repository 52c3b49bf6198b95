/*
 * Runs two separate chains of work, publishing the workers' calendars to a server and exporting
 * them to files, each step of which answers by signal. Publishing goes from start() through the
 * password to run(), built(), the publisher and finished(). Exporting goes from exportCalendars()
 * through exportBuilt() and exportWritten() to endExport(). Both copy the board into a snapshot
 * first, so work on the board can go on meanwhile. They share m_state, which is loaded at first
 * need and must be loaded before UIDs are settled, and one saver that writes it.
 */
#include "CalendarPublishing.h"

#include <utility>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

#include "BoardCalendars.h"
#include "BoardController.h"
#include "CalDavPublisher.h"
#include "CalendarBuild.h"
#include "CalendarExport.h"
#include "CalendarExportDialog.h"
#include "CalendarFileWriter.h"
#include "CalendarPasswordDialog.h"
#include "CalendarSettings.h"
#include "CalendarSettingsDialog.h"
#include "CalendarStateSaver.h"
#include "DorvelinApplication.h"
#include "FileError.h"
#include "IcsWriter.h"
#include "MessageDialog.h"
#include "OrderEvents.h"
#include "OrderStore.h"
#include "PasswordKeeper.h"

namespace {

// Results disappear after 15 seconds. Messages shown without a time, such as those for work under
// way, stay until another replaces them or they are cleared.
constexpr int StatusMs = 15000;

QString problemList(const QList<PublishProblem> &problems)
{
    QStringList lines;
    for (const PublishProblem &p : problems)
        lines << p.text;
    return lines.join(QStringLiteral("\r\n"));
}

// Everything that went wrong in one text; empty when nothing did.
QString failureText(const PublishReport &report)
{
    // The parts stand in a fixed order, so equal reports give equal texts. finished() relies on
    // this to recognise a failure it has already told.
    QStringList parts;
    if (!report.failures.isEmpty())
        parts << QStringLiteral("Der Kalender wurde nicht für alle Mitarbeiter veröffentlicht. Was schon auf dem "
                                "Server steht, bleibt dort; beim nächsten Veröffentlichen wird der Rest erneut "
                                "versucht.\r\n\r\n") +
                     problemList(report.failures);
    if (!report.conflicts.isEmpty())
        parts << QStringLiteral("Auf dem Server geändert und darum nicht überschrieben:\r\n") +
                     problemList(report.conflicts);
    if (!report.stateError.isEmpty())
        parts << report.stateError;
    return parts.join(QStringLiteral("\r\n\r\n"));
}

} // namespace

CalendarPublishing::CalendarPublishing(QMainWindow &window, const OrderStore &store, const BoardController &control)
    : QObject(&window), m_window(window), m_store(store), m_control(control),
      m_state(store.folders().settingsFolder + QLatin1String(CalendarState::FileName))
{
    m_saver = new CalendarStateSaver(this);
    connect(m_saver, &CalendarStateSaver::failed, this, [this](const QString &error) {
        DorvelinApplication::runReporting([this, error] { stateSaveFailed(error); });
    });
    // After a successful save the same error counts as new again and gets its dialog.
    connect(m_saver, &CalendarStateSaver::saved, this, [this] { m_lastToldStateError.clear(); });
    m_publisher = new CalDavPublisher(m_state, this);
    m_publisher->setStateSaver(m_saver);
    m_build = new CalendarBuild(this);
    // A build of its own, so an export and a publish can run side by side and each result goes to
    // the right handler.
    m_exportBuild = new CalendarBuild(this);
    connect(m_exportBuild, &CalendarBuild::built, this,
            [this](const QList<WorkerCalendar> &calendars, const QString &error) {
                DorvelinApplication::runReporting([this, calendars, error] { exportBuilt(calendars, error); });
            });
    m_exportWriter = new CalendarFileWriter(this);
    connect(m_exportWriter, &CalendarFileWriter::written, this, [this](const QStringList &paths, const QString &error) {
        DorvelinApplication::runReporting([this, paths, error] { exportWritten(paths, error); });
    });
    connect(m_build, &CalendarBuild::built, this, [this](const QList<WorkerCalendar> &calendars, const QString &error) {
        DorvelinApplication::runReporting([this, calendars, error] { built(calendars, error); });
    });
    m_keeper = new PasswordKeeper(this);
    connect(m_publisher, &CalDavPublisher::progress, this, &CalendarPublishing::progress);
    connect(m_publisher, &CalDavPublisher::finished, this, [this](const PublishReport &report) {
        DorvelinApplication::runReporting([this, report] { finished(report); });
    });
    connect(m_keeper, &PasswordKeeper::passwordRead, this,
            [this](const QString &account, const QString &password, bool found) {
                DorvelinApplication::runReporting(
                    [this, account, password, found] { passwordRead(account, password, found); });
            });
    // Without a keyring the publish still goes on, since passwordRead() passes the typed password
    // straight to run().
    connect(m_keeper, &PasswordKeeper::passwordWritten, this, [this](const QString &, bool keyring) {
        if (!keyring)
            m_window.statusBar()->showMessage(QStringLiteral("Kein Schlüsselbund erreichbar: Das Kalender-Passwort "
                                                             "gilt bis zum Beenden von Dorvelin."),
                                              StatusMs);
    });

    auto *menu = new QMenu(QStringLiteral("&Kalender"), &m_window);
    menu->setObjectName(QStringLiteral("popCalendar"));
    menu->menuAction()->setObjectName(QStringLiteral("mnuCalendar"));
    m_exportAction = menu->addAction(QStringLiteral("Kalender &exportieren…"));
    m_exportAction->setObjectName(QStringLiteral("mnuCalendarExport"));
    connect(m_exportAction, &QAction::triggered, this, DorvelinApplication::reporting([this] { exportCalendars(); }));
    m_publishAction = menu->addAction(QStringLiteral("Kalender &veröffentlichen"));
    m_publishAction->setObjectName(QStringLiteral("mnuCalendarPublish"));
    connect(m_publishAction, &QAction::triggered, this, DorvelinApplication::reporting([this] { publish(); }));
    menu->addSeparator();
    auto *settingsAction = menu->addAction(QStringLiteral("Kalender-&Einstellungen…"));
    settingsAction->setObjectName(QStringLiteral("mnuCalendarSettings"));
    connect(settingsAction, &QAction::triggered, this, DorvelinApplication::reporting([this] { editSettings(); }));
    QMenuBar *bar = m_window.menuBar();
    // Puts the menu first in the bar. On an empty bar value(0) gives null, and insertMenu() then
    // appends.
    bar->insertMenu(bar->actions().value(0), menu);
}

CalendarPublishing::~CalendarPublishing()
{
    // Before the state goes: a publish under way ends and hands what it published to the saver, which then
    // writes the last state before the program ends.
    delete m_publisher;
    // The last save must not call back into an object that is being destroyed, for instance to
    // open a message about a failure.
    m_saver->disconnect(this);
    m_saver->save(m_state);
    delete m_saver;
}

void CalendarPublishing::shutdown()
{
    // An export the user asked for is finished, not dropped: its files are written before the program ends.
    if (m_exportBuild->isRunning())
        m_exportBuild->finish();
    // Comes after the build, because the build's result is what starts the writer, in
    // exportBuilt().
    if (m_exportWriter->isRunning())
        m_exportWriter->finish();
    // The outcome of a save arrives later by signal, so the end of the program has to wait for it
    // here.
    m_saver->save(m_state);
    m_saver->waitForIdle();
}

QString CalendarPublishing::settingsFile() const
{
    // No separator is added between the two parts; the folder has to bring it along.
    return m_store.folders().settingsFolder + QLatin1String(CalendarSettings::FileName);
}

QString CalendarPublishing::stateFile() const
{
    return m_state.path();
}

bool CalendarPublishing::isPublishing() const
{
    // A publish passes through three phases, and each counts: waiting for the keyring, building
    // the calendars, and sending them. A check of the publisher alone would miss the first two.
    return m_publisher->isRunning() || m_build->isRunning() || !m_waitingAccount.isEmpty();
}

QStringList CalendarPublishing::workerNames() const
{
    return m_control.workers().names();
}

void CalendarPublishing::loadState()
{
    if (m_stateLoaded)
        return;
    // Set before loading, so a file that cannot be read is told once and not tried again at the
    // next export or publish.
    m_stateLoaded = true;
    // A damaged state is only a cache: it starts empty and is rebuilt from the servers.
    if (const QString problem = m_state.load(); !problem.isEmpty())
        m_window.statusBar()->showMessage(problem, StatusMs);
}

void CalendarPublishing::exportCalendars()
{
    // One export at a time, since m_export has room for the choices of only one.
    if (isExporting()) {
        m_window.statusBar()->showMessage(QStringLiteral("Die Kalender werden noch exportiert."), StatusMs);
        return;
    }
    // Tested before the dialog, so that nobody makes choices that cannot be carried out.
    if (!IcsWriter::zoneAvailable()) {
        showMessageDialog(QStringLiteral("Die Zeitzone Europe/Berlin fehlt auf diesem Rechner (Paket tzdata); ohne "
                                         "sie können keine Kalenderdateien geschrieben werden."),
                          DialogKind::Error, DialogButton::Ok);
        return;
    }
    // Made at first use and then kept; the window owns it.
    if (!m_exportDialog)
        m_exportDialog = new CalendarExportDialog(&m_window);
    CalendarExportChoice choice;
    if (m_exportDialog->chooseExport(workerNames(), choice) != 1)
        return;
    // The board as it stands now, copied here; the files are read and the events made on another thread.
    BoardCalendars::Snapshot snapshot = BoardCalendars::snapshot(m_store.folders().ordersFile(), m_store.orders());
    snapshot.absencesFile = m_store.folders().absencesFile();
    snapshot.workers = choice.workers;
    try {
        // Can fail on the settings file. Nothing has been marked as running yet, so a plain return
        // is enough here.
        snapshot.folderId = CalendarSettings::folderId(settingsFile());
    } catch (const FileError &error) {
        showMessageDialog(QStringLiteral("Die Kalender konnten nicht exportiert werden.\r\n\r\n%1").arg(error.text()),
                          DialogKind::Error, DialogButton::Ok);
        return;
    }
    // Set before the build starts: exportBuilt() drops a result when no export is noted here.
    m_export = Export{choice.folder, choice.from, choice.to, snapshot.folderId};
    // Stays off until endExport(), so every way out of a started export has to go through there.
    m_exportAction->setEnabled(false);
    m_window.statusBar()->showMessage(QStringLiteral("Kalender werden exportiert…"));
    m_exportBuild->start(std::move(snapshot));
}

void CalendarPublishing::exportBuilt(QList<WorkerCalendar> calendars, const QString &error)
{
    if (!m_export)
        return;
    if (!error.isEmpty()) {
        endExport({}, error);
        return;
    }
    // What depends on the state (the absences' UIDs, each event's SEQUENCE) is settled here, where the state
    // lives; the files are written on another thread.
    loadState();
    // Settled on the full list, before the period is cut out, so that absences outside the period
    // take part as well.
    BoardCalendars::keepAbsenceUids(calendars, m_export->folderId, m_state);
    // The end is the start of the day after the last one. An export from 3 to 5 March keeps the
    // time from 3 March 0:00 up to 6 March 0:00, which includes all of the 5th.
    CalendarExport::keepPeriod(calendars, DateTime::fromDate(m_export->from),
                               DateTime::fromDate(m_export->to.addDays(1)));
    m_exportWriter->start(CalendarExport::plan(m_export->folder, calendars, m_state));
}

void CalendarPublishing::exportWritten(const QStringList &paths, const QString &error)
{
    // After a failed export the changes in m_state are not saved here; they wait for a later save,
    // such as the one in shutdown().
    if (error.isEmpty())
        m_saver->save(m_state);
    endExport(paths, error);
}

void CalendarPublishing::endExport(const QStringList &paths, const QString &error)
{
    // Copied first, because the reset below discards the choices and the message still needs the
    // folder.
    const QString folder = m_export ? m_export->folder : QString();
    m_export.reset();
    m_exportAction->setEnabled(true);
    if (!error.isEmpty()) {
        m_window.statusBar()->clearMessage();
        showMessageDialog(QStringLiteral("Die Kalender konnten nicht exportiert werden.\r\n\r\n%1").arg(error),
                          DialogKind::Error, DialogButton::Ok);
    } else {
        m_window.statusBar()->showMessage(
            QStringLiteral("Kalender exportiert: %1 Dateien in „%2“").arg(paths.size()).arg(folder), StatusMs);
    }
    // Sent after success and failure alike; an empty error means success.
    Q_EMIT exported(paths, error);
}

void CalendarPublishing::stateSaveFailed(const QString &error)
{
    // Written again with the next save; a lasting failure (a full disk) is told once, not after every publish.
    m_state.markDirty();
    m_window.statusBar()->showMessage(error, StatusMs);
    // The status bar shows every failure, the dialog only one that differs from the last told. A
    // full disk met at three saves in a row gives three status messages and one dialog.
    if (error == m_lastToldStateError)
        return;
    m_lastToldStateError = error;
    showMessageDialog(error, DialogKind::Warning, DialogButton::Ok);
}

void CalendarPublishing::editSettings()
{
    if (!m_settingsDialog)
        m_settingsDialog = new CalendarSettingsDialog(*m_keeper, &m_window);
    if (m_settingsDialog->editSettings(settingsFile(), workerNames()) == 1) {
        // New settings are a new start: a save may ask for the password again, and a failure
        // already told is told once more if it returns.
        m_passwordDeclined = false;
        m_lastToldFailure.clear();
        m_window.statusBar()->showMessage(QStringLiteral("Kalender-Einstellungen gespeichert."), StatusMs);
    }
}

void CalendarPublishing::publish()
{
    start(Trigger::User);
}

void CalendarPublishing::ordersSaved()
{
    // The setting is read from the file at each save, so switching it takes effect with the next
    // one.
    if (CalendarSettings::read(settingsFile()).automatic)
        start(Trigger::Save);
}

// The trigger decides how loudly problems are told: a user's request gets dialogs, a save mostly
// the status bar. While a password is being read, a user's request takes over from a save but not
// the reverse, so the answer to the user's click is not silenced.
void CalendarPublishing::start(Trigger trigger)
{
    const CalendarSettings settings = CalendarSettings::read(settingsFile());
    // Checked before the keyring is asked, so incomplete settings never lead to a question for a
    // password.
    if (const QString problem = CalendarSettingsDialog::problemOf(settings, workerNames()); !problem.isEmpty()) {
        if (trigger == Trigger::User)
            showMessageDialog(QStringLiteral("Der Kalender kann nicht veröffentlicht werden: %1\r\n\r\nBitte prüfen "
                                             "Sie die Kalender-Einstellungen (Menü „Kalender“).")
                                  .arg(problem),
                              DialogKind::Warning, DialogButton::Ok);
        else
            m_window.statusBar()->showMessage(QStringLiteral("Kalender nicht veröffentlicht: ") + problem, StatusMs);
        return;
    }
    // Without a user name there is no password to look up, and run() is called at once. It takes
    // the trigger from m_waitingTrigger, which therefore has to be set first.
    if (settings.userName.isEmpty()) {
        m_waitingTrigger = trigger;
        run(QString());
        return;
    }
    // The answer comes from the keyring as a signal; a read under way takes this one's place.
    if (m_waitingAccount.isEmpty() || trigger == Trigger::User)
        m_waitingTrigger = trigger;
    // Must be taken before the next line fills m_waitingAccount; afterwards it would be true every
    // time and the keyring would never be asked.
    const bool reading = !m_waitingAccount.isEmpty();
    m_waitingAccount = BoardCalendars::passwordAccount(settings);
    if (!reading)
        m_keeper->read(m_waitingAccount);
}

void CalendarPublishing::passwordRead(const QString &account, const QString &password, bool found)
{
    // An answer for an account that is not the one being waited for is ignored.
    if (account != m_waitingAccount)
        return;
    // The wait ends before the dialog can open, so a start() during the dialog begins a reading of
    // its own.
    m_waitingAccount.clear();
    if (found) {
        run(password);
        return;
    }
    // Once the user has declined, saves no longer ask and only leave a note in the status bar. A
    // request from the menu still opens the dialog.
    if (m_waitingTrigger == Trigger::Save && m_passwordDeclined) {
        m_window.statusBar()->showMessage(QStringLiteral("Kalender nicht veröffentlicht: Das Passwort fehlt."),
                                          StatusMs);
        return;
    }
    if (!m_passwordDialog)
        m_passwordDialog = new CalendarPasswordDialog(&m_window);
    QString entered;
    if (m_passwordDialog->askPassword(account, entered) != 1) {
        m_passwordDeclined = true;
        m_window.statusBar()->showMessage(QStringLiteral("Kalender nicht veröffentlicht."), StatusMs);
        return;
    }
    m_passwordDeclined = false;
    // The result of the writing is not waited for; the publish uses the typed password directly.
    m_keeper->write(account, entered);
    run(entered);
}

void CalendarPublishing::run(const QString &password)
{
    // The board as it stands now, copied here; the files are read and the events made on another thread.
    if (m_build->isRunning()) {
        // There is one waiting place, and a later request replaces an earlier one. No snapshot is
        // taken yet: built() calls run() again, which then copies the newest board.
        m_nextBuild = NextBuild{password, m_waitingTrigger};
        return;
    }
    const CalendarSettings settings = CalendarSettings::read(settingsFile());
    BoardCalendars::Snapshot snapshot = BoardCalendars::snapshot(m_store.folders().ordersFile(), m_store.orders());
    snapshot.absencesFile = m_store.folders().absencesFile();
    snapshot.workers = workerNames();
    snapshot.settings = settings;
    try {
        snapshot.folderId = CalendarSettings::folderId(settingsFile());
    } catch (const FileError &error) {
        showMessageDialog(QStringLiteral("Der Kalender kann nicht veröffentlicht werden.\r\n\r\n%1").arg(error.text()),
                          DialogKind::Error, DialogButton::Ok);
        return;
    }
    // Kept for built(), which gets only the calendars and the error. The trigger is copied because
    // start() can overwrite m_waitingTrigger while the build runs.
    m_buildPassword = password;
    m_buildTrigger = m_waitingTrigger;
    m_buildFolderId = snapshot.folderId;
    m_window.statusBar()->showMessage(CalDavPublisher::progressText(0, static_cast<int>(snapshot.workers.size())));
    m_build->start(std::move(snapshot));
}

void CalendarPublishing::built(QList<WorkerCalendar> calendars, const QString &error)
{
    // Takes the password and empties the member in one step, also when the build failed. It has to
    // happen before the run() at the end, which stores the next password there.
    const QString password = std::exchange(m_buildPassword, QString());
    if (!error.isEmpty()) {
        m_window.statusBar()->clearMessage();
        showMessageDialog(QStringLiteral("Der Kalender kann nicht veröffentlicht werden.\r\n\r\n%1").arg(error),
                          DialogKind::Error, DialogButton::Ok);
    } else {
        // The settings as they are now: changed while the board was read, they count.
        const CalendarSettings settings = CalendarSettings::read(settingsFile());
        loadState();
        // Needs the loaded state, and the same folder id the snapshot was built with, which is
        // also the source of the UID prefix below.
        BoardCalendars::keepAbsenceUids(calendars, m_buildFolderId, m_state);
        PublishOptions options;
        options.ownUidPrefix = OrderEvents::uidPrefix(m_buildFolderId);
        options.userName = settings.userName;
        options.certificateFile = settings.certificateFile;
        // The trigger moves on from waiting to build to running, one member for each stage,
        // because the next build can begin while this publish is still being sent.
        m_runningTrigger = m_buildTrigger;
        m_publisher->publish(std::move(calendars), std::move(options), password);
    }
    // Reached after an error too, so a waiting request is not lost with the failed build. The
    // place is emptied before run(), which may fill it again.
    if (m_nextBuild) {
        const NextBuild next = std::move(*m_nextBuild);
        m_nextBuild.reset();
        m_waitingTrigger = next.trigger;
        run(next.password);
    }
}

void CalendarPublishing::progress(int done, int total)
{
    m_window.statusBar()->showMessage(CalDavPublisher::progressText(done, total));
}

void CalendarPublishing::finished(const PublishReport &report)
{
    // A cancelled publish says nothing about the server, so the failure told last stays
    // remembered.
    if (report.cancelled) {
        m_window.statusBar()->showMessage(QStringLiteral("Veröffentlichen der Kalender abgebrochen."), StatusMs);
        Q_EMIT published(report);
        return;
    }
    const QString failure = failureText(report);
    if (failure.isEmpty()) {
        // After a success the same failure counts as new: a server that is down, returns and goes
        // down again is told twice.
        m_lastToldFailure.clear();
        m_window.statusBar()->showMessage(
            QStringLiteral("Kalender veröffentlicht: %1 Mitarbeiter, %2 Termine geschrieben, %3 gelöscht.")
                .arg(report.calendarsDone)
                .arg(report.written)
                .arg(report.deleted),
            StatusMs);
        Q_EMIT published(report);
        return;
    }
    m_window.statusBar()->showMessage(QStringLiteral("Kalender: %1 von %2 Mitarbeitern veröffentlicht, mit Fehlern.")
                                          .arg(report.calendarsDone)
                                          .arg(report.calendars),
                                      StatusMs);
    // After a save the same failure (the server down all afternoon) is told once, not after every save.
    const bool tell = m_runningTrigger == Trigger::User || failure != m_lastToldFailure;
    // Stored only after the comparison above, which would otherwise find the texts equal every
    // time and silence each failure after a save.
    m_lastToldFailure = failure;
    if (tell)
        showMessageDialog(failure, DialogKind::Warning, DialogButton::Ok);
    // Like the two early exits, this one hands the report on, so listeners hear of every finished
    // publish.
    Q_EMIT published(report);
}
