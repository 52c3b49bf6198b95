#!/usr/bin/env python3
"""Reads calendars from a CalDAV server with python3-caldav and prints their events as JSON.

Usage: caldav_read.py --user U --password P [--ca PEM] COLLECTION_URL...
Prints {"<url>": {"events": [...], "zones": [...]}}; a collection that does not exist gives {"missing": true}.
"""

import argparse
import json
import sys

import caldav
import icalendar
from caldav.lib import error

from calendar_json import events_of, zones_of


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--ca")
    parser.add_argument("urls", nargs="+")
    args = parser.parse_args()

    client = caldav.DAVClient(args.urls[0], username=args.user, password=args.password,
                              ssl_verify_cert=args.ca if args.ca else True)
    result = {}
    for url in args.urls:
        calendar = client.calendar(url=url)
        try:
            objects = calendar.events()
        except (error.NotFoundError, error.ReportError):
            result[url] = {"missing": True, "events": [], "zones": []}
            continue
        events = []
        zones = []
        for obj in objects:
            parsed = icalendar.Calendar.from_ical(obj.data)
            name = str(obj.url).rstrip("/").rsplit("/", 1)[-1]
            events.extend(events_of(parsed, name))
            zones.extend(zones_of(parsed))
        result[url] = {"missing": False, "events": events, "zones": zones}
    json.dump(result, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
