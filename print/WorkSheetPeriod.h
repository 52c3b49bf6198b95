#pragma once

#include <QDate>
#include <QStringList>

// The periods the worksheet window offers, in the order of its option buttons.
namespace WorkSheetPeriod {

enum Entry { CurrentWeek = 0, NextWeek, CurrentTwoWeeks, NextTwoWeeks, CurrentMonth, NextMonth, EntryCount };

const QStringList &entryTexts();

struct Bounds
{
    QDate first;
    QDate second;
};

// The dates of a period as seen on the given day. Weeks begin on Sunday; "Nächsten Monat" is the month that
// holds today + 31 days, so on 31 January it is March.
Bounds bounds(int entry, const QDate &today);

// The period as the head of a sheet names it, from the dates of the two bounds. A week (Sunday to Sunday, as
// the periods run) is named by its calendar week and its days Monday to Sunday: "Woche 52 · 21.12.–27.12.2026";
// two weeks "Wochen 52 und 53 · 21.12.2026–03.01.2027"; a whole month "Dezember 2026 · 01.12.–31.12.2026";
// any other pair of dates just the two dates.
QString headerText(const QDate &first, const QDate &second);

} // namespace WorkSheetPeriod
