/*
 * Tests the order model of a planning board without a real panel: orders with geometry, text, tag
 * and visibility, the archive and worker filters, row snapping and the sorted worker list. A
 * recording view and a fixture that acts as the orders' display write the model's calls into one
 * shared log, so a test can check the resulting state as well as the number and sequence of calls.
 * The log must outlive the orders, because their views still write to it while being destroyed.
 * Tests that count calls clear the log after setup, since attaching a view already fills it.
 */
#include <memory>

#include <QTest>

#include "Filters.h"
#include "Order.h"
#include "OrderList.h"
#include "OrderView.h"
#include "WorkerList.h"

namespace {

// A panel view that writes every call into a shared log.
class RecordingView : public OrderView
{
public:
    // Keeps references to both arguments, so the log and the order must outlive the view. The view
    // is built as the argument of attachView, so its first entry comes before whatever attaching
    // pushes.
    RecordingView(QStringList &log, Order &order) : m_log(log), m_order(order)
    {
        m_log.append(QStringLiteral("view created"));
    }
    // Still reads the order's label and calls back into the order, so a view has to be destroyed
    // while its order is usable. The label in the entry lets a test tell in which sequence several
    // orders went.
    ~RecordingView() override
    {
        m_log.append(QStringLiteral("view destroyed %1").arg(m_order.labelNumber()));
        m_order.detachView(this);
    }
    void setViewGeometry(int left, int top, int width, int height) override
    {
        m_log.append(QStringLiteral("geometry %1 %2 %3 %4").arg(left).arg(top).arg(width).arg(height));
    }
    void setViewColor(int color) override { m_log.append(QStringLiteral("color %1").arg(color)); }
    // Keeps the text unchanged for exact comparison, while the log entry shows each CR LF pair as
    // "|" and so stays on one line. The replacement works on a copy because replace() edits in
    // place and the argument is const.
    void setViewText(const QString &text) override
    {
        m_text = text;
        m_log.append(QStringLiteral("text ") + QString(text).replace(QLatin1String("\r\n"), QLatin1String("|")));
    }
    void setViewShown(bool shown) override
    {
        m_shown = shown;
        m_log.append(QStringLiteral("shown %1").arg(shown));
    }
    bool isViewShown() const override { return m_shown; }
    void archivedChanged(bool archived) override { m_log.append(QStringLiteral("archived %1").arg(archived)); }

    QString m_text;

private:
    QStringList &m_log;
    Order &m_order;
    // Because of this starting value, isViewShown() returns false only after the order has really
    // pushed setViewShown(false), which is what defaultsAtCreation relies on.
    bool m_shown = true; // a new panel control starts shown
};

// Orders whose list asks the fixture, as their display, for the working day and the archive filter; each
// order gets a recording view.
struct Fixture : OrderDisplay
{
    // Mutable because workingDay() is const and still has to log. It is declared before the orders
    // so that it is destroyed after them: members go in reverse order, and the views write "view
    // destroyed" entries on their way out.
    mutable QStringList log;
    OrderList orders;
    int archiveFilter = ArchiveFilterRegular;
    // Times of day are fractions of a day, so 7/24 is 07:00 and 17/24 is 17:00, a working day of
    // ten hours.
    SerialDateTime workStart = 7.0 / 24.0;
    SerialDateTime workStop = 17.0 / 24.0;

    // The list holds a plain pointer to this fixture. The destructor resets it before the members
    // are destroyed, so the orders do not go while the list still points to a display that is
    // itself being torn down.
    Fixture() { orders.setDisplay(this); }
    ~Fixture() override { orders.setDisplay(nullptr); }

    // The board's answers, each also logged.
    WorkingDay workingDay() const override
    {
        log.append(QStringLiteral("OnGetWorkTime"));
        return {workStart, workStop};
    }
    // The filter may call setVisible on the order, which asks the display again, so one change
    // from outside can log "OnFilter" twice. The nesting ends because the filter leaves an order
    // alone once its visibility is right.
    void applyArchiveFilter(Order &order) override
    {
        log.append(QStringLiteral("OnFilter"));
        applyVisibilityFilter(order, archiveFilter);
    }

    // The view is attached only after the order has its values, so what attaching pushes is the
    // finished state. The returned reference belongs to the list, and tests go on using it after
    // creating further orders. The view is passed as a bare new and goes together with its order.
    Order &create(const Order::Values &values)
    {
        Order &order = orders.create(values);
        order.attachView(new RecordingView(log, order));
        return order;
    }

    // Top 65 and height 79 are a position and size that row snapping leaves unchanged. Together
    // with left 0 and the default width 200 they form the geometry "0 65 200 79" that the clamping
    // test builds its expectations on, so changing them here breaks that test.
    Order &create(const QString &worker = {}, bool archived = false, int label = 1)
    {
        Order::Values v;
        v.worker = worker;
        v.archived = archived;
        v.labelNumber = label;
        v.top = 65;
        v.height = 79;
        return create(v);
    }
};

// The unchecked cast holds because the views attached in these tests are RecordingViews. An order
// without a view gives null, so attach one before using the result.
RecordingView *viewOf(const Order &order)
{
    return static_cast<RecordingView *>(order.view());
}

} // namespace

// Qt Test runs the private slots in the sequence of their declaration and takes the rows for a
// slot from the one with the same name plus "_data". The class has no fields: each test builds its
// own lists or fixture, so none depends on what an earlier one left behind.
class TestOrder : public QObject
{
    Q_OBJECT

private Q_SLOTS:

    void defaultsAtCreation();
    void attachSteps();
    void noViewNoDisplay();
    void clamping_data();
    void clamping();
    void textSettersRefresh();
    void colourSetter();
    void visibleSetter_data();
    void visibleSetter();
    void snapToRows_data();
    void snapToRows();
    void workerMembership_data();
    void workerMembership();
    void visibilityFilter_data();
    void visibilityFilter();
    void workerFilter_data();
    void workerFilter();
    void keptWorkerFilterFollowsEveryChange_data();
    void keptWorkerFilterFollowsEveryChange();
    void orderListKeepsCreationOrder();
    void workerListSorting();
    void germanOrder_data();
    void germanOrder();
    void workerNamesOutdated();
};

