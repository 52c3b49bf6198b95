#pragma once

#include <vector>

#include <QDate>
#include <QString>
#include <QStringList>

class AbsenceBook;
class HolidayCalendar;

// What a worksheet tells about the days of its period, so that nobody comes to a job on a holiday or plans
// with a worker who is away: the worker's absences and the public holidays from first to last, both days
// included, one line each, by date ("25.12.2026: 1. Weihnachtstag", "Urlaub: 28.12.2026 bis 01.01.2027
// (Winterurlaub)").
namespace WorkSheetDays {

QStringList lines(const QString &worker, const QDate &first, const QDate &last, const HolidayCalendar &holidays,
                  const AbsenceBook &absences);

} // namespace WorkSheetDays
