/*
 * Tests how a board turns the start and stop times of orders into panel rectangles, and how
 * cleared times are read back from a panel's position. Most tests build a BoardHarness, set its
 * axis start, add orders, run placePanels or the harness's redraw, and then inspect the orders,
 * their views and the board width. Data-driven tests take their numbers from a companion function
 * that fills a table. The clock and the profiler are shared by the tests, so the clock is fixed
 * before and reset after each run, and tests that read profiler counts reset it first.
 */
#include <cstring>
#include <random>
#include <stdexcept>

#include <QtTest>

#include "BoardHarness.h"
#include "Profiler.h"

namespace {

// A function, not a constant: the date conversion is not ready during static initialisation.
SerialDateTime axisStart()
{
    return DateTime::encode(2026, 3, 2);
}

// Times are serial days, with the time of day as the fraction, so adding a whole number moves by
// days. Day 0 is the axis start: at(3, 8) is 5 March 2026, 08:00. Negative days lie before the
// axis.
SerialDateTime at(int day, int hour, int minute = 0, int second = 0)
{
    return axisStart() + day + DateTime::encodeTime(hour, minute, second);
}

// Looks a section up by name and returns null when no entry has it, so callers check the pointer
// before reading counts.
const Profiler::Entry *profilerEntry(const char *name)
{
    const auto length = static_cast<int>(std::strlen(name));
    for (int i = 0; i < Profiler::EntryCount; ++i) {
        const Profiler::Entry &e = Profiler::entry(i);
        // Comparing the lengths first keeps "DoPanelSize" from matching "DoPanelSize_1", which
        // begins with the same characters, and lets memcmp work on exactly that many bytes.
        if (e.nameLength == length && std::memcmp(e.sectionName, name, std::strlen(name)) == 0)
            return &e;
    }
    return nullptr;
}

} // namespace

// Qt Test runs the private slots as tests and pairs each one with the slot of the same name plus
// "_data". Renaming one of a pair without the other leaves the test without its rows.
class TestPlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function and again before every data row, as cleanup() runs after
    // each.
    void init();
    void cleanup();

    void roundToHour_data();
    void roundToHour();
    void placesByTimes_data();
    void placesByTimes();
    void snapsToRows_data();
    void snapsToRows();
    void derivesMissingTimes_data();
    void derivesMissingTimes();
    void widensBoard();
    void redrawRepeatsOnceWhenBoardWidens();
    void skipsDeletedAndWorkerHidden();
    void workTimePickerRefreshesTexts();
    void profilerSections();
    void profilerStoppedWhenFilterThrows();
    void archivedOrderStaysHidden();
    void closedFormMatchesColumnScan();
};

void TestPlacement::init()
{
    // Noon on day 1, so nothing read from the clock depends on when the tests run.
    Clock::setFixed(at(1, 12));
}

void TestPlacement::cleanup()
{
    // The fixed time would otherwise outlive the test, including the one moved a day ahead by the
    // throwing filter below.
    Clock::reset();
}

// The switch to the next hour comes at 29 minutes 30 seconds, not at 30 minutes: the expected
// values are those of rounding to the minute first and to the hour second. 10:29:30 becomes 10:30
// and then 11:00, while 10:29:29.999 becomes 10:29 and then 10:00.
void TestPlacement::roundToHour_data()
{
    QTest::addColumn<SerialDateTime>("time");
    QTest::addColumn<SerialDateTime>("expected");

    // clang-format off
    QTest::newRow("10:29:29")     << at(0, 10, 29, 29)                        << at(0, 10);
    QTest::newRow("10:29:30")     << at(0, 10, 29, 30)                        << at(0, 11);
    QTest::newRow("10:29:29.999") << at(0, 10, 29, 29) + 0.999 / 86400.0      << at(0, 10);
    QTest::newRow("10:20")        << at(0, 10, 20)                            << at(0, 10);
    QTest::newRow("10:40")        << at(0, 10, 40)                            << at(0, 11);
    QTest::newRow("10:30")        << at(0, 10, 30)                            << at(0, 11);
    QTest::newRow("00:00")        << at(0, 0)                                 << at(0, 0);
    QTest::newRow("23:29:29")     << at(0, 23, 29, 29)                        << at(0, 23);
    // Rounding up in the last hour must carry into the next day.
    QTest::newRow("23:29:30")     << at(0, 23, 29, 30)                        << at(1, 0);
    QTest::newRow("23:30")        << at(0, 23, 30)                            << at(1, 0);
    QTest::newRow("23:59:59")     << at(0, 23, 59, 59)                        << at(1, 0);
    // clang-format on
}

