#pragma once

#include <vector>

#include <QStringList>

#include "WorkEntry.h"

// The conflict search written out literally: three nested loops over first order, worker and second
// order, with a text list of reported triples searched linearly. Slow on purpose; tests and benchmarks
// hold the fast search against it.
QStringList literalConflictBlocks(const std::vector<WorkEntry> &records, const QStringList &workers);
