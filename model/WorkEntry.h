#pragma once

#include <QString>

#include "DateTime.h"

// A working copy of one order's worker text (or one worker's name), start, stop and work text, made for
// the conflict check and the worksheets.
struct WorkEntry
{
    QString worker;
    SerialDateTime start = 0.0;
    SerialDateTime stop = 0.0;
    QString workToDo;

    // Stored values compared as they stand: a start that is not a number never equals itself.
    bool operator==(const WorkEntry &other) const = default;
};
