/*
 * Pairs up orders that share a worker and returns one text block per overlapping pair. The loops
 * in literalConflictBlocks filter by worker, skip pairs already reported and then ask
 * literalOverlap; literalBlock words a hit and tripleText makes its key. Blocks come out by first
 * order, then worker, then second order.
 */
#include "ConflictOracle.h"

#include "DateTime.h"
#include "Order.h"

namespace {

// Touching ends do not count: 8 to 10 against 10 to 12 fails all three clauses, either way round.
// An empty span depends on the order: 10 to 10 against 8 to 10 passes the second clause, 8 to 10
// against 10 to 10 passes none.
bool literalOverlap(const WorkEntry &first, const WorkEntry &second)
{
    const SerialDateTime s1 = first.start;
    const SerialDateTime e1 = first.stop;
    const SerialDateTime s2 = second.start;
    const SerialDateTime e2 = second.stop;
    return (s1 <= s2 && e1 > s2) || (s1 >= s2 && e1 <= e2) || (s1 >= s2 && s1 < e2 && e1 >= e2);
}

QString literalBlock(const QString &worker, const WorkEntry &first, const WorkEntry &second)
{
    QString block;
    block += QStringLiteral("Mitarbeiter: ") + worker + QStringLiteral("\r\n");
    block += QStringLiteral("Aufträge: ") + first.workToDo + QStringLiteral(",\r\n");
    block += QStringLiteral("Start: ") + DateTime::dateTimeText(first.start) + QStringLiteral("\r\n");
    block += QStringLiteral("und ") + second.workToDo + QStringLiteral(",\r\n");
    block += QStringLiteral("Start: ") + DateTime::dateTimeText(second.start) + QStringLiteral("\r\n");
    block += QStringLiteral("-----");
    return block;
}

QString tripleText(int worker, int first, int second)
{
    return QString::number(worker) + QLatin1Char(';') + QString::number(first) + QLatin1Char(';') +
           QString::number(second) + QLatin1Char(';');
}

} // namespace

QStringList literalConflictBlocks(const std::vector<WorkEntry> &records, const QStringList &workers)
{
    QStringList blocks;
    QStringList reported;
    const int count = static_cast<int>(records.size());
    for (int i = 0; i < count; ++i) {
        const WorkEntry &first = records[static_cast<std::size_t>(i)];
        for (int j = 0; j < workers.size(); ++j) {
            if (!isWorkerOf(workers[j], first.worker))
                continue;
            for (int k = 0; k < count; ++k) {
                if (k == i)
                    continue;
                const WorkEntry &second = records[static_cast<std::size_t>(k)];
                if (!isWorkerOf(workers[j], second.worker))
                    continue;
                // Looking up the mirrored key too reports a pair once per worker: after "0;0;2;"
                // is stored, i = 2 and k = 0 finds it. Misses are not stored, so such a pair is
                // tested in both orders.
                if (reported.contains(tripleText(j, i, k)) || reported.contains(tripleText(j, k, i)))
                    continue;
                if (!literalOverlap(first, second))
                    continue;
                blocks.append(literalBlock(workers[j], first, second));
                reported.append(tripleText(j, i, k));
            }
        }
    }
    return blocks;
}
