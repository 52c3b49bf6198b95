#pragma once

#include <deque>
#include <optional>
#include <vector>

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSslConfiguration>

#include "PublishTypes.h"

class CalendarState;
class CalendarStateSaver;
class QNetworkAccessManager;
class QNetworkReply;

// One publish from start to end; CalDavPublisher runs one at a time. Every calendar's requests wait in its
// own queue, and the lowest calendar with work goes first, so calendars finish one after another while the
// listings of the next ones already run.
class PublishRun : public QObject
{
    Q_OBJECT

public:
    // With a saver, the state is written on its thread; without, here.
    PublishRun(QNetworkAccessManager &network, CalendarState &state, QList<WorkerCalendar> calendars,
               PublishOptions options, const QString &password, CalendarStateSaver *saver = nullptr);
    ~PublishRun() override;

    // Begins on the next turn of the event loop, so finished() never comes from inside the caller.
    void start();
    void cancel();

Q_SIGNALS:
    void progress(int done, int total);
    void finished(const PublishReport &report);

private:
    enum class Kind {
        List,           // PROPFIND Depth 1: the resources and their ETags
        MakeCollection, // MKCALENDAR for a calendar that does not exist yet
        Put,
        Delete,
        Fetch, // GET of one of our resources whose ETag we cannot vouch for
    };
    // What a Fetch is for.
    enum class Purpose { Write, Remove };

    struct Task
    {
        Kind kind = Kind::List;
        QString uid;
        QString name;    // the resource's file name
        QString ifMatch; // Put, Delete: the ETag to match; a Put without one creates (If-None-Match: *)
        Purpose purpose = Purpose::Write;
        bool secondTry = false; // after a 412 or a fetch: a second refusal is a conflict
    };

    struct Calendar
    {
        QString worker;
        QUrl url;
        QString key;              // the URL as the state keeps it
        bool cleanupOnly = false; // a collection no calendar of the board names any more
        QList<CalendarEntry> entries;
        QHash<QString, qsizetype> byUid; // index into entries
        QHash<QString, QByteArray> fingerprints;
        QHash<QString, QString> serverEtags; // resource name -> ETag, from the listing
        std::deque<Task> queue;
        int inFlight = 0;
        bool listed = false;
        bool done = false;
        int failedEvents = 0;
        QString firstFailure;
    };

    struct InFlight
    {
        int calendar = 0;
        Task task;
    };

    void begin();
    void pump();
    void send(int index, Task task);
    void received(QNetworkReply *reply);
    void listed(int index, const Task &task, QNetworkReply *reply);
    void collectionMade(int index, QNetworkReply *reply);
    void written(int index, const Task &task, QNetworkReply *reply);
    void removed(int index, const Task &task, QNetworkReply *reply);
    void fetched(int index, const Task &task, QNetworkReply *reply);
    void plan(int index);
    void conflict(int index, const QString &summary, bool removing);
    void eventFailed(int index, const QString &summary, const QString &answer);
    void calendarFailed(int index, const QString &text);
    void stop(int index, const QString &text);
    void checkDone(int index);
    void finish();
    void saveState(bool force);

    QUrl resourceUrl(const Calendar &calendar, const QString &name) const;
    QString summaryOf(const Calendar &calendar, const QString &uid) const;

    QNetworkAccessManager &m_network;
    CalendarState &m_state;
    CalendarStateSaver *m_saver = nullptr;
    std::vector<Calendar> m_calendars;
    PublishOptions m_options;
    QByteArray m_authorization;
    std::optional<QSslConfiguration> m_tls;
    QHash<QNetworkReply *, InFlight> m_inFlight;
    PublishReport m_report;
    QElapsedTimer m_sinceSave;
    bool m_stopping = false;
    bool m_finished = false;
};
