#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// Date-times are days since 30 December 1899 with the time of day as fraction; 0 means "not set".
using TDateTime = double;

namespace DateTime {

constexpr double OneHour = 1.0 / 24.0;
constexpr double OneQuarterHour = 1.0 / 96.0;
constexpr double OneSecond = 1.0 / 86400.0;
constexpr qint64 MSecsPerDay = 86400000;

// The whole days of a date-time: its fraction cut off toward zero.
double wholeDays(TDateTime t);
// The time of day as a fraction of a day (always >= 0, as the file format expects).
double timeOfDay(TDateTime t);

TDateTime fromDate(const QDate &date);
TDateTime fromQDateTime(const QDateTime &dt);
TDateTime encode(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int msec = 0);
TDateTime encodeTime(int hour, int minute, int second = 0, int msec = 0);
QDateTime toQDateTime(TDateTime t);

struct Parts
{
    QDate date;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int msec = 0;
};
// Decodes to the nearest millisecond.
Parts decode(TDateTime t);

// German regional texts: "dd.MM.yyyy", "HH:mm:ss", and the two joined by a blank; the time is
// left out when the time of day is exactly 00:00:00.
QString dateText(TDateTime t);
QString timeText(TDateTime t);
QString dateTimeText(TDateTime t);

// Lenient readers: one- or two-digit day, month, hour; time with or without seconds.
// Text that does not parse gives fallback.
TDateTime parseDateTime(const QString &text, TDateTime fallback = 0.0);
TDateTime parseTime(const QString &text, TDateTime fallback = 0.0);

} // namespace DateTime

// The program's one clock for "now"; tests can fix it.
namespace Clock {
TDateTime now();
void setFixed(TDateTime t);
void reset();
} // namespace Clock