// Checks an order in two stages, first alone and then with a view. Width, tag and visibility are
// not set from the values here, so their checks pin the defaults: 200, TagNormal and not visible.
void TestOrder::defaultsAtCreation()
{
    Fixture f;
    Order::Values v;
    v.start = DateTime::encode(2026, 12, 14, 7);
    v.stop = DateTime::encode(2026, 12, 15, 17);
    v.color = 0x00FF00;
    v.top = 145;
    v.left = 1;
    v.height = 159;
    v.worker = QStringLiteral("Egon");
    v.workToDo = QStringLiteral("Müller, Küche");
    v.archived = true;
    v.labelNumber = 12;
    // Created through the list itself, because the fixture's own create would attach a view at
    // once and fill the log.
    Order &order = f.orders.create(v);
    // Created without a view, the order asks its display nothing: no text is made.
    QVERIFY(!order.view());
    QCOMPARE(f.log, QStringList());

    QCOMPARE(order.width(), 200);
    QCOMPARE(order.left(), 1);
    QCOMPARE(order.top(), 145);
    QCOMPARE(order.height(), 159);
    QCOMPARE(order.tag(), TagNormal);
    QVERIFY(!order.visible());
    QCOMPARE(order.color(), 0x00FF00);
    QCOMPARE(order.worker(), QStringLiteral("Egon"));
    QCOMPARE(order.workToDo(), QStringLiteral("Müller, Küche"));
    QVERIFY(order.archived());
    QCOMPARE(order.labelNumber(), 12);
    QCOMPARE(order.start(), v.start);
    QCOMPARE(order.stop(), v.stop);

    // The view the board gives it follows the order: not shown while the order is not visible, the filter not
    // asked, and the text counts the hours of the display's working day.
    order.attachView(new RecordingView(f.log, order));
    QVERIFY(!viewOf(order)->isViewShown());
    QVERIFY(!f.log.contains(QStringLiteral("OnFilter")));
    QCOMPARE(f.log.count(QStringLiteral("OnGetWorkTime")), 1);
    // The hours are working hours, not elapsed time: from 07:00 on the first day to 17:00 on the
    // second, 34 hours pass, but two working days of 07:00 to 17:00 give 10 + 10 = 20,0. The
    // decimal sign is a comma.
    QCOMPARE(viewOf(order)->m_text,
             QStringLiteral(
                 "Start: 14.12.2026 07:00:00\r\nStop: 15.12.2026 17:00:00\r\nEgon\r\nMüller, Küche: 20,0 Stunden"));
}

// Pins the exact sequence of calls when a view is attached. The working day is fetched directly
// before the text that needs it, and "shown 0" is pushed because a new order is not visible. There
// is no "OnFilter" entry: attaching alone does not ask the archive filter.
void TestOrder::attachSteps()
{
    Fixture f;
    Order::Values v;
    v.start = DateTime::encode(2026, 12, 14, 7);
    v.stop = DateTime::encode(2026, 12, 14, 9);
    v.color = 255;
    v.top = 65;
    v.left = 6;
    v.height = 79;
    v.worker = QStringLiteral("Kurt");
    v.workToDo = QStringLiteral("Dach");
    v.archived = true;
    v.labelNumber = 7;
    f.create(v);

    // clang-format off
    const QStringList expected{
        QStringLiteral("view created"),
        QStringLiteral("color 255"),
        QStringLiteral("geometry 6 65 200 79"),
        QStringLiteral("OnGetWorkTime"),
        QStringLiteral("text Start: 14.12.2026 07:00:00|Stop: 14.12.2026 09:00:00|Kurt|Dach: 2,0 Stunden"),
        QStringLiteral("shown 0"),
        QStringLiteral("archived 1"),
    };
    // clang-format on
    QCOMPARE(f.log, expected);
}

// Runs an order whose list has no display and which has no view. Setters still store and clamp,
// and with nobody to answer the filter question the visibility stays as it was set.
void TestOrder::noViewNoDisplay()
{
    OrderList orders;
    Order::Values v;
    // Serial dates count days in the whole part and the time in the fraction: 46370.5 is
    // 14.12.2026 at 12:00, and the later 46370.25 is the same day at 06:00, as the expected text
    // shows.
    v.start = 46370.5;
    v.stop = 46371.5;
    v.worker = QStringLiteral("Egon");
    Order &order = orders.create(v);
    QVERIFY(!order.view());
    order.setVisible(true);
    QVERIFY(order.visible());
    order.setStart(46370.25);
    order.setLeft(50000);
    QCOMPARE(order.left(), 32767);
    orders.applyArchiveFilter(order);
    QVERIFY(order.visible());
    // no working day was fetched, so no hours either
    QCOMPARE(order.refreshText(),
             QStringLiteral("Start: 14.12.2026 06:00:00\r\nStop: 15.12.2026 12:00:00\r\nEgon\r\n"));
}

// Gives the same nine values to each of the four fields. The limits are those of a signed 16-bit
// number, and the values just inside and just outside both ends catch a bound that is off by one:
// 32767 stays, 32768 becomes 32767.
void TestOrder::clamping_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("expected");

    for (const char *field : {"Left", "Top", "Width", "Height"}) {
        // clang-format off
        QTest::addRow("%s 40000", field)       << field << 40000        << 32767;
        QTest::addRow("%s -40000", field)      << field << -40000       << -32768;
        QTest::addRow("%s 32767", field)       << field << 32767        << 32767;
        QTest::addRow("%s -32768", field)      << field << -32768       << -32768;
        QTest::addRow("%s 32768", field)       << field << 32768        << 32767;
        QTest::addRow("%s -32769", field)      << field << -32769       << -32768;
        QTest::addRow("%s int max", field)     << field << 2147483647   << 32767;
        // Written as a subtraction because 2147483648 does not fit into an int, so the negated
        // literal would have a wider type than the column.
        QTest::addRow("%s int min", field)     << field << (-2147483647 - 1) << -32768;
        QTest::addRow("%s 123", field)         << field << 123          << 123;
        // clang-format on
    }
}

