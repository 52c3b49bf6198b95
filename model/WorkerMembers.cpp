#include "WorkerMembers.h"

#include <algorithm>

#include "Order.h"

namespace {

// A hash of the last `length` characters of a text, read from its end, mixed with the length, so that a
// single backward walk over the text gives the hash of every ending.
constexpr quint64 Multiplier = 0x100000001B3ull;

quint64 step(quint64 hash, QChar c)
{
    return (hash ^ c.unicode()) * Multiplier;
}

quint64 withLength(quint64 hash, qsizetype length)
{
    const quint64 h = hash ^ (static_cast<quint64>(length) << 48);
    return h ^ (h >> 29);
}

} // namespace

WorkerMembers::WorkerMembers(const QStringList &workers) : m_workers(workers)
{
    std::size_t size = 16;
    while (size < static_cast<std::size_t>(workers.size()) * 4)
        size *= 2;
    m_slots.resize(size);
    m_mask = size - 1;
    for (int j = 0; j < workers.size(); ++j) {
        const QString &name = workers[j];
        if (name.isEmpty())
            continue;
        quint64 hash = 0;
        for (qsizetype k = name.size() - 1; k >= 0; --k)
            hash = step(hash, name[k]);
        hash = withLength(hash, name.size());
        std::size_t at = hash & m_mask;
        while (m_slots[at].worker >= 0)
            at = (at + 1) & m_mask;
        m_slots[at] = {hash, j};
        if (static_cast<std::size_t>(name.size()) >= m_hasLength.size())
            m_hasLength.resize(static_cast<std::size_t>(name.size()) + 1, false);
        m_hasLength[static_cast<std::size_t>(name.size())] = true;
    }
}

void WorkerMembers::candidatesEndingAt(QStringView text, qsizetype end, const QString &workerText,
                                       std::vector<int> &members) const
{
    const qsizetype longest = std::min(static_cast<qsizetype>(m_hasLength.size()) - 1, end);
    quint64 hash = 0;
    for (qsizetype length = 1; length <= longest; ++length) {
        hash = step(hash, text[end - length]);
        if (!m_hasLength[static_cast<std::size_t>(length)])
            continue;
        const quint64 h = withLength(hash, length);
        for (std::size_t at = h & m_mask; m_slots[at].worker >= 0; at = (at + 1) & m_mask) {
            const int j = m_slots[at].worker;
            if (m_slots[at].hash != h || std::find(members.begin(), members.end(), j) != members.end())
                continue;
            if (text.sliced(end - length, length) == QStringView(m_workers[j]) && isWorkerOf(m_workers[j], workerText))
                members.push_back(j);
        }
    }
}

void WorkerMembers::membersOf(const QString &workerText, std::vector<int> &members) const
{
    members.clear();
    if (m_hasLength.empty())
        return;
    const QStringView text(workerText);
    const qsizetype size = text.size();
    const char16_t *chars = text.utf16();
    for (qsizetype p = 0; p + 1 < size; ++p) {
        if (chars[p] == u',' && chars[p + 1] == u' ')
            candidatesEndingAt(text, p, workerText, members);
    }
    candidatesEndingAt(text, size, workerText, members);
    std::sort(members.begin(), members.end());
}
