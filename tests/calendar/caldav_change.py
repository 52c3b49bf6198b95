#!/usr/bin/env python3
"""Changes a calendar on a CalDAV server with python3-caldav, as a phone or another program would.

Usage:
  caldav_change.py --user U --password P COLLECTION_URL edit UID SUMMARY   (a new summary, SEQUENCE + 1)
  caldav_change.py --user U --password P COLLECTION_URL add UID SUMMARY    (a one-hour event of its own)
  caldav_change.py --user U --password P COLLECTION_URL delete UID
"""

import argparse
import datetime

import caldav
import icalendar


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--ca")
    parser.add_argument("url")
    parser.add_argument("action", choices=["edit", "add", "delete"])
    parser.add_argument("uid")
    parser.add_argument("summary", nargs="?", default="")
    args = parser.parse_args()

    client = caldav.DAVClient(args.url, username=args.user, password=args.password,
                              ssl_verify_cert=args.ca if args.ca else True)
    calendar = client.calendar(url=args.url)
    if args.action == "add":
        ical = icalendar.Calendar()
        ical.add("prodid", "-//Dorvelin tests//other program//DE")
        ical.add("version", "2.0")
        event = icalendar.Event()
        event.add("uid", args.uid)
        event.add("dtstamp", datetime.datetime(2025, 1, 1, tzinfo=datetime.timezone.utc))
        event.add("dtstart", datetime.datetime(2025, 5, 5, 9, 0, tzinfo=datetime.timezone.utc))
        event.add("dtend", datetime.datetime(2025, 5, 5, 10, 0, tzinfo=datetime.timezone.utc))
        event.add("summary", args.summary)
        ical.add_component(event)
        calendar.save_event(ical.to_ical().decode("utf-8"))
        return
    event = calendar.event_by_uid(args.uid)
    if args.action == "delete":
        event.delete()
        return
    parsed = icalendar.Calendar.from_ical(event.data)
    for vevent in parsed.walk("VEVENT"):
        vevent["SUMMARY"] = icalendar.vText(args.summary)
        vevent["SEQUENCE"] = int(vevent.get("SEQUENCE", 0)) + 1
    event.data = parsed.to_ical().decode("utf-8")
    event.save()


if __name__ == "__main__":
    main()