void TestPlacement::roundToHour()
{
    QFETCH(SerialDateTime, time);
    QFETCH(SerialDateTime, expected);
    // The leading :: is needed because the test slot of the same name hides the free function
    // inside this class. The text comparison comes first so that a failure shows a readable date
    // instead of a serial number.
    QCOMPARE(DateTime::dateTimeText(::roundToHour(time)), DateTime::dateTimeText(expected));
    // QCOMPARE compares doubles with a small relative tolerance, so rounding noise in the day
    // fractions does not fail the row.
    QCOMPARE(::roundToHour(time), expected);
}

// Expected pixels are 6 + 96 per day + 4 per hour. Day 3, 08:00 gives 6 + 288 + 32 = 326, and four
// hours give a width of 16. The extra ten minutes in the first row are two thirds of a pixel and
// do not show.
void TestPlacement::placesByTimes_data()
{
    QTest::addColumn<SerialDateTime>("start");
    QTest::addColumn<SerialDateTime>("stop");
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<int>("left");  // -1: not checked
    QTest::addColumn<int>("width"); // checked with left

    // 96 pixels per day, the time origin at x = 6.
    // clang-format off
    QTest::newRow("08:10-12:10 on day 3")      << at(3, 8, 10) << at(3, 12, 10) << TagNormal    << true  << 326 << 16;
    QTest::newRow("whole days 1-3")            << at(1, 0)     << at(3, 0)      << TagNormal    << true  << 102 << 192;
    QTest::newRow("06:00 day 1-18:00 day 3")   << at(1, 6)     << at(3, 18)     << TagNormal    << true  << 126 << 240;
    // An order must start strictly after the axis start to be shown; starting exactly on it
    // already puts it out of view, even though it ends inside the board.
    QTest::newRow("starts at the axis start")  << at(0, 0)     << at(1, 12)     << TagOutOfView << false << -1  << 0;
    QTest::newRow("starts before the axis")    << at(-1, 12)   << at(2, 12)     << TagOutOfView << false << -1  << 0;
    QTest::newRow("one minute after the axis") << at(0, 0, 1)  << at(0, 6)      << TagNormal    << true  << 6   << 24;
    // A reversed order keeps its negative width: 326 - 342 = -16. Its right edge, and so the board
    // width, is then 326.
    QTest::newRow("stop before start")         << at(3, 12)    << at(3, 8)      << TagNormal    << true  << 342 << -16;
    // clang-format on
}

void TestPlacement::placesByTimes()
{
    QFETCH(SerialDateTime, start);
    QFETCH(SerialDateTime, stop);
    QFETCH(int, tag);
    QFETCH(bool, visible);
    QFETCH(int, left);
    QFETCH(int, width);

    BoardHarness h;
    h.board.axisStart = axisStart();
    h.prepareScale();
    // Every expected pixel in the table rests on this scale, so a changed scale fails here first.
    QCOMPARE(h.board.pixelsPerDay(), 96.0);
    Order &order = h.addOrder(start, stop);

    placePanels(h.context, PlacementPass::First, PanelTexts::Kept);

    QCOMPARE(order.tag(), tag);
    QCOMPARE(order.visible(), visible);
    QCOMPARE(order.view()->isViewShown(), visible);
    // Placement may round for the pixels but must leave times that were already set unchanged.
    QCOMPARE(order.start(), start);
    QCOMPARE(order.stop(), stop);
    if (left >= 0) {
        QCOMPARE(order.left(), left);
        QCOMPARE(order.width(), width);
        // With a single order on the board, the board width is that order's right edge.
        QCOMPARE(h.board.boardWidth, left + width);
    }
}

