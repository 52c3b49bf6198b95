#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include "DateTime.h"

class WorkerList;

// One order as the board shows it.
struct PlanPanel
{
    SerialDateTime start = 0.0;
    SerialDateTime stop = 0.0;
    int color = 0;   // 24-bit, red in the low byte, as stored
    int top = 65;    // board pixels on the row grid: 65 + 80 k
    int height = 79; // 80 m - 1
    QString text;    // the panel's text, lines ended by CR LF as the panel has it
    QString workers; // the order's worker text, for the legend
};

// What the plan on paper shows: the board's time range and the orders shown on it, as the filters of the moment
// leave them.
struct PlanContent
{
    SerialDateTime from = 0.0;
    SerialDateTime to = 0.0;
    // The board's time origin and view kind: the marks and their labels stand where the board has them.
    SerialDateTime axisStart = 0.0;
    int timeSpanKind = 5;
    // The working day, for the shading of the rows (times of day).
    SerialDateTime workStart = 7.0 / 24.0;
    SerialDateTime workStop = 17.0 / 24.0;
    QString filterText;
    QStringList workers; // the legend, in its order
    std::vector<PlanPanel> panels;
};

namespace PlanText {

// The filters as the head of the plan names them: "Alle Mitarbeiter · Reguläre Aufträge", or the ticked names
// where some are not ticked: "Mitarbeiter: Anna, Bruno · Alle Aufträge".
QString filterText(const WorkerList &workers, int archiveFilter);

// The ticked workers of the list, in its order: the legend of the plan.
QStringList shownWorkers(const WorkerList &workers);

} // namespace PlanText
