#include "WorkSheetPeriod.h"

namespace WorkSheetPeriod {

const QStringList &entryTexts()
{
    static const QStringList texts{QStringLiteral("Aktuelle Woche"),       QStringLiteral("Nächste Woche"),
                                   QStringLiteral("Aktuelle zwei Wochen"), QStringLiteral("Nächsten zwei Wochen"),
                                   QStringLiteral("Aktueller Monat"),      QStringLiteral("Nächsten Monat")};
    return texts;
}

namespace {

Bounds monthOf(const QDate &day)
{
    const QDate first(day.year(), day.month(), 1);
    return {first, first.addMonths(1).addDays(-1)};
}

} // namespace

Bounds bounds(int entry, const QDate &today)
{
    // QDate counts Monday = 1 .. Sunday = 7; the week here begins on Sunday.
    const QDate sunday = today.addDays(-(today.dayOfWeek() % 7));
    switch (entry) {
    case CurrentWeek:
        return {sunday, sunday.addDays(7)};
    case NextWeek:
        return {sunday.addDays(7), sunday.addDays(14)};
    case CurrentTwoWeeks:
        return {sunday, sunday.addDays(14)};
    case NextTwoWeeks:
        return {sunday.addDays(7), sunday.addDays(21)};
    case CurrentMonth:
        return monthOf(today);
    case NextMonth:
        return monthOf(today.addDays(31));
    default:
        return {};
    }
}

} // namespace WorkSheetPeriod