// Each setter must store the clamped value and push exactly one geometry call that carries the
// full rectangle. Only the tested field differs from the fixture's 0, 65, 200, 79, which also
// shows that a setter leaves the other three alone.
void TestOrder::clamping()
{
    QFETCH(QString, field);
    QFETCH(int, value);
    QFETCH(int, expected);

    Fixture f;
    Order &order = f.create();
    f.log.clear();
    int stored = 0;
    QString geometry;
    if (field == QLatin1String("Left")) {
        order.setLeft(value);
        stored = order.left();
        geometry = QStringLiteral("geometry %1 65 200 79").arg(expected);
    } else if (field == QLatin1String("Top")) {
        order.setTop(value);
        stored = order.top();
        geometry = QStringLiteral("geometry 0 %1 200 79").arg(expected);
    } else if (field == QLatin1String("Width")) {
        order.setWidth(value);
        stored = order.width();
        geometry = QStringLiteral("geometry 0 65 %1 79").arg(expected);
    } else {
        order.setHeight(value);
        stored = order.height();
        geometry = QStringLiteral("geometry 0 65 200 %1").arg(expected);
    }
    QCOMPARE(stored, expected);
    QCOMPARE(f.log, QStringList{geometry});
}

// Follows which text setters need the working day. Hours can be counted only once both start and
// stop are set, so the first three setters log one text entry each and setStop logs two, the
// question and the text.
void TestOrder::textSettersRefresh()
{
    Fixture f;
    Order &order = f.create(QStringLiteral("Egon"));
    f.log.clear();
    order.setWorker(QStringLiteral("Egon, Kurt"));
    order.setWorkToDo(QStringLiteral("<b>Müller</b>"));
    order.setStart(DateTime::encode(2026, 12, 14, 10));
    QCOMPARE(f.log.size(), 3);
    QVERIFY(!f.log.join(QLatin1Char(',')).contains(QLatin1String("OnGetWorkTime")));
    order.setStop(DateTime::encode(2026, 12, 14, 12));
    QCOMPARE(f.log.size(), 5);
    // Entry 3 is the first after the three plain refreshes. The question has to precede the text,
    // because its answer goes into the hours.
    QVERIFY(f.log[3].startsWith(QLatin1String("OnGetWorkTime")));
    QCOMPARE(
        viewOf(order)->m_text,
        QStringLiteral(
            "Start: 14.12.2026 10:00:00\r\nStop: 14.12.2026 12:00:00\r\nEgon, Kurt\r\n<b>Müller</b>: 2,0 Stunden"));
    // A stop of 0.0 counts as not set: the text shows "?" for it and drops the hours together with
    // the colon before them.
    order.setStop(0.0);
    QCOMPARE(viewOf(order)->m_text,
             QStringLiteral("Start: 14.12.2026 10:00:00\r\nStop: ?\r\nEgon, Kurt\r\n<b>Müller</b>"));
}

// With the log cleared, the single colour entry proves that the other three setters push nothing
// to the view and ask the display nothing. A changed archive flag therefore takes effect only when
// visibility is set or filtered afterwards.
void TestOrder::colourSetter()
{
    Fixture f;
    Order &order = f.create();
    f.log.clear();
    order.setColor(-1);
    order.setArchived(true);
    order.setLabelNumber(5);
    order.setTag(TagDuplicate);
    // archive, label number and tag only store
    QCOMPARE(f.log, QStringList{QStringLiteral("color -1")});
    QCOMPARE(order.color(), -1);
    QVERIFY(order.archived());
    QCOMPARE(order.labelNumber(), 5);
    QCOMPARE(order.tag(), TagDuplicate);
}

// The counts come from setVisible asking the filter, which may call setVisible again. For "normal,
// false" the order is hidden, the first question shows it again, and that change asks a second
// time, giving 2. For "normal, true" the first answer already agrees, so it stays at 1. With a
// hiding tag it is the other way round: setting true needs the second round.
void TestOrder::visibleSetter_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("value");
    QTest::addColumn<int>("filterCalls");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("shown");

    // A regular order under filter 0: the filter shows it again unless its tag hides it.
    // clang-format off
    QTest::newRow("normal, false")         << TagNormal       << false << 2 << true  << true;
    QTest::newRow("normal, true")          << TagNormal       << true  << 1 << true  << true;
    QTest::newRow("out of view, false")    << TagOutOfView    << false << 1 << false << false;
    QTest::newRow("out of view, true")     << TagOutOfView    << true  << 2 << false << false;
    QTest::newRow("worker hidden, false")  << TagWorkerHidden << false << 1 << false << false;
    QTest::newRow("worker hidden, true")   << TagWorkerHidden << true  << 2 << false << false;
    QTest::newRow("duplicate, false")      << TagDuplicate    << false << 2 << true  << true;
    // A deleted order skips the filter altogether, so it keeps exactly the visibility it was
    // given. Other tests use this tag to set up a starting state.
    QTest::newRow("deleted, false")        << TagDeleted      << false << 0 << false << false;
    QTest::newRow("deleted, true")         << TagDeleted      << true  << 0 << true  << true;
    // clang-format on
}

void TestOrder::visibleSetter()
{
    QFETCH(int, tag);
    QFETCH(bool, value);
    QFETCH(int, filterCalls);
    QFETCH(bool, visible);
    QFETCH(bool, shown);

    Fixture f;
    Order &order = f.create();
    order.setTag(tag);
    f.log.clear();
    order.setVisible(value);
    QCOMPARE(static_cast<int>(f.log.count(QStringLiteral("OnFilter"))), filterCalls);
    QCOMPARE(order.visible(), visible);
    QCOMPARE(viewOf(order)->isViewShown(), shown);
    QCOMPARE(order.tag(), tag);
}