// Rows are 80 pixels apart with tops at 65 + 80n, so -15 is a valid top. Heights are whole rows
// less one pixel: 79, 159, 239. A height of 0 still gets one row. 120 is 1.5 rows and 200 is 2.5,
// and both become two rows, so exact halves go to the even count.
void TestPlacement::snapsToRows_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("snappedTop");
    QTest::addColumn<int>("snappedHeight");

    // clang-format off
    QTest::newRow("100/30")  << 100 << 30  << 65  << 79;
    QTest::newRow("105/79")  << 105 << 79  << 145 << 79;
    QTest::newRow("104/120") << 104 << 120 << 65  << 159;
    QTest::newRow("184/200") << 184 << 200 << 225 << 159;
    QTest::newRow("0/0")     << 0   << 0   << -15 << 79;
    QTest::newRow("24/241")  << 24  << 241 << 65  << 239;
    // clang-format on
}

void TestPlacement::snapsToRows()
{
    QFETCH(int, top);
    QFETCH(int, height);
    QFETCH(int, snappedTop);
    QFETCH(int, snappedHeight);

    BoardHarness h;
    h.board.axisStart = axisStart();
    h.prepareScale();
    Order &order = h.addOrder(at(3, 8), at(3, 12), top, height);
    // Hidden and deleted orders are snapped as well.
    Order &deleted = h.addOrder(at(3, 8), at(3, 12), top, height);
    deleted.setTag(TagDeleted);

    placePanels(h.context, PlacementPass::First, PanelTexts::Kept);

    QCOMPARE(order.top(), snappedTop);
    QCOMPARE(order.height(), snappedHeight);
    QCOMPARE(h.viewOf(order)->geometry().top(), snappedTop);
    QCOMPARE(h.viewOf(order)->height(), snappedHeight);
    QCOMPARE(deleted.top(), snappedTop);
    QCOMPARE(deleted.height(), snappedHeight);
}

// Cleared times are computed from the panel, rounded to the hour, and the panel is then placed
// again from those times. It can therefore shift: left 333 yields 10:00, which stands at 6 + 288 +
// 40 = 334.
void TestPlacement::derivesMissingTimes_data()
{
    QTest::addColumn<SerialDateTime>("start"); // 0: cleared
    QTest::addColumn<SerialDateTime>("stop");  // 0: cleared
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("width");
    QTest::addColumn<SerialDateTime>("derivedStart");
    QTest::addColumn<SerialDateTime>("derivedStop");
    QTest::addColumn<int>("placedLeft");
    QTest::addColumn<int>("placedWidth");

    // The column just left of the left edge and the one just right of the right edge give the times:
    // column c stands at the axis start + (c - 6) / 96 days, 15 minutes per column.
    // clang-format off
    QTest::newRow("both cleared, on the hour")  << 0.0       << 0.0        << 326 << 16  << at(3, 8)  << at(3, 12) << 326 << 16;
    // 325 -> 07:45 -> 08:00; 343 -> 12:15 -> 12:00.
    QTest::newRow("both cleared, moved 7 px")   << 0.0       << 0.0        << 333 << 16  << at(3, 10) << at(3, 14) << 334 << 16;
    // 332 -> 09:30 -> 10:00; 350 -> 14:00.
    QTest::newRow("both cleared, left at 0")  << 0.0 << 0.0 << 0 << 100 << at(-1, 23) << at(1, 0) << 0 << 0;
    // c = 0 -> 22:30 the day before -> 23:00, not after the axis start: hidden by the nested pass; 101 -> 23:45.
    QTest::newRow("stop cleared (right edge)")  << at(1, 6)  << 0.0        << 126 << 250 << at(1, 6)  << at(3, 21) << 126 << 252;
    // 377 -> 20:45 -> 21:00.
    QTest::newRow("start cleared (left edge)")  << 0.0       << at(3, 18)  << 116 << 250 << at(1, 3)  << at(3, 18) << 114 << 252;
    // 115 -> 03:15 -> 03:00.
    // clang-format on
}

