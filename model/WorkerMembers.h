#pragma once

#include <vector>

#include <QString>
#include <QStringList>

// Finds the names of a worker list that belong to an order's worker text, as isWorkerOf decides, without
// asking isWorkerOf about every name: a name that belongs ends where the text ends or where ", " follows,
// so only the names ending at one of those places are asked. For checks that run over every order.
class WorkerMembers
{
public:
    explicit WorkerMembers(const QStringList &workers);

    // The positions in the worker list of the names that belong to the text, ascending, into members.
    void membersOf(const QString &workerText, std::vector<int> &members) const;

private:
    struct Slot
    {
        quint64 hash = 0;
        int worker = -1; // -1: empty
    };

    void candidatesEndingAt(QStringView text, qsizetype end, const QString &workerText,
                            std::vector<int> &members) const;

    QStringList m_workers;
    std::vector<bool> m_hasLength; // by length: a name of that length exists
    // Open addressing by the hash of a name read backwards and its length; equal names take several slots.
    std::vector<Slot> m_slots;
    quint64 m_mask = 0;
};
