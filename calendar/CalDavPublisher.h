#pragma once

#include <optional>

#include <QNetworkAccessManager>
#include <QObject>

#include "PublishTypes.h"

class CalendarState;
class CalendarStateSaver;
class PublishRun;

// Brings each worker's calendar on a CalDAV server in line with the board, in the background of the thread's
// event loop; nothing waits for the network.
//
// Per calendar one PROPFIND lists the ETags on the server. New events are written with PUT and
// If-None-Match: *, changed ones with If-Match on the ETag last written, events gone from the board are
// removed with DELETE and If-Match; events the program did not write are left alone. An event changed on the
// server answers 412 and is reported, not overwritten. Several requests are under way at once. What was
// published is kept in the CalendarState (saved when the publish ends); a failure keeps it, and the next
// publish tries again. The password is only held for the run and never written or logged.
class CalDavPublisher : public QObject
{
    Q_OBJECT

public:
    // The state must outlive the publisher.
    explicit CalDavPublisher(CalendarState &state, QObject *parent = nullptr);
    ~CalDavPublisher() override;

    // Starts a publish. While one runs, the newest call waits and starts when it has ended.
    void publish(QList<WorkerCalendar> calendars, PublishOptions options, QString password);
    // Stops the publish under way (finished() reports it cancelled) and drops a waiting one.
    void cancel();
    bool isRunning() const { return m_run != nullptr; }
    // From the next publish on, the state is written on the saver's thread instead of on this one; the saver
    // tells of failures to write it, and the report's stateError stays empty. It must outlive the publisher.
    void setStateSaver(CalendarStateSaver *saver) { m_saver = saver; }

    // "Kalender: 3 von 12 Mitarbeitern"
    static QString progressText(int done, int total);

Q_SIGNALS:
    void progress(int done, int total);
    void finished(const PublishReport &report);

private:
    struct Request
    {
        QList<WorkerCalendar> calendars;
        PublishOptions options;
        QString password;
    };

    void start(Request request);
    void runFinished(const PublishReport &report);

    CalendarState &m_state;
    CalendarStateSaver *m_saver = nullptr;
    QNetworkAccessManager m_network;
    PublishRun *m_run = nullptr; // a child; goes with deleteLater once it has finished
    std::optional<Request> m_waiting;
};
