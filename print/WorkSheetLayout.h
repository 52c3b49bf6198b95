#pragma once

#include <vector>

#include <QDate>
#include <QFont>
#include <QRectF>
#include <QStringList>

#include "DateTime.h"
#include "WorkSheetJob.h"

// The fixed size of one worksheet in pixels; the print job stretches it onto the printer's page.
constexpr int SheetWidth = 1240;
constexpr int SheetHeight = 1748;

// One line of text on a sheet, in sheet coordinates, on a white box that hides the background behind it.
struct WorkSheetLine
{
    enum Style { Head, Title, Work, Detail };
    Style style = Detail;
    QPointF topLeft;
    QString text;
    QRectF box; // empty for a line without text
};

// One printed page: the lines of its head, its title and the jobs, or the part of them, that it holds.
struct WorkSheetPage
{
    QString worker;
    int number = 1; // of the worker's pages
    int count = 1;
    std::vector<WorkSheetLine> lines;
};

// Lays the jobs out on sheets: the head with the period, the print date and "Seite x von y", the worker's name
// as the title, then for each job its number and text, its times with weekdays, address, phone, note and
// co-workers. Long texts wrap, lines stand a full line spacing apart, and what does not fit goes on to a further
// page of the same worker; a job that fits a page whole is not split.
namespace WorkSheetLayout {

constexpr qreal TextLeft = 48;
constexpr qreal TextRight = SheetWidth - 48;
constexpr qreal TitleTop = 42;
constexpr qreal FirstJobTop = 120;
constexpr qreal JobGap = 22;
// No line reaches below this.
constexpr qreal ContentBottom = SheetHeight - 60;

struct Head
{
    QString period; // "Woche 52 · 21.12.–27.12.2026"
    QDate printed;
};

// The font of a style: the print font (no ligatures, no hinting) at a fixed size in sheet pixels.
QFont font(WorkSheetLine::Style style);
// How far the lines of a style stand apart: at least the height of a box, so no box covers the line above.
qreal lineHeight(WorkSheetLine::Style style);

// A paragraph broken into lines no wider than width, at word boundaries where it can, anywhere where a word is
// too long; control characters read as blanks. An empty paragraph is one empty line.
QStringList wrap(const QString &paragraph, const QFont &font, qreal width);

// "Mo 21.12.2026 07:00": weekday, date and time, the seconds only where they are not zero; "?" when not set.
QString momentText(SerialDateTime t);

// "Gedruckt am 15.12.2026 · Seite 1 von 2"; without a date "Seite 1 von 2".
QString pageText(const QDate &printed, int number, int count);

std::vector<WorkSheetPage> pagesOf(const WorkSheetWorker &worker, const Head &head);
std::vector<WorkSheetPage> pages(const std::vector<WorkSheetWorker> &workers, const Head &head);

} // namespace WorkSheetLayout
