#pragma once

#include <optional>

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "CalendarState.h"
#include "PublishTypes.h"

class CalDavPublisher;
class CalendarBuild;
class CalendarFileWriter;
class CalendarStateSaver;
class CalendarExportDialog;
class CalendarPasswordDialog;
class CalendarSettingsDialog;
class BoardController;
class OrderStore;
class PasswordKeeper;
class QAction;
class QMainWindow;

// The main window's calendars: the "Kalender" menu with the export of .ics files, the settings window and
// the publishing to a CalDAV server, by hand or after every save. Publishing runs in the background of the
// event loop; the status bar shows its progress, and its failures are told in one message at its end. The
// export, too, reads the board and writes its files on threads of their own, and the state of the calendars
// is written on a thread of its own; the board stays usable meanwhile.
class CalendarPublishing : public QObject
{
    Q_OBJECT

public:
    // Puts the "Kalender" menu at the front of the window's menu bar.
    CalendarPublishing(QMainWindow &window, const OrderStore &store, const BoardController &control);
    ~CalendarPublishing() override;

    // "Kalender exportieren…": asks for the workers, the period and the folder, then exports in the background.
    void exportCalendars();
    bool isExporting() const { return m_export.has_value(); }
    void editSettings();
    // "Kalender veröffentlichen": asks for the password when the keyring has none.
    void publish();
    // After the orders were saved: publishes when the settings ask for it.
    void ordersSaved();

    // Before the program ends: finishes an export under way and writes the calendars' state.
    void shutdown();

    bool isPublishing() const;
    CalDavPublisher &publisher() { return *m_publisher; }

    QString settingsFile() const;
    QString stateFile() const;

Q_SIGNALS:
    // A publish has ended and its outcome was told.
    void published(const PublishReport &report);
    // An export has ended and its outcome was told: the files written, or why not.
    void exported(const QStringList &paths, const QString &error);

private:
    enum class Trigger { User, Save };

    void start(Trigger trigger);
    void passwordRead(const QString &account, const QString &password, bool found);
    void run(const QString &password);
    void built(QList<WorkerCalendar> calendars, const QString &error);
    void progress(int done, int total);
    void finished(const PublishReport &report);
    void exportBuilt(QList<WorkerCalendar> calendars, const QString &error);
    void exportWritten(const QStringList &paths, const QString &error);
    void endExport(const QStringList &paths, const QString &error);
    void stateSaveFailed(const QString &error);
    void loadState();
    QStringList workerNames() const;

    QMainWindow &m_window;
    const OrderStore &m_store;
    const BoardController &m_control;
    CalendarState m_state;
    bool m_stateLoaded = false;
    CalDavPublisher *m_publisher = nullptr;
    CalendarBuild *m_build = nullptr;
    CalendarStateSaver *m_saver = nullptr;
    CalendarBuild *m_exportBuild = nullptr;
    CalendarFileWriter *m_exportWriter = nullptr;
    QAction *m_exportAction = nullptr;
    PasswordKeeper *m_keeper = nullptr;
    QPointer<CalendarExportDialog> m_exportDialog;
    QPointer<CalendarSettingsDialog> m_settingsDialog;
    QPointer<CalendarPasswordDialog> m_passwordDialog;
    QAction *m_publishAction = nullptr;

    // The publish that waits for its password.
    QString m_waitingAccount;
    Trigger m_waitingTrigger = Trigger::User;
    Trigger m_runningTrigger = Trigger::User;
    // The calendars being built in the background, and what their publish needs.
    QString m_buildPassword;
    Trigger m_buildTrigger = Trigger::User;
    QString m_buildFolderId;
    // A publish asked for while the calendars were built: it builds anew once they are done.
    struct NextBuild
    {
        QString password;
        Trigger trigger = Trigger::User;
    };
    std::optional<NextBuild> m_nextBuild;
    // The user declined to give the password: publishing after a save asks no more in this run.
    bool m_passwordDeclined = false;
    // What the last message after a publish on saving told, so that a lasting failure is told once.
    QString m_lastToldFailure;
    // The same for the state file, until it is written again.
    QString m_lastToldStateError;
    // The export under way, from the choice in its window until its files are written.
    struct Export
    {
        QString folder;
        QDate from;
        QDate to;
        QString folderId;
    };
    std::optional<Export> m_export;
};
