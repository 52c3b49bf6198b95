#pragma once

#include <vector>

#include <QDate>
#include <QString>
#include <QStringList>

#include "Absence.h"
#include "HolidayRules.h"
#include "WorkEntry.h"

class AbsenceBook;
class HolidayCalendar;

// The check "Abwesenheiten und Feiertage": which orders keep a worker busy on a public holiday or while the
// worker is away. It only reports; nothing here raises the conflict message.
//
// An order's working time is the stretch from its start up to its stop, as the conflict check compares
// them; an order whose start is not set, whose stop lies before its start, or whose times are not dates
// (not numbers, or beyond the years 1 to 9999) has none. The working time touches a holiday (the whole day, 00:00 to
// 24:00) or an absence (from its first day, 12:00 when that day is half, up to the end of its last day, 12:00 when that
// day is half) when the two share a moment: an order ending at 12:00 does not touch an absence from 12:00. An order of
// no length touches what holds at its moment.
//
// Checked are the orders given (those the board shows under the current filter) that end today or later,
// and of them only the days from today on: the past needs no warning.
struct AbsenceConflict
{
    int record = 0; // position of the order in the records
    QString worker; // as in the worker list; empty for a holiday of an order without a worker of the list
    QDate first;    // the days touched, within the holiday or the absence and from today on
    QDate last;
    bool fromNoon = false;  // the first day is the absence's half first day: away from 12:00
    bool untilNoon = false; // the last day is the absence's half last day: away until 12:00
    bool holiday = false;
    HolidayId holidayId = HolidayId::NewYear; // for a holiday
    AbsenceKind kind = AbsenceKind::Vacation; // for an absence

    bool operator==(const AbsenceConflict &other) const = default;
};

// The heading the lines stand under.
QString absenceConflictHeading();

// Every touch, one for each worker and holiday or absence: by order, then worker in the worker list's order
// (the line of an order without a worker of the list first), then first day, a holiday before an absence.
// Workers are those of the worker list that belong to the order's worker text (isWorkerOf); absences of
// names not in the list are not looked at.
std::vector<AbsenceConflict> findAbsenceConflicts(const std::vector<WorkEntry> &records, const QStringList &workers,
                                                  const QDate &today, const HolidayCalendar &holidays,
                                                  const AbsenceBook &absences);

// The same for the records at the given positions alone, in the order given.
std::vector<AbsenceConflict> findAbsenceConflicts(const std::vector<WorkEntry> &records, const QStringList &workers,
                                                  const QDate &today, const HolidayCalendar &holidays,
                                                  const AbsenceBook &absences, const std::vector<int> *only);

// One line: "Egon: 06.07.2026 ab 12:00 bis 10.07.2026 (Urlaub) – Dach Müller";
// "25.12.2026 (1. Weihnachtstag) – Dach Müller" for an order without a worker of the list.
QString absenceConflictLine(const AbsenceConflict &conflict, const QString &workToDo);
// All lines in report order.
QStringList absenceConflictLines(const std::vector<WorkEntry> &records, const QStringList &workers, const QDate &today,
                                 const HolidayCalendar &holidays, const AbsenceBook &absences);

// The part of the conflict box below today's conflicts: the heading and the lines, one a line; empty when there
// are none.
QString absenceConflictText(const std::vector<WorkEntry> &records, const QStringList &workers, const QDate &today,
                            const HolidayCalendar &holidays, const AbsenceBook &absences);

// The text of absenceConflictText kept with the touches and lines it was made of, so that after a change of some
// records only their lines are made again.
class AbsenceConflictText
{
public:
    // The text for all records.
    QString make(const std::vector<WorkEntry> &records, const QStringList &workers, const QDate &today,
                 const HolidayCalendar &holidays, const AbsenceBook &absences);
    // The text made last, mended for the records at the given positions (ascending): the others, the worker names,
    // today, the holidays and the absences must be as they were then.
    QString mend(const std::vector<WorkEntry> &records, const QStringList &workers, const QDate &today,
                 const HolidayCalendar &holidays, const AbsenceBook &absences, const std::vector<int> &changed);

private:
    QString joined() const;

    std::vector<AbsenceConflict> m_found; // in report order
    QStringList m_lines;                  // one for each of them
};
