/*
 * Keeps three tables in memory and carries them to and from one JSON file: event sequences and
 * absences by worker, and published resources by collection URL. load replaces the tables, the
 * other methods change them, and save writes them back. m_dirty ties these together: changes made
 * here set it, save does nothing without it, and takeForSaving passes it on to a copy. Changes
 * made through the reference from collection go unseen, so the caller reports them with markDirty.
 */
#include "CalendarState.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "AtomicWrite.h"

namespace {

constexpr int FormatVersion = 1;

} // namespace

CalendarState::CalendarState(QString path) : m_path(std::move(path)) {}

QString CalendarState::load()
{
    // Emptied before anything can fail, so each early return below leaves an empty, unchanged
    // state and no remains of an earlier load.
    m_sequences.clear();
    m_collections.clear();
    m_absences.clear();
    m_dirty = false;
    QFile file(m_path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Die Datei „%1“ konnte nicht gelesen werden: %2").arg(m_path, file.errorString());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    const QJsonObject root = document.object();
    // A missing version reads as 0 and is refused like a wrong one. Nothing has been filled in
    // yet, so a refused file leaves no half-read tables.
    if (error.error != QJsonParseError::NoError || !document.isObject() ||
        root.value(QLatin1String("version")).toInt() != FormatVersion)
        return QStringLiteral("Die Datei „%1“ ist beschädigt; der Stand der Kalender wird neu ermittelt.").arg(m_path);

    const QJsonObject sequences = root.value(QLatin1String("sequences")).toObject();
    for (auto worker = sequences.begin(); worker != sequences.end(); ++worker) {
        QHash<QString, Sequence> &events = m_sequences[worker.key()];
        const QJsonObject byUid = worker.value().toObject();
        for (auto e = byUid.begin(); e != byUid.end(); ++e) {
            const QJsonArray pair = e.value().toArray();
            // A missing or mistyped element reads as 0 or as an empty string instead of failing.
            // With an empty fingerprint, sequenceFor takes over the next content without raising
            // the number.
            events.insert(e.key(), {pair.at(0).toInt(), pair.at(1).toString().toLatin1()});
        }
    }
    const QJsonObject collections = root.value(QLatin1String("collections")).toObject();
    for (auto c = collections.begin(); c != collections.end(); ++c) {
        const QJsonObject object = c.value().toObject();
        Collection &collection = m_collections[c.key()];
        collection.worker = object.value(QLatin1String("worker")).toString();
        const QJsonObject events = object.value(QLatin1String("events")).toObject();
        for (auto e = events.begin(); e != events.end(); ++e) {
            const QJsonArray triple = e.value().toArray();
            collection.events.insert(
                e.key(), {triple.at(0).toString(), triple.at(1).toString(), triple.at(2).toString().toLatin1()});
        }
    }
    const QJsonObject absences = root.value(QLatin1String("absences")).toObject();
    for (auto worker = absences.begin(); worker != absences.end(); ++worker) {
        QHash<QString, AbsenceDays> &byUid = m_absences[worker.key()];
        const QJsonObject stored = worker.value().toObject();
        for (auto e = stored.begin(); e != stored.end(); ++e) {
            const QJsonArray triple = e.value().toArray();
            // Text that is no ISO date gives an invalid QDate, which save turns back into an empty
            // string.
            byUid.insert(e.key(), {triple.at(0).toString(), QDate::fromString(triple.at(1).toString(), Qt::ISODate),
                                   QDate::fromString(triple.at(2).toString(), Qt::ISODate)});
        }
    }
    return {};
}

void CalendarState::save()
{
    if (!m_dirty || m_path.isEmpty())
        return;
    QJsonObject sequences;
    for (auto worker = m_sequences.cbegin(); worker != m_sequences.cend(); ++worker) {
        QJsonObject byUid;
        // Latin-1 maps each byte to one character and back, so the fingerprint survives the way
        // through JSON text unchanged, whatever bytes it holds.
        for (auto e = worker.value().cbegin(); e != worker.value().cend(); ++e)
            byUid.insert(e.key(), QJsonArray{e.value().number, QString::fromLatin1(e.value().fingerprint)});
        sequences.insert(worker.key(), byUid);
    }
    QJsonObject collections;
    for (auto c = m_collections.cbegin(); c != m_collections.cend(); ++c) {
        QJsonObject events;
        for (auto e = c.value().events.cbegin(); e != c.value().events.cend(); ++e)
            events.insert(e.key(),
                          QJsonArray{e.value().name, e.value().etag, QString::fromLatin1(e.value().fingerprint)});
        collections.insert(c.key(),
                           QJsonObject{{QLatin1String("worker"), c.value().worker}, {QLatin1String("events"), events}});
    }
    QJsonObject absences;
    for (auto worker = m_absences.cbegin(); worker != m_absences.cend(); ++worker) {
        QJsonObject byUid;
        for (auto e = worker.value().cbegin(); e != worker.value().cend(); ++e)
            byUid.insert(e.key(), QJsonArray{e.value().kind, e.value().first.toString(Qt::ISODate),
                                             e.value().last.toString(Qt::ISODate)});
        absences.insert(worker.key(), byUid);
    }
    const QJsonObject root{{QLatin1String("version"), FormatVersion},
                           {QLatin1String("sequences"), sequences},
                           {QLatin1String("collections"), collections},
                           {QLatin1String("absences"), absences}};
    writeAtomically(m_path, QJsonDocument(root).toJson(QJsonDocument::Compact));
    // Reached only when the write did not throw; after a failure the state stays dirty and the
    // next save tries again.
    m_dirty = false;
}

CalendarState CalendarState::takeForSaving()
{
    // Copied before the flag is cleared: the copy must stay dirty, or its own save would return
    // without writing.
    CalendarState copy = *this;
    m_dirty = false;
    return copy;
}

int CalendarState::sequenceFor(const QString &worker, const QString &uid, const QByteArray &fingerprint)
{
    // An unknown worker or UID is inserted here with number 0 and an empty fingerprint, which
    // marks it as never seen.
    Sequence &sequence = m_sequences[worker][uid];
    if (sequence.fingerprint != fingerprint) {
        // The first content keeps 0 and later changes count up: contents a, a, b, a give 0, 0, 1,
        // 2. Just the last fingerprint is kept, so going back to an earlier content counts as a
        // change too.
        if (!sequence.fingerprint.isEmpty())
            ++sequence.number;
        sequence.fingerprint = fingerprint;
        m_dirty = true;
    }
    return sequence.number;
}

void CalendarState::keepSequencesOnly(const QString &worker, const QSet<QString> &uids)
{
    const auto found = m_sequences.find(worker);
    if (found == m_sequences.end())
        return;
    for (auto e = found->begin(); e != found->end();) {
        if (uids.contains(e.key())) {
            ++e;
        } else {
            // erase returns the entry after the removed one, so this branch must not advance e as
            // well.
            e = found->erase(e);
            m_dirty = true;
        }
    }
    // A worker without sequences is dropped whole, so no empty objects pile up in the file.
    if (found->isEmpty())
        m_sequences.erase(found);
}

void CalendarState::setAbsencesOf(const QString &worker, const QHash<QString, AbsenceDays> &absences)
{
    // An unknown worker compares as an empty table, so setting no absences for one changes nothing
    // and causes no save.
    if (m_absences.value(worker) == absences)
        return;
    if (absences.isEmpty())
        m_absences.remove(worker);
    else
        m_absences.insert(worker, absences);
    m_dirty = true;
}

CalendarState::Collection &CalendarState::collection(const QString &url)
{
    // The reference points into the table. Fetch it again after collections are added or removed,
    // and after takeForSaving, whose copy shares the table until one side detaches.
    return m_collections[url];
}

void CalendarState::removeCollection(const QString &url)
{
    if (m_collections.remove(url))
        m_dirty = true;
}
