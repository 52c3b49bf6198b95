/*
 * Brings CalDAV collections in line with the board's entries and records in CalendarState what
 * each resource held when it was last written. The constructor settles which calendars can be
 * served, and begin queues a listing for each of them. From then on replies drive the run:
 * received passes each one to the handler for its kind, handlers queue further tasks, checkDone
 * closes calendars with nothing left to do, and pump sends what the limit allows. Conditional
 * requests on ETags detect changes made by others, and secondTry keeps a task from going round in
 * circles. All paths end in finish.
 */
#include "PublishRun.h"

#include <algorithm>

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>
#include <QTimer>

#include "CalendarState.h"
#include "CalendarStateSaver.h"
#include "DavAccess.h"
#include "DavXml.h"
#include "FileError.h"
#include "IcsReader.h"
#include "IcsWriter.h"

namespace {

// A publish cut off (a crash, a killed program) costs at most this much of work to find out again.
constexpr qint64 CheckpointMs = 10000;

// Identifies a collection in the saved state and among the calendars of this run. Dot segments are
// resolved, so /a/../b/ and /b/ count as one address, and the full encoding lets the constructor
// turn a stored key back into a URL in strict mode.
QString collectionKey(const QUrl &url)
{
    return url.adjusted(QUrl::NormalizePathSegments).toString(QUrl::FullyEncoded);
}

// Gives 0 when no HTTP answer arrived at all, because the attribute is then unset. received takes
// that as a failure of the connection.
int statusOf(const QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

bool isSuccess(int status)
{
    return status >= 200 && status < 300;
}

// The server's answer as it gave it: "412 Precondition Failed", for a redirection with its target.
QString answerOf(const QNetworkReply *reply)
{
    // Some answers have no reason phrase; trimming then leaves "412" without a trailing space.
    QString answer = QStringLiteral("%1 %2")
                         .arg(statusOf(reply))
                         .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString())
                         .trimmed();
    // send switches the following of redirections off, so they end up here as answers, and the
    // target shows the user which address the server has in mind.
    const int status = statusOf(reply);
    if (status >= 300 && status < 400 && reply->hasRawHeader("Location"))
        answer += QStringLiteral(", weiter nach ") + QString::fromUtf8(reply->rawHeader("Location"));
    return answer;
}

// plan relies on this form when it cuts the last four characters of a name to get the UID back.
QString resourceName(const QString &uid)
{
    return uid + QStringLiteral(".ics");
}

// Problems that concern no single worker, such as a missing certificate file, go without the
// prefix.
QString prefixed(const QString &worker, const QString &text)
{
    return worker.isEmpty() ? text : QStringLiteral("Kalender von %1: %2").arg(worker, text);
}

} // namespace

