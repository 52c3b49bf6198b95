#pragma once

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>

// What the program knows of the calendars it wrote, kept in the settings folder: for each worker the
// SEQUENCE of each event (rising when the event changes, for the exported files and the server alike), and
// for each CalDAV collection the resources it published there with their last ETag and content. The file is
// a cache of the servers' state: lost or damaged, it is rebuilt from the servers at the next publish.
class CalendarState
{
public:
    static constexpr auto FileName = "CalendarState.json";

    struct Published
    {
        QString name;           // the resource's file name in its collection
        QString etag;           // as the server gave it; empty when it gave none
        QByteArray fingerprint; // entryFingerprint of what was written
    };
    struct Collection
    {
        QString worker;
        QHash<QString, Published> events; // by UID
    };

    // Without a path the state lives in memory only.
    explicit CalendarState(QString path = {});

    const QString &path() const { return m_path; }

    // Reads the file; a missing file is an empty state. A file that cannot be read or understood also leaves
    // the state empty, and the German reason is returned (empty when all went well).
    QString load();
    // Writes the file atomically when anything changed since it was read or written. Throws FileError.
    void save();
    bool isDirty() const { return m_dirty; }
    // A copy to be saved on another thread; cheap, as the tables are shared until either side changes them.
    // This state counts as saved from now on.
    CalendarState takeForSaving();

    // The SEQUENCE for the worker's event with this content: the stored one while the content stays, one
    // more when it changed, 0 for an event never seen.
    int sequenceFor(const QString &worker, const QString &uid, const QByteArray &fingerprint);
    // Forgets the sequences of the worker's events that are not among uids (orders gone from the board).
    void keepSequencesOnly(const QString &worker, const QSet<QString> &uids);

    // An absence as it was last given its UID: its kind and days.
    struct AbsenceDays
    {
        QString kind;
        QDate first;
        QDate last;
        bool operator==(const AbsenceDays &) const = default;
    };
    // The worker's absences by the UID they were last given.
    QHash<QString, AbsenceDays> absencesOf(const QString &worker) const { return m_absences.value(worker); }
    void setAbsencesOf(const QString &worker, const QHash<QString, AbsenceDays> &absences);

    // The collection under its URL, created empty when unknown.
    Collection &collection(const QString &url);
    const QHash<QString, Collection> &collections() const { return m_collections; }
    void removeCollection(const QString &url);
    // For the publisher's changes to the collections.
    void markDirty() { m_dirty = true; }

private:
    struct Sequence
    {
        int number = 0;
        QByteArray fingerprint;
    };

    QString m_path;
    QHash<QString, QHash<QString, Sequence>> m_sequences;   // worker -> UID -> sequence
    QHash<QString, Collection> m_collections;               // collection URL -> what we published there
    QHash<QString, QHash<QString, AbsenceDays>> m_absences; // worker -> UID -> the absence it was given to
    bool m_dirty = false;
};
