#pragma once

#include <QByteArray>
#include <QList>

#include "CalendarEntry.h"

// Reads events back from iCalendar text with libical, so the publisher can tell whether a resource on the
// server holds what it meant to write. Times come back as Europe/Berlin wall-clock times: ours as written,
// UTC and other zones converted.
namespace IcsReader {

struct Event
{
    CalendarEntry entry;
    int sequence = 0;
};

// Every VEVENT of the text, in order; none for text libical cannot parse.
QList<Event> events(const QByteArray &text);

} // namespace IcsReader