void TestPlacement::derivesMissingTimes()
{
    QFETCH(SerialDateTime, start);
    QFETCH(SerialDateTime, stop);
    QFETCH(int, left);
    QFETCH(int, width);
    QFETCH(SerialDateTime, derivedStart);
    QFETCH(SerialDateTime, derivedStop);
    QFETCH(int, placedLeft);
    QFETCH(int, placedWidth);

    BoardHarness h;
    h.board.axisStart = axisStart();
    h.prepareScale();
    Order &order = h.addOrder(start, stop);
    order.setLeft(left);
    order.setWidth(width);

    placePanels(h.context, PlacementPass::First, PanelTexts::Kept);

    QCOMPARE(DateTime::dateTimeText(order.start()), DateTime::dateTimeText(derivedStart));
    QCOMPARE(DateTime::dateTimeText(order.stop()), DateTime::dateTimeText(derivedStop));
    // The start has just been compared with the expected one, so the data row decides this branch.
    // For a start not after the axis the placed columns of the table are not compared.
    if (order.start() > axisStart()) {
        QCOMPARE(order.tag(), TagNormal);
        QCOMPARE(order.left(), placedLeft);
        QCOMPARE(order.width(), placedWidth);
        QVERIFY(order.visible());
    } else {
        QCOMPARE(order.tag(), TagOutOfView);
        QVERIFY(!order.visible());
    }
}

void TestPlacement::widensBoard()
{
    BoardHarness h;
    h.board.axisStart = axisStart();
    h.prepareScale();
    h.window.show();
    Order &inside = h.addOrder(at(1, 0), at(2, 0));
    // The board width goes from 0 to 198 here, yet the result is false, because 198 still fits in
    // the scroll box. The result reports the need for a wider board, not just any change.
    QVERIFY(!placePanels(h.context, PlacementPass::First, PanelTexts::Kept));
    QCOMPARE(h.board.boardWidth, 6 + 2 * 96);

    // Ends on day 10: right edge at 6 + 960, beyond the 672 pixels of the scroll box.
    Order &far = h.addOrder(at(8, 0), at(10, 0));
    QVERIFY(placePanels(h.context, PlacementPass::First, PanelTexts::Kept));
    QCOMPARE(far.left() + far.width(), 966);
    QCOMPARE(h.board.boardWidth, 966);
    // Widening the board must not stretch orders that were already placed: one day stays 96
    // pixels.
    QCOMPARE(inside.width(), 96);
}

void TestPlacement::redrawRepeatsOnceWhenBoardWidens()
{
    BoardHarness h;
    h.board.axisStart = axisStart();
    h.window.show();
    h.addOrder(at(8, 0), at(10, 0));

    // The first round finds a right edge of 966, wider than the picture, so a second round is
    // drawn at the new width. The count of 2 also shows that the repeat does not go on.
    h.redraw(h.scroll);
    QCOMPARE(h.redrawCount, 2);
    QCOMPARE(h.board.boardWidth, 966);
    QCOMPARE(h.picture->width(), 966);

    // Nothing changes any more: no repeat.
    h.redrawCount = 0;
    h.redraw(h.scroll);
    QCOMPARE(h.redrawCount, 1);
    QCOMPARE(h.picture->width(), 966);
}

// Both orders keep their tags and geometry, though for different inputs: the deleted one has valid
// times, the hidden one has cleared times that would otherwise be derived from its position.
void TestPlacement::skipsDeletedAndWorkerHidden()
{
    BoardHarness h;
    h.board.axisStart = axisStart();
    h.prepareScale();
    Order &deleted = h.addOrder(at(3, 8), at(3, 12));
    deleted.setTag(TagDeleted);
    Order &hidden = h.addOrder(0.0, 0.0);
    hidden.setTag(TagWorkerHidden);
    hidden.setLeft(300);

    placePanels(h.context, PlacementPass::First, PanelTexts::Kept);

    QCOMPARE(deleted.tag(), TagDeleted);
    // 200 is the width the order had when it was added; its four hours would have given 16.
    QCOMPARE(deleted.width(), 200); // never placed
    QCOMPARE(hidden.tag(), TagWorkerHidden);
    QCOMPARE(hidden.start(), 0.0); // no times derived
    QCOMPARE(hidden.stop(), 0.0);
    QCOMPARE(hidden.left(), 300);
    // Skipped orders must not count towards the board width either.
    QCOMPARE(h.board.boardWidth, 0);
}

