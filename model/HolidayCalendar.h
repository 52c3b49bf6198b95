#pragma once

#include <span>
#include <vector>

#include <QDate>
#include <QString>

#include "HolidayRules.h"

// The public holidays of one setting for every year from Holidays::FirstYear to Holidays::LastYear, worked
// out once, so the board can ask for every column it paints and the conflict check for every order.
class HolidayCalendar
{
public:
    // One holiday on one day, as a Julian day number: what the hot paths compare.
    struct Day
    {
        qint64 julianDay;
        HolidayId id;
    };

    explicit HolidayCalendar(const HolidaySetting &setting = {});

    const HolidaySetting &setting() const { return m_setting; }

    bool isHoliday(const QDate &day) const;
    // The holiday's name; two on one day joined by " / "; empty when the day is none.
    QString nameOn(const QDate &day) const;
    // The holidays from first to last, both included, by date.
    std::vector<Holiday> between(const QDate &first, const QDate &last) const;
    // The same as a view into the calendar, without copies.
    std::span<const Day> daysBetween(qint64 firstJulianDay, qint64 lastJulianDay) const;
    // Whether a holiday lies from first to last; for a few days a look at one bit per day.
    bool anyBetween(qint64 firstJulianDay, qint64 lastJulianDay) const;

private:
    HolidaySetting m_setting;
    std::vector<Day> m_days;     // by date
    std::vector<quint64> m_bits; // one bit per day from the first day of FirstYear: a holiday
    qint64 m_firstJulianDay = 0;
};
