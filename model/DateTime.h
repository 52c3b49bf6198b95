#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// Date-times are days since 30 December 1899 with the time of day as fraction; 0 means "not set".
using SerialDateTime = double;

namespace DateTime {

constexpr double OneHour = 1.0 / 24.0;
constexpr double OneQuarterHour = 1.0 / 96.0;
constexpr double OneSecond = 1.0 / 86400.0;
constexpr qint64 MSecsPerDay = 86400000;

// The whole days of a date-time: its fraction cut off toward zero.
double wholeDays(SerialDateTime t);
// The time of day as a fraction of a day (always >= 0, as the file format expects).
double timeOfDay(SerialDateTime t);

SerialDateTime fromDate(const QDate &date);
SerialDateTime fromQDateTime(const QDateTime &dt);
SerialDateTime encode(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int msec = 0);
SerialDateTime encodeTime(int hour, int minute, int second = 0, int msec = 0);
QDateTime toQDateTime(SerialDateTime t);

struct Parts
{
    QDate date;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int msec = 0;
};
// Decodes to the nearest millisecond.
Parts decode(SerialDateTime t);

// German regional texts: "dd.MM.yyyy", "HH:mm:ss", and the two joined by a blank; the time is
// left out when the time of day is exactly 00:00:00.
QString dateText(SerialDateTime t);
QString timeText(SerialDateTime t);
QString dateTimeText(SerialDateTime t);

// Lenient readers: one- or two-digit day, month, hour; time with or without seconds.
// Text that does not parse gives fallback.
SerialDateTime parseDateTime(const QString &text, SerialDateTime fallback = 0.0);
SerialDateTime parseTime(const QString &text, SerialDateTime fallback = 0.0);

} // namespace DateTime

// The program's one clock for "now"; tests can fix it.
namespace Clock {
SerialDateTime now();
void setFixed(SerialDateTime t);
void reset();
} // namespace Clock
