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
    return hash ^ (static_cast<quint64>(length) << 48);
}

} // namespace

WorkerMembers::WorkerMembers(const QStringList &workers) : m_workers(workers)
{
    for (int j = 0; j < workers.size(); ++j) {
        const QString &name = workers[j];
        if (name.isEmpty())
            continue;
        quint64 hash = 0;
        for (qsizetype k = name.size() - 1; k >= 0; --k)
            hash = step(hash, name[k]);
        m_namesByEndHash.emplace(withLength(hash, name.size()), j);
        if (static_cast<std::size_t>(name.size()) >= m_hasLength.size())
            m_hasLength.resize(static_cast<std::size_t>(name.size()) + 1, false);
        m_hasLength[static_cast<std::size_t>(name.size())] = true;
    }
}

void WorkerMembers::membersOf(const QString &workerText, std::vector<int> &members) const
{
    members.clear();
    if (m_hasLength.empty())
        return;
    const QStringView text(workerText);
    const qsizetype longest = static_cast<qsizetype>(m_hasLength.size()) - 1;
    qsizetype separator = text.indexOf(QLatin1String(", "));
    for (;;) {
        const qsizetype end = separator < 0 ? text.size() : separator;
        quint64 hash = 0;
        for (qsizetype length = 1; length <= std::min(longest, end); ++length) {
            hash = step(hash, text[end - length]);
            if (!m_hasLength[static_cast<std::size_t>(length)])
                continue;
            const auto [from, to] = m_namesByEndHash.equal_range(withLength(hash, length));
            for (auto it = from; it != to; ++it) {
                const int j = it->second;
                if (std::find(members.begin(), members.end(), j) == members.end() &&
                    text.sliced(end - length, length) == m_workers[j] && isWorkerOf(m_workers[j], workerText))
                    members.push_back(j);
            }
        }
        if (separator < 0)
            break;
        separator = text.indexOf(QLatin1String(", "), separator + 1);
    }
    std::sort(members.begin(), members.end());
}