// The expected tops are 65 + 80·n, where n is (top - 64) / 80 rounded to the nearest whole number
// and halves go to the even one. Top 104 gives 0.5, so n = 0 and 65; top 184 gives 1.5, so n = 2
// and 225. Tops above the first row work the same way: -56 gives -1.5, so n = -2 and -95.
void TestOrder::snapToRows_data()
{
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("expectedTop");
    QTest::addColumn<int>("expectedHeight");

    // clang-format off
    QTest::newRow("top 0")      << 0    << 79  << -15 << 79;
    QTest::newRow("top 24")     << 24   << 79  << 65  << 79;
    QTest::newRow("top 23")     << 23   << 79  << -15 << 79;
    QTest::newRow("top 65")     << 65   << 79  << 65  << 79;
    QTest::newRow("top 104")    << 104  << 79  << 65  << 79;
    QTest::newRow("top 105")    << 105  << 79  << 145 << 79;
    QTest::newRow("top 184")    << 184  << 79  << 225 << 79;
    QTest::newRow("top 264")    << 264  << 79  << 225 << 79;
    QTest::newRow("top 344")    << 344  << 79  << 385 << 79;
    QTest::newRow("top -100")   << -100 << 79  << -95 << 79;
    QTest::newRow("top -56")    << -56  << 79  << -95 << 79;
    // Heights become 80·n - 1 with n = height / 80 rounded in the same way, but at least 1: 120
    // gives 1.5, so two rows and 159; 200 gives 2.5, also two rows; 201 gives three and 239. Zero
    // and negative heights end at one row, 79.
    QTest::newRow("height 120") << 65   << 120 << 65  << 159;
    QTest::newRow("height 200") << 65   << 200 << 65  << 159;
    QTest::newRow("height 201") << 65   << 201 << 65  << 239;
    QTest::newRow("height 280") << 65   << 280 << 65  << 319;
    QTest::newRow("height 80")  << 65   << 80  << 65  << 79;
    QTest::newRow("height -50") << 65   << -50 << 65  << 79;
    // Snapping does not apply the setters' 16-bit limit: 32767 / 80 rounds to 410 rows, and 410 ·
    // 80 - 1 = 32799 is returned as it is.
    QTest::newRow("height 32767") << 65 << 32767 << 65 << 32799;
    // Rounding up from here would give 2147483665, more than an int holds, so the result stops at
    // the int maximum. At the other end the next row down, -2147483615, still fits and needs no
    // limit.
    QTest::newRow("top int max")   << 2147483647 << 79 << 2147483647 << 79;
    QTest::newRow("top int min")   << (-2147483647 - 1) << 79 << -2147483615 << 79;
    QTest::newRow("height int max") << 65 << 2147483647 << 65 << 2147483647;
    QTest::newRow("height int min") << 65 << (-2147483647 - 1) << 65 << 79;
    // clang-format on
    for (int h = 0; h < 120; ++h)
        QTest::addRow("height %d", h) << 65 << h << 65 << 79;
}

// The free function changes both arguments in place, so the fetched inputs are also the results.
// The leading :: in the call is needed because this slot has the same name and would otherwise
// hide it.
void TestOrder::snapToRows()
{
    QFETCH(int, top);
    QFETCH(int, height);
    QFETCH(int, expectedTop);
    QFETCH(int, expectedHeight);
    ::snapToRows(top, height);
    QCOMPARE(top, expectedTop);
    QCOMPARE(height, expectedHeight);
}

// A name is a member only if it matches exactly, letter case included, and is bounded by the start
// or end of the text or by a comma with a blank. The rows aim at names contained in others: "Udo"
// must not be found in "Hans-Udo", yet a search must go on after such a false hit and find it in
// "Hans-Udo, Udo".
void TestOrder::workerMembership_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("workers");
    QTest::addColumn<bool>("member");

    // clang-format off
    QTest::newRow("Udo not in Hans-Udo")      << "Udo"    << "Hans-Udo"            << false;
    QTest::newRow("Udo not in Hans-Udo, Vera") << "Udo"   << "Hans-Udo, Vera"      << false;
    QTest::newRow("Udo before Hans-Udo")      << "Udo"    << "Udo, Hans-Udo"       << true;
    QTest::newRow("Udo after Hans-Udo")       << "Udo"    << "Hans-Udo, Udo"       << true;
    QTest::newRow("Udo between")              << "Udo"    << "Hans-Udo, Udo, Vera" << true;
    QTest::newRow("Hans-Udo in Udo, Hans-Udo") << "Hans-Udo" << "Udo, Hans-Udo"    << true;
    QTest::newRow("prefix of a name")         << "Hans"   << "Hans-Udo, Vera"      << false;
    QTest::newRow("prefix, then the name")    << "Hans"   << "Hans-Udo, Hans"      << true;
    QTest::newRow("inside a name")            << "ns-U"   << "Hans-Udo"            << false;
    QTest::newRow("two words, one of them")   << "Udo"    << "Udo Maier, Vera"     << false;
    QTest::newRow("blank after the comma missing") << "Vera" << "Udo,Vera"         << false;
    QTest::newRow("empty entry beside")       << "Vera"   << "Udo, , Vera"         << true;
    // A name that itself contains the separator is still found. Splitting the text at the commas
    // and comparing single entries would fail this row.
    QTest::newRow("name holding the separator") << "Udo, Vera" << "Hans, Udo, Vera" << true;
    QTest::newRow("Vera at the end")          << "Vera"   << "Hans-Udo, Vera"      << true;
    QTest::newRow("Egon first")               << "Egon"   << "Egon, Klaus"         << true;
    QTest::newRow("Klaus last of two")        << "Klaus"  << "Egon, Klaus"         << true;
    QTest::newRow("Kurt at the end")          << "Kurt"   << "Egon, Klaus, Kurt"   << true;
    QTest::newRow("Klaus in the middle")      << "Klaus"  << "Egon, Klaus, Kurt"   << true;
    QTest::newRow("only worker")              << "Egon"   << "Egon"                << true;
    QTest::newRow("empty text")               << "Egon"   << ""                    << false;
    QTest::newRow("Klaus vs Klausi")          << "Klaus"  << "Egon, Klausi"        << false;
    QTest::newRow("Klausi vs Klaus")          << "Klausi" << "Egon, Klaus"         << false;
    QTest::newRow("Klaus after Klausi")       << "Klaus"  << "Klausi, Klaus"       << true;
    QTest::newRow("Klaus before Klausi")      << "Klaus"  << "Klaus, Klausi"       << true;
    QTest::newRow("case matters")             << "egon"   << "Egon, Klaus"         << false;
    QTest::newRow("not there")                << "Vera"   << "Egon, Klaus"         << false;
    QTest::newRow("comma without blank")      << "Egon"   << "Egon,Klaus"          << false;
    QTest::newRow("name longer than text")    << "Egon Maier" << "Egon"            << false;
    QTest::newRow("empty name")               << ""       << "Egon, Klaus"         << false;
    QTest::newRow("umlaut")                   << QStringLiteral("Jürgen") << QStringLiteral("Jürgen, Ölaf") << true;
    // clang-format on
}

