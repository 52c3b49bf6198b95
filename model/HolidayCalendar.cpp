#include "HolidayCalendar.h"

#include <algorithm>

HolidayCalendar::HolidayCalendar(const HolidaySetting &setting)
    : m_setting(setting), m_firstJulianDay(QDate(Holidays::FirstYear, 1, 1).toJulianDay())
{
    m_days.reserve(static_cast<std::size_t>(Holidays::LastYear - Holidays::FirstYear + 1) * 16);
    for (int year = Holidays::FirstYear; year <= Holidays::LastYear; ++year) {
        for (const Holiday &holiday : Holidays::ofYear(year, setting))
            m_days.push_back({holiday.date.toJulianDay(), holiday.id});
    }
    const qint64 days = QDate(Holidays::LastYear, 12, 31).toJulianDay() - m_firstJulianDay + 1;
    m_bits.assign(static_cast<std::size_t>(days + 63) / 64, 0);
    for (const Day &day : m_days) {
        const auto n = static_cast<std::size_t>(day.julianDay - m_firstJulianDay);
        m_bits[n / 64] |= quint64(1) << (n % 64);
    }
}

bool HolidayCalendar::anyBetween(qint64 firstJulianDay, qint64 lastJulianDay) const
{
    if (lastJulianDay < firstJulianDay)
        return false;
    if (lastJulianDay - firstJulianDay > 62 || firstJulianDay < m_firstJulianDay)
        return !daysBetween(firstJulianDay, lastJulianDay).empty();
    const auto from = static_cast<std::size_t>(firstJulianDay - m_firstJulianDay);
    const auto to = static_cast<std::size_t>(lastJulianDay - m_firstJulianDay);
    for (std::size_t n = from; n <= to; ++n) {
        if (n / 64 >= m_bits.size())
            return false;
        if (m_bits[n / 64] & (quint64(1) << (n % 64)))
            return true;
    }
    return false;
}

std::span<const HolidayCalendar::Day> HolidayCalendar::daysBetween(qint64 firstJulianDay, qint64 lastJulianDay) const
{
    if (lastJulianDay < firstJulianDay)
        return {};
    const auto from = std::lower_bound(m_days.begin(), m_days.end(), firstJulianDay,
                                       [](const Day &day, qint64 jd) { return day.julianDay < jd; });
    const auto to = std::upper_bound(from, m_days.end(), lastJulianDay,
                                     [](qint64 jd, const Day &day) { return jd < day.julianDay; });
    return {from, to};
}

bool HolidayCalendar::isHoliday(const QDate &day) const
{
    return day.isValid() && !daysBetween(day.toJulianDay(), day.toJulianDay()).empty();
}

QString HolidayCalendar::nameOn(const QDate &day) const
{
    if (!day.isValid())
        return {};
    QString name;
    for (const Day &d : daysBetween(day.toJulianDay(), day.toJulianDay())) {
        if (!name.isEmpty())
            name += QStringLiteral(" / ");
        name += Holidays::name(d.id);
    }
    return name;
}

std::vector<Holiday> HolidayCalendar::between(const QDate &first, const QDate &last) const
{
    std::vector<Holiday> result;
    if (!first.isValid() || !last.isValid())
        return result;
    for (const Day &d : daysBetween(first.toJulianDay(), last.toJulianDay()))
        result.push_back({QDate::fromJulianDay(d.julianDay), d.id});
    return result;
}