// Calendars that cannot be served are kept and marked done, so they still count in the report and
// the progress. network and state are held by reference and must outlive the run. Without a saver
// the state is saved directly.
PublishRun::PublishRun(QNetworkAccessManager &network, CalendarState &state, QList<WorkerCalendar> calendars,
                       PublishOptions options, const QString &password, CalendarStateSaver *saver)
    : m_network(network), m_state(state), m_saver(saver), m_options(std::move(options))
{
    m_authorization = "Basic " + (m_options.userName + QLatin1Char(':') + password).toUtf8().toBase64();
    // With a limit of zero pump would send nothing, and the run would end at once with its
    // calendars untouched.
    if (m_options.maxRequestsInFlight < 1)
        m_options.maxRequestsInFlight = 1;

    QHash<QString, QString> workerOfKey;
    for (WorkerCalendar &wanted : calendars) {
        Calendar c;
        c.worker = wanted.worker;
        c.url = wanted.collection;
        c.entries = std::move(wanted.entries);
        // Ready-made fingerprints belong to the entries by position, so they are used only if
        // there is exactly one for each entry.
        const bool madeAlready = wanted.fingerprints.size() == c.entries.size();
        c.byUid.reserve(c.entries.size());
        c.fingerprints.reserve(c.entries.size());
        for (qsizetype i = 0; i < c.entries.size(); ++i) {
            const CalendarEntry &e = c.entries.at(i);
            if (c.byUid.contains(e.uid))
                continue; // one event per UID; a second entry of it is left out
            // Holds the position of the first entry with this UID. plan compares against it to
            // pass over later ones.
            c.byUid.insert(e.uid, i);
            c.fingerprints.insert(e.uid, madeAlready ? wanted.fingerprints.at(i) : entryFingerprint(e));
        }
        QString refusal = wanted.urlError;
        if (refusal.isEmpty() && !c.url.isValid())
            refusal = QStringLiteral("Keine gültige Kalender-Adresse.");
        if (refusal.isEmpty())
            refusal = DavAccess::refusal(c.url);
        if (refusal.isEmpty()) {
            c.key = collectionKey(c.url);
            // The first worker keeps the address and a later one is refused. Two calendars in one
            // collection would each take the other's events for leftovers and delete them.
            if (workerOfKey.contains(c.key))
                refusal = QStringLiteral("Die Adresse %1 gehört schon zum Kalender von %2.")
                              .arg(c.url.toDisplayString(), workerOfKey.value(c.key));
            else
                workerOfKey.insert(c.key, c.worker);
        }
        if (!refusal.isEmpty()) {
            m_report.failures << PublishProblem{c.worker, prefixed(c.worker, refusal)};
            c.done = true;
        }
        m_calendars.push_back(std::move(c));
    }

    // Collections the board names no more (a worker gone, an address changed): what we wrote there goes.
    QStringList emptyCollections;
    for (auto it = m_state.collections().cbegin(); it != m_state.collections().cend(); ++it) {
        if (workerOfKey.contains(it.key()))
            continue;
        // Nothing of ours is left there, so no request is needed. The key is only noted, because
        // removing it now would disturb the iteration.
        if (it.value().events.isEmpty()) {
            emptyCollections << it.key();
            continue;
        }
        Calendar c;
        c.worker = it.value().worker;
        c.url = QUrl(it.key(), QUrl::StrictMode);
        c.key = it.key();
        c.cleanupOnly = true;
        const QString refusal = c.url.isValid() ? DavAccess::refusal(c.url) : QStringLiteral("ungültige Adresse");
        if (!refusal.isEmpty()) {
            m_report.failures << PublishProblem{c.worker, prefixed(c.worker, refusal)};
            c.done = true;
        }
        m_calendars.push_back(std::move(c));
    }
    for (const QString &key : emptyCollections)
        m_state.removeCollection(key);

    // The TLS settings are loaded only if a calendar still to be served uses https. If that fails,
    // the https calendars end here while those on plain http go on.
    const auto usesTls = [](const Calendar &c) { return !c.done && c.url.scheme() == QLatin1String("https"); };
    if (std::any_of(m_calendars.cbegin(), m_calendars.cend(), usesTls)) {
        QString error;
        m_tls = DavAccess::tlsConfiguration(m_options.certificateFile, &error);
        if (!m_tls) {
            m_report.failures << PublishProblem{QString(), error};
            for (Calendar &c : m_calendars) {
                if (usesTls(c))
                    c.done = true;
            }
        }
    }
    // Without the zone no timed event could be written correctly, so no calendar is started. begin
    // then finds them all done and finishes with the report.
    if (!IcsWriter::zoneAvailable()) {
        m_report.failures << PublishProblem{
            QString(), QStringLiteral("Die Zeitzone Europe/Berlin fehlt auf diesem Rechner (Paket tzdata).")};
        for (Calendar &c : m_calendars)
            c.done = true;
    }
    m_report.calendars = static_cast<int>(m_calendars.size());
}

// Ends a run that is still going. The replies are taken off the list and disconnected before they
// are aborted, since aborting emits finished at once and would call received on an object being
// destroyed.
PublishRun::~PublishRun()
{
    const QList<QNetworkReply *> replies = m_inFlight.keys();
    m_inFlight.clear();
    for (QNetworkReply *reply : replies) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    // What has been written so far is saved even now. The exception is caught because it must not
    // leave a destructor.
    if (!m_finished && m_saver) {
        m_saver->save(m_state);
    } else if (!m_finished) {
        try {
            m_state.save();
        } catch (const FileError &) {
            // Going away with the program: the next publish finds out from the servers what is missing here.
        }
    }
}

void PublishRun::start()
{
    // Begins from the event loop, so no signal comes while the caller is still inside start. If
    // the run is deleted before that, the timer does not fire.
    QTimer::singleShot(0, this, &PublishRun::begin);
}

