#pragma once

#include <array>
#include <optional>

#include <QDate>
#include <QString>

#include "DateTime.h"

enum class AbsenceKind : quint8 { Vacation, Sickness, VocationalSchool, Training, Other };

namespace AbsenceKinds {

// In the order a choice lists them.
const std::array<AbsenceKind, 5> &all();
// "Urlaub", "Krank", "Berufsschule", "Fortbildung", "Sonstiges": shown and stored.
QString name(AbsenceKind kind);
// The kind of a stored or typed name, without regard to case and surrounding blanks.
std::optional<AbsenceKind> fromName(QStringView name);

} // namespace AbsenceKinds

// One stretch of days a worker is away, a plain value so an undo step can hold it.
//
// Half days: a first day marked half is away from 12:00 on (the afternoon), a last day marked half until
// 12:00 (the morning). A single day with one mark is so a half day; with both it would be no time at all
// and is not valid.
struct Absence
{
    AbsenceKind kind = AbsenceKind::Vacation;
    QDate first;
    QDate last;
    bool firstDayHalf = false;
    bool lastDayHalf = false;
    QString note;

    // Empty when valid, else why not, in German for a message.
    QString problem() const;
    bool isValid() const { return problem().isEmpty(); }

    // The time away as date-times: from its start up to, not including, its end.
    SerialDateTime from() const;
    SerialDateTime until() const;

    bool operator==(const Absence &other) const = default;
};

// By first day, then last day, kind and the rest: the order a worker's list shows.
bool absenceLess(const Absence &a, const Absence &b);

// The value of an absence's line in ABSENCES.INI: kind;first day;last day;first day half;last day half;note,
// days as dd.MM.yyyy, halves as 1 or 0, the note last so it may hold ";".
namespace AbsenceLine {

QString format(const Absence &absence);
// The absence of a value, or why it is none (German). A valid absence only.
std::optional<Absence> parse(QStringView value, QString *why = nullptr);

} // namespace AbsenceLine
