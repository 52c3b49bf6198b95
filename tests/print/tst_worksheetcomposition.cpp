#include <QTest>

#include "Filters.h"
#include "OrderFile.h"
#include "TestHome.h"
#include "WorkSheetComposition.h"
#include "WorkSheetDialog.h"
#include "WorkSheetFixtures.h"

namespace {

// The period bounds as the worksheet window holds them: Sunday 21 and Sunday 28 December 2025 at 13:08:48.742.
const SerialDateTime First = DateTime::encode(2025, 12, 21) + WorkSheetDialog::BoundTimeOfDay;
const SerialDateTime Second = DateTime::encode(2025, 12, 28) + WorkSheetDialog::BoundTimeOfDay;

SerialDateTime at(int day, int hour, int minute = 0, int second = 0, int msec = 0)
{
    return DateTime::encode(2025, 12, day, hour, minute, second, msec);
}

QStringList texts(const std::vector<ConflictRecord> &records)
{
    QStringList list;
    for (const ConflictRecord &r : records)
        list << r.workToDo;
    return list;
}

} // namespace

class TestWorkSheetComposition : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void selectionAtTheBounds_data()
    {
        QTest::addColumn<SerialDateTime>("start");
        QTest::addColumn<SerialDateTime>("stop");
        QTest::addColumn<bool>("listed");

        QTest::newRow("ends before the first bound's time") << at(20, 8) << at(21, 13, 8, 48, 741) << false;
        QTest::newRow("ends at the first bound") << at(21, 8) << First << false;
        QTest::newRow("ends after the first bound's time") << at(21, 8) << at(21, 13, 8, 49) << true;
        QTest::newRow("starts before the second bound's time") << at(28, 13, 8) << at(28, 17) << true;
        QTest::newRow("starts at the second bound") << Second << at(28, 17) << false;
        QTest::newRow("starts after the second bound's time") << at(28, 13, 9) << at(28, 17) << false;
        QTest::newRow("spans the whole period") << at(1, 8) << at(31, 17) << true;
        QTest::newRow("wholly before") << at(10, 8) << at(12, 17) << false;
    }

    void selectionAtTheBounds()
    {
        QFETCH(SerialDateTime, start);
        QFETCH(SerialDateTime, stop);
        QFETCH(bool, listed);
        WorkSheetOrders o;
        o.add(QStringLiteral("Klaus"), start, stop, QStringLiteral("Dach"));
        QCOMPARE(WorkSheetComposition::collect(o.orders, QStringLiteral("Klaus"), First, Second).size(),
                 std::size_t(listed ? 1 : 0));
    }

    void selectionByWorkerAndTag()
    {
        WorkSheetOrders o;
        o.add(QStringLiteral("Egon, Klaus"), at(22, 8), at(22, 12), QStringLiteral("both"));
        o.add(QStringLiteral("Klausi"), at(22, 8), at(22, 12), QStringLiteral("other name"));
        o.add(QStringLiteral("Klaus"), at(23, 8), at(23, 12), QStringLiteral("deleted")).setTag(TagDeleted);
        o.add(QStringLiteral("Klaus"), at(23, 8), at(23, 12), QStringLiteral("hidden")).setTag(TagWorkerHidden);
        o.add(QStringLiteral("Klaus"), at(24, 8), at(24, 12), QStringLiteral("off the board")).setTag(TagOutOfView);
        o.add(QStringLiteral("Klaus"), at(24, 8), at(24, 12), QStringLiteral("duplicate")).setTag(TagDuplicate);

        const auto records = WorkSheetComposition::collect(o.orders, QStringLiteral("Klaus"), First, Second);
        QCOMPARE(texts(records),
                 (QStringList{QStringLiteral("both"), QStringLiteral("off the board"), QStringLiteral("duplicate")}));
        // the record names the worker of the sheet, not the order's worker text
        QCOMPARE(records.front().worker, QStringLiteral("Klaus"));
        QCOMPARE(records.front().start, at(22, 8));
        QCOMPARE(records.front().stop, at(22, 12));
    }

    void archivedOrdersOnlyWhenLoaded_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("regular") << int(ArchiveFilterRegular) << QStringList{QStringLiteral("offen")};
        QTest::newRow("all") << int(ArchiveFilterAll)
                             << QStringList{QStringLiteral("offen"), QStringLiteral("archiviert")};
    }

    void archivedOrdersOnlyWhenLoaded()
    {
        QFETCH(int, filter);
        QFETCH(QStringList, listed);
        TestHome home;
        const QString file = home.filePath(QStringLiteral("ORDERS.INI"));
        {
            WorkSheetOrders written;
            written.add(QStringLiteral("Klaus"), at(22, 8), at(22, 12), QStringLiteral("offen"));
            written.add(QStringLiteral("Klaus"), at(23, 8), at(23, 12), QStringLiteral("archiviert"), true);
            OrderFile::save(file, 2, written.orders);
        }
        WorkSheetOrders loaded;
        SerialDateTime axis = at(1, 0);
        OrderFile::load(file, filter, axis, [&](const Order::Values &v) { loaded.orders.create({}, v, {}); });
        const auto records = WorkSheetComposition::collect(loaded.orders, QStringLiteral("Klaus"), First, Second);
        QCOMPARE(texts(records), listed);
    }

    void exchangeSort_data()
    {
        QTest::addColumn<QList<int>>("startHours");
        QTest::addColumn<QStringList>("sorted");
        // Created A, B, C: the exchange of A and C leaves B before A although both start at ten.
        QTest::newRow("equal starts reversed") << QList<int>{10, 10, 8} << QStringList{"C", "B", "A"};
        QTest::newRow("already sorted") << QList<int>{8, 9, 10} << QStringList{"A", "B", "C"};
        QTest::newRow("reversed") << QList<int>{12, 11, 10, 9} << QStringList{"D", "C", "B", "A"};
        QTest::newRow("equal starts kept when nothing moves") << QList<int>{8, 10, 10} << QStringList{"A", "B", "C"};
        QTest::newRow("three equal behind an earlier one")
            << QList<int>{10, 10, 10, 8} << QStringList{"D", "B", "C", "A"};
    }

    void exchangeSort()
    {
        QFETCH(QList<int>, startHours);
        QFETCH(QStringList, sorted);
        std::vector<ConflictRecord> records;
        for (int i = 0; i < startHours.size(); ++i)
            records.push_back({QStringLiteral("Klaus"), at(22, startHours[i]), at(22, 18), QString(QChar('A' + i))});
        WorkSheetComposition::exchangeSort(records);
        QCOMPARE(texts(records), sorted);
    }

    void pageFull_data()
    {
        QTest::addColumn<int>("orders");
        QTest::addColumn<int>("listed");
        QTest::addColumn<bool>("full");
        QTest::newRow("15") << 15 << 15 << false;
        QTest::newRow("16") << 16 << 16 << true;
        QTest::newRow("20") << 20 << 16 << true;
    }

    void pageFull()
    {
        QFETCH(int, orders);
        QFETCH(int, listed);
        QFETCH(bool, full);
        WorkSheetOrders o;
        // Created latest first, so the first 16 by start are not the first 16 created.
        for (int i = orders - 1; i >= 0; --i)
            o.add(QStringLiteral("Klaus"), First + i * 0.25, First + i * 0.25 + 0.1, QString::number(i));
        const auto pages = WorkSheetComposition::pages(o.orders, {QStringLiteral("Klaus")}, First, Second);
        QCOMPARE(pages.size(), std::size_t(1));
        QCOMPARE(int(pages[0].records.size()), listed);
        QCOMPARE(pages[0].full, full);
        for (int i = 0; i < listed; ++i)
            QCOMPARE(pages[0].records[std::size_t(i)].workToDo, QString::number(i));
    }

    void pagesOnlyForWorkersWithOrders()
    {
        WorkSheetOrders o;
        o.add(QStringLiteral("Egon"), at(22, 8), at(22, 12), QStringLiteral("Egon 1"));
        o.add(QStringLiteral("Kurt"), at(23, 8), at(23, 12), QStringLiteral("Kurt 1"));
        const auto pages = WorkSheetComposition::pages(
            o.orders, {QStringLiteral("Egon"), QStringLiteral("Klaus"), QStringLiteral("Kurt")}, First, Second);
        QCOMPARE(pages.size(), std::size_t(2));
        QCOMPARE(pages[0].worker, QStringLiteral("Egon"));
        QCOMPARE(pages[1].worker, QStringLiteral("Kurt"));
    }

    // A worker's sheet lists the orders that name the worker as a whole entry of their worker text.
    void sheetsByWholeNames_data()
    {
        QTest::addColumn<QStringList>("workerTexts"); // one order each, numbered from 1 as its work text
        QTest::addColumn<QStringList>("workers");
        QTest::addColumn<QStringList>("pages"); // "worker: work texts"

        QTest::newRow("only Hans-Udo works") << QStringList{"Hans-Udo", "Hans-Udo, Vera"}
                                             << QStringList{"Hans-Udo", "Udo"} << QStringList{"Hans-Udo: 1 2"};
        QTest::newRow("Udo's sheet without Hans-Udo's orders")
            << QStringList{"Hans-Udo", "Udo", "Udo, Hans-Udo", "Hans-Udo, Udo"} << QStringList{"Hans-Udo", "Udo"}
            << QStringList{"Hans-Udo: 1 3 4", "Udo: 2 3 4"};
        QTest::newRow("a prefix of a name")
            << QStringList{"Hans-Udo", "Hans"} << QStringList{"Hans"} << QStringList{"Hans: 2"};
    }

    void sheetsByWholeNames()
    {
        QFETCH(QStringList, workerTexts);
        QFETCH(QStringList, workers);
        QFETCH(QStringList, pages);
        WorkSheetOrders o;
        for (int i = 0; i < workerTexts.size(); ++i)
            o.add(workerTexts[i], at(22 + i, 8), at(22 + i, 12), QString::number(i + 1));
        QStringList seen;
        for (const WorkSheetPage &page : WorkSheetComposition::pages(o.orders, workers, First, Second))
            seen << page.worker + QStringLiteral(": ") + texts(page.records).join(u' ');
        QCOMPARE(seen, pages);
    }
};

QTEST_GUILESS_MAIN(TestWorkSheetComposition)
#include "tst_worksheetcomposition.moc"
