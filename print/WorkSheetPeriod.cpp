/*
 * Turns one of the offered periods into two dates, and two dates into the heading of a sheet. The
 * two halves share no state but rely on the same spans: bounds gives weeks as Sunday to Sunday, 7
 * or 14 days apart, and months as first to last day, and headerText recognises them by just these
 * distances. A span changed in one must be changed in the other, or the heading falls back to bare
 * dates.
 */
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
    // One day back from the next month's first gives the right end for 28 to 31 days.
    return {first, first.addMonths(1).addDays(-1)};
}

} // namespace

// On Wednesday 23.12.2026 the remainder is 3, so the week starts on Sunday 20.12. and CurrentWeek
// runs to 27.12.; on a Sunday it is 0 and the day itself is the start. An unknown entry gives two
// null dates, for which headerText returns an empty text.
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

namespace {

// "21.12.–27.12.2026", or with both years where they differ: "28.12.2026–03.01.2027".
QString rangeText(const QDate &from, const QDate &to)
{
    const QString last = to.toString(QStringLiteral("dd.MM.yyyy"));
    const QString first =
        from.toString(from.year() == to.year() ? QStringLiteral("dd.MM.") : QStringLiteral("dd.MM.yyyy"));
    return first + QChar(0x2013) + last;
}

QString monthName(int month)
{
    static const QStringList names{QStringLiteral("Januar"),  QStringLiteral("Februar"),  QStringLiteral("März"),
                                   QStringLiteral("April"),   QStringLiteral("Mai"),      QStringLiteral("Juni"),
                                   QStringLiteral("Juli"),    QStringLiteral("August"),   QStringLiteral("September"),
                                   QStringLiteral("Oktober"), QStringLiteral("November"), QStringLiteral("Dezember")};
    return names.value(month - 1);
}

const QString Separator = QStringLiteral(" \u00b7 ");

} // namespace

QString headerText(const QDate &first, const QDate &second)
{
    if (!first.isValid() || !second.isValid())
        return {};
    const qint64 days = first.daysTo(second);
    const bool fromSunday = first.dayOfWeek() == Qt::Sunday;
    if (fromSunday && days == 7) {
        const QDate monday = first.addDays(1);
        return QStringLiteral("Woche %1").arg(monday.weekNumber()) + Separator + rangeText(monday, second);
    }
    if (fromSunday && days == 14) {
        const QDate monday = first.addDays(1);
        // The second number comes from its own date, not from adding one: week 53, starting on
        // 28.12.2026, is followed by week 1.
        return QStringLiteral("Wochen %1 und %2").arg(monday.weekNumber()).arg(monday.addDays(7).weekNumber()) +
               Separator + rangeText(monday, second);
    }
    // No clash with the week tests above: the ends of a month lie 27 to 30 days apart.
    if (first.day() == 1 && second == first.addMonths(1).addDays(-1))
        return monthName(first.month()) + QLatin1Char(' ') + QString::number(first.year()) + Separator +
               rangeText(first, second);
    return rangeText(first, second);
}

} // namespace WorkSheetPeriod