void PublishRun::begin()
{
    if (m_finished || m_stopping) // cancelled before it began
        return;
    m_sinceSave.start();
    // Calendars refused in the constructor do not pass through checkDone, so they are counted
    // here.
    for (const Calendar &c : m_calendars) {
        if (c.done)
            ++m_report.calendarsDone;
    }
    Q_EMIT progress(m_report.calendarsDone, m_report.calendars);
    for (Calendar &c : m_calendars) {
        if (!c.done)
            c.queue.push_back(Task{Kind::List, {}, {}, {}, Purpose::Write, false});
    }
    pump();
    // If nothing was sent, no reply will ever come to end the run.
    if (m_inFlight.isEmpty())
        finish();
}

void PublishRun::cancel()
{
    m_report.cancelled = true;
    // The index -1 means that no calendar is to blame, so no failure is added to the report. If
    // nothing is in flight, finished is emitted before cancel returns.
    stop(-1, QString());
}

// Sends queued tasks up to the limit, which holds for all calendars together. The search starts at
// the first calendar each time, so earlier ones are served first. With a limit of 4 and three
// listings under way, the first reply leaves two in flight, and two of the tasks it brought can go
// out.
void PublishRun::pump()
{
    for (std::size_t i = 0;
         i < m_calendars.size() && !m_stopping && m_inFlight.size() < m_options.maxRequestsInFlight;) {
        Calendar &c = m_calendars[i];
        if (c.queue.empty()) {
            ++i;
            continue;
        }
        Task task = std::move(c.queue.front());
        c.queue.pop_front();
        send(static_cast<int>(i), std::move(task));
    }
}

// Encodes the name as a single path segment, so a slash, colon or question mark in a UID cannot
// change the address. resolved replaces whatever follows the last slash of the collection's path,
// so that path has to end with a slash.
QUrl PublishRun::resourceUrl(const Calendar &calendar, const QString &name) const
{
    return calendar.url.resolved(QUrl::fromEncoded(QUrl::toPercentEncoding(name), QUrl::StrictMode));
}

// Names an event in messages. The UID stands in if the board has no such entry, as with events to
// be removed, or if the entry has no summary.
QString PublishRun::summaryOf(const Calendar &calendar, const QString &uid) const
{
    const auto found = calendar.byUid.constFind(uid);
    if (found == calendar.byUid.cend())
        return uid;
    const QString summary = calendar.entries.at(found.value()).summary;
    return summary.isEmpty() ? uid : summary;
}

// Builds the request for a task and registers the reply together with the task, so that received
// can tell what was asked. The calendar is remembered by its index in m_calendars.
void PublishRun::send(int index, Task task)
{
    Calendar &c = m_calendars[static_cast<std::size_t>(index)];
    const bool onCollection = task.kind == Kind::List || task.kind == Kind::MakeCollection;
    const QUrl url = onCollection ? c.url : resourceUrl(c, task.name);

    QNetworkRequest request(url);
    request.setRawHeader("Authorization", m_authorization);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Dorvelin/" DORVELIN_VERSION));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The cache is bypassed in both directions, because an old answer would bring old ETags and
    // make the comparison in plan wrong. Cookies are neither sent nor kept; each request carries
    // its own authorization.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // When the time is up Qt aborts the request, which received sees as a cancelled operation and
    // reports as a server that did not answer in time.
    request.setTransferTimeout(m_options.timeoutMs);
    if (m_tls && url.scheme() == QLatin1String("https"))
        request.setSslConfiguration(*m_tls);

    QNetworkReply *reply = nullptr;
    switch (task.kind) {
    case Kind::List:
        // Depth 1 asks for the collection and its direct members, not for anything below them.
        request.setRawHeader("Depth", "1");
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/xml; charset=utf-8"));
        reply = m_network.sendCustomRequest(request, "PROPFIND", DavXml::propfindEtags());
        break;
    case Kind::MakeCollection:
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/xml; charset=utf-8"));
        reply = m_network.sendCustomRequest(request, "MKCALENDAR", DavXml::makeCalendar(c.worker));
        break;
    case Kind::Put: {
        const CalendarEntry &entry = c.entries.at(c.byUid.value(task.uid));
        const int sequence = m_state.sequenceFor(c.worker, task.uid, c.fingerprints.value(task.uid));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/calendar; charset=utf-8"));
        // Without a known ETag the resource must not exist yet; with one it must still be in that
        // version. Otherwise the server answers 412 and leaves the resource alone, and written
        // takes it from there.
        if (task.ifMatch.isEmpty())
            request.setRawHeader("If-None-Match", "*");
        else
            request.setRawHeader("If-Match", task.ifMatch.toUtf8());
        reply = m_network.put(request, IcsWriter::eventResource({entry, sequence}, QDateTime::currentDateTimeUtc()));
        break;
    }
    case Kind::Delete:
        // The header is left out without an ETag, since an empty value names no version.
        if (!task.ifMatch.isEmpty())
            request.setRawHeader("If-Match", task.ifMatch.toUtf8());
        reply = m_network.deleteResource(request);
        break;
    case Kind::Fetch:
        reply = m_network.get(request);
        break;
    }
    ++m_report.requests;
    // Counted for each calendar as well, since checkDone needs to know when this one has no more
    // answers to wait for.
    ++c.inFlight;
    m_inFlight.insert(reply, InFlight{index, std::move(task)});
    connect(reply, &QNetworkReply::finished, this, [this, reply] { received(reply); });
}

