#pragma once

#include <unordered_map>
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
    QStringList m_workers;
    std::vector<bool> m_hasLength;                          // by length: a name of that length exists
    std::unordered_multimap<quint64, int> m_namesByEndHash; // hash of a name read backwards -> its position
};
