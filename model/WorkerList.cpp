#include "WorkerList.h"

#include <algorithm>

#include <QCollator>
#include <QLocale>

bool workerNameLess(const QString &a, const QString &b)
{
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::German, QLocale::Germany));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(a, b) < 0;
}

int sortedInsertPosition(const QStringList &sorted, const QString &name)
{
    return static_cast<int>(std::upper_bound(sorted.begin(), sorted.end(), name, workerNameLess) - sorted.begin());
}

bool WorkerList::contains(const QString &name) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry &e) { return e.name == name; });
}

QStringList WorkerList::names() const
{
    QStringList list;
    list.reserve(size());
    for (const Entry &e : m_entries)
        list.append(e.name);
    return list;
}

void WorkerList::setNames(const QStringList &names)
{
    m_entries.clear();
    for (const QString &name : names)
        add(name, true);
}

int WorkerList::add(const QString &name, bool ticked)
{
    const auto pos = std::upper_bound(m_entries.begin(), m_entries.end(), name,
                                      [](const QString &n, const Entry &e) { return workerNameLess(n, e.name); });
    const auto it = m_entries.insert(pos, Entry{name, ticked});
    return static_cast<int>(it - m_entries.begin());
}

void WorkerList::setTicked(int i, bool ticked)
{
    m_entries[static_cast<std::size_t>(i)].ticked = ticked;
}

void WorkerList::tickAll(bool ticked)
{
    for (Entry &e : m_entries)
        e.ticked = ticked;
}

void WorkerList::invertTicks()
{
    for (Entry &e : m_entries)
        e.ticked = !e.ticked;
}
