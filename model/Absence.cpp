#include "Absence.h"

#include <tuple>

#include <QRegularExpression>

#include "IniFile.h"

namespace AbsenceKinds {

const std::array<AbsenceKind, 5> &all()
{
    static const std::array<AbsenceKind, 5> kinds = {AbsenceKind::Vacation, AbsenceKind::Sickness,
                                                     AbsenceKind::VocationalSchool, AbsenceKind::Training,
                                                     AbsenceKind::Other};
    return kinds;
}

QString name(AbsenceKind kind)
{
    switch (kind) {
    case AbsenceKind::Vacation:
        return QStringLiteral("Urlaub");
    case AbsenceKind::Sickness:
        return QStringLiteral("Krank");
    case AbsenceKind::VocationalSchool:
        return QStringLiteral("Berufsschule");
    case AbsenceKind::Training:
        return QStringLiteral("Fortbildung");
    case AbsenceKind::Other:
        return QStringLiteral("Sonstiges");
    }
    return {};
}

std::optional<AbsenceKind> fromName(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    for (const AbsenceKind kind : all()) {
        if (trimmed.compare(name(kind), Qt::CaseInsensitive) == 0)
            return kind;
    }
    return std::nullopt;
}

} // namespace AbsenceKinds

QString Absence::problem() const
{
    if (!first.isValid() || !last.isValid())
        return QStringLiteral("Der erste oder der letzte Tag ist kein gültiges Datum.");
    if (last < first)
        return QStringLiteral("Der letzte Tag liegt vor dem ersten.");
    if (first == last && firstDayHalf && lastDayHalf)
        return QStringLiteral("Ein einzelner Tag kann nicht zugleich erst ab 12:00 und nur bis 12:00 frei sein.");
    return {};
}

SerialDateTime Absence::from() const
{
    return DateTime::fromDate(first) + (firstDayHalf ? 0.5 : 0.0);
}

SerialDateTime Absence::until() const
{
    return lastDayHalf ? DateTime::fromDate(last) + 0.5 : DateTime::fromDate(last.addDays(1));
}

bool absenceLess(const Absence &a, const Absence &b)
{
    return std::tie(a.first, a.firstDayHalf, a.last, a.lastDayHalf, a.kind, a.note) <
           std::tie(b.first, b.firstDayHalf, b.last, b.lastDayHalf, b.kind, b.note);
}

namespace {

QString dayText(const QDate &day)
{
    return DateTime::dateText(DateTime::fromDate(day));
}

// One- or two-digit day and month, four-digit year.
std::optional<QDate> parseDay(QStringView text)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})$"));
    const QRegularExpressionMatch m = re.match(text.trimmed().toString());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate day(m.capturedView(3).toInt(), m.capturedView(2).toInt(), m.capturedView(1).toInt());
    if (!day.isValid())
        return std::nullopt;
    return day;
}

// "1" or "0"; empty counts as "0".
std::optional<bool> parseHalf(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty() || t == u"0")
        return false;
    if (t == u"1")
        return true;
    return std::nullopt;
}

void setWhy(QString *why, const QString &text)
{
    if (why)
        *why = text;
}

} // namespace

namespace AbsenceLine {

QString format(const Absence &absence)
{
    const QLatin1Char sep(';');
    return AbsenceKinds::name(absence.kind) + sep + dayText(absence.first) + sep + dayText(absence.last) + sep +
           QLatin1Char(absence.firstDayHalf ? '1' : '0') + sep + QLatin1Char(absence.lastDayHalf ? '1' : '0') + sep +
           IniFile::oneLine(absence.note);
}

std::optional<Absence> parse(QStringView value, QString *why)
{
    // the note is everything after the fifth separator
    QStringView fields[5];
    QStringView rest = value;
    for (int i = 0; i < 5; ++i) {
        const qsizetype sep = rest.indexOf(u';');
        if (sep < 0) {
            if (i < 4) {
                setWhy(why, QStringLiteral("Es fehlen Angaben: erwartet sind Art;erster Tag;letzter Tag;"
                                           "erster Tag halb;letzter Tag halb;Notiz."));
                return std::nullopt;
            }
            fields[i] = rest;
            rest = {};
            break;
        }
        fields[i] = rest.first(sep);
        rest = rest.sliced(sep + 1);
    }
    Absence absence;
    const std::optional<AbsenceKind> kind = AbsenceKinds::fromName(fields[0]);
    if (!kind) {
        setWhy(why, QStringLiteral("Unbekannte Art „%1“.").arg(fields[0].trimmed()));
        return std::nullopt;
    }
    absence.kind = *kind;
    const std::optional<QDate> first = parseDay(fields[1]);
    const std::optional<QDate> last = parseDay(fields[2]);
    if (!first || !last) {
        setWhy(why, QStringLiteral("„%1“ ist kein Datum.").arg((first ? fields[2] : fields[1]).trimmed()));
        return std::nullopt;
    }
    absence.first = *first;
    absence.last = *last;
    const std::optional<bool> firstHalf = parseHalf(fields[3]);
    const std::optional<bool> lastHalf = parseHalf(fields[4]);
    if (!firstHalf || !lastHalf) {
        setWhy(why, QStringLiteral("Halbe Tage stehen als 1 oder 0."));
        return std::nullopt;
    }
    absence.firstDayHalf = *firstHalf;
    absence.lastDayHalf = *lastHalf;
    // as a save writes it, so a note reads back the same after a save
    absence.note = IniFile::oneLine(rest.trimmed().toString());
    const QString problem = absence.problem();
    if (!problem.isEmpty()) {
        setWhy(why, problem);
        return std::nullopt;
    }
    return absence;
}

} // namespace AbsenceLine