// Handles the end of a request, whether answered, failed or aborted. stop can lead back into this
// method, because aborting a reply emits its finished signal at once.
void PublishRun::received(QNetworkReply *reply)
{
    // The reply is still emitting its signal, so it may be deleted only later.
    reply->deleteLater();
    const auto found = m_inFlight.find(reply);
    if (found == m_inFlight.end())
        return;
    // Copied, because the erase on the next line destroys the original.
    const InFlight flight = found.value();
    m_inFlight.erase(found);
    Calendar &c = m_calendars[static_cast<std::size_t>(flight.calendar)];
    --c.inFlight;

    // Once the run is stopping, replies are only taken off the list; what they say no longer
    // counts.
    if (!m_stopping) {
        const int status = statusOf(reply);
        const QNetworkReply::NetworkError error = reply->error();
        // A server that cannot be reached ends the whole run instead of letting each remaining
        // request wait for its own timeout.
        if (status == 0) {
            QString text;
            if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
                text = QStringLiteral("Der Server %1 hat nicht innerhalb von %2 s geantwortet.")
                           .arg(c.url.host())
                           .arg(m_options.timeoutMs / 1000.0);
            else if (error == QNetworkReply::SslHandshakeFailedError)
                text = QStringLiteral("Das Zertifikat des Servers %1 wurde nicht bestätigt (%2). Ein Server mit "
                                      "eigenem Zertifikat braucht es in den Kalender-Einstellungen.")
                           .arg(c.url.host(), reply->errorString());
            else
                text = QStringLiteral("Der Server %1 ist nicht erreichbar: %2").arg(c.url.host(), reply->errorString());
            // After this call the run may already be finished. The checks further down see
            // m_stopping, and finish does its work only once.
            stop(flight.calendar, text);
        } else if (status == 401) {
            // All requests carry the same name and password, so going on would only repeat the
            // refusal.
            stop(flight.calendar, QStringLiteral("Der Server lehnt die Anmeldung ab (%1). Benutzername und Passwort "
                                                 "prüfen.")
                                      .arg(answerOf(reply)));
        } else {
            switch (flight.task.kind) {
            case Kind::List:
                listed(flight.calendar, flight.task, reply);
                break;
            case Kind::MakeCollection:
                collectionMade(flight.calendar, reply);
                break;
            case Kind::Put:
                written(flight.calendar, flight.task, reply);
                break;
            case Kind::Delete:
                removed(flight.calendar, flight.task, reply);
                break;
            case Kind::Fetch:
                fetched(flight.calendar, flight.task, reply);
                break;
            }
        }
    }
    if (!m_stopping) {
        // Comes after the handler, which may just have queued more work for this calendar, and
        // before pump, which takes tasks out of the queue.
        checkDone(flight.calendar);
        pump();
    }
    // The run ends only with nothing in flight, and then either because it was stopped or because
    // each calendar is done.
    if (m_inFlight.isEmpty()) {
        const bool allDone =
            std::all_of(m_calendars.cbegin(), m_calendars.cend(), [](const Calendar &k) { return k.done; });
        if (m_stopping || allDone)
            finish();
    }
}

