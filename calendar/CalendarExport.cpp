#include "CalendarExport.h"

#include <algorithm>

#include <QDir>
#include <QSet>

#include "AtomicWrite.h"
#include "CalendarState.h"
#include "IcsWriter.h"

namespace CalendarExport {

QString fileName(const QString &worker)
{
    QString name = worker.trimmed();
    for (QChar &c : name) {
        if (c.unicode() < 0x20 || QStringView(u"/\\:*?\"<>|").contains(c))
            c = u'_';
    }
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name.prepend(u'_');
    return name + QStringLiteral(".ics");
}

QByteArray calendarFor(const QString &worker, const QList<CalendarEntry> &entries, CalendarState &state,
                       const QDateTime &stamp)
{
    QList<IcsWriter::Event> events;
    events.reserve(entries.size());
    for (const CalendarEntry &entry : entries)
        events << IcsWriter::Event{entry, state.sequenceFor(worker, entry.uid, entryFingerprint(entry))};
    std::stable_sort(events.begin(), events.end(), [](const IcsWriter::Event &a, const IcsWriter::Event &b) {
        return a.entry.start < b.entry.start;
    });
    return IcsWriter::calendarFile(QStringLiteral("Dorvelin – ") + worker, events, stamp);
}

QStringList writeFiles(const QString &folder, const QList<WorkerCalendar> &calendars, CalendarState &state)
{
    const QDateTime stamp = QDateTime::currentDateTimeUtc();
    const QDir dir(folder);
    QStringList paths;
    QSet<QString> taken;
    for (const WorkerCalendar &calendar : calendars) {
        QString name = fileName(calendar.worker);
        // Two names that differ only in replaced characters get a number, not the same file.
        for (int n = 2; taken.contains(name.toLower()); ++n)
            name = fileName(calendar.worker).chopped(4) + QStringLiteral(" (%1).ics").arg(n);
        taken.insert(name.toLower());
        const QString path = dir.filePath(name);
        writeAtomically(path, calendarFor(calendar.worker, calendar.entries, state, stamp));
        paths << path;
    }
    state.save();
    return paths;
}

} // namespace CalendarExport
