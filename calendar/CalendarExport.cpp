/*
 * Turns the workers' calendars into .ics files in separate steps: keepPeriod can narrow the
 * calendars first, plan fixes file names and sequence numbers, and write puts the files on disk.
 * Only plan needs the CalendarState; write works from the planned files alone.
 */
#include "CalendarExport.h"

#include <algorithm>

#include <QDir>
#include <QSet>

#include "AtomicWrite.h"
#include "CalendarState.h"

namespace CalendarExport {

QString fileName(const QString &worker)
{
    QString name = worker.trimmed();
    for (QChar &c : name) {
        // "Kurz/Lang" becomes "Kurz_Lang.ics".
        if (c.unicode() < 0x20 || QStringView(u"/\\:*?\"<>|").contains(c))
            c = u'_';
    }
    // An empty name gives "_.ics"; a leading dot would make the file hidden on Unix systems.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name.prepend(u'_');
    return name + QStringLiteral(".ics");
}

QList<IcsWriter::Event> eventsFor(const QString &worker, const QList<CalendarEntry> &entries, CalendarState &state,
                                  const QList<QByteArray> &fingerprints)
{
    // Lists of different length cannot be matched by index, so the fingerprints are then computed
    // anew.
    const bool madeAlready = fingerprints.size() == entries.size();
    QList<IcsWriter::Event> events;
    events.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const CalendarEntry &entry = entries.at(i);
        const QByteArray fingerprint = madeAlready ? fingerprints.at(i) : entryFingerprint(entry);
        events << IcsWriter::Event{entry, state.sequenceFor(worker, entry.uid, fingerprint)};
    }
    // Sorted only after the fingerprints were matched by index; entries with the same start keep
    // their order.
    std::stable_sort(events.begin(), events.end(), [](const IcsWriter::Event &a, const IcsWriter::Event &b) {
        return a.entry.start < b.entry.start;
    });
    return events;
}

namespace {

QString calendarName(const QString &worker)
{
    return QStringLiteral("Dorvelin – ") + worker;
}

} // namespace

QByteArray calendarFor(const QString &worker, const QList<CalendarEntry> &entries, CalendarState &state,
                       const QDateTime &stamp)
{
    return IcsWriter::calendarFile(calendarName(worker), eventsFor(worker, entries, state), stamp);
}

void keepPeriod(QList<WorkerCalendar> &calendars, SerialDateTime from, SerialDateTime to)
{
    for (WorkerCalendar &c : calendars) {
        // Fingerprints that do not match the entries are dropped as a whole, and eventsFor makes
        // them again.
        const bool withFingerprints = c.fingerprints.size() == c.entries.size();
        QList<CalendarEntry> entries;
        QList<QByteArray> fingerprints;
        for (qsizetype i = 0; i < c.entries.size(); ++i) {
            const CalendarEntry &e = c.entries.at(i);
            // Touching the period is not enough: for a period from 1 August 00:00, an all-day
            // event on 31 July ends exactly then and is left out.
            if (!(e.end > from && e.start < to))
                continue;
            entries << e;
            if (withFingerprints)
                fingerprints << c.fingerprints.at(i);
        }
        c.entries = std::move(entries);
        c.fingerprints = std::move(fingerprints);
    }
}

QList<File> plan(const QString &folder, const QList<WorkerCalendar> &calendars, CalendarState &state)
{
    const QDir dir(folder);
    QList<File> files;
    // Holds names in lower case, since some file systems treat "Kurz.ics" and "kurz.ics" as the
    // same file.
    QSet<QString> taken;
    for (const WorkerCalendar &calendar : calendars) {
        // Chopping 4 characters removes ".ics" before the number: workers "A/B" and "A:B" get
        // "A_B.ics" and "A_B (2).ics".
        QString name = fileName(calendar.worker);
        // Two names that differ only in replaced characters get a number, not the same file.
        for (int n = 2; taken.contains(name.toLower()); ++n)
            name = fileName(calendar.worker).chopped(4) + QStringLiteral(" (%1).ics").arg(n);
        taken.insert(name.toLower());
        files << File{dir.filePath(name), calendar.worker,
                      eventsFor(calendar.worker, calendar.entries, state, calendar.fingerprints)};
    }
    return files;
}

QStringList write(const QList<File> &files, const QDateTime &stamp)
{
    QStringList paths;
    // An exception ends the loop; files written before it stay in place.
    for (const File &file : files) {
        writeAtomically(file.path, IcsWriter::calendarFile(calendarName(file.worker), file.events, stamp));
        paths << file.path;
    }
    return paths;
}

QStringList writeFiles(const QString &folder, const QList<WorkerCalendar> &calendars, CalendarState &state)
{
    const QStringList paths = write(plan(folder, calendars, state), QDateTime::currentDateTimeUtc());
    // Reached only when every file was written; after an exception the state is not saved here.
    state.save();
    return paths;
}

} // namespace CalendarExport
