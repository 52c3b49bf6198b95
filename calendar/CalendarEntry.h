#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include "DateTime.h"

// One event of a worker's calendar as plain data, whatever it came from (an order, an absence). The times are
// the board's wall-clock times, which the calendars state in Europe/Berlin.
struct CalendarEntry
{
    QString uid;
    SerialDateTime start = 0.0;
    // Timed: the moment the event ends. All-day: 00:00 of the day after the last day (the end is exclusive).
    SerialDateTime end = 0.0;
    bool allDay = false;
    QString summary;
    QString location;
    QString description;

    friend bool operator==(const CalendarEntry &, const CalendarEntry &) = default;
};

namespace CalendarTime {

// A wall-clock time to the second, as the calendar files hold it.
struct WallClock
{
    QDate date;
    int hour = 0;
    int minute = 0;
    int second = 0;
    friend bool operator==(const WallClock &, const WallClock &) = default;
};

// Rounded to the nearest second.
WallClock wallClock(SerialDateTime t);
SerialDateTime fromWallClock(const WallClock &time);

} // namespace CalendarTime

// The text as the calendar files can carry it: line ends as "\n", no other control characters.
QString calendarText(const QString &text);

// A fingerprint of everything an entry puts into its event: the texts as written, times to the second, dates
// alone for all-day events. Equal for an entry and the same entry read back from a server.
QByteArray entryFingerprint(const CalendarEntry &entry);
