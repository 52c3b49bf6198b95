"""The events of an iCalendar object as plain JSON, for the calendar tests to compare field by field.

Shared by the CalDAV reader and the file reader; both parse with python3-icalendar, which knows nothing of
Dorvelin's own code.
"""

import datetime


def _time(value):
    """(text, all-day, zone name): dates as YYYY-MM-DD, date-times in ISO form with their UTC offset."""
    if value is None:
        return "", False, ""
    moment = value.dt
    if isinstance(moment, datetime.datetime):
        zone = ""
        if moment.tzinfo is not None:
            zone = getattr(moment.tzinfo, "zone", None) or str(moment.tzinfo)
        return moment.isoformat(), False, zone
    return moment.isoformat(), True, ""


def _text(component, name):
    value = component.get(name)
    return "" if value is None else str(value)


def events_of(calendar, resource=""):
    """Every VEVENT of a parsed icalendar.Calendar."""
    result = []
    for event in calendar.walk("VEVENT"):
        start, all_day, start_zone = _time(event.get("DTSTART"))
        end, end_all_day, end_zone = _time(event.get("DTEND"))
        sequence = event.get("SEQUENCE")
        result.append({
            "resource": resource,
            "uid": _text(event, "UID"),
            "summary": _text(event, "SUMMARY"),
            "location": _text(event, "LOCATION"),
            "description": _text(event, "DESCRIPTION"),
            "start": start,
            "end": end,
            "allDay": all_day and end_all_day,
            "startZone": start_zone,
            "endZone": end_zone,
            "sequence": int(sequence) if sequence is not None else -1,
        })
    return result


def zones_of(calendar):
    """The TZIDs of the calendar's VTIMEZONE components."""
    return [str(zone.get("TZID")) for zone in calendar.walk("VTIMEZONE")]