// Takes the answer to the PROPFIND. On success the ETags of the resources go into serverEtags and
// plan works out the difference; otherwise the calendar is cleaned up, created or given up.
void PublishRun::listed(int index, const Task &, QNetworkReply *reply)
{
    Calendar &c = m_calendars[static_cast<std::size_t>(index)];
    const int status = statusOf(reply);
    if (status == 207) {
        const auto members = DavXml::members(reply->readAll(), c.url.path(QUrl::FullyEncoded));
        if (!members) {
            calendarFailed(index, QStringLiteral("Die Antwort des Servers auf die Abfrage von %1 ist unverständlich.")
                                      .arg(c.url.toDisplayString()));
            return;
        }
        for (const DavXml::Member &member : *members) {
            // Collections inside the calendar are passed over, as they are not events.
            if (!member.isCollection)
                c.serverEtags.insert(member.name, member.etag);
        }
        plan(index);
    } else if (status == 404 && c.cleanupOnly) {
        // The collection went with all that was in it.
        m_state.removeCollection(c.key);
        // Lets checkDone close the calendar although plan never ran for it.
        c.listed = true;
    } else if (status == 404 && m_options.createMissingCollections) {
        c.queue.push_back(Task{Kind::MakeCollection, {}, {}, {}, Purpose::Write, false});
    } else if (status == 404) {
        calendarFailed(index,
                       QStringLiteral("Den Kalender %1 gibt es auf dem Server nicht.").arg(c.url.toDisplayString()));
    } else {
        calendarFailed(index, QStringLiteral("Der Server antwortet auf die Abfrage von %1 mit „%2“.")
                                  .arg(c.url.toDisplayString(), answerOf(reply)));
    }
}

void PublishRun::collectionMade(int index, QNetworkReply *reply)
{
    Calendar &c = m_calendars[static_cast<std::size_t>(index)];
    if (isSuccess(statusOf(reply))) {
        // serverEtags is still empty for a new collection, so plan queues a write for each entry.
        plan(index);
        return;
    }
    calendarFailed(index, QStringLiteral("Der Kalender %1 konnte nicht angelegt werden: „%2“.")
                              .arg(c.url.toDisplayString(), answerOf(reply)));
}

