#pragma once

#include <QString>

#include "CustomerDetails.h"
#include "DateTime.h"

namespace PanelText {

// Hours of the order that fall inside the working day workStart..workStop (times of day), day by day
// from the start; 0 when the working day does not last at least one second.
double workingHours(SerialDateTime start, SerialDateTime stop, SerialDateTime workStart, SerialDateTime workStop);

// "Start: …", "Stop: …", workers and work text joined by CR LF; hours appended to the work text when not 0.
// Workers and work text as far as they are shown (see shown), so a huge value is not copied into the text.
QString text(SerialDateTime start, SerialDateTime stop, const QString &worker, const QString &workToDo, double hours);

// How much of one line of an order's text is shown, on a panel, in the conflict list or on a worksheet: far
// more than fits, yet a huge value is never laid out whole, which takes many times its size in memory.
constexpr qsizetype ShownLineLength = 1000;
// The text with every line longer than ShownLineLength cut there and ended by "…"; the text itself when no
// line is that long.
QString shown(const QString &text);

// The customer details as the panel's hint adds them below its text: "Adresse: …", "Telefon: …" and "Notiz: "
// with the note's lines, each only where set and as far as shown; empty for empty details.
QString detailsText(const CustomerDetails &details);

} // namespace PanelText
