/*
 * Builds the display texts for an order, from start, stop, worker and work to the customer's
 * details, and counts the working time between two moments. The functions share no state: the
 * hours are handed to the order text as a finished number, not worked out there. Free text is
 * shortened line by line before it is joined in, so labels and hours stay whole.
 */
#include "PanelText.h"

#include <algorithm>

#include <QStringList>

namespace {

QString timeLine(const QString &label, SerialDateTime t)
{
    // Zero stands for a time not set.
    if (t == 0.0)
        return label + QLatin1Char('?');
    QString text = DateTime::dateTimeText(t);
    if (!text.contains(QLatin1Char(' '))) // a whole day still shows its time
        text += QLatin1String(" 00:00:00");
    return label + text;
}

} // namespace

namespace PanelText {

// Walks day by day and adds up days, turned into hours at the end. With work from 8:00 to 17:00,
// 15:00 until 10:00 the next day gives 2 + 2 = 4.
double workingHours(SerialDateTime start, SerialDateTime stop, SerialDateTime workStart, SerialDateTime workStop)
{
    using DateTime::OneSecond;
    using DateTime::timeOfDay;
    using DateTime::wholeDays;
    const double f = workStart;
    const double t = workStop;
    double sum = 0.0;
    double c = start;
    // Without a window longer than a second, c might never move forward and the loop would not
    // end.
    while (t - OneSecond > f && stop > c) {
        if (timeOfDay(c) < f)
            c = wholeDays(c) + f;
        else if (timeOfDay(c) >= t - OneSecond)
            c = wholeDays(c + 1) + f;
        if (stop > c) {
            if (wholeDays(stop) != wholeDays(c))
                sum += t - timeOfDay(c);
            else
                sum += std::min(timeOfDay(stop), t) - timeOfDay(c);
        }
        c = wholeDays(c) + t;
    }
    return sum * 24.0;
}

QString text(SerialDateTime start, SerialDateTime stop, const QString &worker, const QString &workToDo, double hours)
{
    QString work = shown(workToDo);
    if (hours != 0.0)
        work += QLatin1String(": ") + QString::number(hours, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')) +
                QLatin1String(" Stunden");
    return timeLine(QStringLiteral("Start: "), start) + QLatin1String("\r\n") +
           timeLine(QStringLiteral("Stop: "), stop) + QLatin1String("\r\n") + shown(worker) + QLatin1String("\r\n") +
           work;
}

QString shown(const QString &text)
{
    if (text.size() <= ShownLineLength)
        return text;
    QString cut;
    bool shortened = false;
    // Equality lets a text ending in a line break yield its empty last line.
    for (qsizetype from = 0; from <= text.size();) {
        const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), from);
        const qsizetype end = lineEnd < 0 ? text.size() : lineEnd;
        const QStringView line = QStringView(text).sliced(from, end - from);
        if (line.size() > ShownLineLength) {
            shortened = true;
            cut += line.first(ShownLineLength);
            cut += QStringLiteral("…");
        } else {
            cut += line;
        }
        if (lineEnd >= 0)
            cut += QLatin1Char('\n');
        from = end + 1;
    }
    return shortened ? cut : text;
}

QString detailsText(const CustomerDetails &details)
{
    QStringList lines;
    const QString address = details.addressText();
    if (!address.isEmpty())
        lines << QStringLiteral("Adresse: ") + shown(address);
    if (!details.phone.isEmpty())
        lines << QStringLiteral("Telefon: ") + shown(details.phone);
    if (!details.note.isEmpty()) {
        QString note = shown(details.note);
        // The pairs go first, or each would become two breaks.
        note.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        lines << QStringLiteral("Notiz: ") + note;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace PanelText