// Compares three sides and queues what is needed: the board's entries, the stored record of our
// last writes, and the ETags just listed. For each event the stored ETag tells whether the
// server's copy changed since then, and the stored fingerprint whether the board's did.
void PublishRun::plan(int index)
{
    Calendar &c = m_calendars[static_cast<std::size_t>(index)];
    c.listed = true;
    CalendarState::Collection &stored = m_state.collection(c.key);
    // The address has passed to another worker. The record of its events stays, since it describes
    // what lies on the server.
    if (!c.cleanupOnly && stored.worker != c.worker) {
        stored.worker = c.worker;
        m_state.markDirty();
    }
    const auto queue = [&c](Kind kind, const QString &uid, const QString &name, const QString &ifMatch,
                            Purpose purpose = Purpose::Write, bool secondTry = false) {
        c.queue.push_back(Task{kind, uid, name, ifMatch, purpose, secondTry});
    };

    QSet<QString> ours; // resource names this calendar of the board accounts for
    QSet<QString> uids;
    for (qsizetype i = 0; i < c.entries.size(); ++i) {
        const QString &uid = c.entries.at(i).uid;
        // byUid points to the first entry with this UID, so a later one is recognised by its
        // different position.
        if (c.byUid.value(uid) != i)
            continue;
        uids.insert(uid);
        const QByteArray fingerprint = c.fingerprints.value(uid);
        m_state.sequenceFor(c.worker, uid, fingerprint);
        const auto known = stored.events.constFind(uid);
        const bool isKnown = known != stored.events.cend();
        // A known event keeps the name it was stored under, so it is replaced in place and not
        // written a second time beside the old one.
        const QString name = isKnown ? known->name : resourceName(uid);
        ours.insert(name);
        const auto onServer = c.serverEtags.constFind(name);
        if (onServer == c.serverEtags.cend()) {
            // The empty ETag makes this a write that succeeds only if the name is still free. If
            // someone has created the resource since the listing, the 412 leads to a look at it.
            queue(Kind::Put, uid, name, QString()); // new, or removed on the server: written (again)
        } else if (isKnown && !known->etag.isEmpty() && known->etag == onServer.value()) {
            // The server still has our version, so the fingerprint alone decides. With stored and
            // listed ETag both "a", an equal fingerprint means no request and a different one a
            // write on "a".
            if (known->fingerprint == fingerprint)
                ++m_report.unchanged;
            else
                queue(Kind::Put, uid, name, known->etag);
        } else if (isKnown && !known->etag.isEmpty()) {
            // Someone changed it on the server. Left so while the board has nothing new for it; otherwise the
            // write on the old ETag lets the server refuse it (unless the change there was our own).
            if (known->fingerprint == fingerprint)
                ++m_report.unchanged;
            else
                queue(Kind::Put, uid, name, known->etag);
        } else {
            // Ours, but of no known ETag (the state forgot it, or the server gave none): look first.
            queue(Kind::Fetch, uid, name, QString());
        }
    }
    if (!c.cleanupOnly)
        m_state.keepSequencesOnly(c.worker, uids);

    QStringList goneAlready;
    // Stored events that the board no longer has. For a collection that is only cleaned up there
    // are no entries, so this covers all of its events.
    for (auto known = stored.events.cbegin(); known != stored.events.cend(); ++known) {
        if (uids.contains(known.key()))
            continue;
        ours.insert(known->name);
        const auto onServer = c.serverEtags.constFind(known->name);
        // Already gone on the server, so only the record has to follow. That happens after the
        // loop, as removing inside it would disturb the iteration.
        if (onServer == c.serverEtags.cend())
            goneAlready << known.key();
        else if (known->etag.isEmpty())
            queue(Kind::Fetch, known.key(), known->name, QString(), Purpose::Remove);
        else
            queue(Kind::Delete, known.key(), known->name,
                  m_options.overwriteServerChanges ? onServer.value() : known->etag);
    }
    for (const QString &uid : goneAlready)
        stored.events.remove(uid);
    if (!goneAlready.isEmpty())
        m_state.markDirty();

    // Looks for resources that bear our prefix but appear neither on the board nor in the stored
    // record, as after a lost state. An empty prefix would fit every name, so without one the
    // search is skipped.
    if (!m_options.ownUidPrefix.isEmpty()) {
        for (auto member = c.serverEtags.cbegin(); member != c.serverEtags.cend(); ++member) {
            const QString &name = member.key();
            if (!ours.contains(name) && name.startsWith(m_options.ownUidPrefix) && name.endsWith(QLatin1String(".ics")))
                queue(Kind::Delete, name.chopped(4), name, member.value(), Purpose::Remove, true);
        }
    }
}

void PublishRun::written(int index, const Task &task, QNetworkReply *reply)
{
    Calendar &c = m_calendars[static_cast<std::size_t>(index)];
    const int status = statusOf(reply);
    if (isSuccess(status)) {
        // Records the version just written. If the server sent no ETag, an empty one is stored,
        // and the next run fetches the resource before it decides anything.
        m_state.collection(c.key).events.insert(
            task.uid, {task.name, QString::fromUtf8(reply->rawHeader("ETag")), c.fingerprints.value(task.uid)});
        m_state.markDirty();
        ++m_report.written;
    } else if (status == 412 && !task.secondTry) {
        // The server's copy is not the one we expected. fetched finds out whether the difference
        // matters, and the flag marks whatever follows as the last attempt.
        c.queue.push_back(Task{Kind::Fetch, task.uid, task.name, QString(), Purpose::Write, true});
    } else if (status == 412) {
        // The resource changed again between the fetch and this write. It is reported instead of
        // tried once more, which could go on without end.
        conflict(index, summaryOf(c, task.uid), false);
    } else if (status == 404 && !task.ifMatch.isEmpty() && !task.secondTry) {
        // The resource vanished after the listing, so the ETag has nothing left to match. It is
        // written once more as a new one.
        c.queue.push_back(Task{Kind::Put, task.uid, task.name, QString(), Purpose::Write, true});
    } else {
        eventFailed(index, summaryOf(c, task.uid), answerOf(reply));
    }
}