void TestOrder::workerMembership()
{
    QFETCH(QString, name);
    QFETCH(QString, workers);
    QFETCH(bool, member);
    QCOMPARE(isWorkerOf(name, workers), member);
}

// Filter 0 lets regular orders through, 1 archived ones and 2 both. The tags for out of view and
// worker hidden win over each filter value, while a duplicate is treated like a normal order.
void TestOrder::visibilityFilter_data()
{
    QTest::addColumn<bool>("archived");
    QTest::addColumn<int>("filter");
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("visible");

    // clang-format off
    QTest::newRow("regular, 0, normal")        << false << 0 << TagNormal       << true;
    QTest::newRow("regular, 1, normal")        << false << 1 << TagNormal       << false;
    QTest::newRow("regular, 2, normal")        << false << 2 << TagNormal       << true;
    QTest::newRow("archived, 0, normal")       << true  << 0 << TagNormal       << false;
    QTest::newRow("archived, 1, normal")       << true  << 1 << TagNormal       << true;
    QTest::newRow("archived, 2, normal")       << true  << 2 << TagNormal       << true;
    QTest::newRow("regular, 0, out of view")   << false << 0 << TagOutOfView    << false;
    QTest::newRow("regular, 2, out of view")   << false << 2 << TagOutOfView    << false;
    QTest::newRow("archived, 1, out of view")  << true  << 1 << TagOutOfView    << false;
    QTest::newRow("regular, 0, worker hidden") << false << 0 << TagWorkerHidden << false;
    QTest::newRow("archived, 2, worker hidden")<< true  << 2 << TagWorkerHidden << false;
    QTest::newRow("regular, 1, worker hidden") << false << 1 << TagWorkerHidden << false;
    QTest::newRow("regular, 0, duplicate")     << false << 0 << TagDuplicate    << true;
    QTest::newRow("archived, 1, duplicate")    << true  << 1 << TagDuplicate    << true;
    QTest::newRow("archived, 0, duplicate")    << true  << 0 << TagDuplicate    << false;
    // clang-format on
}

// Runs each row once from hidden and once from visible, so a filter that only hides or only shows
// is caught.
void TestOrder::visibilityFilter()
{
    QFETCH(bool, archived);
    QFETCH(int, filter);
    QFETCH(int, tag);
    QFETCH(bool, visible);

    // from either starting state the filter lands on the same visibility
    for (const bool start : {false, true}) {
        Fixture f;
        // The display must use the same filter value as the direct call below. When that call
        // changes the visibility, setVisible asks the display, and a different value there could
        // turn the result round again.
        f.archiveFilter = filter;
        Order &order = f.create(QStringLiteral("Egon"), archived);
        // a deleted order's Visible is set without the filter, which gives the starting state
        order.setTag(TagDeleted);
        order.setVisible(start);
        // Setting the tag only stores it, so the starting visibility survives although it may
        // contradict the tag.
        order.setTag(tag);
        f.log.clear();

        applyVisibilityFilter(order, filter);
        QCOMPARE(order.visible(), visible);
        QCOMPARE(viewOf(order)->isViewShown(), visible);
        QCOMPARE(order.tag(), tag);
        // the filter only sets Visible when it changes
        QCOMPARE(f.log.isEmpty(), start == visible);
    }
}

// The rule behind the rows: one unticked worker hides an order, but one ticked worker on the same
// order shows it again, so ticked wins. "Klaus- Kurt" with "Klaus, Kurt" therefore ends normal and
// visible. An order with no worker from the list keeps its tag and visibility, whatever they were.
void TestOrder::workerFilter_data()
{
    QTest::addColumn<QString>("list"); // names, "-" after a name means unticked
    QTest::addColumn<QString>("worker");
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<int>("expectedTag");
    QTest::addColumn<bool>("expectedVisible");

    // clang-format off
    QTest::newRow("Klaus off, Kurt on")     << "Klaus- Kurt"   << "Klaus, Kurt" << TagNormal       << false << TagNormal       << true;
    QTest::newRow("both off")               << "Klaus- Kurt-"  << "Klaus, Kurt" << TagNormal       << true  << TagWorkerHidden << false;
    QTest::newRow("both on")                << "Klaus Kurt"    << "Klaus, Kurt" << TagNormal       << false << TagNormal       << true;
    QTest::newRow("hidden, ticked again")   << "Klaus Kurt-"   << "Klaus, Kurt" << TagWorkerHidden << false << TagNormal       << true;
    QTest::newRow("out of view, ticked")    << "Egon"          << "Egon"        << TagOutOfView    << false << TagNormal       << true;
    QTest::newRow("out of view, unticked")  << "Egon-"         << "Egon"        << TagOutOfView    << false << TagWorkerHidden << false;
    QTest::newRow("empty worker")           << "Egon- Kurt-"   << ""            << TagNormal       << true  << TagNormal       << true;
    QTest::newRow("worker not in list")     << "Egon- Kurt-"   << "Vera"        << TagOutOfView    << false << TagOutOfView    << false;
    QTest::newRow("not in list, visible")   << "Egon-"         << "Vera"        << TagNormal       << true  << TagNormal       << true;
    QTest::newRow("hidden, list lost him")  << "Egon"          << "Vera"        << TagWorkerHidden << false << TagWorkerHidden << false;
    QTest::newRow("empty list")             << ""              << "Egon"        << TagNormal       << true  << TagNormal       << true;
    QTest::newRow("suffix name unticked")   << "Udo- Vera-"    << "Hans-Udo"    << TagNormal       << true  << TagNormal       << true;
    QTest::newRow("Hans-Udo ticked, Udo not") << "Udo- Hans-Udo" << "Hans-Udo, Vera" << TagWorkerHidden << false << TagNormal << true;
    QTest::newRow("Hans-Udo unticked")      << "Udo- Hans-Udo-" << "Hans-Udo"   << TagNormal       << true  << TagWorkerHidden << false;
    QTest::newRow("deleted order skipped")  << "Egon-"         << "Egon"        << TagDeleted      << true  << TagDeleted      << true;
    QTest::newRow("deleted, ticked")        << "Egon"          << "Egon"        << TagDeleted      << false << TagDeleted      << false;
    // clang-format on
}

