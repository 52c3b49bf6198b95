/*
 * Parses iCalendar text into events whose times are serial wall-clock values. The function events
 * takes the libical lock and owns the parsed tree, readEvent turns one VEVENT into an entry, and
 * berlinTime brings start and end into one zone before serial encodes them. The results hold their
 * own strings, so they outlive the tree.
 */
#include "IcsReader.h"

#include <memory>

#include <libical/ical.h>

#include "IcsWriter.h"

namespace {

struct ComponentFree
{
    void operator()(icalcomponent *c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// Copies the UTF-8 text out of libical's memory, since the tree that owns it is freed when events
// returns. A missing property becomes an empty string.
QString textOf(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

SerialDateTime serial(const icaltimetype &t)
{
    return DateTime::encode(t.year, t.month, t.day, t.is_date ? 0 : t.hour, t.is_date ? 0 : t.minute,
                            t.is_date ? 0 : t.second);
}

// The wall-clock time in Europe/Berlin of a DTSTART or DTEND property.
icaltimetype berlinTime(icalcomponent *calendar, icalproperty *property, icaltimetype time)
{
    if (time.is_date)
        return time;
    icaltimezone *berlin = icaltimezone_get_builtin_timezone(IcsWriter::TimeZoneId);
    icaltimezone *from = nullptr;
    if (icaltime_is_utc(time)) {
        from = icaltimezone_get_utc_timezone();
    } else if (icalparameter *tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER)) {
        const char *name = icalparameter_get_tzid(tzid);
        if (name && qstrcmp(name, IcsWriter::TimeZoneId) != 0) {
            // A VTIMEZONE of that name in the calendar itself wins over libical's built-in zone,
            // because a TZID means what its own file defines.
            from = calendar ? icalcomponent_get_timezone(calendar, name) : nullptr;
            if (!from)
                from = icaltimezone_get_builtin_timezone(name);
        }
    }
    // from is still null for a floating time, for a time already in Berlin and for a zone name
    // that neither lookup knows. These keep their clock reading as it stands.
    if (from && berlin) {
        time.zone = nullptr;
        icaltimezone_convert_time(&time, from, berlin);
    }
    return time;
}

IcsReader::Event readEvent(icalcomponent *calendar, icalcomponent *vevent)
{
    IcsReader::Event event;
    CalendarEntry &e = event.entry;
    e.uid = textOf(icalcomponent_get_uid(vevent));
    e.summary = textOf(icalcomponent_get_summary(vevent));
    e.location = textOf(icalcomponent_get_location(vevent));
    e.description = textOf(icalcomponent_get_description(vevent));
    event.sequence = icalcomponent_get_sequence(vevent);
    if (event.sequence < 0)
        event.sequence = 0;

    // Without DTSTART the event comes back with its texts and sequence alone, so a caller can
    // still match it by UID.
    icalproperty *startProperty = icalcomponent_get_first_property(vevent, ICAL_DTSTART_PROPERTY);
    if (!startProperty)
        return event;
    const icaltimetype start = berlinTime(calendar, startProperty, icalproperty_get_dtstart(startProperty));
    e.allDay = start.is_date != 0;
    e.start = serial(start);

    if (icalproperty *endProperty = icalcomponent_get_first_property(vevent, ICAL_DTEND_PROPERTY)) {
        e.end = serial(berlinTime(calendar, endProperty, icalproperty_get_dtend(endProperty)));
    } else if (icalcomponent_get_first_property(vevent, ICAL_DURATION_PROPERTY)) {
        // The duration is added to the start after its conversion: 09:00 and PT90M give an end of
        // 10:30.
        e.end = serial(icaltime_add(start, icalcomponent_get_duration(vevent)));
    } else {
        // Without an end a date lasts its day and a date-time is a moment.
        e.end = e.allDay ? e.start + 1.0 : e.start;
    }
    return event;
}

} // namespace

namespace IcsReader {

QList<Event> events(const QByteArray &text)
{
    QList<Event> result;
    const QMutexLocker locked(&IcsWriter::libicalLock()); // held until the parsed text is freed
    const Component root(icalparser_parse_string(text.constData()));
    if (!root)
        return result;
    // A bare VEVENT has no calendar around it in which to look up a VTIMEZONE, hence the null.
    if (icalcomponent_isa(root.get()) == ICAL_VEVENT_COMPONENT) {
        result << readEvent(nullptr, root.get());
        return result;
    }
    for (icalcomponent *c = icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT); c;
         c = icalcomponent_get_next_component(root.get(), ICAL_VEVENT_COMPONENT))
        result << readEvent(root.get(), c);
    return result;
}

} // namespace IcsReader
