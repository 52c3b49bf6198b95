#pragma once

#include <functional>
#include <vector>

#include <QStringList>

#include "CustomerDetails.h"
#include "DateTime.h"

// One job on a worker's sheets.
struct WorkSheetJob
{
    int number = 0; // the order's label number
    SerialDateTime start = 0.0;
    SerialDateTime stop = 0.0;
    QString workToDo;
    CustomerDetails details;
    QStringList coWorkers; // the order's other workers, whole names as the worker text lists them
};

// One worker's jobs in the period, in the order the sheets list them.
struct WorkSheetWorker
{
    QString worker;
    std::vector<WorkSheetJob> jobs;
    // The worker's absences and the public holidays of the period, one line each, by date.
    QStringList days;
};

// The lines about the days of the period between the bounds for a worker's sheets.
using WorkSheetDaysOf = std::function<QStringList(const QString &worker, SerialDateTime first, SerialDateTime second)>;
