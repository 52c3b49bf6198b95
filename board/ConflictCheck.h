#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "WorkEntry.h"

class OrderList;
class ConflictBox;

// The hint shown after a check that found conflicts.
QString conflictMessage();

// Whether the first order overlaps the second, compared as stored. For orders that end after they
// start this is the strict overlap; a zero-length order lying within another, ends included, counts.
// Not symmetric for zero-length or reversed orders.
bool ordersOverlap(const WorkEntry &first, const WorkEntry &second);

// The six report lines for one conflict, joined by "\r\n".
QString conflictBlock(const QString &worker, const WorkEntry &first, const WorkEntry &second);

// The records the check looks at: every order in list order except deleted and worker-hidden ones.
std::vector<WorkEntry> conflictRecords(const OrderList &orders);

// Every conflict as a report block, ordered by first order, then worker (in the given order), then
// second order. A pair of orders is reported once per shared worker: with the earlier order first when
// it overlaps the later one, else with the later one first when that one overlaps the earlier.
QStringList findConflictBlocks(const std::vector<WorkEntry> &records, const QStringList &workers);
// The same blocks joined by line feeds, as the conflict box shows them.
QString conflictText(const std::vector<WorkEntry> &records, const QStringList &workers);

// Rebuilds the conflict box from the orders and the worker names in the workers file, and returns the text
// it put there; with conflicts found the caller shows conflictMessage(). A failure empties the box first.
QString updateConflictList(const OrderList &orders, const QString &workersFile, ConflictBox *box);

// Which records changed from one run of the check to the next, when only some did: the positions of the records
// whose values changed, where the worker names and the number of records stayed the same.
struct ConflictRecordChanges
{
    quint64 since = 0; // the revision of the run before
    std::vector<int> records;
};

// Text that stands in the box below the conflicts, made from the same records and worker names; empty for none.
// The revision stays the same from one call to the next while the records and worker names do, so the text made
// for it may be kept; 0 when that is not known. Where only some records changed since the revision before, the
// changes say which (null otherwise), so the text made for that one may be mended.
using ConflictBoxAddition = std::function<QString(const std::vector<WorkEntry> &records, const QStringList &workers,
                                                  quint64 revision, const ConflictRecordChanges *changes)>;
// The same with the addition below the conflict text, after a blank line. Returns the conflict text alone: only
// it decides on the message.
QString updateConflictList(const OrderList &orders, const QString &workersFile, ConflictBox *box,
                           const ConflictBoxAddition &addition);

// The conflict check of one board, which keeps the inputs, the conflicts and the text of its last run: a redraw
// that finds the same records and worker names takes the text it made then, instead of searching and joining a
// text of many megabytes again, and one that changed a few orders searches again only for those.
// The box is filled as by updateConflictList.
class ConflictList
{
public:
    ConflictList();
    ~ConflictList();
    ConflictList(const ConflictList &) = delete;
    ConflictList &operator=(const ConflictList &) = delete;

    // recordsAsBefore: the caller knows that the orders give the same records as at the last update, so they
    // are not gathered and compared again. changedOrders: the caller knows that only the orders at these
    // positions (in the order list) may have changed since the last update; null when it does not know.
    QString update(const OrderList &orders, const QString &workersFile, ConflictBox *box,
                   const ConflictBoxAddition &addition, bool recordsAsBefore = false,
                   const std::vector<int> *changedOrders = nullptr);

private:
    struct Index;

    // Searches the records anew.
    void searchAll(std::vector<WorkEntry> records, std::vector<int> recordOfOrder, QStringList workers);
    // Searches again for the records of the given orders only; false, changing nothing, when that cannot be done
    // because an order came into the check or left it, or orders were added.
    bool searchChanged(const OrderList &orders, const std::vector<int> &changedOrders);

    bool m_valid = false;
    quint64 m_revision = 0;
    std::vector<WorkEntry> m_records;
    QStringList m_workers;
    std::unique_ptr<Index> m_index;
    ConflictRecordChanges m_changes; // from the revision before to this one, when only some records changed
    QString m_text;
    QString m_below;   // the addition the box showed last
    QString m_boxText; // the conflict text and that addition, as the box got them
};
