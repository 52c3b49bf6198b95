#include "DateTime.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <optional>

#include <QRegularExpression>

namespace {

// Julian day of 30 December 1899; a constant, so other files' static initialisers can rely on it.
constexpr qint64 JulianDayOfEpoch = 2415019;

std::optional<SerialDateTime> fixedNow;

// Local UTC offset in seconds, cached for a minute so the clock stays cheap in hot loops.
long localOffsetSeconds(std::time_t seconds)
{
    thread_local std::time_t cachedAt = 0;
    thread_local long cachedOffset = 0;
    if (cachedAt == 0 || seconds - cachedAt >= 60 || seconds < cachedAt) {
        std::tm local{};
        localtime_r(&seconds, &local);
        cachedOffset = local.tm_gmtoff;
        cachedAt = seconds;
    }
    return cachedOffset;
}

std::optional<QTime> parseTimePart(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int h = m.captured(1).toInt();
    const int min = m.captured(2).toInt();
    const int s = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    if (h > 23 || min > 59 || s > 59)
        return std::nullopt;
    return QTime(h, min, s);
}

std::optional<QDate> parseDatePart(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{1,4})$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    int year = m.captured(3).toInt();
    if (m.captured(3).size() <= 2)
        year += year < 41 ? 2000 : 1900; // two-digit years read as 1941..2040
    const QDate date(year, m.captured(2).toInt(), m.captured(1).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

void appendTwoDigits(QString &text, int value)
{
    text += QLatin1Char(char('0' + value / 10));
    text += QLatin1Char(char('0' + value % 10));
}

// These texts are written for every order on every save and shown in every panel and conflict, so they
// are put together digit by digit instead of through the general date formatter.
void appendDate(QString &text, const QDate &date)
{
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day);
    if (year < 1 || year > 9999) { // outside four digits the formatter decides
        text += date.toString(QStringLiteral("dd.MM.yyyy"));
        return;
    }
    appendTwoDigits(text, day);
    text += QLatin1Char('.');
    appendTwoDigits(text, month);
    text += QLatin1Char('.');
    appendTwoDigits(text, year / 100);
    appendTwoDigits(text, year % 100);
}

void appendTime(QString &text, const DateTime::Parts &p)
{
    appendTwoDigits(text, p.hour);
    text += QLatin1Char(':');
    appendTwoDigits(text, p.minute);
    text += QLatin1Char(':');
    appendTwoDigits(text, p.second);
}

} // namespace

namespace DateTime {

double wholeDays(SerialDateTime t)
{
    return std::trunc(t);
}

double timeOfDay(SerialDateTime t)
{
    return std::fabs(t - std::trunc(t));
}

SerialDateTime fromDate(const QDate &date)
{
    return static_cast<double>(date.toJulianDay() - JulianDayOfEpoch);
}

SerialDateTime encodeTime(int hour, int minute, int second, int msec)
{
    return (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + msec) / MSecsPerDay;
}

SerialDateTime encode(int year, int month, int day, int hour, int minute, int second, int msec)
{
    const double days = fromDate(QDate(year, month, day));
    const double time = encodeTime(hour, minute, second, msec);
    // Before the epoch the fraction counts away from zero, as in the file format's origin.
    return days < 0 ? days - time : days + time;
}

SerialDateTime fromQDateTime(const QDateTime &dt)
{
    const QTime time = dt.time();
    return encode(dt.date().year(), dt.date().month(), dt.date().day(), time.hour(), time.minute(), time.second(),
                  time.msec());
}

Parts decode(SerialDateTime t)
{
    double days = std::trunc(t);
    qint64 ms = std::llround(std::fabs(t - days) * MSecsPerDay);
    if (ms >= MSecsPerDay) {
        ms -= MSecsPerDay;
        days += t < 0 ? -1 : 1;
    }
    Parts p;
    p.date = QDate::fromJulianDay(JulianDayOfEpoch + static_cast<qint64>(days));
    p.hour = static_cast<int>(ms / 3600000);
    p.minute = static_cast<int>(ms / 60000 % 60);
    p.second = static_cast<int>(ms / 1000 % 60);
    p.msec = static_cast<int>(ms % 1000);
    return p;
}

QDateTime toQDateTime(SerialDateTime t)
{
    const Parts p = decode(t);
    return QDateTime(p.date, QTime(p.hour, p.minute, p.second, p.msec));
}

QString dateText(SerialDateTime t)
{
    QString text;
    appendDate(text, decode(t).date);
    return text;
}

QString timeText(SerialDateTime t)
{
    QString text;
    appendTime(text, decode(t));
    return text;
}

QString dateTimeText(SerialDateTime t)
{
    const Parts p = decode(t);
    QString text;
    text.reserve(19);
    appendDate(text, p.date);
    if (p.hour != 0 || p.minute != 0 || p.second != 0) {
        text += QLatin1Char(' ');
        appendTime(text, p);
    }
    return text;
}

SerialDateTime parseDateTime(const QString &text, SerialDateTime fallback)
{
    const QString s = text.simplified();
    const qsizetype blank = s.indexOf(QLatin1Char(' '));
    const auto date = parseDatePart(blank < 0 ? s : s.left(blank));
    if (!date)
        return fallback;
    if (blank < 0)
        return fromDate(*date);
    const auto time = parseTimePart(s.mid(blank + 1));
    if (!time)
        return fallback;
    return encode(date->year(), date->month(), date->day(), time->hour(), time->minute(), time->second());
}

SerialDateTime parseTime(const QString &text, SerialDateTime fallback)
{
    const auto time = parseTimePart(text.trimmed());
    if (!time)
        return fallback;
    return encodeTime(time->hour(), time->minute(), time->second());
}

} // namespace DateTime

namespace Clock {

SerialDateTime now()
{
    if (fixedNow)
        return *fixedNow;
    using namespace std::chrono;
    const qint64 ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const qint64 localMs = ms + qint64(localOffsetSeconds(static_cast<std::time_t>(ms / 1000))) * 1000;
    // 25569 days lie between 30 December 1899 and 1 January 1970.
    return 25569.0 + static_cast<double>(localMs) / DateTime::MSecsPerDay;
}

void setFixed(SerialDateTime t)
{
    fixedNow = t;
}

void reset()
{
    fixedNow.reset();
}

} // namespace Clock