// Builds the worker list from the row's text, puts an order into the row's starting state and runs
// the filter once over the whole list of orders.
void TestOrder::workerFilter()
{
    QFETCH(QString, list);
    QFETCH(QString, worker);
    QFETCH(int, tag);
    QFETCH(bool, visible);
    QFETCH(int, expectedTag);
    QFETCH(bool, expectedVisible);

    WorkerList workers;
    // Skipping empty parts matters for the row with an empty list: splitting "" would otherwise
    // give one empty name and add it as a worker.
    for (QString name : list.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Only a hyphen at the very end marks a name as unticked, so "Hans-Udo-" becomes the
        // unticked "Hans-Udo" and its inner hyphen stays.
        const bool ticked = !name.endsWith(QLatin1Char('-'));
        if (!ticked)
            name.chop(1);
        workers.add(name, ticked);
    }

    Fixture f;
    Order &order = f.create(worker);
    // a deleted order's Visible is set without the filter, which gives the starting state
    order.setTag(TagDeleted);
    order.setVisible(visible);
    order.setTag(tag);
    QCOMPARE(order.visible(), visible);
    // a second order behind it is filtered in the same walk
    Order &other = f.create(QStringLiteral("Zoe"), false, 2);
    // Zoe is in none of the rows' lists, so this order must come out of the filter normal and
    // visible whatever happens to the first one.
    other.setVisible(true);

    applyWorkerFilter(f.orders, workers);
    QCOMPARE(order.tag(), expectedTag);
    QCOMPARE(order.visible(), expectedVisible);
    QCOMPARE(other.tag(), TagNormal);
    QVERIFY(other.visible());
}

// The numbers select a case in the switch of the test below; a new row needs a case there with the
// same number.
void TestOrder::keptWorkerFilterFollowsEveryChange_data()
{
    QTest::addColumn<int>("change");
    QTest::newRow("worker unticked") << 0;
    QTest::newRow("worker ticked again") << 1;
    QTest::newRow("worker added to the list") << 2;
    QTest::newRow("worker renamed in the list") << 3;
    QTest::newRow("worker text of an order changed") << 4;
    QTest::newRow("order placed out of view") << 5;
    QTest::newRow("order hidden by the archive filter") << 6;
    QTest::newRow("order marked deleted") << 7;
}

