#pragma once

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
};