void PublishRun::removed(int index, const Task &task, QNetworkReply *reply)
{
    Calendar &c = m_calendars[static_cast<std::size_t>(index)];
    const int status = statusOf(reply);
    // A resource that is already gone is as good as deleted, so 404 counts as success.
    if (isSuccess(status) || status == 404) {
        m_state.collection(c.key).events.remove(task.uid);
        m_state.markDirty();
        ++m_report.deleted;
    } else if (status == 412 && !task.secondTry) {
        // Changed since our last write; the fetched content will show whether it may go all the
        // same.
        c.queue.push_back(Task{Kind::Fetch, task.uid, task.name, QString(), Purpose::Remove, true});
    } else if (status == 412) {
        conflict(index, summaryOf(c, task.uid), true);
    } else {
        eventFailed(index, summaryOf(c, task.uid), answerOf(reply));
    }
}

// Decides about a resource whose ETag is unknown or did not match, by comparing fingerprints of
// its content. Suppose the last write was F1 and the board now has F2: if the server holds F2 only
// the record is updated, if it holds F1 the write goes ahead, and with anything else it is a
// conflict unless server changes may be overwritten.
void PublishRun::fetched(int index, const Task &task, QNetworkReply *reply)
{
    Calendar &c = m_calendars[static_cast<std::size_t>(index)];
    const int status = statusOf(reply);
    CalendarState::Collection &stored = m_state.collection(c.key);
    if (status == 404) {
        // The resource is gone. A write starts again as a new one, while a removal has reached its
        // aim and only forgets the record.
        if (task.purpose == Purpose::Write) {
            c.queue.push_back(Task{Kind::Put, task.uid, task.name, QString(), Purpose::Write, true});
        } else {
            stored.events.remove(task.uid);
            m_state.markDirty();
        }
        return;
    }
    if (!isSuccess(status)) {
        eventFailed(index, summaryOf(c, task.uid), answerOf(reply));
        return;
    }
    QString etag = QString::fromUtf8(reply->rawHeader("ETag"));
    // Not each answer to a GET has an ETag; the one from the listing then stands in.
    if (etag.isEmpty())
        etag = c.serverEtags.value(task.name);
    // Stays empty if the resource holds no event with this UID. lastWritten tests for that, so
    // such a resource does not pass as our own write.
    QByteArray onServer;
    QString summary = summaryOf(c, task.uid);
    for (const IcsReader::Event &event : IcsReader::events(reply->readAll())) {
        if (event.entry.uid == task.uid) {
            onServer = entryFingerprint(event.entry);
            // An event to be removed is usually no longer on the board, so the summary from the
            // server makes a more readable message than the UID.
            if (!event.entry.summary.isEmpty() && task.purpose == Purpose::Remove)
                summary = event.entry.summary;
            break;
        }
    }
    const auto known = stored.events.constFind(task.uid);
    const bool isKnown = known != stored.events.cend();
    // Our last write, whose answer or ETag we missed, is ours to replace.
    const bool lastWritten = isKnown && !onServer.isEmpty() && onServer == known->fingerprint;

    if (task.purpose == Purpose::Write) {
        const QByteArray wanted = c.fingerprints.value(task.uid);
        if (onServer == wanted) {
            // The content is already right and only the record was missing or old, so no request
            // is spent on it.
            stored.events.insert(task.uid, {task.name, etag, wanted});
            m_state.markDirty();
            ++m_report.unchanged;
        } else if (lastWritten || !isKnown || m_options.overwriteServerChanges) {
            // Not known means the saved state lost it: the name says it is ours, the board says what it holds.
            c.queue.push_back(Task{Kind::Put, task.uid, task.name, etag, Purpose::Write, true});
        } else {
            conflict(index, summary, false);
        }
    } else if (lastWritten || m_options.overwriteServerChanges) {
        // The ETag just read goes along, so the deletion applies only to the content examined
        // here.
        c.queue.push_back(Task{Kind::Delete, task.uid, task.name, etag, Purpose::Remove, true});
    } else {
        conflict(index, summary, true);
    }
}

