#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "CalendarEntry.h"
#include "IcsWriter.h"
#include "OrderEvents.h"
#include "PublishTypes.h"

class CalendarState;

// The .ics files of "Kalender exportieren…": one calendar per worker, for importing or subscribing on a phone.
namespace CalendarExport {

// "<worker>.ics", with the characters a file name cannot hold on common systems replaced by "_".
QString fileName(const QString &worker);

// The worker's events by start, each with its SEQUENCE from the state (which rises with every change of the
// event). fingerprints: entryFingerprint of each entry, in their order, where they were made already; empty
// otherwise.
QList<IcsWriter::Event> eventsFor(const QString &worker, const QList<CalendarEntry> &entries, CalendarState &state,
                                  const QList<QByteArray> &fingerprints = {});

// The worker's calendar of eventsFor; stamp is every event's DTSTAMP.
QByteArray calendarFor(const QString &worker, const QList<CalendarEntry> &entries, CalendarState &state,
                       const QDateTime &stamp);

// Keeps of each calendar the entries that overlap the period [from, to), and their fingerprints with them.
void keepPeriod(QList<WorkerCalendar> &calendars, SerialDateTime from, SerialDateTime to);

// One file of an export: where it goes and the worker's events, as eventsFor gives them.
struct File
{
    QString path;
    QString worker;
    QList<IcsWriter::Event> events;
};

// Names each worker's file in the folder and gives the events their SEQUENCE; on the state's thread.
QList<File> plan(const QString &folder, const QList<WorkerCalendar> &calendars, CalendarState &state);

// Writes the planned files, each whole or not at all, with stamp as every event's DTSTAMP; safe on any thread.
// Returns the paths written. Throws FileError.
QStringList write(const QList<File> &files, const QDateTime &stamp);

// plan and write in one, then saves the state. Throws FileError.
QStringList writeFiles(const QString &folder, const QList<WorkerCalendar> &calendars, CalendarState &state);

} // namespace CalendarExport
