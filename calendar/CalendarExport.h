#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "CalendarEntry.h"
#include "PublishTypes.h"

class CalendarState;

// The .ics files of "Kalender exportieren…": one calendar per worker, for importing or subscribing on a phone.
namespace CalendarExport {

// "<worker>.ics", with the characters a file name cannot hold on common systems replaced by "_".
QString fileName(const QString &worker);

// The worker's calendar: events by start, each with its SEQUENCE from the state (which rises with every
// change of the event); stamp is every event's DTSTAMP.
QByteArray calendarFor(const QString &worker, const QList<CalendarEntry> &entries, CalendarState &state,
                       const QDateTime &stamp);

// Writes each worker's calendar into the folder, each file whole or not at all, and saves the state.
// Returns the paths written. Throws FileError.
QStringList writeFiles(const QString &folder, const QList<WorkerCalendar> &calendars, CalendarState &state);

} // namespace CalendarExport