// Only reports. The stored record stays as it is, so the next run meets the same difference and
// tells of it again.
void PublishRun::conflict(int index, const QString &summary, bool removing)
{
    const Calendar &c = m_calendars[static_cast<std::size_t>(index)];
    const QString text = removing
                             ? QStringLiteral("„%1“ wurde auf dem Server geändert und deshalb nicht gelöscht.")
                             : QStringLiteral("„%1“ wurde auf dem Server geändert und deshalb nicht überschrieben.");
    m_report.conflicts << PublishProblem{c.worker, prefixed(c.worker, text.arg(summary))};
}

// Counts the failure and keeps the text of the first one only. checkDone makes a single message of
// it for the calendar, so a server that refuses a hundred events does not fill the report.
void PublishRun::eventFailed(int index, const QString &summary, const QString &answer)
{
    Calendar &c = m_calendars[static_cast<std::size_t>(index)];
    if (c.failedEvents++ == 0)
        c.firstFailure = QStringLiteral("„%1“: Der Server antwortet „%2“.").arg(summary, answer);
}

void PublishRun::calendarFailed(int index, const QString &text)
{
    Calendar &c = m_calendars[static_cast<std::size_t>(index)];
    m_report.failures << PublishProblem{c.worker, prefixed(c.worker, text)};
    c.queue.clear();
    // checkDone closes a calendar only once it is listed, so without this the run would wait for
    // it forever.
    c.listed = true;
}

// Ends the run early for a failure or a cancel. The flag and the empty queues come before the
// aborts, because each abort runs received at once, which would otherwise evaluate the reply and
// send new requests.
void PublishRun::stop(int index, const QString &text)
{
    if (index >= 0) {
        const Calendar &c = m_calendars[static_cast<std::size_t>(index)];
        m_report.failures << PublishProblem{c.worker, prefixed(c.worker, text)};
    }
    m_stopping = true;
    for (Calendar &c : m_calendars)
        c.queue.clear();
    // Aborting finishes a reply at once, which takes it out of m_inFlight. One that has failed already has
    // its end on the way.
    const QList<QNetworkReply *> replies = m_inFlight.keys();
    for (QNetworkReply *reply : replies) {
        if (m_inFlight.contains(reply) && !reply->isFinished())
            reply->abort();
    }
    // Covers a stop with nothing under way. If the last abort has already led to finish, this call
    // does nothing.
    if (m_inFlight.isEmpty())
        finish();
}

// Closes a calendar once it is planned, its queue is empty and its last reply is in. The test on
// done keeps it from being counted twice.
void PublishRun::checkDone(int index)
{
    Calendar &c = m_calendars[static_cast<std::size_t>(index)];
    if (c.done || !c.listed || !c.queue.empty() || c.inFlight > 0)
        return;
    c.done = true;
    if (c.failedEvents > 0) {
        QString text = c.firstFailure;
        // With three failed events the text names the first and adds "und 2 weitere Termine".
        if (c.failedEvents > 1)
            text += QStringLiteral(" (und %1 weitere Termine)").arg(c.failedEvents - 1);
        m_report.failures << PublishProblem{c.worker, prefixed(c.worker, text)};
    }
    if (c.cleanupOnly) {
        const auto &collections = m_state.collections();
        const auto stored = collections.constFind(c.key);
        // Events that could not be deleted keep the collection in the state, so the next run tries
        // again.
        if (stored != collections.cend() && stored->events.isEmpty())
            m_state.removeCollection(c.key);
    }
    ++m_report.calendarsDone;
    Q_EMIT progress(m_report.calendarsDone, m_report.calendars);
    saveState(false);
}

// Saves at most once per checkpoint interval unless forced. Calendars that finish in quick
// succession thus cause one save, and finish forces the last one so that nothing is lost.
void PublishRun::saveState(bool force)
{
    if (!force && m_sinceSave.isValid() && m_sinceSave.elapsed() < CheckpointMs)
        return;
    m_sinceSave.restart();
    // The saver tells of its failures itself.
    if (m_saver) {
        m_saver->save(m_state);
        return;
    }
    try {
        m_state.save();
    } catch (const FileError &error) {
        // The run goes on, since the servers are already up to date; the message travels in the
        // report.
        m_report.stateError = error.text();
    }
}

// Can be reached from begin, received and stop, even nested, and does its work the first time
// only. The state is saved before the signal, so an error in saving it directly is in the report.
// A slot must not delete the run at once, because the callers still use its members afterwards.
void PublishRun::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    saveState(true);
    Q_EMIT finished(m_report);
}