// Two identical sets of orders and workers go through the same change. One is handled by a
// WorkerFilter object that lives through the test, the other by the plain rule recomputed each
// time, and both must agree on tag and visibility.
void TestOrder::keptWorkerFilterFollowsEveryChange()
{
    // A board's filter, kept from redraw to redraw, leaves every order as the rule itself sets it: each order
    // with an unticked worker hidden, then each with a ticked one shown, an order of no listed worker as it was.
    QFETCH(int, change);
    const auto byTheRule = [](const OrderList &orders, const WorkerList &workers) {
        for (int i = 0; i < orders.size(); ++i) {
            Order &order = orders.at(i);
            if (order.tag() == TagDeleted)
                continue;
            bool ticked = false;
            bool unticked = false;
            for (int j = 0; j < workers.size(); ++j) {
                // The conditional picks which of the two flags to set, so an order with several
                // workers can end up with both.
                if (isWorkerOf(workers.at(j).name, order.worker()))
                    (workers.at(j).ticked ? ticked : unticked) = true;
            }
            // The tag is set before the visibility in both branches, because setVisible asks the
            // archive filter, which reads the tag. Hiding while still tagged normal would show the
            // order again at once, and showing while still tagged hidden would hide it. The ticked
            // branch comes second so that it wins.
            if (unticked) {
                order.setTag(TagWorkerHidden);
                order.setVisible(false);
            }
            if (ticked) {
                order.setTag(TagNormal);
                order.setVisible(true);
            }
        }
    };
    // With Egon and Klaus ticked and Kurt not, the texts cover ticked only, mixed, unticked only
    // and unlisted orders. "Hans-Egon" is unlisted too, although it contains a listed name.
    const QStringList texts{QStringLiteral("Egon"),     QStringLiteral("Klaus, Kurt"), QStringLiteral("Kurt"),
                            QStringLiteral("Zoe"),      QStringLiteral("Egon, Kurt"),  QStringLiteral("Kurt"),
                            QStringLiteral("Hans-Egon")};
    Fixture kept;
    Fixture rule;
    WorkerList keptWorkers;
    WorkerList ruleWorkers;
    for (Fixture *f : {&kept, &rule}) {
        // The third order is archived, so under the regular filter it stays hidden even when its
        // worker is ticked. New orders start not visible, hence the call after create.
        for (int i = 0; i < texts.size(); ++i)
            f->create(texts[i], i == 2, i + 1).setVisible(true);
    }
    for (WorkerList *w : {&keptWorkers, &ruleWorkers}) {
        w->add(QStringLiteral("Egon"));
        w->add(QStringLiteral("Klaus"));
        w->add(QStringLiteral("Kurt"), false);
    }
    WorkerFilter filter;
    const auto compare = [&] {
        for (int i = 0; i < texts.size(); ++i) {
            QCOMPARE(kept.orders.at(i).tag(), rule.orders.at(i).tag());
            QCOMPARE(kept.orders.at(i).visible(), rule.orders.at(i).visible());
        }
    };
    filter.apply(kept.orders, keptWorkers);
    byTheRule(rule.orders, ruleWorkers);
    compare();
    QCOMPARE(kept.orders.at(2).tag(), TagWorkerHidden);

    // nothing changed: no order is touched, so none asks the archive filter
    kept.log.clear();
    // The log reveals needless work: a repeated setVisible would ask the archive filter and leave
    // an "OnFilter" entry even if nothing changed in the end.
    filter.apply(kept.orders, keptWorkers);
    QCOMPARE(kept.log, QStringList());

    for (Fixture *f : {&kept, &rule}) {
        WorkerList &workers = f == &kept ? keptWorkers : ruleWorkers;
        switch (change) {
        // Egon is at index 0, as the names are sorted. The order "Egon, Kurt" now has only
        // unticked workers and must disappear along with Egon's own.
        case 0:
            workers.setTicked(0, false);
            break;
        // Both of Kurt's orders get the normal tag back, but the archived one stays invisible
        // because the archive filter still rejects it.
        case 1:
            workers.setTicked(2, true);
            break;
        case 2:
            workers.add(QStringLiteral("Zoe"), false);
            break;
        // Replacing the names ticks them all, so Kurt's orders return, while the unticked
        // "Hans-Egon" now hides the last order. Egon is no longer listed, and his order stays as
        // it was.
        case 3:
            workers.setNames({QStringLiteral("Hans-Egon"), QStringLiteral("Klaus"), QStringLiteral("Kurt")});
            workers.setTicked(0, false);
            break;
        case 4:
            f->orders.at(0).setWorker(QStringLiteral("Kurt"));
            // Changes an order instead of the worker list: the first order now belongs to the
            // unticked Kurt and must be hidden, so a kept filter has to notice changes on both
            // sides.
            break;
        case 5:
            f->orders.at(1).setVisible(false);
            f->orders.at(1).setTag(TagOutOfView);
            break;
        // setArchived only stores the flag; the setVisible after it makes the archive filter run
        // and hide the order. Egon is ticked, so the worker filter gives it the normal tag, yet it
        // stays hidden.
        case 6:
            f->archiveFilter = ArchiveFilterRegular;
            f->orders.at(4).setArchived(true);
            f->orders.at(4).setVisible(true);
            break;
        // The tag has to be set first, so that setVisible bypasses the archive filter. Afterwards
        // the worker filter must skip this order and leave it visible.
        case 7:
            f->orders.at(0).setTag(TagDeleted);
            f->orders.at(0).setVisible(true);
            break;
        }
    }
    filter.apply(kept.orders, keptWorkers);
    byTheRule(rule.orders, ruleWorkers);
    compare();
    // The second round checks that the state kept after handling the change is right too, since it
    // now works from what the first round left.
    filter.apply(kept.orders, keptWorkers);
    byTheRule(rule.orders, ruleWorkers);
    compare();
}

// Uses unsorted labels 5, 2, 9 so that creation order cannot be confused with label order. The log
// is declared before the list because the views write to it when the orders are destroyed.
void TestOrder::orderListKeepsCreationOrder()
{
    QStringList log;
    const auto create = [&log](OrderList &list, const Order::Values &v) {
        Order &order = list.create(v);
        order.attachView(new RecordingView(log, order));
    };
    // Held by pointer so that reset() can end the list in the middle of the test and its
    // destructor's sequence can be read from the log.
    auto orders = std::make_unique<OrderList>();
    for (const int label : {5, 2, 9}) {
        Order::Values v;
        v.labelNumber = label;
        create(*orders, v);
    }
    QCOMPARE(orders->size(), 3);
    QCOMPARE(orders->at(0).labelNumber(), 5);
    QCOMPARE(orders->at(1).labelNumber(), 2);
    QCOMPARE(orders->at(2).labelNumber(), 9);
    QCOMPARE(orders->indexOf(&orders->at(2)), 2);
    QCOMPARE(orders->indexOf(nullptr), -1);

    // what work that lets events run holds of an order: null once the order has gone
    const OrderGuard first(&orders->at(0));
    // Two guards on one order check that clearing it empties both, not just the one taken last.
    const OrderGuard again(&orders->at(0));
    const OrderGuard last(&orders->at(2));
    QCOMPARE(first.get(), &orders->at(0));
    QCOMPARE(again->labelNumber(), 5);
    QCOMPARE((*last).labelNumber(), 9);
    QVERIFY(!OrderGuard());
    QVERIFY(!OrderGuard(nullptr));

    log.clear();
    // Destroys the orders first to last. Each view logs its label on the way, which shows that the
    // order's data is still readable at that moment.
    orders->clear();
    QVERIFY(!first && !again && !last);
    QCOMPARE(last.get(), nullptr);
    QCOMPARE(log, (QStringList{QStringLiteral("view destroyed 5"), QStringLiteral("view destroyed 2"),
                               QStringLiteral("view destroyed 9")}));
    QVERIFY(orders->isEmpty());

    // orders created after a clear join at the end again, and the list's end destroys them first to last
    for (const int label : {1, 3}) {
        Order::Values v;
        v.labelNumber = label;
        create(*orders, v);
    }
    QCOMPARE(orders->at(0).labelNumber(), 1);
    log.clear();
    orders.reset();
    QCOMPARE(log, (QStringList{QStringLiteral("view destroyed 1"), QStringLiteral("view destroyed 3")}));
}

