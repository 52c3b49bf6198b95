#!/usr/bin/env python3
"""Reads .ics files with python3-icalendar and prints their events as JSON.

Usage: ics_read.py FILE...
Prints {"<file>": {"events": [...], "zones": [...], "calendarName": ..., "method": ...}}.
"""

import json
import sys

import icalendar

from calendar_json import events_of, zones_of


def main():
    result = {}
    for path in sys.argv[1:]:
        with open(path, "rb") as f:
            calendar = icalendar.Calendar.from_ical(f.read())
        result[path] = {
            "events": events_of(calendar),
            "zones": zones_of(calendar),
            "calendarName": str(calendar.get("X-WR-CALNAME", "")),
            "method": str(calendar.get("METHOD", "")),
            "version": str(calendar.get("VERSION", "")),
        }
    json.dump(result, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