// The hours in the caption are the part of the order that falls within the working time. The order
// runs from 10:00 to 12:00, so an end of work at 11:00 leaves 1,0 and a start at 11:30 leaves 0,5.
void TestPlacement::workTimePickerRefreshesTexts()
{
    BoardHarness h;
    h.board.axisStart = axisStart();
    h.prepareScale();
    Order &order = h.addOrder(at(3, 10), at(3, 12));
    PanelView *view = h.viewOf(order);
    QVERIFY(view->caption().endsWith(QStringLiteral("Müller, Küche: 2,0 Stunden")));

    h.workTo = DateTime::encodeTime(11, 0);
    // With the texts kept, the caption still shows the old 2,0 hours although the working time has
    // already changed.
    placePanels(h.context, PlacementPass::First, PanelTexts::Kept);
    QVERIFY2(view->caption().endsWith(QStringLiteral(": 2,0 Stunden")), qPrintable(view->caption()));

    placePanels(h.context, PlacementPass::First, PanelTexts::Renewed);
    QVERIFY2(view->caption().endsWith(QStringLiteral(": 1,0 Stunden")), qPrintable(view->caption()));

    h.workFrom = DateTime::encodeTime(11, 30);
    h.workTo = DateTime::encodeTime(17, 0);
    // Renewing the texts must work in a repeated pass as well as in a first one.
    placePanels(h.context, PlacementPass::Again, PanelTexts::Renewed);
    QVERIFY2(view->caption().endsWith(QStringLiteral(": 0,5 Stunden")), qPrintable(view->caption()));
}

void TestPlacement::profilerSections()
{
    Profiler::reset();
    BoardHarness h;
    h.board.axisStart = axisStart();
    h.prepareScale();
    h.addOrder(at(3, 8), at(3, 12));
    // The cleared times make placement derive them and run a nested pass, which accounts for the
    // second "DoPanels" start expected below.
    Order &cleared = h.addOrder(0.0, 0.0);
    cleared.setLeft(326);
    cleared.setWidth(16);
    // Selects the column-by-column scan, so that the scans' own sections are entered for the order
    // with both times set.
    h.context.literalScans = true;

    placePanels(h.context, PlacementPass::First, PanelTexts::Kept);

    for (const char *name : {"DoPanels", "I < J", "I > J", "DoPanelSize", "DoPanelSize_1", "DoPanelSize_2",
                             "DoPanelSize_3", "DoPanelSize_4", "DoPanelSize_5"}) {
        const Profiler::Entry *e = profilerEntry(name);
        QVERIFY2(e && e->startCount > 0, name);
    }
    // The outer pass and the nested one.
    QCOMPARE(profilerEntry("DoPanels")->startCount, 2);
    QCOMPARE(profilerEntry("DoPanelSize")->startCount, profilerEntry("DoPanelSize_1")->startCount);
}

// An exception must not leave a profiler section open. The fixed clock makes this measurable: the
// section starts at t0 and, when closed during unwinding, reads t0 + 1.
void TestPlacement::profilerStoppedWhenFilterThrows()
{
    // The archive filter of the orders' display throws, a day after the placement began.
    struct ThrowingDisplay : OrderDisplay
    {
        SerialDateTime t0 = Clock::now();
        WorkingDay workingDay() const override { return {}; }
        void applyArchiveFilter(Order &) override
        {
            Clock::setFixed(t0 + 1.0);
            throw std::runtime_error("filter failed");
        }
    };
    Profiler::reset();
    BoardHarness h;
    h.board.axisStart = axisStart();
    h.prepareScale();
    h.addOrder(at(3, 8), at(3, 12));
    h.addOrder(at(3, 8), at(3, 12)).setLabelNumber(7);
    ThrowingDisplay display;
    h.orders.setDisplay(&display);
    Clock::setFixed(display.t0);

    QVERIFY_THROWS_EXCEPTION(std::runtime_error, placePanels(h.context, PlacementPass::First, PanelTexts::Kept));

    const Profiler::Entry *e = profilerEntry("DoPanels");
    QVERIFY(e);
    QCOMPARE(e->startCount, 1);
    // The expected value is about one day. Anything near zero means the time up to the exception
    // was not booked.
    QVERIFY2(e->elapsed > 0.5, "DoPanels was left running");
}

void TestPlacement::archivedOrderStaysHidden()
{
    BoardHarness h;
    h.board.axisStart = axisStart();
    h.prepareScale();
    Order &order = h.addOrder(at(3, 8), at(3, 12));
    order.setArchived(true);

    placePanels(h.context, PlacementPass::First, PanelTexts::Kept);
    // An archived order is still given its position; only its visibility is withheld, so changing
    // the filter can show it at the right place.
    QCOMPARE(order.left(), 326);
    QVERIFY(!order.visible());
    QVERIFY(!order.view()->isViewShown());

    h.archiveFilter = ArchiveFilterAll;
    placePanels(h.context, PlacementPass::First, PanelTexts::Kept);
    QVERIFY(order.visible());
    QVERIFY(order.view()->isViewShown());
}

