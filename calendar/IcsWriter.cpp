/*
 * Builds iCalendar text by assembling a tree of libical components and printing it. Both
 * calendarFile and eventResource take the lock, make a calendar, add the Berlin zone if a timed
 * event needs it, add the events and hand the tree to text. The helpers in the unnamed namespace
 * take no lock themselves and rely on the caller holding it, which also guards the cache of
 * shortened zones. Raw pointers returned by the helpers are owned by nobody until they are added
 * to a parent component, which then frees them.
 */
#include "IcsWriter.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

#include <libical/ical.h>

namespace {

struct ComponentFree
{
    void operator()(icalcomponent *c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

const QByteArray ProductId = QByteArrayLiteral("-//Dorvelin//Dorvelin " DORVELIN_VERSION "//DE");

icaltimezone *builtinBerlin()
{
    return icaltimezone_get_builtin_timezone(IcsWriter::TimeZoneId);
}

// The property's value as text, empty when the component lacks it, so two components that both
// lack it compare as equal.
QByteArray propertyText(icalcomponent *c, icalproperty_kind kind)
{
    icalproperty *p = icalcomponent_get_first_property(c, kind);
    return p ? QByteArray(icalproperty_get_value_as_string(p)) : QByteArray();
}

// Two yearly rules that say the same thing, one until a year and one from the next year on.
bool continues(icalcomponent *a, icalcomponent *b)
{
    // A STANDARD and a DAYLIGHT part must not be joined, even if their rules look alike.
    if (icalcomponent_isa(a) != icalcomponent_isa(b))
        return false;
    for (const icalproperty_kind kind : {ICAL_TZOFFSETFROM_PROPERTY, ICAL_TZOFFSETTO_PROPERTY, ICAL_TZNAME_PROPERTY}) {
        if (propertyText(a, kind) != propertyText(b, kind))
            return false;
    }
    icalproperty *ruleA = icalcomponent_get_first_property(a, ICAL_RRULE_PROPERTY);
    icalproperty *ruleB = icalcomponent_get_first_property(b, ICAL_RRULE_PROPERTY);
    icalproperty *startB = icalcomponent_get_first_property(b, ICAL_DTSTART_PROPERTY);
    if (!ruleA || !ruleB || !startB)
        return false;
    const icalrecurrencetype ra = icalproperty_get_rrule(ruleA);
    const icalrecurrencetype rb = icalproperty_get_rrule(ruleB);
    // The first rule must end and the second must begin in the very next year: until 2037 and a
    // start in 2038 match, a start in 2039 does not. Weekday and month must agree too, or joining
    // would move the change of the clocks.
    return ra.freq == ICAL_YEARLY_RECURRENCE && rb.freq == ICAL_YEARLY_RECURRENCE && ra.interval == rb.interval &&
           !icaltime_is_null_time(ra.until) && icalproperty_get_dtstart(startB).year == ra.until.year + 1 &&
           std::equal(std::begin(ra.by_day), std::end(ra.by_day), std::begin(rb.by_day)) &&
           std::equal(std::begin(ra.by_month), std::end(ra.by_month), std::begin(rb.by_month));
}

// libical cuts the rules of a zone at 2037 (the end of 32-bit time) and goes on with the same rule from 2038.
// Joined again, the rules run without end, as every other program writes them; and the server then cannot
// stumble over the end: Debian 12's Radicale (through python-dateutil 2.8) deadlocks when requests in
// parallel read a rule that ends.
void joinSplitRules(icalcomponent *zone)
{
    // libical walks children with one iterator per parent, so the pairs come from a list of them.
    std::vector<icalcomponent *> observances;
    for (icalcomponent *c = icalcomponent_get_first_component(zone, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(zone, ICAL_ANY_COMPONENT))
        observances.push_back(c);
    // Each pass joins at most one pair, and the search ends with a pass that finds none. A rule
    // split into three parts therefore becomes one after two joins.
    for (bool joined = true; joined;) {
        joined = false;
        for (auto a = observances.begin(); a != observances.end() && !joined; ++a) {
            for (auto b = observances.begin(); b != observances.end() && !joined; ++b) {
                if (a == b || !continues(*a, *b))
                    continue;
                icalproperty *ruleA = icalcomponent_get_first_property(*a, ICAL_RRULE_PROPERTY);
                icalrecurrencetype rule = icalproperty_get_rrule(ruleA);
                // The earlier rule takes over the end of the later one. If the later rule has no
                // end, its until is the null time and the joined rule runs on without end; if it
                // has one, that end is kept.
                rule.until = icalproperty_get_rrule(icalcomponent_get_first_property(*b, ICAL_RRULE_PROPERTY)).until;
                icalproperty_set_rrule(ruleA, rule);
                // Removing only detaches the part from the zone. It then belongs to this code and
                // has to be freed here.
                icalcomponent_remove_component(zone, *b);
                icalcomponent_free(*b);
                observances.erase(b);
                joined = true;
            }
        }
    }
}

// The zone from the start of the year of the first event on: libical keeps every rule since 1893, which
// bloats each file and which some readers stumble over.
Component berlinZone(int fromYear)
{
    // Truncating copies of the long zone for every resource costs more than keeping one per year.
    static std::map<int, Component> byYear;
    if (!builtinBerlin())
        return {};
    auto found = byYear.find(fromYear);
    if (found == byYear.end()) {
        // The component belongs to libical's built-in zone, so the shortening works on a copy.
        // Cutting the original would change the zone for each later conversion in the program.
        Component zone(icalcomponent_new_clone(icaltimezone_get_component(builtinBerlin())));
        icaltimetype from = icaltime_null_time();
        from.year = fromYear;
        from.month = 1;
        from.day = 1;
        from.zone = icaltimezone_get_utc_timezone();
        // The null end time leaves the future of the zone uncut; only what lies before the first
        // of January of fromYear goes.
        icaltimezone_truncate_vtimezone(zone.get(), from, icaltime_null_time(), 1);
        joinSplitRules(zone.get());
        icalproperty *tzid = icalcomponent_get_first_property(zone.get(), ICAL_TZID_PROPERTY);
        // The TZID has to be the same name that timeProperty puts on DTSTART and DTEND, or readers
        // could not connect the times with this zone.
        icalproperty_set_tzid(tzid, IcsWriter::TimeZoneId);
        found = byYear.emplace(fromYear, std::move(zone)).first;
    }
    // The caller's calendar will own and free what it gets, so the cached zone stays here and a
    // clone goes out.
    return Component(icalcomponent_new_clone(found->second.get()));
}

// Makes DTSTART or DTEND, depending on the libical constructor passed as make. The time itself
// carries no zone, so it is printed without a Z, and the TZID parameter says where the clock
// hangs: 09:30 becomes DTSTART;TZID=Europe/Berlin:…T093000.
icalproperty *timeProperty(icalproperty *(*make)(icaltimetype), SerialDateTime t, bool allDay)
{
    const CalendarTime::WallClock w = CalendarTime::wallClock(t);
    icaltimetype time = icaltime_null_time();
    time.year = w.date.year();
    time.month = w.date.month();
    time.day = w.date.day();
    // A date has no clock and no zone, so it leaves before the hours and the TZID are set.
    if (allDay) {
        time.is_date = 1;
        return make(time);
    }
    time.hour = w.hour;
    time.minute = w.minute;
    time.second = w.second;
    icalproperty *property = make(time);
    icalproperty_add_parameter(property, icalparameter_new_tzid(IcsWriter::TimeZoneId));
    return property;
}

// DTSTAMP has to be in UTC. Going through the seconds since the epoch makes the result independent
// of the time zone the stamp was given in.
icaltimetype utcTime(const QDateTime &stamp)
{
    return icaltime_from_timet_with_zone(static_cast<time_t>(stamp.toSecsSinceEpoch()), 0,
                                         icaltimezone_get_utc_timezone());
}

// Tests the text after calendarText has worked on it, so a text of which nothing remains adds no
// property at all instead of an empty one.
void addText(icalcomponent *event, icalproperty *(*make)(const char *), const QString &text)
{
    const QString clean = calendarText(text);
    if (!clean.isEmpty())
        icalcomponent_add_property(event, make(clean.toUtf8().constData()));
}

void addX(icalcomponent *calendar, const char *name, const QString &value)
{
    icalproperty *property = icalproperty_new_x(value.toUtf8().constData());
    icalproperty_set_x_name(property, name);
    icalcomponent_add_property(calendar, property);
}

// The caller has to add the returned component to a calendar, which takes ownership. End is
// written as DTEND, not as a duration, and for an all-day event it is the day after the last one.
icalcomponent *makeEvent(const IcsWriter::Event &event, const icaltimetype &stamp)
{
    const CalendarEntry &e = event.entry;
    icalcomponent *vevent = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    icalcomponent_add_property(vevent, icalproperty_new_uid(e.uid.toUtf8().constData()));
    icalcomponent_add_property(vevent, icalproperty_new_dtstamp(stamp));
    icalcomponent_add_property(vevent, timeProperty(icalproperty_new_dtstart, e.start, e.allDay));
    icalcomponent_add_property(vevent, timeProperty(icalproperty_new_dtend, e.end, e.allDay));
    icalcomponent_add_property(vevent, icalproperty_new_sequence(event.sequence));
    addText(vevent, icalproperty_new_summary, e.summary);
    addText(vevent, icalproperty_new_location, e.location);
    addText(vevent, icalproperty_new_description, e.description);
    return vevent;
}

Component makeCalendar()
{
    Component calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid(ProductId.constData()));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
    return calendar;
}

// The zone goes in only for timed events, from the year of the earliest one on.
void addZoneFor(icalcomponent *calendar, const QList<IcsWriter::Event> &events)
{
    // Zero stands for no timed event seen yet. Timed events in 2026 and 2024 give 2024, and an
    // all-day event in 2020 beside them changes nothing.
    int fromYear = 0;
    for (const IcsWriter::Event &event : events) {
        if (event.entry.allDay)
            continue;
        const int year = CalendarTime::wallClock(event.entry.start).date.year();
        if (fromYear == 0 || year < fromYear)
            fromYear = year;
    }
    if (fromYear == 0)
        return;
    // release hands the zone over to the calendar; keeping it in the pointer as well would free it
    // twice.
    if (Component zone = berlinZone(fromYear))
        icalcomponent_add_component(calendar, zone.release());
}

QByteArray text(const Component &calendar)
{
    // The variant ending in _r returns a buffer that belongs to the caller, so it is copied into
    // the QByteArray and then given back to libical.
    char *s = icalcomponent_as_ical_string_r(calendar.get());
    QByteArray bytes(s);
    icalmemory_free_buffer(s);
    return bytes;
}

} // namespace

namespace IcsWriter {

QMutex &libicalLock()
{
    // A QMutex is not recursive. The public functions here and IcsReader::events each lock it
    // themselves, so calling one of them while holding the lock would block forever.
    static QMutex lock;
    return lock;
}

bool zoneAvailable()
{
    const QMutexLocker locked(&libicalLock());
    icaltimezone *zone = builtinBerlin();
    // Asking for the component as well makes sure that the rules of the zone can be had, since
    // berlinZone clones exactly that.
    return zone && icaltimezone_get_component(zone);
}

QByteArray calendarFile(const QString &calendarName, const QList<Event> &events, const QDateTime &stamp)
{
    const QMutexLocker locked(&libicalLock());
    Component calendar = makeCalendar();
    icalcomponent_add_property(calendar.get(), icalproperty_new_method(ICAL_METHOD_PUBLISH));
    addX(calendar.get(), "X-WR-CALNAME", calendarText(calendarName));
    addX(calendar.get(), "X-WR-TIMEZONE", QString::fromLatin1(TimeZoneId));
    addZoneFor(calendar.get(), events);
    // Converted once, so all events of the file carry the same DTSTAMP.
    const icaltimetype utc = utcTime(stamp);
    for (const Event &event : events)
        icalcomponent_add_component(calendar.get(), makeEvent(event, utc));
    return text(calendar);
}

QByteArray eventResource(const Event &event, const QDateTime &stamp)
{
    const QMutexLocker locked(&libicalLock());
    Component calendar = makeCalendar();
    addZoneFor(calendar.get(), {event});
    icalcomponent_add_component(calendar.get(), makeEvent(event, utcTime(stamp)));
    return text(calendar);
}

} // namespace IcsWriter
