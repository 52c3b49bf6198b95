#pragma once

#include <QByteArray>

#include "DateTime.h"

// Order and worker files of large boards for tests and benchmarks. The same arguments give the same bytes.
namespace BoardFiles {

constexpr int WorkerCount = 50;

// A board as a firm with years of history has it: orders of 50 workers taken in turn, each worker's
// jobs one after another (0 to 4 days plus 10 hours long, from 07:00), with a 2 % chance of overlapping
// the one before; the first job starts 90 days before today and the rows cycle over 12 positions.
QByteArray realisticWorkers();
QByteArray realisticOrders(int orderCount, SerialDateTime today, unsigned seed = 7);

// A dense board: 1 to 3 random workers per order, starts anywhere in spanDays days from today, so that
// a large board has many conflicts; with farOrder one more order two years ahead.
QByteArray denseWorkers();
QByteArray denseOrders(int orderCount, SerialDateTime today, bool farOrder = false, int spanDays = 180);

} // namespace BoardFiles