// Orders with both times are placed in closed form; on random boards the result must be exactly that of
// the column-by-column scan.
void TestPlacement::closedFormMatchesColumnScan()
{
    // The fixed seed makes a failing trial repeatable with the same standard library. The order of
    // the draws matters: an added or removed draw changes all boards after it.
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> viewIndex(0, ViewKindCount - 1), width(300, 1900), count(1, 8);
    std::uniform_int_distribution<int> day(-10, 60), minute(0, 24 * 60 - 1), kind(0, 9);
    // Each call advances the shared generator. One in ten times is exactly the origin, one in ten
    // a whole number of days from it, one in ten unset, and the rest fall anywhere within a
    // minute, where rounding differences would show.
    const auto randomTime = [&](const BoardHarness &h) {
        switch (kind(random)) {
        case 0:
            return h.board.axisStart; // exactly at the origin
        case 1:
            return h.board.axisStart + day(random); // midnight
        case 2:
            return 0.0; // to be derived from the panel
        default:
            return h.board.axisStart + day(random) + minute(random) / 1440.0 +
                   std::uniform_real_distribution<double>(0.0, 1.0 / 1440.0)(random);
        }
    };
    for (int trial = 0; trial < 100; ++trial) {
        const int index = viewIndex(random);
        const int boxWidth = width(random);
        BoardHarness closed(boxWidth);
        BoardHarness literal(boxWidth);
        literal.context.literalScans = true;
        const int orders = count(random);
        for (BoardHarness *h : {&closed, &literal}) {
            h->board.applyViewKind(index);
            // Shifts the origin by 0 to 2.22 days, so most trials start the axis at a time other
            // than midnight.
            h->board.axisStart = axisStart() + trial % 7 * 0.37;
        }
        for (int i = 0; i < orders; ++i) {
            const SerialDateTime start = randomTime(closed);
            // mostly after the start; sometimes equal, reversed within or beyond the scans' slack, or unset
            const int stopKind = kind(random);
            // An unset start normally gets an unset stop too, since adding an offset to 0.0 would
            // give a date near serial day zero instead of a cleared time.
            const SerialDateTime stop = stopKind == 0   ? start
                                        : stopKind == 1 ? randomTime(closed)
                                        : start == 0.0
                                            ? 0.0
                                            : start + std::uniform_real_distribution<double>(-0.3, 5.0)(random);
            const int left = std::uniform_int_distribution<int>(-50, 3000)(random);
            // The values are drawn once and given to both boards. Drawing inside this loop would
            // compare two different boards.
            for (BoardHarness *h : {&closed, &literal}) {
                Order &order = h->addOrder(start, stop, 65 + 80 * i);
                // Matters for orders with a cleared time, whose times are derived from the panel's
                // position.
                order.setLeft(left);
            }
        }
        for (BoardHarness *h : {&closed, &literal})
            h->redraw(&h->fromPicker);

        const QByteArray where = "trial " + QByteArray::number(trial);
        QVERIFY2(closed.board.boardWidth == literal.board.boardWidth, where);
        for (int i = 0; i < orders; ++i) {
            const Order &a = closed.orders.at(i);
            const Order &b = literal.orders.at(i);
            const QByteArray which = where + " order " + QByteArray::number(i);
            QVERIFY2(a.left() == b.left() && a.width() == b.width(), which);
            QVERIFY2(a.top() == b.top() && a.height() == b.height(), which);
            // Plain == is exact, unlike QCOMPARE with its tolerance for doubles, so derived times
            // must agree to the last bit.
            QVERIFY2(a.start() == b.start() && a.stop() == b.stop(), which);
            QVERIFY2(a.tag() == b.tag() && a.visible() == b.visible(), which);
            QVERIFY2(a.view()->isViewShown() == b.view()->isViewShown(), which);
        }
    }
}

// The class with Q_OBJECT is declared in a .cpp file, so its generated moc code has to be included
// here, after the declaration.
QTEST_MAIN(TestPlacement)
#include "tst_placement.moc"
