// The "Kalender" menu of the main window: the .ics export through its window, read back by python3-icalendar;
// the settings window with its German refusals and the password kept out of every file; publishing from the
// window to a real CalDAV server (Radicale on a loopback port), by hand and after a save, read back by
// python3-caldav.

#include <QCheckBox>
#include <QDateEdit>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableWidget>

#include "../calendar/CalendarTestTools.h"
#include "../dialogs/DialogDriver.h"
#include "AbsenceBook.h"
#include "AppSession.h"
#include "BoardCalendars.h"
#include "CalDavPublisher.h"
#include "CalendarExport.h"
#include "CalendarExportDialog.h"
#include "CalendarPasswordDialog.h"
#include "CalendarPublishing.h"
#include "CalendarSettings.h"
#include "CalendarSettingsDialog.h"
#include "CalendarState.h"
#include "OrderEvents.h"
#include "RadicaleServer.h"
#include "SettingsFiles.h"

using namespace CalendarTestTools;

namespace {

// Two workers; Anna's job in the export's period, one after it, Bernd's whole-day job; one archived order.
const QByteArray Orders = "[Orders]\r\nMaxLabelNumber=4\r\n"
                          "Worker_1=Anna Berger\r\nWorkToDo_1=Meier, Dach decken\r\nTop_1=65\r\nHeight_1=79\r\n"
                          "Start_1=18.12.2026 08:00:00\r\nStop_1=18.12.2026 16:30:00\r\n"
                          "Worker_2=Anna Berger\r\nWorkToDo_2=Schulz, Gaube\r\nTop_2=145\r\nHeight_2=79\r\n"
                          "Start_2=12.02.2027 08:00:00\r\nStop_2=12.02.2027 12:00:00\r\n"
                          "Worker_3=Bernd Müller\r\nWorkToDo_3=Lange, Keller\r\nTop_3=225\r\nHeight_3=79\r\n"
                          "Start_3=21.12.2026\r\nStop_3=23.12.2026\r\n"
                          "Worker_4=Bernd Müller\r\nWorkToDo_4=Alt, archiviert\r\nTop_4=305\r\nHeight_4=79\r\n"
                          "Start_4=17.12.2026 08:00:00\r\nStop_4=17.12.2026 12:00:00\r\nArchived_4=1\r\n";
const QByteArray Absences = "[Anna Berger]\r\n1=Urlaub;28.12.2026;30.12.2026;0;0;Skiurlaub\r\n";

const QStringList Workers{QStringLiteral("Anna Berger"), QStringLiteral("Bernd Müller")};

QAction *action(Session &s, const char *name)
{
    return s.window->findChild<QAction *>(QLatin1String(name));
}

QByteArray withoutStamps(const QByteArray &bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeIf([](const QByteArray &line) { return line.startsWith("DTSTAMP:"); });
    return lines.join('\n');
}

QJsonObject eventWithSummary(const QJsonArray &events, const QString &summary)
{
    for (const QJsonValue &e : events) {
        if (e.toObject().value(QStringLiteral("summary")).toString() == summary)
            return e.toObject();
    }
    return {};
}

} // namespace

