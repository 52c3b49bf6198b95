/*
 * Builds the holiday and absence lines of one worker's period. Both sources are gathered as
 * entries with a day, a rank and a finished text, sorted together and then reduced to their texts.
 */
#include "WorkSheetDays.h"

#include <algorithm>

#include "AbsenceBook.h"
#include "HolidayCalendar.h"
#include "WorkSheetComposition.h"

namespace {

QString dayText(const QDate &day)
{
    return day.toString(QStringLiteral("dd.MM.yyyy"));
}

QString absenceLine(const Absence &absence)
{
    QString text = AbsenceKinds::name(absence.kind) + QStringLiteral(": ") + dayText(absence.first);
    if (absence.firstDayHalf)
        text += QStringLiteral(" ab 12:00");
    if (absence.last != absence.first)
        text += QStringLiteral(" bis ") + dayText(absence.last);
    // The end time follows the end date where there is one, as in "28.12.2026 bis 01.01.2027
    // 12:00"; a one-day absence reads "28.12.2026 bis 12:00".
    if (absence.lastDayHalf)
        text += absence.last != absence.first ? QStringLiteral(" 12:00") : QStringLiteral(" bis 12:00");
    if (!absence.note.isEmpty())
        text += QStringLiteral(" (") + absence.note + QLatin1Char(')');
    return text;
}

} // namespace

namespace WorkSheetDays {

QStringList lines(const QString &worker, const QDate &first, const QDate &last, const HolidayCalendar &holidays,
                  const AbsenceBook &absences)
{
    struct Entry
    {
        QDate day;
        int kind; // a holiday before an absence on one day
        QString text;
    };
    std::vector<Entry> entries;
    if (!first.isValid() || !last.isValid() || last < first)
        return {};
    QDate previous;
    for (const Holiday &holiday : holidays.between(first, last)) {
        // Only neighbours are compared, so this relies on between() giving a day's holidays one
        // after the other.
        if (holiday.date == previous)
            continue; // two on one day: nameOn names both
        previous = holiday.date;
        entries.push_back(
            {holiday.date, 0, dayText(holiday.date) + QStringLiteral(": ") + holidays.nameOn(holiday.date)});
    }
    for (const Absence &absence : absences.absencesOf(worker)) {
        if (absence.last < first || absence.first > last)
            continue;
        // Filed under the absence's real first day, even one before the period, so it then stands
        // ahead of the period's holidays.
        entries.push_back({absence.first, 1, absenceLine(absence)});
    }
    // Stable, so absences starting on one day keep the order of absencesOf.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry &a, const Entry &b) { return a.day != b.day ? a.day < b.day : a.kind < b.kind; });
    QStringList result;
    for (const Entry &entry : entries)
        result << entry.text;
    return result;
}

} // namespace WorkSheetDays
