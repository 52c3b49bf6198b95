/*
 * Turns orders into the bytes of a CSV file in stages. rowOf gathers an order's values and
 * computes its hours, cells formats them as text, field quotes where necessary, and bytes joins
 * everything under the header row for write to store. Formatting and quoting are kept apart, so
 * cells can be used without any CSV syntax in them. No stage changes the order it reads.
 */
#include "OrderCsv.h"

#include <QDateTime>

#include "AtomicWrite.h"
#include "Order.h"
#include "PanelText.h"

namespace OrderCsv {

// Both bounds are cut to their time of day, so full date-times may be passed. An order lacking a
// time keeps 0 hours and shows "0,00", not an empty cell.
CsvOrderRow rowOf(const Order::Values &values, SerialDateTime workStart, SerialDateTime workStop)
{
    CsvOrderRow row;
    row.number = values.labelNumber;
    row.start = values.start;
    row.stop = values.stop;
    row.workers = values.worker;
    row.text = values.workToDo;
    row.details = values.details;
    // as the panel text: no hours without both times
    if (values.start != 0.0 && values.stop != 0.0)
        row.hours = PanelText::workingHours(values.start, values.stop, DateTime::timeOfDay(workStart),
                                            DateTime::timeOfDay(workStop));
    row.archived = values.archived;
    return row;
}

// Copies just the fields the other overload reads; colour and position keep their defaults. The
// details come from the parameter, not from the order, so the caller decides which ones are
// exported.
CsvOrderRow rowOf(const Order &order, const CustomerDetails &details, SerialDateTime workStart, SerialDateTime workStop)
{
    Order::Values values;
    values.labelNumber = order.labelNumber();
    values.start = order.start();
    values.stop = order.stop();
    values.worker = order.worker();
    values.workToDo = order.workToDo();
    values.details = details;
    values.archived = order.archived();
    return rowOf(values, workStart, workStop);
}

const QStringList &headers()
{
    // The order must match that of cells: the tenth name belongs to the tenth cell. A new column
    // has to be added at the same place in both.
    static const QStringList names{QStringLiteral("Nr."),
                                   QStringLiteral("Beginn"),
                                   QStringLiteral("Ende"),
                                   QStringLiteral("Mitarbeiter"),
                                   QStringLiteral("Kunde und Tätigkeit"),
                                   QStringLiteral("Adresse"),
                                   QStringLiteral("Telefon"),
                                   QStringLiteral("Notiz"),
                                   QStringLiteral("Stunden"),
                                   QStringLiteral("Archiviert")};
    return names;
}

QString dateTimeCell(SerialDateTime t)
{
    if (t == 0.0)
        return {};
    // to the nearest second; the spreadsheet reads "21.12.2026 07:00" and "21.12.2026 07:00:30" alike
    const DateTime::Parts p = DateTime::decode(t);
    // UTC has no clock changes, so each time of day exists and adding a second cannot shift the
    // hour. Rounding carries through to the date: 31.12.2026 23:59:59.600 becomes "01.01.2027
    // 00:00".
    QDateTime moment(p.date, QTime(p.hour, p.minute, p.second), Qt::UTC);
    if (p.msec >= 500)
        moment = moment.addSecs(1);
    const QTime time = moment.time();
    QString text = moment.date().toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') +
                   time.toString(QStringLiteral("HH:mm"));
    if (time.second() != 0)
        text += time.toString(QStringLiteral(":ss"));
    return text;
}

// 7.5 becomes "7,50" and 1234.5 becomes "1234,50". The number is formatted independently of the
// user's locale, so the point to replace is always there.
QString hoursCell(double hours)
{
    // two places, so quarter hours add up exactly; no thousands separator, which would read as a date or text
    return QString::number(hours, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

QStringList cells(const CsvOrderRow &row)
{
    return {QString::number(row.number),
            dateTimeCell(row.start),
            dateTimeCell(row.stop),
            row.workers,
            row.text,
            row.details.addressText(),
            row.details.phone,
            row.details.note,
            hoursCell(row.hours),
            row.archived ? QStringLiteral("ja") : QStringLiteral("nein")};
}

// Inner quotes are doubled before the outer pair is added; the other way round the outer ones
// would be doubled too. A;"B" becomes "A;""B""". A comma needs no quoting because the separator is
// a semicolon, which leaves the hours plain.
QString field(const QString &cell)
{
    const bool quoted = cell.contains(QLatin1Char(';')) || cell.contains(QLatin1Char('"')) ||
                        cell.contains(QLatin1Char('\r')) || cell.contains(QLatin1Char('\n'));
    if (!quoted)
        return cell;
    QString text = cell;
    text.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

namespace {

// Separators are added after quoting and only between cells, so they are never quoted themselves
// and no line ends in an extra empty field.
void appendLine(QByteArray &out, const QStringList &cells)
{
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            out += ';';
        out += field(cells[i]).toUtf8();
    }
    out += "\r\n";
}

} // namespace

QByteArray bytes(const std::vector<CsvOrderRow> &rows)
{
    // The byte-order mark has to be the very first bytes, ahead of the header. Without rows the
    // result is still a valid file of mark and header.
    QByteArray out("\xEF\xBB\xBF");
    appendLine(out, headers());
    for (const CsvOrderRow &row : rows)
        appendLine(out, cells(row));
    return out;
}

void write(const QString &path, const std::vector<CsvOrderRow> &rows)
{
    writeAtomically(path, bytes(rows));
}

} // namespace OrderCsv