class TestCalendarMenu : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    QProcess m_bus;

    static void start(Session &s)
    {
        SettingsFiles::rewriteWorkers(s.folders.workersFile(), Workers);
        writeAll(s.folders.ordersFile(), Orders);
        writeAll(s.folders.absencesFile(), Absences);
        s.start();
        QApplication::setActiveWindow(s.window.get());
        QVERIFY(QTest::qWaitForWindowActive(s.window.get()));
    }

    static QString calendarFile(Session &s)
    {
        return s.folders.settingsFolder + QLatin1String(CalendarSettings::FileName);
    }

    // Every file below the folder that holds the bytes, in UTF-8 or UTF-16.
    static QStringList filesHolding(const QString &folder, const QString &text)
    {
        QStringList found;
        QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            if (bytes.contains(text.toUtf8()) ||
                bytes.contains(QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2)))
                found << file.fileName();
        }
        return found;
    }

    static RadicaleServer::Options serverOptions()
    {
        RadicaleServer::Options options;
        options.radicale = QStringLiteral(DORVELIN_RADICALE);
        options.openssl = QStringLiteral(DORVELIN_OPENSSL);
        return options;
    }

    // Publishes from the menu, answering the password question when it comes; the report of the publish.
    static PublishReport publishFromMenu(Session &s, const QString &password)
    {
        QSignalSpy published(&s.window->calendar(), &CalendarPublishing::published);
        auto driver = ModalDriver::when<CalendarPasswordDialog>(
            [password](CalendarPasswordDialog *d) {
                QTest::keyClicks(d->edtPassword(), password);
                d->btnOK()->click();
            },
            60000);
        action(s, "mnuCalendarPublish")->trigger();
        if (!published.wait(120000))
            return PublishReport{};
        return published.first().first().value<PublishReport>();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(!QStringLiteral(DORVELIN_CALENDAR_PYTHON).isEmpty(),
                 "no python3 with caldav and icalendar was found at configure time (scripts/deps.sh)");
        // A home and a session bus of its own, on which no keyring runs: the test never reaches the keyring of
        // whoever runs it, and the password is asked for.
        QVERIFY(m_home.isValid());
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_CACHE_HOME", m_home.filePath(QStringLiteral("cache")).toUtf8());
        qputenv("XDG_RUNTIME_DIR", m_home.path().toUtf8());
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        QByteArray address = "unix:path=" + m_home.filePath(QStringLiteral("no-bus")).toUtf8();
        if (!daemon.isEmpty()) {
            m_bus.start(daemon,
                        {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
            if (m_bus.waitForStarted(10000) && m_bus.waitForReadyRead(10000))
                address = m_bus.readLine().trimmed();
        }
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    }

    void cleanupTestCase()
    {
        m_bus.kill();
        m_bus.waitForFinished();
    }

    void init() { Clock::setFixed(DateTime::encode(2026, 12, 15, 10, 30)); }
    void cleanup() { Clock::reset(); }

    // The menu stands at the front of the bar after "Datei" and holds the three entries.
    void menuEntries()
    {
        Session s;
        start(s);
        const QList<QAction *> bar = s.window->menuBar()->actions();
        QCOMPARE(bar.first()->objectName(), QStringLiteral("mnuFile"));
        QCOMPARE(bar.value(1)->objectName(), QStringLiteral("mnuCalendar"));
        QCOMPARE(bar.value(1)->text(), QStringLiteral("&Kalender"));
        QCOMPARE(action(s, "mnuCalendarExport")->text(), QStringLiteral("Kalender &exportieren…"));
        QCOMPARE(action(s, "mnuCalendarPublish")->text(), QStringLiteral("Kalender &veröffentlichen"));
        QCOMPARE(action(s, "mnuCalendarSettings")->text(), QStringLiteral("Kalender-&Einstellungen…"));
    }

    // One file per chosen worker with the events of the period, as another program reads them.
    void exportChosenWorkersAndPeriod()
    {
        Session s;
        start(s);
        QTemporaryDir target;
        const QString folder = target.filePath(QStringLiteral("Kalender neu"));
        bool refusedEmptyChoice = false;
        auto driver = ModalDriver::when<CalendarExportDialog>([&](CalendarExportDialog *d) {
            QCOMPARE(d->workerList()->count(), 2);
            // Nobody ticked: told, and the window stays.
            d->tickAll(false);
            d->btnOK()->click();
            refusedEmptyChoice = d->isVisible() && s.texts().contains(QStringLiteral("Bitte wählen Sie mindestens ei"));
            d->workerList()->item(0)->setCheckState(Qt::Checked);
            d->dtpFrom()->setDate(QDate(2026, 12, 16));
            d->dtpTo()->setDate(QDate(2027, 1, 31));
            d->edtFolder()->setText(folder);
            d->btnOK()->click();
        });
        QSignalSpy exported(&s.window->calendar(), &CalendarPublishing::exported);
        action(s, "mnuCalendarExport")->trigger();
        QVERIFY(driver->handled());
        QVERIFY(refusedEmptyChoice);
        // In the background: told in the status bar, and no second export meanwhile.
        QVERIFY(s.window->calendar().isExporting());
        QCOMPARE(s.window->statusBar()->currentMessage(), QStringLiteral("Kalender werden exportiert…"));
        QVERIFY(!action(s, "mnuCalendarExport")->isEnabled());
        QVERIFY(exported.wait(60000));
        QVERIFY(action(s, "mnuCalendarExport")->isEnabled());
        QCOMPARE(exported.first().at(1).toString(), QString());

        const QString anna = folder + QStringLiteral("/Anna Berger.ics");
        QCOMPARE(exported.first().at(0).toStringList(), QStringList{anna});
        QVERIFY(QFileInfo::exists(anna));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/Bernd Müller.ics")));
        QVERIFY(s.window->statusBar()->currentMessage().startsWith(QStringLiteral("Kalender exportiert: 1 Dateien")));

        const QJsonObject file = runPython(QStringLiteral("ics_read.py"), {anna}).value(anna).toObject();
        const QJsonArray events = file.value(QStringLiteral("events")).toArray();
        QCOMPARE(events.size(), 2); // the job in the period and the holiday; the February job lies after it
        const QJsonObject job = eventWithSummary(events, QStringLiteral("Meier, Dach decken"));
        QCOMPARE(job.value(QStringLiteral("start")).toString(), QStringLiteral("2026-12-18T08:00:00+01:00"));
        QCOMPARE(job.value(QStringLiteral("end")).toString(), QStringLiteral("2026-12-18T16:30:00+01:00"));
        QCOMPARE(job.value(QStringLiteral("startZone")).toString(), QStringLiteral("Europe/Berlin"));
        const QJsonObject holiday = eventWithSummary(events, QStringLiteral("Urlaub"));
        QVERIFY(holiday.value(QStringLiteral("allDay")).toBool());
        QCOMPARE(holiday.value(QStringLiteral("start")).toString(), QStringLiteral("2026-12-28"));
        QCOMPARE(holiday.value(QStringLiteral("end")).toString(), QStringLiteral("2026-12-31"));
        QCOMPARE(holiday.value(QStringLiteral("description")).toString(), QStringLiteral("Skiurlaub"));
        QCOMPARE(file.value(QStringLiteral("zones")).toArray(), QJsonArray{QStringLiteral("Europe/Berlin")});

        // Byte for byte what the export writes when everything runs on one thread, but for the moment of
        // writing (DTSTAMP).
        const QString folderId = CalendarSettings::folderId(calendarFile(s));
        QList<WorkerCalendar> direct = BoardCalendars::build(
            {QStringLiteral("Anna Berger")}, BoardCalendars::boardOrders(s.folders.ordersFile(), s.orders),
            AbsenceBook::load(s.folders.absencesFile(), Workers), folderId);
        CalendarState fresh;
        BoardCalendars::keepAbsenceUids(direct, folderId, fresh);
        for (WorkerCalendar &c : direct)
            c.entries = OrderEvents::inPeriod(c.entries, DateTime::encode(2026, 12, 16), DateTime::encode(2027, 2, 1));
        QTemporaryDir directFolder;
        const QStringList directPaths = CalendarExport::writeFiles(directFolder.path(), direct, fresh);
        QCOMPARE(withoutStamps(readAll(anna)), withoutStamps(readAll(directPaths.value(0))));
        // The sequences of the exported events are kept for the next export.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(s.window->calendar().stateFile()), 20000);

        // The next time the window remembers who was left out.
        auto again = ModalDriver::when<CalendarExportDialog>([](CalendarExportDialog *d) {
            QCOMPARE(d->workerList()->item(1)->checkState(), Qt::Unchecked);
            d->btnCancel()->click();
        });
        action(s, "mnuCalendarExport")->trigger();
        QVERIFY(again->handled());
    }

    // Closing the window while an export runs: its files and the calendars' state are written before the
    // program ends. A folder that cannot be made is told.
    void exportAtClose()
    {
        Session s;
        start(s);
        QTemporaryDir target;
        const QString folder = target.filePath(QStringLiteral("Kalender"));
        auto driver = ModalDriver::when<CalendarExportDialog>([&](CalendarExportDialog *d) {
            d->tickAll(true);
            d->dtpFrom()->setDate(QDate(2026, 12, 1));
            d->dtpTo()->setDate(QDate(2027, 3, 1));
            d->edtFolder()->setText(folder);
            d->btnOK()->click();
        });
        action(s, "mnuCalendarExport")->trigger();
        QVERIFY(driver->handled());
        QVERIFY(s.window->calendar().isExporting());
        const QString stateFile = s.window->calendar().stateFile();
        QVERIFY(s.window->close());
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/Anna Berger.ics")));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/Bernd Müller.ics")));
        CalendarState state(stateFile);
        QCOMPARE(state.load(), QString());
        const QByteArray stored = readAll(stateFile);
        int uids = 0;
        for (const QByteArray &line : readAll(folder + QStringLiteral("/Bernd Müller.ics")).split('\n')) {
            if (line.startsWith("UID:")) {
                QVERIFY2(stored.contains(line.mid(4).trimmed()), line.constData());
                ++uids;
            }
        }
        QCOMPARE(uids, 1); // the whole-day job; the archived one is in the file only, not on the board's list

        Session again;
        start(again);
        QFile blocker(target.filePath(QStringLiteral("eine Datei")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        auto refused = ModalDriver::when<CalendarExportDialog>([&](CalendarExportDialog *d) {
            d->edtFolder()->setText(blocker.fileName() + QStringLiteral("/Kalender"));
            d->btnOK()->click();
        });
        QSignalSpy exported(&again.window->calendar(), &CalendarPublishing::exported);
        action(again, "mnuCalendarExport")->trigger();
        QVERIFY(refused->handled());
        QVERIFY(exported.wait(60000));
        QVERIFY(!exported.first().at(1).toString().isEmpty());
        QVERIFY(!again.shown.isEmpty());
        QVERIFY2(again.shown.last().text.startsWith(QStringLiteral("Die Kalender konnten nicht exportiert werden.")),
                 qPrintable(again.shown.last().text));
        QVERIFY(action(again, "mnuCalendarExport")->isEnabled());
    }

    // Plain http only to this machine: the refusal is shown in the window and told at Speichern; what is
    // saved reads back, and the password is in no file.
    void settingsWindow()
    {
        Session s;
        start(s);
        const QString password = QStringLiteral("Dachdecker-Geheimnis-ÄÖÜ-4711");
        QString shownRefusal;
        bool stayedOpen = false;
        auto driver = ModalDriver::when<CalendarSettingsDialog>([&](CalendarSettingsDialog *d) {
            QCOMPARE(d->tblWorkerUrls()->rowCount(), 2);
            d->edtServerUrl()->setText(QStringLiteral("http://dav.example.de/dorvelin/{Mitarbeiter}/"));
            shownRefusal = d->lblProblem()->text();
            d->btnOK()->click();
            stayedOpen = d->isVisible();
            d->edtServerUrl()->setText(QStringLiteral("https://dav.example.de/dorvelin/{Mitarbeiter}/"));
            d->tblWorkerUrls()->item(1, 1)->setText(QStringLiteral("http://127.0.0.1:5232/office/bernd/"));
            QTest::keyClicks(d->edtUserName(), QStringLiteral("office"));
            QTest::keyClicks(d->edtPassword(), password);
            d->chkAutomatic()->setChecked(true);
            QVERIFY(d->lblProblem()->text().isEmpty());
            d->btnOK()->click();
        });
        action(s, "mnuCalendarSettings")->trigger();
        QVERIFY(driver->handled());
        QVERIFY(shownRefusal.startsWith(QStringLiteral("Unverschlüsselt (http) wird nur mit diesem Rechner")));
        QVERIFY(stayedOpen);
        QVERIFY(!s.shown.isEmpty());
        QCOMPARE(s.shown.last().text, shownRefusal);

        const CalendarSettings saved = CalendarSettings::read(calendarFile(s));
        QCOMPARE(saved.serverUrl, QStringLiteral("https://dav.example.de/dorvelin/{Mitarbeiter}/"));
        QCOMPARE(saved.userName, QStringLiteral("office"));
        QVERIFY(saved.automatic);
        QCOMPARE(saved.workerUrls.size(), 1);
        QCOMPARE(saved.workerUrls.value(QStringLiteral("Bernd Müller")),
                 QStringLiteral("http://127.0.0.1:5232/office/bernd/"));

        // Kept for the session (there is no keyring here), and offered when the window opens again.
        QString offered;
        auto again = ModalDriver::when<CalendarSettingsDialog>([&](CalendarSettingsDialog *d) {
            QTRY_VERIFY_WITH_TIMEOUT(!d->edtPassword()->text().isEmpty(), 60000);
            offered = d->edtPassword()->text();
            d->btnCancel()->click();
        });
        action(s, "mnuCalendarSettings")->trigger();
        QVERIFY(again->handled());
        QCOMPARE(offered, password);
        QCOMPARE(filesHolding(m_home.path(), password), QStringList());
        QCOMPARE(filesHolding(s.home.path(), password), QStringList());
    }

    // From the window to a real server: the status bar counts the workers, the server holds the events; a
    // save publishes the change by itself; a wrong password is told in one message naming the worker.
    void publishToServer()
    {
        RadicaleServer server(serverOptions());
        const QString started = server.start();
        QVERIFY2(started.isEmpty(), qPrintable(started));
        Session s;
        start(s);
        CalendarSettings settings;
        settings.serverUrl = server.userUrl() + QStringLiteral("{Mitarbeiter}/");
        settings.userName = server.user();
        settings.automatic = true;
        settings.write(calendarFile(s));

        QStringList statusTexts;
        connect(s.window->statusBar(), &QStatusBar::messageChanged, this,
                [&statusTexts](const QString &text) { statusTexts << text; });
        const PublishReport report = publishFromMenu(s, server.password());
        QVERIFY2(report.ok(), qPrintable(report.failures.isEmpty() ? report.stateError : report.failures.first().text));
        QCOMPARE(report.calendarsDone, 2);
        QCOMPARE(report.written, 4); // Anna's two jobs and her holiday, Bernd's whole-day job
        QVERIFY(statusTexts.contains(QStringLiteral("Kalender: 0 von 2 Mitarbeitern")));
        QVERIFY(statusTexts.contains(QStringLiteral("Kalender: 2 von 2 Mitarbeitern")));
        QVERIFY(s.window->statusBar()->currentMessage().startsWith(QStringLiteral("Kalender veröffentlicht")));
        QVERIFY(s.shown.isEmpty() || !s.shown.last().text.contains(QStringLiteral("nicht")));
        // What was published is kept, written on the saver's thread: both collections with their events.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&s] {
                CalendarState kept(s.window->calendar().stateFile());
                if (!kept.load().isEmpty() || kept.collections().size() != 2)
                    return false;
                int events = 0;
                for (const CalendarState::Collection &c : kept.collections())
                    events += static_cast<int>(c.events.size());
                return events == 4;
            }(),
            20000);

        const auto readBack = [&] {
            const QString url = CalendarSettings::read(calendarFile(s))
                                    .collectionUrl(QStringLiteral("Bernd Müller"))
                                    .toString(QUrl::FullyEncoded);
            return runPython(QStringLiteral("caldav_read.py"), {QStringLiteral("--user"), server.user(),
                                                                QStringLiteral("--password"), server.password(), url})
                .value(url)
                .toObject()
                .value(QStringLiteral("events"))
                .toArray();
        };
        const QJsonArray bernd = readBack();
        QCOMPARE(bernd.size(), 1);
        const QJsonObject job = bernd.first().toObject();
        QCOMPARE(job.value(QStringLiteral("summary")).toString(), QStringLiteral("Lange, Keller"));
        QVERIFY(job.value(QStringLiteral("allDay")).toBool());
        QCOMPARE(job.value(QStringLiteral("start")).toString(), QStringLiteral("2026-12-21"));
        QCOMPARE(job.value(QStringLiteral("end")).toString(), QStringLiteral("2026-12-23"));

        // A change, saved: published without being asked (the password is known for the session now).
        QSignalSpy published(&s.window->calendar(), &CalendarPublishing::published);
        for (const auto &order : s.orders) {
            if (order->labelNumber() == 3)
                order->setWorkToDo(QStringLiteral("Lange, Keller und Garage"));
        }
        s.window->saveInBackground();
        QVERIFY(published.wait(120000));
        QVERIFY(published.first().first().value<PublishReport>().ok());
        QCOMPARE(readBack().first().toObject().value(QStringLiteral("summary")).toString(),
                 QStringLiteral("Lange, Keller und Garage"));

        // Another user, a wrong password: one message, naming the workers and the server's answer.
        settings.userName = QStringLiteral("fremd");
        settings.automatic = false;
        settings.write(calendarFile(s));
        s.shown.clear();
        const PublishReport refused = publishFromMenu(s, QStringLiteral("falsch"));
        QVERIFY(!refused.ok());
        QCOMPARE(s.shown.size(), 1);
        const QString message = s.shown.first().text;
        // Both calendars are asked at once: the first refusal to arrive names its worker and ends the run.
        QVERIFY2(message.contains(QStringLiteral("Kalender von Anna Berger")) ||
                     message.contains(QStringLiteral("Kalender von Bernd Müller")),
                 qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("401")), qPrintable(message));
    }
};

QTEST_MAIN(TestCalendarMenu)
#include "tst_calendarmenu.moc"
