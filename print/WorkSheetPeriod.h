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

} // namespace WorkSheetPeriod
