/*
 * Checks that the records an OrderList keeps beside its orders stay in step with them, and that a
 * StoredOrders snapshot is unaffected by later changes. Random changes go through the orders' own
 * setters, and the kept records are compared with ones built afresh from the orders. The first
 * test takes many snapshots along the way and compares them at the end; the second reads one on
 * another thread while the list is being changed.
 */
#include <random>
#include <thread>
#include <vector>

#include <QTest>

#include "OrderList.h"
#include "StoredOrders.h"

namespace {

// Builds the records anew from the live orders and does not use orders.stored(), so it can serve
// as the independent side of a comparison.
std::vector<StoredOrder> recordsOf(const OrderList &orders)
{
    std::vector<StoredOrder> records;
    for (const auto &order : orders)
        records.push_back(StoredOrder::of(*order));
    return records;
}

std::vector<StoredOrder> recordsOf(const StoredOrders &snapshot)
{
    std::vector<StoredOrder> records;
    for (int i = 0; i < snapshot.size(); ++i)
        records.push_back(snapshot.at(i));
    return records;
}

// The label number also goes into the work text, so records of different orders differ in more
// than one field.
Order::Values values(int labelNumber)
{
    Order::Values v;
    v.labelNumber = labelNumber;
    v.worker = QStringLiteral("Egon");
    v.workToDo = QStringLiteral("Auftrag %1").arg(labelNumber);
    v.start = 46000.25;
    v.stop = 46001.5;
    return v;
}

// One random change through the order's own setters.
void change(Order &order, std::mt19937 &random)
{
    switch (std::uniform_int_distribution<int>(0, 9)(random)) {
    case 0:
        order.setStart(order.start() + 1.0);
        break;
    case 1:
        // Clearing the stop a second time changes nothing, so this case also exercises a setter
        // call without effect.
        order.setStop(0.0);
        break;
    case 2:
        order.setWorker(order.worker() + QStringLiteral(", Vera"));
        break;
    case 3:
        order.setWorkToDo(QStringLiteral("geändert %1").arg(random()));
        break;
    case 4:
        order.setColor(int(random() & 0xFFFFFF));
        break;
    case 5:
        order.setTop(order.top() + 80);
        break;
    case 6:
        order.setHeight(159);
        break;
    case 7:
        order.setArchived(!order.archived());
        break;
    case 8:
        order.setTag(order.tag() == TagDeleted ? TagNormal : TagDeleted);
        break;
    default:
        // neither is kept: no change to the records
        order.setLeft(order.left() + 5);
        // A deleted order is left alone, since leaving or entering TagDeleted does show in the
        // record, as case 8 relies on.
        if (order.tag() != TagDeleted)
            order.setTag(order.tag() == TagNormal ? TagWorkerHidden : TagNormal);
        break;
    }
}

} // namespace

class TestStoredOrders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The records follow every kept value of every order; a snapshot keeps what it saw, whatever follows.
    void recordsFollowTheOrders()
    {
        // A fixed seed makes a failing run repeatable.
        std::mt19937 random(20261215);
        OrderList orders;
        int changes = 0;
        orders.setChangeListener([&changes](Order &, OrderChange) { ++changes; });
        // Each snapshot is paired with a separate copy of the records at that moment.
        std::vector<std::pair<StoredOrders, std::vector<StoredOrder>>> snapshots;
        for (int step = 0; step < 10000; ++step) {
            const int what = std::uniform_int_distribution<int>(0, 99)(random);
            const quint64 revision = orders.revision();
            if (step == 1500) {
                orders.clear(); // a reload
            } else if (what < 35 || orders.isEmpty()) {
                // Also taken when the list is empty, because picking a random order below needs at
                // least one.
                orders.create(values(orders.size() + 1));
                QCOMPARE(orders.revision(), revision + 1);
            } else if (what < 98) {
                Order &order = orders.at(std::uniform_int_distribution<int>(0, orders.size() - 1)(random));
                const StoredOrder before = StoredOrder::of(order);
                change(order, random);
                // The revision must move exactly when the record has changed: a setter call
                // without effect leaves it alone, and a real change may not go unnoticed.
                QCOMPARE(orders.revision() != revision, !(StoredOrder::of(order) == before));
            } else {
                // Two of a hundred steps end up here, about 200 snapshots in all, well above the
                // 50 demanded below.
                snapshots.emplace_back(StoredOrders(orders.stored(), step), recordsOf(orders));
            }
            QCOMPARE(orders.stored().size(), orders.size());
        }
        // Makes sure the run filled more than two blocks of the table, so that changes beyond the
        // first block were covered.
        QVERIFY(orders.size() > 2 * StoredOrderTable::BlockSize);
        QCOMPARE(changes, int(orders.revision()));
        QCOMPARE(recordsOf(StoredOrders(orders.stored(), 1)), recordsOf(orders));
        QVERIFY(snapshots.size() > 50);
        // Compared only now, after the clear and all later changes have had their chance to
        // disturb the snapshots.
        for (const auto &[snapshot, seen] : snapshots)
            QVERIFY(recordsOf(snapshot) == seen);
    }

    // A snapshot read on another thread while the list goes on changing reads what it was taken with.
    void snapshotReadOnAnotherThread()
    {
        OrderList orders;
        for (int n = 1; n <= 5000; ++n)
            orders.create(values(n));
        const StoredOrders snapshot = StoredOrders(orders.stored(), 5000);
        // Taken before the thread starts, so the reader compares against data that no one changes
        // any more.
        const std::vector<StoredOrder> seen = recordsOf(orders);
        bool same = false;
        std::thread reader([&] {
            bool equal = true;
            for (int round = 0; round < 20 && equal; ++round)
                equal = recordsOf(snapshot) == seen;
            // Written by the reader and read here only after join(), so a plain bool is enough.
            same = equal;
        });
        std::mt19937 random(7);
        // Works on the list while the reader goes through the snapshot up to 20 times.
        for (int i = 0; i < 20000; ++i)
            change(orders.at(std::uniform_int_distribution<int>(0, orders.size() - 1)(random)), random);
        for (int n = 5001; n <= 6000; ++n)
            orders.create(values(n));
        // Joined before the first check: a failing QVERIFY returns at once, and destroying a
        // thread that is still joinable ends the program.
        reader.join();
        QVERIFY(same);
        QCOMPARE(snapshot.size(), 5000);
        // The orders 5001 to 6000 added meanwhile must not show in the snapshot.
        QCOMPARE(snapshot.maxLabelNumber(), 5000);
    }
};

QTEST_GUILESS_MAIN(TestStoredOrders)
#include "tst_storedorders.moc"
