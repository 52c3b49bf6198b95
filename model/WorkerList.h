#pragma once

#include <vector>

#include <QString>
#include <QStringList>

// The main window's worker names, sorted without regard to case, each with a show tick.
class WorkerList
{
public:
    struct Entry
    {
        QString name;
        bool ticked = true;
    };

    int size() const { return static_cast<int>(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    const Entry &at(int i) const { return m_entries[static_cast<std::size_t>(i)]; }
    bool contains(const QString &name) const;
    QStringList names() const;

    // Replaces all names and ticks every one.
    void setNames(const QStringList &names);
    // Sorts the name in; returns its position.
    int add(const QString &name, bool ticked = true);
    void setTicked(int i, bool ticked);
    void tickAll(bool ticked);
    void invertTicks();

    // The program-wide worker-list-changed flag: the next redraw reloads the names.
    static bool changedFlag();
    static void setChangedFlag(bool changed);

private:
    std::vector<Entry> m_entries;
};

// The order of every list of names (the main window's, the order dialog's, the worksheet window's): German
// collation as a German reader expects (umlauts with their base letters, ß with ss), without regard to
// letter case.
bool workerNameLess(const QString &a, const QString &b);

// Sorting position for case-insensitive sorted name lists.
int sortedInsertPosition(const QStringList &sorted, const QString &name);
