#pragma once

#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "CustomerDetails.h"
#include "DateTime.h"

#include "Order.h"

// One order as a line of the spreadsheet.
struct CsvOrderRow
{
    int number = 0; // the label number
    SerialDateTime start = 0.0;
    SerialDateTime stop = 0.0;
    QString workers;
    QString text; // customer and work
    CustomerDetails details;
    double hours = 0.0; // working hours, as the panel counts them
    bool archived = false;
};

// Orders as a CSV file that German spreadsheet programs open without asking: UTF-8 with a byte-order mark,
// semicolons, one header row, dates as "21.12.2026 07:00" (seconds only where set), hours with a decimal comma,
// "ja"/"nein". Fields that hold a semicolon, a quote or a line break are quoted, quotes doubled; rows end in CR LF.
// Cell texts stay as typed: a text beginning with "=" or "+" is written as it is, for the spreadsheet to read.
namespace OrderCsv {

// The row of an order, its hours counted inside the working day workStart..workStop (times of day).
CsvOrderRow rowOf(const Order &order, const CustomerDetails &details, SerialDateTime workStart,
                  SerialDateTime workStop);
// The same for an order's values, such as those of an order only in the file.
CsvOrderRow rowOf(const Order::Values &values, SerialDateTime workStart, SerialDateTime workStop);

// "Nr.", "Beginn", "Ende", "Mitarbeiter", "Kunde und Tätigkeit", "Adresse", "Telefon", "Notiz", "Stunden",
// "Archiviert".
const QStringList &headers();

// The cells of a row, unquoted; the address is the one-line address, an unset date-time an empty cell.
QStringList cells(const CsvOrderRow &row);
QString dateTimeCell(SerialDateTime t);
QString hoursCell(double hours);

// One field as it stands in the file.
QString field(const QString &cell);

// The whole file.
QByteArray bytes(const std::vector<CsvOrderRow> &rows);

// Writes the file whole or not at all; throws FileError.
void write(const QString &path, const std::vector<CsvOrderRow> &rows);

} // namespace OrderCsv