// Names are compared without regard to letter case, and the list stays sorted through both
// setNames and add. Names set together start ticked, while add takes the tick as an optional
// argument.
void TestOrder::workerListSorting()
{
    WorkerList list;
    list.setNames({QStringLiteral("kurt"), QStringLiteral("Egon"), QStringLiteral("anna"), QStringLiteral("Bert"),
                   QStringLiteral("Zoe")});
    QCOMPARE(list.names(), (QStringList{QStringLiteral("anna"), QStringLiteral("Bert"), QStringLiteral("Egon"),
                                        QStringLiteral("kurt"), QStringLiteral("Zoe")}));
    for (int i = 0; i < list.size(); ++i)
        QVERIFY(list.at(i).ticked);

    // add returns the index where the name landed. "claus" goes between Bert and Egon, at 2. After
    // "Aaron" has moved everything up by one, "EGON" goes behind the equal "Egon" at 4 and so gets
    // 5: equal names are kept, the newer one after the older.
    QCOMPARE(list.add(QStringLiteral("claus"), false), 2);
    QCOMPARE(list.add(QStringLiteral("Aaron")), 0);
    QCOMPARE(list.add(QStringLiteral("zz")), 7);
    QCOMPARE(list.add(QStringLiteral("EGON")), 5);
    // Index 3 is claus, pushed up from 2 by Aaron. His cleared tick has moved with his name
    // through the later insertions.
    QVERIFY(!list.at(3).ticked);
    // umlauts stand with their base letters
    WorkerList umlauts;
    // "Ölaf" before "Otto" is the telling pair: sorted by character code, both names with umlauts
    // would come after Zoe.
    umlauts.setNames({QStringLiteral("Zoe"), QStringLiteral("Ölaf"), QStringLiteral("Otto"), QStringLiteral("Pia"),
                      QStringLiteral("Änne")});
    QCOMPARE(umlauts.names(), (QStringList{QStringLiteral("Änne"), QStringLiteral("Ölaf"), QStringLiteral("Otto"),
                                           QStringLiteral("Pia"), QStringLiteral("Zoe")}));
    QVERIFY(list.contains(QStringLiteral("claus")));

    list.invertTicks();
    QVERIFY(list.at(3).ticked);
    QVERIFY(!list.at(0).ticked);
    list.setTicked(0, true);
    QVERIFY(list.at(0).ticked);
    list.tickAll(false);
    for (int i = 0; i < list.size(); ++i)
        QVERIFY(!list.at(i).ticked);

    // replacing the names ticks them all again
    list.setNames({QStringLiteral("b"), QStringLiteral("A")});
    QCOMPARE(list.names(), (QStringList{QStringLiteral("A"), QStringLiteral("b")}));
    QVERIFY(list.at(0).ticked && list.at(1).ticked);

    const QStringList sorted{QStringLiteral("anna"), QStringLiteral("Bert"), QStringLiteral("egon")};
    QCOMPARE(sortedInsertPosition(sorted, QStringLiteral("Anton")), 1);
    // An equal name is inserted after the existing one, so "Egon" beside "egon" gives 3, the end
    // of the list, and not 2.
    QCOMPARE(sortedInsertPosition(sorted, QStringLiteral("Egon")), 3);
    QCOMPARE(sortedInsertPosition(sorted, QStringLiteral("Aaa")), 0);
}

// The one order of every list of names: German, as a phone book sorts (umlauts with their base letters, ß with
// ss), without regard to letter case.
void TestOrder::germanOrder_data()
{
    QTest::addColumn<QString>("earlier");
    QTest::addColumn<QString>("later");
    // clang-format off
    QTest::newRow("Ö with O, before Z")    << "Ömer"     << "Zoe";
    QTest::newRow("Ö after K")             << "Kurt"     << "Ömer";
    QTest::newRow("Ö among the Os")        << "Ölaf"     << "Otto";
    QTest::newRow("Ä with A")              << "Änne"     << "Bernd";
    QTest::newRow("Ü with U")              << "Ümit"     << "Vera";
    // This row and the next enclose ß from both sides: read as ss, "Strauß" comes before
    // "Strauter" because s precedes t, and after "Straub" because s follows b.
    QTest::newRow("ß with ss")             << "Strauß"   << "Strauter";
    QTest::newRow("ß after s")             << "Straub"   << "Strauß";
    QTest::newRow("case does not count")   << "anna"     << "Bert";
    QTest::newRow("case does not count 2") << "Bert"     << "claus";
    // clang-format on
}

// Checks the comparison in both directions, so a pair that merely counts as equal fails. The names
// are then handed over in the wrong sequence, and the list and the insert position must agree with
// the comparison.
void TestOrder::germanOrder()
{
    QFETCH(QString, earlier);
    QFETCH(QString, later);
    QVERIFY(workerNameLess(earlier, later));
    QVERIFY(!workerNameLess(later, earlier));
    WorkerList list;
    list.setNames({later, earlier});
    QCOMPARE(list.names(), (QStringList{earlier, later}));
    QCOMPARE(sortedInsertPosition({earlier}, later), 1);
    QCOMPARE(sortedInsertPosition({later}, earlier), 0);
}

// The mark starts cleared and changes only through its setter. The second list is const and
// untouched, so a mark shared between lists would show up on it.
void TestOrder::workerNamesOutdated()
{
    // The mark belongs to one list: another list is not outdated by it.
    WorkerList list;
    const WorkerList other;
    QVERIFY(!list.namesOutdated());
    list.setNamesOutdated(true);
    QVERIFY(list.namesOutdated());
    QVERIFY(!other.namesOutdated());
    list.setNamesOutdated(false);
    QVERIFY(!list.namesOutdated());
}

// The guiless main creates a QCoreApplication, which is enough because the views here are plain
// recording objects, not widgets. The moc file is included below because the Q_OBJECT class is
// defined in a source file and its generated code needs to see that definition.
QTEST_GUILESS_MAIN(TestOrder)
#include "tst_order.moc"
