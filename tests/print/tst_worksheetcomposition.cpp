#include <map>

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

template <typename Record> QStringList texts(const std::vector<Record> &records)
{
    QStringList list;
    for (const Record &r : records)
        list << r.workToDo;
    return list;
}

// The texts of the lines of a style on a page.
QStringList linesOf(const WorkSheetPage &page, WorkSheetLine::Style style)
{
    QStringList list;
    for (const WorkSheetLine &line : page.lines) {
        if (line.style == style)
            list << line.text;
    }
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
        // the job carries the order's number and the other workers of the order
        QCOMPARE(records.front().number, 1);
        QCOMPARE(records.front().coWorkers, QStringList{QStringLiteral("Egon")});
        QCOMPARE(records.front().start, at(22, 8));
        QCOMPARE(records.front().stop, at(22, 12));
        QCOMPARE(records[1].number, 5);
        QVERIFY(records[1].coWorkers.isEmpty());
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
        OrderFile::load(file, filter, axis, [&](const Order::Values &v) { loaded.orders.create(v); });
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
        std::vector<WorkSheetJob> records;
        for (int i = 0; i < startHours.size(); ++i)
            records.push_back({i + 1, at(22, startHours[i]), at(22, 18), QString(QChar('A' + i)), {}, {}});
        WorkSheetComposition::exchangeSort(records);
        QCOMPARE(texts(records), sorted);
    }

    void coWorkers_data()
    {
        QTest::addColumn<QString>("worker");
        QTest::addColumn<QString>("workerText");
        QTest::addColumn<QStringList>("coWorkers");
        // clang-format off
        QTest::newRow("alone")                << "Klaus"    << "Klaus"                 << QStringList{};
        QTest::newRow("first of three")       << "Egon"     << "Egon, Klaus, Kurt"     << QStringList{"Klaus", "Kurt"};
        QTest::newRow("in the middle")        << "Klaus"    << "Egon, Klaus, Kurt"     << QStringList{"Egon", "Kurt"};
        QTest::newRow("whole names")          << "Anna Bär" << "Anna Bär, Bruno Bär"   << QStringList{"Bruno Bär"};
        QTest::newRow("a name ending another") << "Udo"     << "Hans-Udo, Udo, Vera"   << QStringList{"Hans-Udo", "Vera"};
        QTest::newRow("not a member")         << "Udo"      << "Hans-Udo, Vera"        << QStringList{"Hans-Udo", "Vera"};
        QTest::newRow("empty worker text")    << "Klaus"    << ""                      << QStringList{};
        QTest::newRow("a name holding a comma") << "Bär, Anna" << "Egon, Bär, Anna, Kurt" << QStringList{"Egon", "Kurt"};
        QTest::newRow("the name twice")       << "Egon"     << "Egon, Kurt, Egon"      << QStringList{"Kurt"};
        // clang-format on
    }

    void coWorkers()
    {
        QFETCH(QString, worker);
        QFETCH(QString, workerText);
        QFETCH(QStringList, coWorkers);
        QCOMPARE(WorkSheetComposition::coWorkers(worker, workerText), coWorkers);
    }

    void detailsFromTheLookup()
    {
        WorkSheetOrders o;
        o.add(QStringLiteral("Klaus"), at(22, 8), at(22, 12), QStringLiteral("Dach"));
        o.add(QStringLiteral("Klaus"), at(23, 8), at(23, 12), QStringLiteral("Gaube"));
        QList<int> asked;
        const CustomerDetailsOf details = [&](int labelNumber) {
            asked << labelNumber;
            return labelNumber == 2 ? CustomerDetails{"Am Hang 3", "85276", "Pfaffenhofen", "08441 1", "Hund"}
                                    : CustomerDetails{};
        };
        const auto workers = WorkSheetComposition::workers(o.orders, {QStringLiteral("Klaus")}, First, Second, details);
        QCOMPARE(asked, (QList<int>{1, 2}));
        QCOMPARE(workers.size(), std::size_t(1));
        QVERIFY(workers[0].jobs[0].details.isEmpty());
        QCOMPARE(workers[0].jobs[1].details.town, QStringLiteral("Pfaffenhofen"));
        QCOMPARE(workers[0].jobs[1].details.note, QStringLiteral("Hund"));
        // without a lookup the orders' own details, the sheet's lines included
        QVERIFY(WorkSheetComposition::workers(o.orders, {QStringLiteral("Klaus")}, First, Second)[0]
                    .jobs[1]
                    .details.isEmpty());
        const CustomerDetails own{"Hauptstraße 5", "85276", "Pfaffenhofen", "08441 / 12 34",
                                  "Schlüssel beim Nachbarn\nHund"};
        o.orders.at(1).setDetails(own);
        QCOMPARE(WorkSheetComposition::workers(o.orders, {QStringLiteral("Klaus")}, First, Second)[0].jobs[1].details,
                 own);
        const auto pages = WorkSheetComposition::pages(o.orders, {QStringLiteral("Klaus")}, First, Second);
        QCOMPARE(pages.size(), std::size_t(1));
        const QString sheet = linesOf(pages[0], WorkSheetLine::Detail).join(u'|');
        QVERIFY2(sheet.contains(QStringLiteral("Hauptstraße 5, 85276 Pfaffenhofen|Telefon:|08441 / 12 34|Notiz:|"
                                               "Schlüssel beim Nachbarn|Hund")),
                 qPrintable(sheet));
    }

    void momentText_data()
    {
        QTest::addColumn<SerialDateTime>("t");
        QTest::addColumn<QString>("text");
        // clang-format off
        QTest::newRow("Monday")             << DateTime::encode(2026, 12, 21, 7)           << "Mo 21.12.2026 07:00";
        QTest::newRow("Sunday, midnight")   << DateTime::encode(2026, 12, 27)              << "So 27.12.2026 00:00";
        QTest::newRow("seconds shown")      << DateTime::encode(2026, 12, 22, 16, 30, 5)   << "Di 22.12.2026 16:30:05";
        QTest::newRow("every weekday")      << DateTime::encode(2026, 12, 23, 23, 59)      << "Mi 23.12.2026 23:59";
        QTest::newRow("Thursday")           << DateTime::encode(2026, 12, 24, 8)           << "Do 24.12.2026 08:00";
        QTest::newRow("Friday")             << DateTime::encode(2026, 12, 25, 8)           << "Fr 25.12.2026 08:00";
        QTest::newRow("Saturday")           << DateTime::encode(2026, 12, 26, 8)           << "Sa 26.12.2026 08:00";
        QTest::newRow("not set")            << 0.0                                         << "?";
        // clang-format on
    }

    void momentText()
    {
        QFETCH(SerialDateTime, t);
        QFETCH(QString, text);
        QCOMPARE(WorkSheetLayout::momentText(t), text);
    }

    // The 16 orders of a sheet are no limit any more: the jobs go on to further pages of the same worker, every
    // one of them listed once, in order, and no job that a page holds whole is split.
    void continuationPages_data()
    {
        QTest::addColumn<int>("orders");
        QTest::newRow("15") << 15;
        QTest::newRow("16") << 16;
        QTest::newRow("20") << 20;
        QTest::newRow("100") << 100;
    }

    void continuationPages()
    {
        QFETCH(int, orders);
        Clock::setFixed(DateTime::encode(2025, 12, 15, 10, 30));
        WorkSheetOrders o;
        // Created latest first, so the order on the sheets is not the order of creation.
        for (int i = orders - 1; i >= 0; --i)
            o.add(QStringLiteral("Egon, Klaus"), First + i * 0.05, First + i * 0.05 + 0.01, QString::number(i));
        o.add(QStringLiteral("Egon"), at(21, 13), at(21, 15), QStringLiteral("Egon allein"));
        const auto pages =
            WorkSheetComposition::pages(o.orders, {QStringLiteral("Klaus"), QStringLiteral("Egon")}, First, Second);
        Clock::reset();

        // Each worker's pages count from 1 to their number, and every page names them and its place.
        QStringList klaus;
        QStringList egon;
        std::map<QString, int> pagesOf;
        for (const WorkSheetPage &page : pages) {
            const bool isKlaus = page.worker == QStringLiteral("Klaus");
            (isKlaus ? klaus : egon) << linesOf(page, WorkSheetLine::Work);
            QCOMPARE(page.number, ++pagesOf[page.worker]);
            QVERIFY2(pagesOf.size() == (isKlaus ? 1u : 2u), "the pages of a worker follow one another");
            QCOMPARE(linesOf(page, WorkSheetLine::Title), QStringList{page.worker});
            QVERIFY(
                linesOf(page, WorkSheetLine::Head)
                    .contains(
                        QStringLiteral("Gedruckt am 15.12.2025 · Seite %1 von %2").arg(page.number).arg(page.count)));
            QVERIFY(linesOf(page, WorkSheetLine::Head).contains(QStringLiteral("Woche 52 · 22.12.–28.12.2025")));
        }
        for (const WorkSheetPage &page : pages)
            QCOMPARE(page.count, pagesOf[page.worker]);
        if (orders >= 20)
            QVERIFY(pagesOf["Klaus"] > 1);

        // Every job once, in order of start; the label number of the order created last (i = 0) is `orders`.
        QStringList expected;
        for (int i = 0; i < orders; ++i)
            expected << QStringLiteral("Nr. %1: %2").arg(orders - i).arg(i);
        QCOMPARE(klaus, expected);
        expected.prepend(QStringLiteral("Nr. %1: Egon allein").arg(orders + 1));
        QCOMPARE(egon, expected);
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
        for (const WorkSheetWorker &sheet : WorkSheetComposition::workers(o.orders, workers, First, Second))
            seen << sheet.worker + QStringLiteral(": ") + texts(sheet.jobs).join(u' ');
        QCOMPARE(seen, pages);
    }
};

QTEST_MAIN(TestWorkSheetComposition)
#include "tst_worksheetcomposition.moc"
