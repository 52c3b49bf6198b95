#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QString>

#include "CalendarEntry.h"

// iCalendar text (RFC 5545) made with libical. Timed events carry TZID Europe/Berlin and the calendar the
// VTIMEZONE for it, named "Europe/Berlin" as phones and Outlook expect (libical's own name for the zone
// carries a prefix). All-day events are dates with an exclusive end. libical's zones and the zone cache here
// are not thread-safe: every use of libical takes libicalLock, so the export may write files on a thread of
// its own while the publish writes events on the window thread.
namespace IcsWriter {

inline constexpr char TimeZoneId[] = "Europe/Berlin";

struct Event
{
    CalendarEntry entry;
    int sequence = 0; // rises with every change the calendar's reader should take over
};

// A calendar file for importing or subscribing: METHOD PUBLISH and the calendar's name. stamp is the DTSTAMP
// of every event (converted to UTC).
QByteArray calendarFile(const QString &calendarName, const QList<Event> &events, const QDateTime &stamp);

// One CalDAV resource: a calendar with one event and the zone it needs, without METHOD (RFC 4791).
QByteArray eventResource(const Event &event, const QDateTime &stamp);

// Held around every use of libical in the program.
QMutex &libicalLock();

// False when libical finds no Europe/Berlin in the system's zone data; then no file can say the times.
bool zoneAvailable();

} // namespace IcsWriter
