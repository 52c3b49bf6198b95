/*
 * Builds the INI text of worker and order files in memory, for a board with orderly job sequences
 * and for one full of conflicts. Both kinds draw from a generator with a given seed, one order
 * after another, so an added or moved draw changes all the orders after it. Worker and order files
 * belong in pairs, as the two kinds spell the worker names differently.
 */
#include "BoardFiles.h"

#include <algorithm>
#include <random>
#include <vector>

#include <QStringList>

namespace {

// The prefix carries its own space or none, and must match the names the orders use: "Mitarbeiter
// 7" on the realistic board, "Mitarbeiter7" on the dense one.
QByteArray workersOf(const char *prefix)
{
    QByteArray ini = "[Workers]\r\n";
    for (int w = 0; w < BoardFiles::WorkerCount; ++w)
        ini += prefix + QByteArray::number(w) + '=' + QByteArray::number(w) + "\r\n";
    return ini;
}

QByteArray dateTime(SerialDateTime t)
{
    return DateTime::dateTimeText(t).toUtf8();
}

} // namespace

namespace BoardFiles {

QByteArray realisticWorkers()
{
    return workersOf("Mitarbeiter ");
}

QByteArray realisticOrders(int orderCount, SerialDateTime today, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> days(0, 4);
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> color(0, 0xFFFFFF);
    const SerialDateTime first = DateTime::wholeDays(today) - 90.0;
    // One day before the first, so that the step to the following day puts each worker's first job
    // exactly on it.
    std::vector<SerialDateTime> busyUntil(WorkerCount, first - 1.0); // the end of each worker's last job

    QByteArray ini = "[Orders]\r\nMaxLabelNumber=" + QByteArray::number(orderCount) + "\r\n";
    ini.reserve(orderCount * 220);
    for (int n = 1; n <= orderCount; ++n) {
        const int w = (n - 1) % WorkerCount;
        SerialDateTime &until = busyUntil[static_cast<std::size_t>(w)];
        // the day after the previous job, or now and then that job's own last day
        const bool overlap = n > WorkerCount && percent(random) < 2;
        // A job ends at 17:00, so its time of day is cut off first: after an end on day 4 the next
        // job starts on day 5, or on day 4 itself if it overlaps.
        const SerialDateTime day = DateTime::wholeDays(until) + (overlap ? 0.0 : 1.0);
        const SerialDateTime start = std::max(day, first) + DateTime::encodeTime(7, 0);
        // 07:00 plus 10 hours is 17:00, on the same day or up to four days later.
        const SerialDateTime stop = start + days(random) + DateTime::encodeTime(10, 0);
        until = stop;
        const QByteArray num = QByteArray::number(n);
        // Top runs from 65 in steps of 80 up to 945 for the twelfth order, then starts over; a
        // height of 79 leaves one pixel between rows.
        ini += "Worker_" + num + "=Mitarbeiter " + QByteArray::number(w) + "\r\nWorkToDo_" + num + "=Kunde " + num +
               ", Dach decken\r\nAColor_" + num + '=' + QByteArray::number(color(random)) + "\r\nTop_" + num + '=' +
               QByteArray::number(65 + 80 * ((n - 1) % 12)) + "\r\nHeight_" + num + "=79\r\nStart_" + num + '=' +
               dateTime(start) + "\r\nStop_" + num + '=' + dateTime(stop) + "\r\nArchived_" + num +
               "=0\r\nLabelNumber_" + num + '=' + num + "\r\n";
    }
    return ini;
}

QByteArray denseWorkers()
{
    return workersOf("Mitarbeiter");
}

QByteArray denseOrders(int orderCount, SerialDateTime today, bool farOrder, int spanDays)
{
    std::mt19937 random(42);
    today = DateTime::wholeDays(today);
    QByteArray orders = "[Orders]\r\nMaxLabelNumber=" + QByteArray::number(orderCount + 1) + "\r\n";
    // Both ends of a range can be drawn. With a span under 4 days each order stays within one day.
    std::uniform_int_distribution<int> day(0, spanDays), length(0, spanDays < 4 ? 0 : 4), hour(6, 12),
        worker(0, WorkerCount - 1), count(1, 3);
    for (int n = 1; n <= orderCount; ++n) {
        const SerialDateTime start = today + day(random) + hour(random) / 24.0;
        // Starts lie between 06:00 and 12:00, so an end at 17:00 comes after the start even when
        // no day is added.
        const SerialDateTime stop = DateTime::wholeDays(start) + length(random) + 17.0 / 24.0;
        QStringList names;
        // The number of names is drawn once, before the loop. The same worker can be drawn twice
        // for one order.
        for (int k = count(random); k > 0; --k)
            names << QStringLiteral("Mitarbeiter%1").arg(worker(random));
        const QByteArray num = QByteArray::number(n);
        orders += "Worker_" + num + '=' + names.join(QStringLiteral(", ")).toUtf8() + "\r\nWorkToDo_" + num +
                  "=Kunde " + num + "\r\nAColor_" + num + "=65280\r\nTop_" + num + '=' +
                  QByteArray::number(65 + 80 * (n % 12)) + "\r\nStart_" + num + '=' + dateTime(start) + "\r\nStop_" +
                  num + '=' + dateTime(stop) + "\r\n";
    }
    // The extra order takes the number after the last one, which MaxLabelNumber already includes,
    // and has only a worker and its times.
    if (farOrder) {
        const QByteArray num = QByteArray::number(orderCount + 1);
        orders += "Worker_" + num + "=Mitarbeiter1\r\nStart_" + num + '=' + dateTime(today + 730 + 7.0 / 24.0) +
                  "\r\nStop_" + num + '=' + dateTime(today + 731 + 17.0 / 24.0) + "\r\n";
    }
    return orders;
}

} // namespace BoardFiles
