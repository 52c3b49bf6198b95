/*
 * Drives order panels on a board with simulated mouse, menu and dialog input and checks what
 * happens to the order, its view and the requests recorded by the harness. init() builds a new
 * BoardHarness with one order before each test and cleanup() takes it down. The drag tests look at
 * two moments: while the button is down, the order's position and size follow the mouse and the
 * caption previews the times; at the release the times are set and a redraw lays the panel out
 * again.
 */
#include <stdexcept>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

#include "BoardHarness.h"
#include "MessageDialog.h"
#include "OrderQuestions.h"

namespace {

// Day 0 of the board. The harness from init() draws 96 pixels a day after a margin of 6, so a time
// lies at column 6 + 96 * (days since this date). The column numbers in the drag tests follow from
// that.
SerialDateTime axisStart()
{
    return DateTime::encode(2026, 3, 2);
}

// A serial time counts days, with the time of day as the fraction: at(1, 6) is 1.25 days after the
// axis start, 03.03.2026 06:00, and lies at column 6 + 120 = 126.
SerialDateTime at(int day, int hour, int minute = 0)
{
    return axisStart() + day + DateTime::encodeTime(hour, minute);
}

// Times worked out from pixels are compared as text, so a difference in the last bits of the
// double need not fail a test, and a failure prints readable times.
QString timeText(SerialDateTime t)
{
    return t == 0.0 ? QStringLiteral("-") : DateTime::dateTimeText(t);
}

// Presses the left button at a board point on the panel, moves in steps of at most `step` pixels to
// another board point and, if asked, releases there. Every event is mapped into the panel as it is
// at that moment, as a real mouse would be.
void drag(PanelView *view, QPoint from, QPoint to, bool release = true, int step = 5)
{
    QTest::mousePress(view, Qt::LeftButton, {}, view->mapFromParent(from));
    QPoint p = from;
    while (p != to) {
        // Each axis is clamped on its own, so a slanting way runs diagonally first and then
        // straight, and the last step is whatever is left. From 246 to 359 that makes 22 moves of
        // 5 pixels and one of 3. If both points are the same, no move is sent.
        p.rx() += std::clamp(to.x() - p.x(), -step, step);
        p.ry() += std::clamp(to.y() - p.y(), -step, step);
        QTest::mouseMove(view, view->mapFromParent(p));
    }
    // Without the release the button stays down: the caller can look at the panel in mid-drag, but
    // has to send the release itself.
    if (release)
        QTest::mouseRelease(view, Qt::LeftButton, {}, view->mapFromParent(to));
}

// Measures drawn text as the number of pixels darker than grey 100. The outer two pixels on each
// side are left out, because the black bevel would count as ink.
int darkPixels(const QImage &image)
{
    int n = 0;
    for (int y = 2; y < image.height() - 2; ++y) {
        for (int x = 2; x < image.width() - 2; ++x) {
            if (qGray(image.pixel(x, y)) < 100)
                ++n;
        }
    }
    return n;
}

} // namespace

// m_order and m_view are borrowed pointers. The view goes when the picture is deleted, and
// orders.clear() destroys the order together with its view, so a test that does either must not
// use the pointer concerned afterwards.
class TestPanelView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void colour_data();
    void colour();
    void captionIsPlainText();
    void viewShowsOnPicture();
    void viewDestroyedByParentFirst();
    void zones_data();
    void zones();
    void dragRightEdge();
    void dragLeftEdge();
    void moveSideways();
    void moveVertically();
    void clickWithoutMoveChangesNothing();
    void dragLimits_data();
    void dragLimits();
    void withinDragDistanceChangesNothing_data();
    void withinDragDistanceChangesNothing();
    void dayWideDragInWeekView_data();
    void dayWideDragInWeekView();
    void previewIsWhatTheReleaseGives_data();
    void previewIsWhatTheReleaseGives();
    void rightButtonDoesNotDrag();
    void cursorRestoredWhenOrderDestroyedMidDrag();

    void menuItems();
    void contextMenuOpensOnPanel();
    void editRaisesOnEdit();
    void duplicateRestoresTag_data();
    void duplicateRestoresTag();
    void deleteAnsweredOtherThanYes_data();
    void deleteAnsweredOtherThanYes();
    void deleteAnsweredYes();
    void archiveToggles();

private:
    // The delete question as the main window asks it.
    void askOnDeleteRequest()
    {
        // The menu item merely asks for the deletion; this listener puts the question and calls
        // deleteOrder(). The QPointer is tested after the answer, not before, because events can
        // run while a dialog is open and the panel may be destroyed in that time.
        connect(&m_h->picture->panelRequests(), &PanelRequests::deleteRequested, this, [](PanelView *panel) {
            const QPointer<PanelView> asked(panel);
            if (confirmOrderDeletion() && asked)
                asked->deleteOrder();
        });
    }

    std::unique_ptr<BoardHarness> m_h;
    Order *m_order = nullptr;
    PanelView *m_view = nullptr;
};

void TestPanelView::init()
{
    // The clock is fixed before the harness is built, so code that reads it during the setup
    // already sees 03.03.2026 12:00.
    Clock::setFixed(at(1, 12));
    m_h = std::make_unique<BoardHarness>();
    m_h->board.axisStart = axisStart();
    // 06:00 on day 1 to 18:00 on day 3: left 126, width 240, top 65, height 79.
    m_order = &m_h->addOrder(at(1, 6), at(3, 18));
    m_view = BoardHarness::viewOf(*m_order);
    QVERIFY(m_view);
    m_h->window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_h->window));
    m_h->redraw(m_h->scroll);
    // The base for the numbers in the drag tests: left 126 is 6 + 1.25 * 96 and width 240 is 2.5
    // days * 96. If a check in init() fails, QtTest does not run the test function.
    QCOMPARE(m_view->geometry(), QRect(126, 65, 240, 79));
    QVERIFY(m_view->isViewShown());
    // Cleared last: the setup itself redraws, and the tests compare exact counts that have to
    // start from zero.
    m_h->calls.clear();
    m_h->redrawCount = 0;
}

// The pointers are dropped first, since resetting the harness destroys what they point to. The
// override cursor belongs to the whole application and would carry over into the next test, so it
// is checked after the harness is gone: by then a view that was destroyed must have given its
// cursor back.
void TestPanelView::cleanup()
{
    m_view = nullptr;
    m_order = nullptr;
    m_h.reset();
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    Clock::reset();
}

// The order keeps its colour as an int with red in the lowest byte and blue in the third: 0x80FF10
// splits into blue 0x80, green 0xFF and red 0x10.
void TestPanelView::colour_data()
{
    QTest::addColumn<int>("color");
    QTest::addColumn<QColor>("expected");

    // clang-format off
    QTest::newRow("red")    << 0x0000FF << QColor(255, 0, 0);
    QTest::newRow("blue")   << 0xFF0000 << QColor(0, 0, 255);
    QTest::newRow("mixed")  << 0x80FF10 << QColor(0x10, 0xFF, 0x80);
    QTest::newRow("black")  << 0        << QColor(0, 0, 0);
    // clang-format on
}

// Checks the colour both in the palette and in the painted pixels, since a right palette does not
// prove that the panel is painted with it.
void TestPanelView::colour()
{
    QFETCH(int, color);
    QFETCH(QColor, expected);
    m_order->setColor(color);
    QCOMPARE(m_view->palette().color(QPalette::Window), expected);
    const QImage image = m_view->grab().toImage();
    // Inside the bevel, away from the centred text.
    QCOMPARE(QColor(image.pixel(3, image.height() / 2)), expected);
    // The bevel is black.
    QCOMPARE(QColor(image.pixel(0, image.height() / 2)), QColor(Qt::black));
    QCOMPARE(QColor(image.pixel(image.width() - 1, image.height() / 2)), QColor(Qt::black));
}

void TestPanelView::captionIsPlainText()
{
    // With tops of 145 and 225 and a height of 79 the two panels lie clear of each other and of
    // the first order at 65.
    Order &tagged = m_h->addOrder(at(1, 6), at(3, 18), 145, 79, QStringLiteral("<b>x</b>"), QStringLiteral("<i></i>"));
    Order &plain = m_h->addOrder(at(1, 6), at(3, 18), 225, 79, QStringLiteral("x"), QString());
    m_h->redraw(m_h->scroll);
    PanelView *taggedView = BoardHarness::viewOf(tagged);
    PanelView *plainView = BoardHarness::viewOf(plain);

    // The hours in the last line are not simply the time between start and stop, which is 60
    // hours.
    const QString expected = QStringLiteral("Start: 03.03.2026 06:00:00\r\nStop: 05.03.2026 18:00:00\r\n<b>x</b>\r\n"
                                            "<i></i>: 30,0 Stunden");
    QCOMPARE(taggedView->caption(), expected);
    QLabel *label = taggedView->findChild<QLabel *>();
    QVERIFY(label);
    QVERIFY(label->text().contains(QStringLiteral("<b>x</b>")));
    QVERIFY(label->text().contains(QStringLiteral("<i></i>")));
    QVERIFY(label->wordWrap());
    QCOMPARE(label->alignment(), Qt::Alignment(Qt::AlignCenter));

    // Shown as text, the brackets are drawn: far more ink than for the same lines naming only x.
    const int taggedInk = darkPixels(taggedView->grab().toImage());
    // Read as markup, the tagged name would draw just a bold x and the empty italic nothing, which
    // leaves about the same ink as the plain panel. The margin of 100 pixels keeps small
    // differences between glyphs from passing as brackets.
    const int plainInk = darkPixels(plainView->grab().toImage());
    QVERIFY2(taggedInk > plainInk + 100, qPrintable(QStringLiteral("%1 vs %2").arg(taggedInk).arg(plainInk)));

    // The hint shows the same text, brackets included.
    // Read the way the tooltip reads it: as rich text only when it looks like rich text.
    const QString tip = taggedView->toolTip();
    QTextDocument hint;
    if (Qt::mightBeRichText(tip))
        hint.setHtml(tip);
    else
        hint.setPlainText(tip);
    QVERIFY2(hint.toPlainText().contains(QStringLiteral("<b>x</b>")), qPrintable(taggedView->toolTip()));
    QVERIFY(hint.toPlainText().contains(QStringLiteral("<i></i>: 30,0 Stunden")));
}

void TestPanelView::viewShowsOnPicture()
{
    QCOMPARE(m_view->parentWidget(), m_h->picture);
    QVERIFY(!m_view->isHidden());
    QCOMPARE(m_order->view(), static_cast<OrderView *>(m_view));
}

void TestPanelView::viewDestroyedByParentFirst()
{
    // Deleting the picture deletes the panel as its child widget. The order's view pointer has to
    // be null afterwards, or the setters below would reach a destroyed view. m_view itself dangles
    // from here on.
    delete m_h->picture;
    m_h->picture = nullptr;
    QCOMPARE(m_order->view(), nullptr);
    // The order goes on without a view.
    m_order->setLeft(10);
    m_order->setStart(at(2, 0));
    m_order->setVisible(true);
    m_h->orders.clear();
    m_h->picture = new HarnessPicture; // so the harness can be torn down as usual
    m_h->scroll->setWidget(m_h->picture);
}

// The borders still belong to the move zone: x from 24 to 216 and y from 7 to 63. Because W / 10
// is rounded down before the multiplication, the remainder goes to the far zones: the left one has
// 24 columns and the right one 28 (217 to 244), the top one 7 rows and the bottom one 15. In a
// corner the side edge wins over the top or bottom.
void TestPanelView::zones_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("mode");

    // Width 245, height 79: W / 10 = 24, 9 * (W / 10) = 216; H / 10 = 7, 9 * (H / 10) = 63.
    using M = PanelView::DragMode;
    // clang-format off
    QTest::newRow("x 23")        << QPoint(23, 40)  << int(Qt::SizeHorCursor) << int(M::LeftEdge);
    QTest::newRow("x 24")        << QPoint(24, 40)  << int(Qt::SizeAllCursor) << int(M::Move);
    QTest::newRow("x 216")       << QPoint(216, 40) << int(Qt::SizeAllCursor) << int(M::Move);
    QTest::newRow("x 217")       << QPoint(217, 40) << int(Qt::SizeHorCursor) << int(M::RightEdge);
    QTest::newRow("y 6")         << QPoint(120, 6)  << int(Qt::SizeVerCursor) << int(M::TopEdge);
    QTest::newRow("y 7")         << QPoint(120, 7)  << int(Qt::SizeAllCursor) << int(M::Move);
    QTest::newRow("y 63")        << QPoint(120, 63) << int(Qt::SizeAllCursor) << int(M::Move);
    QTest::newRow("y 64")        << QPoint(120, 64) << int(Qt::SizeVerCursor) << int(M::BottomEdge);
    QTest::newRow("corner 5,5")  << QPoint(5, 5)    << int(Qt::SizeHorCursor) << int(M::LeftEdge);
    QTest::newRow("corner 240,75") << QPoint(240, 75) << int(Qt::SizeHorCursor) << int(M::RightEdge);
    // clang-format on
}

// The cursor changes at the press, while dragMode() stays None until the mouse has passed the drag
// distance. The release ends both and asks for one redraw, whichever zone was grabbed.
void TestPanelView::zones()
{
    QFETCH(QPoint, pos);
    QFETCH(int, cursor);
    QFETCH(int, mode);

    // At a width of 240 both 9 * (W / 10) and 9 * W / 10 give 216. At 245 they part, 216 against
    // 220, so the rows can tell which one the panel uses.
    m_order->setWidth(245);
    QCOMPARE(m_view->size(), QSize(245, 79));
    QTest::mousePress(m_view, Qt::LeftButton, {}, pos);
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(int(QApplication::overrideCursor()->shape()), cursor);
    QCOMPARE(m_view->dragMode(), PanelView::DragMode::None);

    // the drag begins past the drag distance and is chosen by where the button went down
    const QPoint to = pos + QPoint(0, QApplication::startDragDistance() + 1);
    QTest::mouseMove(m_view, to);
    QCOMPARE(int(m_view->dragMode()), mode);

    QTest::mouseRelease(m_view, Qt::LeftButton, {}, to);
    QCOMPARE(m_view->dragMode(), PanelView::DragMode::None);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QCOMPARE(m_h->count(BoardHarness::Request::Redraw), 1);
}

// The stop is taken one column to the right of the panel. With the right edge at 386 that is
// column 387: (387 - 6) / 96 = 3.97 days, 23:15 on day 3, rounded to 23:00. While the button is
// down, the width and the caption change, but start() and stop() keep their values and nothing is
// requested.
void TestPanelView::dragRightEdge()
{
    // The right edge, at 366, moves with the mouse: 20 pixels to 386.
    drag(m_view, {356, 105}, {376, 105}, false);
    QCOMPARE(int(QApplication::overrideCursor()->shape()), int(Qt::SizeHorCursor));
    QCOMPARE(m_order->width(), 260);
    QCOMPARE(m_order->start(), at(1, 6));
    QCOMPARE(m_order->stop(), at(3, 18)); // set at the release
    // Column 387 stands at 23:15 on day 3: the release will give 23:00, and the panel says so.
    QVERIFY(m_view->caption().startsWith(QStringLiteral("Start: 03.03.2026 06:00:00\r\nStop: 05.03.2026 23:00:00")));
    QCOMPARE(m_h->calls.size(), std::size_t(0));

    QTest::mouseRelease(m_view, Qt::LeftButton, {}, m_view->mapFromParent(QPoint(376, 105)));
    QCOMPARE(m_h->count(BoardHarness::Request::Redraw), 1);
    QCOMPARE(m_h->calls.size(), std::size_t(1));
    QCOMPARE(timeText(m_order->stop()), timeText(at(3, 23)));
    QCOMPARE(m_order->start(), at(1, 6));
    // 23:00 on day 3 lies at 6 + 288 + 92 = 386, so the redraw after the release keeps the dragged
    // width of 260.
    QCOMPARE(m_view->geometry(), QRect(126, 65, 260, 79));
    QVERIFY(m_view->caption().contains(QStringLiteral("Stop: 05.03.2026 23:00:00")));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// The start is taken one column to the left of the panel: (105 - 6) / 96 = 1.03 days, 00:45 on day
// 1, which rounds up to 01:00 and lies at column 106 again. Left and width change together by 20
// pixels, so the right edge stays at 366.
void TestPanelView::dragLeftEdge()
{
    // The left edge, at 126, moves 20 pixels to 106.
    drag(m_view, {136, 105}, {116, 105}, false);
    QCOMPARE(m_order->left(), 106);
    QCOMPARE(m_order->width(), 260);
    QCOMPARE(m_order->start(), at(1, 6));
    // Column 105 stands at 00:45 on day 1: 01:00.
    QVERIFY(m_view->caption().startsWith(QStringLiteral("Start: 03.03.2026 01:00:00\r\n")));

    QTest::mouseRelease(m_view, Qt::LeftButton, {}, m_view->mapFromParent(QPoint(116, 105)));
    QCOMPARE(timeText(m_order->start()), timeText(at(1, 1)));
    QCOMPARE(m_order->stop(), at(3, 18));
    QCOMPARE(m_view->geometry(), QRect(106, 65, 260, 79));
    QCOMPARE(m_h->count(BoardHarness::Request::Redraw), 1);
}

// Start and stop are rounded to the hour separately, so a move can change the length of the order.
// Here 10:00 stays and 22:30 goes up to 23:00, which turns 60 hours into 61. That is why the panel
// is 240 pixels wide during the drag and 244 after the redraw, and why its left goes from 239 back
// to 238.
void TestPanelView::moveSideways()
{
    // The grab point is where the button went down, (120, 40) in the panel: the panel follows the mouse
    // by all of its 113 pixels.
    drag(m_view, {246, 105}, {359, 105}, false);
    QCOMPARE(int(QApplication::overrideCursor()->shape()), int(Qt::SizeAllCursor));
    QCOMPARE(m_order->left(), 126 + 113);
    QCOMPARE(m_order->width(), 240);
    QCOMPARE(m_order->top(), 65);
    // Column 238 stands at 10:00 on day 2, column 480 at 22:30 on day 4.
    QVERIFY(
        m_view->caption().startsWith(QStringLiteral("Start: 04.03.2026 10:00:00\r\nStop: 06.03.2026 23:00:00\r\n")));

    QTest::mouseRelease(m_view, Qt::LeftButton, {}, m_view->mapFromParent(QPoint(359, 105)));
    QCOMPARE(timeText(m_order->start()), timeText(at(2, 10)));
    QCOMPARE(timeText(m_order->stop()), timeText(at(4, 23)));
    QCOMPARE(m_view->geometry(), QRect(238, 65, 244, 79));
    QVERIFY(m_view->caption().startsWith(QStringLiteral("Start: 04.03.2026 10:00:00\r\nStop: 06.03.2026 23:00:00")));
    QCOMPARE(m_h->count(BoardHarness::Request::Redraw), 1);
}

// The times survive a purely vertical move: the columns beside the panel, 125 and 367, stand at
// 05:45 and 18:15, which round to the old 06:00 and 18:00.
void TestPanelView::moveVertically()
{
    // grabbed 40 pixels below the panel's top
    drag(m_view, {246, 105}, {246, 170}, false);
    QCOMPARE(m_order->top(), 130);
    QCOMPARE(m_order->left(), 126);
    QVERIFY(m_view->caption().startsWith(QStringLiteral("Start: 03.03.2026 06:00:00\r\nStop: 05.03.2026 18:00:00")));

    QTest::mouseRelease(m_view, Qt::LeftButton, {}, m_view->mapFromParent(QPoint(246, 170)));
    QCOMPARE(m_order->start(), at(1, 6));
    QCOMPARE(m_order->stop(), at(3, 18));
    // The top of 130 reached by the mouse is not kept; after the release the panel stands at 145,
    // which is 80 below where it began.
    QCOMPARE(m_view->geometry(), QRect(126, 145, 240, 79));
    QCOMPARE(m_h->count(BoardHarness::Request::Redraw), 1);
}

// The press already changes the cursor, so the release has to undo that even though no drag took
// place. An empty `calls` means that no recorded kind of request was raised, not just that no
// redraw was.
void TestPanelView::clickWithoutMoveChangesNothing()
{
    const QString caption = m_view->caption();
    QTest::mousePress(m_view, Qt::LeftButton, {}, QPoint(120, 40));
    QVERIFY(QApplication::overrideCursor());
    QTest::mouseRelease(m_view, Qt::LeftButton, {}, QPoint(120, 40));

    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QCOMPARE(m_h->calls.size(), std::size_t(0));
    QCOMPARE(m_h->redrawCount, 0);
    QCOMPARE(m_view->geometry(), QRect(126, 65, 240, 79));
    QCOMPARE(m_order->start(), at(1, 6));
    QCOMPARE(m_order->stop(), at(3, 18));
    QCOMPARE(m_view->caption(), caption);
}

// The expected values depend on the steps of 5 pixels, since a step that would pass a limit is not
// taken and the panel stays where the last fitting step left it. The width falls from 240 to 15,
// as the next step would give 10; the height falls from 79 to 14, as the next would give 9; the
// left goes from 126 to 11, as the next would give 6. Another step size in drag() could end at
// other values.
void TestPanelView::dragLimits_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QRect>("expected"); // before the release

    // The panel: left 126, top 65, width 240, height 79; steps of 5 pixels. The drag is chosen by where the
    // button went down, and an edge moves as far as the mouse; a move keeps the top above 0.
    // clang-format off
    QTest::newRow("right edge to the far left")  << QPoint(356, 105) << QPoint(100, 105) << QRect(126, 65, 15, 79);
    QTest::newRow("left edge to the board's end") << QPoint(136, 105) << QPoint(1, 105)  << QRect(11, 65, 355, 79);
    QTest::newRow("left edge to the far right")  << QPoint(136, 105) << QPoint(400, 105) << QRect(351, 65, 15, 79);
    QTest::newRow("top edge far down")           << QPoint(246, 66)  << QPoint(246, 200) << QRect(126, 130, 240, 14);
    QTest::newRow("bottom edge far up")          << QPoint(246, 140) << QPoint(246, 40)  << QRect(126, 65, 240, 14);
    QTest::newRow("move to the board's end")     << QPoint(246, 105) << QPoint(60, 105)  << QRect(11, 65, 240, 79);
    QTest::newRow("move above the top")          << QPoint(246, 105) << QPoint(246, 20)  << QRect(126, 5, 240, 79);
    // clang-format on
}

void TestPanelView::dragLimits()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QRect, expected);

    drag(m_view, from, to, false);
    QCOMPARE(m_view->geometry(), expected);
    // Compared with the order's own fields as well as the widget, so that neither can run past the
    // limit unnoticed while the other keeps to it.
    QCOMPARE(QRect(m_order->left(), m_order->top(), m_order->width(), m_order->height()), expected);
    // The mouse may be well outside the panel by now, for example at x 100 with the panel's left
    // at 126. The release must end the drag all the same.
    QTest::mouseRelease(m_view, Qt::LeftButton, {}, m_view->mapFromParent(to));
    QCOMPARE(m_h->count(BoardHarness::Request::Redraw), 1);
}

// The rows go up to the drag distance itself, which still is no drag. The slanting row splits the
// distance between both axes: with a distance of 10 it moves by (-5, 5), which adds up to exactly
// 10. The last four rows press in the edge zones, where the same threshold has to hold.
void TestPanelView::withinDragDistanceChangesNothing_data()
{
    QTest::addColumn<QPoint>("press"); // in the panel: left 126, top 65, width 240, height 79
    QTest::addColumn<QPoint>("moved");

    const int d = QApplication::startDragDistance();
    // clang-format off
    QTest::newRow("inside, a little aside")  << QPoint(120, 40) << QPoint(3, 0);
    QTest::newRow("inside, a little up")     << QPoint(120, 40) << QPoint(0, -3);
    QTest::newRow("inside, the distance")    << QPoint(120, 40) << QPoint(d, 0);
    QTest::newRow("inside, aslant")          << QPoint(120, 40) << QPoint(-d / 2, d - d / 2);
    QTest::newRow("left edge")               << QPoint(5, 40)   << QPoint(-d, 0);
    QTest::newRow("right edge")              << QPoint(235, 40) << QPoint(d, 0);
    QTest::newRow("top edge")                << QPoint(120, 3)  << QPoint(0, -d);
    QTest::newRow("bottom edge")             << QPoint(120, 76) << QPoint(0, d);
    // clang-format on
}

// A press, moves within the drag distance and the release: no drag, no redraw, no undo step, no change to
// save; the order that starts at 06:00 keeps its times.
void TestPanelView::withinDragDistanceChangesNothing()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, moved);
    const QString caption = m_view->caption();
    // Compared later to show that the orders do not count as changed, which an unchanged geometry
    // alone would not prove.
    const quint64 revision = m_h->orders.revision();
    QTest::mousePress(m_view, Qt::LeftButton, {}, press);
    QTest::mouseMove(m_view, press + QPoint(moved.x() / 2, moved.y() / 2));
    QTest::mouseMove(m_view, press + moved);
    QCOMPARE(m_view->dragMode(), PanelView::DragMode::None);
    QTest::mouseRelease(m_view, Qt::LeftButton, {}, press + moved);

    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QCOMPARE(m_h->calls.size(), std::size_t(0));
    QCOMPARE(m_h->redrawCount, 0);
    QVERIFY(m_h->userChanges.empty());
    QCOMPARE(m_h->orders.revision(), revision);
    QCOMPARE(m_view->geometry(), QRect(126, 65, 240, 79));
    QCOMPARE(m_order->start(), at(1, 6));
    QCOMPARE(m_order->stop(), at(3, 18));
    QCOMPARE(m_view->caption(), caption);

    // one pixel past the distance, the same way, is a drag
    const int beyond = QApplication::startDragDistance() + 1;
    // Goes along one axis: sideways if the row has a sideways part, otherwise up or down. With a
    // distance of 10 the slanting row becomes (-11, 0).
    const QPoint further =
        moved.x() != 0 ? QPoint(moved.x() > 0 ? beyond : -beyond, 0) : QPoint(0, moved.y() > 0 ? beyond : -beyond);
    QTest::mousePress(m_view, Qt::LeftButton, {}, press);
    QTest::mouseMove(m_view, press + further);
    QVERIFY(m_view->dragMode() != PanelView::DragMode::None);
    QTest::mouseRelease(m_view, Qt::LeftButton, {}, press + further);
    // The total for the whole test, so it also confirms that the first press and release added no
    // redraw.
    QCOMPARE(m_h->redrawCount, 1);
}

void TestPanelView::dayWideDragInWeekView_data()
{
    QTest::addColumn<int>("pixels");
    QTest::addColumn<int>("days");
    QTest::newRow("a day later") << 150 << 1;
    QTest::newRow("a day earlier") << -150 << -1;
    QTest::newRow("two days later") << 300 << 2;
}

// On the 7-day view 1050 pixels wide a day is 150 pixels: a move drag of that width moves the order by a day.
void TestPanelView::dayWideDragInWeekView()
{
    QFETCH(int, pixels);
    QFETCH(int, days);
    // A harness of its own beside the one from init(), which draws 96 pixels a day; here 1050 / 7
    // gives 150. The times are built with this harness's at() for the same reason.
    BoardHarness h(1050);
    Order &order = h.addOrder(h.at(2, 8), h.at(2, 17));
    h.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&h.window));
    h.redraw(h.scroll);
    QCOMPARE(h.board.pixelsPerDay(), 150.0);
    PanelView *view = BoardHarness::viewOf(order);
    const int left = view->x();
    const QPoint from = view->geometry().center();
    // steps of 7 pixels: the first one is within the drag distance, and it counts all the same
    drag(view, from, from + QPoint(pixels, 0), false, 7);
    // The full way, not one shortened by the first 7 pixels: the movement is measured from the
    // press and not from the point where the drag began.
    QCOMPARE(view->x(), left + pixels);
    QTest::mouseRelease(view, Qt::LeftButton, {}, view->mapFromParent(from + QPoint(pixels, 0)));
    QCOMPARE(timeText(order.start()), timeText(h.at(2 + days, 8)));
    QCOMPARE(timeText(order.stop()), timeText(h.at(2 + days, 17)));
    // A shift by whole days lands on whole hours again, so the rounding at the release does not
    // move the panel.
    QCOMPARE(view->x(), left + pixels);
}

void TestPanelView::previewIsWhatTheReleaseGives_data()
{
    QTest::addColumn<QPoint>("from"); // board points on the panel: left 126, top 65, width 240, height 79
    QTest::addColumn<QPoint>("to");

    // clang-format off
    QTest::newRow("right edge out")   << QPoint(356, 105) << QPoint(411, 110);
    QTest::newRow("right edge in")    << QPoint(356, 105) << QPoint(215, 105);
    QTest::newRow("left edge out")    << QPoint(130, 105) << QPoint(37, 100);
    QTest::newRow("left edge in")     << QPoint(130, 105) << QPoint(201, 105);
    QTest::newRow("move later")       << QPoint(246, 105) << QPoint(333, 107);
    QTest::newRow("move earlier")     << QPoint(246, 105) << QPoint(181, 103);
    QTest::newRow("move down")        << QPoint(246, 105) << QPoint(250, 190);
    QTest::newRow("bottom edge down") << QPoint(246, 140) << QPoint(246, 230);
    QTest::newRow("away and back")    << QPoint(246, 105) << QPoint(246, 105);
    // clang-format on
}

// While a drag is under way the panel shows the start and stop that the release will give.
void TestPanelView::previewIsWhatTheReleaseGives()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    // Each row goes 40 pixels aside first and then to its end. That way "away and back", whose two
    // points are the same, still sends moves and is a real drag. The second call presses again at
    // `away`, without a release in between.
    const QPoint away(from.x() + 40, from.y());
    drag(m_view, from, away, false);
    drag(m_view, away, to, false);
    QVERIFY(m_view->dragMode() != PanelView::DragMode::None);
    const QStringList shown = m_view->caption().split(QStringLiteral("\r\n"));
    QVERIFY(!shown[0].contains(u'?') && !shown[1].contains(u'?'));
    QTest::mouseRelease(m_view, Qt::LeftButton, {}, m_view->mapFromParent(to));
    const QStringList released = m_view->caption().split(QStringLiteral("\r\n"));
    // The first two caption lines are start and stop, and the last one holds the hours. These are
    // what a drag can change, so the lines between them are not compared.
    QCOMPARE(shown.mid(0, 2), released.mid(0, 2));
    QCOMPARE(shown.last(), released.last()); // the hours, too
}

// The press at x 230 lies in the right edge zone of the 240 pixel wide panel, and the way of 30
// pixels is well past the usual drag distance. With the left button this would change the width.
void TestPanelView::rightButtonDoesNotDrag()
{
    QTest::mousePress(m_view, Qt::RightButton, {}, QPoint(230, 40));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QTest::mouseMove(m_view, QPoint(200, 40));
    QTest::mouseRelease(m_view, Qt::RightButton, {}, QPoint(200, 40));
    QCOMPARE(m_view->geometry(), QRect(126, 65, 240, 79));
    QCOMPARE(m_h->calls.size(), std::size_t(0));
}

// The order takes its view along while the button is still down, so that view never gets a release
// to end the drag. Override cursors are kept on a stack in the application; unless the view gives
// its cursor back when it is destroyed, the resize cursor stays on for the whole program.
void TestPanelView::cursorRestoredWhenOrderDestroyedMidDrag()
{
    drag(m_view, {356, 105}, {376, 105}, false);
    QVERIFY(QApplication::overrideCursor());
    m_h->orders.clear();
    m_view = nullptr;
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    // Let go of the button for the following tests.
    QTest::mouseRelease(m_h->picture, Qt::LeftButton, {}, QPoint(5, 5));
}

void TestPanelView::menuItems()
{
    // Separators are actions too: the six entries hold four commands, at 0, 1, 3 and 5.
    const QList<QAction *> actions = m_view->contextMenu()->actions();
    QCOMPARE(actions.size(), 6);
    QStringList texts;
    for (const QAction *a : actions)
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(texts, QStringList({QStringLiteral("Auftrag bearbeiten"), QStringLiteral("Auftrag duplizieren"),
                                 QStringLiteral("-"), QStringLiteral("Auftrag löschen"), QStringLiteral("-"),
                                 QStringLiteral("Auftrag archivieren")}));
    QCOMPARE(actions[0], m_view->mnuEdit());
    QCOMPARE(actions[1], m_view->mnuDuplicate());
    QCOMPARE(actions[3], m_view->mnuDelete());
    QCOMPARE(actions[5], m_view->mnuArchive());
    QCOMPARE(m_view->mnuEdit()->objectName(), QStringLiteral("mnuEdit"));
    QCOMPARE(m_view->mnuArchive()->objectName(), QStringLiteral("mnuArchive"));
    for (const QAction *a : actions)
        QVERIFY(a->isEnabled());

    // An order that is archived when created offers to take it out of the archive, in the one menu that
    // all panels share; set to the first panel again, it offers to archive.
    Order::Values values;
    values.archived = true;
    Order &archived = m_h->addPanel(m_h->orders.create(values));
    // Asking a view for its menu or item also sets the shared menu to that panel. The same action
    // therefore shows different texts here and two lines further down, and a text has to be read
    // right after asking the view it is meant for.
    QCOMPARE(BoardHarness::viewOf(archived)->mnuArchive()->text(), QStringLiteral("Archivierung wiederrufen"));
    QCOMPARE(BoardHarness::viewOf(archived)->contextMenu(), m_view->contextMenu());
    QCOMPARE(m_view->mnuArchive()->text(), QStringLiteral("Auftrag archivieren"));
    // The menu is not a child of the panel, so destroying one panel does not take the menu away
    // from the others.
    QVERIFY(!m_view->findChild<QMenu *>());
}

// The menu is open while sendEvent() is still running, so the timer has to be queued beforehand.
// It fires inside the menu's event loop, chooses the first entry and closes the menu with Return;
// without it the test would wait there for input. If no popup is found, `shown` stays false and
// the check after sendEvent() fails.
void TestPanelView::contextMenuOpensOnPanel()
{
    bool shown = false;
    QTimer::singleShot(0, this, [&shown] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        shown = true;
        menu->setActiveAction(menu->actions().at(0));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(120, 40), m_view->mapToGlobal(QPoint(120, 40)));
    QApplication::sendEvent(m_view, &event);
    QVERIFY(shown);
    QCOMPARE(m_h->count(BoardHarness::Request::Edit), 1);
    QCOMPARE(m_h->calls.front().order, m_order);
}

void TestPanelView::editRaisesOnEdit()
{
    // The tag is read inside the handler, because that is the moment at which an edit dialog would
    // see it. The -1 remains if the handler does not run.
    int tagSeen = -1;
    m_h->onEdit = [&tagSeen, this](Order *) { tagSeen = m_order->tag(); };
    m_view->mnuEdit()->trigger();
    QCOMPARE(m_h->calls.size(), std::size_t(1));
    QCOMPARE(m_h->calls.front().request, BoardHarness::Request::Edit);
    QCOMPARE(m_h->calls.front().order, m_order);
    QCOMPARE(tagSeen, TagNormal);
}

void TestPanelView::duplicateRestoresTag_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("editThrows");

    QTest::newRow("normal") << TagNormal << false;
    QTest::newRow("normal, edit throws") << TagNormal << true;
    QTest::newRow("out of view") << TagOutOfView << false;
    QTest::newRow("out of view, edit throws") << TagOutOfView << true;
}

// Duplicating is an edit request during which the order carries TagDuplicate. Afterwards the
// former tag has to be back, TagOutOfView just as well as TagNormal and also when the handler
// throws; otherwise the original would go on being marked as a duplicate.
void TestPanelView::duplicateRestoresTag()
{
    QFETCH(int, tag);
    QFETCH(bool, editThrows);

    m_order->setTag(tag);
    int tagSeen = -1;
    m_h->onEdit = [&tagSeen, editThrows, this](Order *) {
        tagSeen = m_order->tag();
        if (editThrows)
            throw std::runtime_error("dialog failed");
    };
    // The throwing rows call requestDuplicate() directly. Through trigger() the exception would
    // have to pass Qt's signal delivery, which Qt does not support.
    if (editThrows)
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, m_view->requestDuplicate());
    else
        m_view->mnuDuplicate()->trigger();

    QCOMPARE(tagSeen, TagDuplicate);
    QCOMPARE(m_order->tag(), tag);
    QCOMPARE(m_h->calls.size(), std::size_t(1));
    QCOMPARE(m_h->calls.front().order, m_order);
}

void TestPanelView::deleteAnsweredOtherThanYes_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("Nein") << int(DialogResult::No);
    // Closing the dialog arrives as Cancel, an answer that is not among the offered buttons, and
    // must not delete either.
    QTest::newRow("closed") << int(DialogResult::Cancel);
}

void TestPanelView::deleteAnsweredOtherThanYes()
{
    QFETCH(int, answer);
    QString asked;
    // The starting values differ from the expected ones, so the checks below fail if the question
    // is never put.
    DialogKind askedKind = DialogKind::Custom;
    DialogButtons askedButtons = 0;
    // The answerer stands in for the dialog as long as this object lives. It needs a name: a
    // temporary would be gone at the end of the statement, before the question is asked.
    const MessageDialogSeam::ScopedAnswerer answerer(
        [&](const QString &, const QString &text, DialogKind kind, DialogButtons buttons, bool &) {
            asked = text;
            askedKind = kind;
            askedButtons = buttons;
            return DialogResult(answer);
        });

    askOnDeleteRequest();
    m_view->mnuDelete()->trigger();

    QCOMPARE(asked, QStringLiteral("Soll der Auftrag gelöscht werden? Dies kann nicht rückgängig gemacht werden."));
    QCOMPARE(askedKind, DialogKind::Question);
    QCOMPARE(askedButtons, DialogButton::Yes | DialogButton::No);
    QCOMPARE(m_order->tag(), TagNormal);
    QVERIFY(m_view->isViewShown());
    QCOMPARE(m_h->calls.size(), std::size_t(0));
    QCOMPARE(m_h->redrawCount, 0);
}

void TestPanelView::deleteAnsweredYes()
{
    const MessageDialogSeam::ScopedAnswerer answerer(
        [](const QString &, const QString &, DialogKind, DialogButtons, bool &) { return DialogResult::Yes; });
    // Without this, finding no Filter request below could simply mean that such requests were not
    // being recorded.
    m_h->recordFilter = true;

    askOnDeleteRequest();
    m_view->mnuDelete()->trigger();

    // Deleting marks the order and hides its panel but destroys neither, so both pointers can
    // still be used here. The save is requested before the redraw.
    QCOMPARE(m_order->tag(), TagDeleted);
    QVERIFY(!m_view->isViewShown());
    QVERIFY(m_order->visible()); // hidden directly; the field keeps its value
    QCOMPARE(m_h->count(BoardHarness::Request::Filter), 0);
    QCOMPARE(m_h->calls.size(), std::size_t(2));
    QCOMPARE(m_h->calls[0].request, BoardHarness::Request::Save);
    QCOMPARE(m_h->calls[1].request, BoardHarness::Request::Redraw);
    QCOMPARE(m_h->redrawCount, 1);
    // The redraw leaves the deleted order alone.
    QVERIFY(!m_view->isViewShown());
    QCOMPARE(m_order->tag(), TagDeleted);
}

// Each trigger asks for the filter first and for the save last, with the new archive state already
// set. The filter decides whether the panel stays in view, and no redraw is requested when
// archiving.
void TestPanelView::archiveToggles()
{
    m_h->recordFilter = true;
    QAction *item = m_view->mnuArchive();

    item->trigger();
    QVERIFY(m_order->archived());
    QCOMPARE(item->text(), QStringLiteral("Archivierung wiederrufen"));
    // "Reguläre Aufträge": the archived order disappears at once.
    QVERIFY(!m_view->isViewShown());
    QVERIFY(!m_order->visible());
    QVERIFY(!m_h->calls.empty());
    QCOMPARE(m_h->calls.front().request, BoardHarness::Request::Filter);
    QCOMPARE(m_h->calls.front().order, m_order);
    QCOMPARE(m_h->calls.back().request, BoardHarness::Request::Save);
    QCOMPARE(m_h->count(BoardHarness::Request::Save), 1);
    QCOMPARE(m_h->count(BoardHarness::Request::Redraw), 0);

    // Cleared so that the counts and the order of requests below belong to the second trigger
    // alone.
    m_h->calls.clear();
    item->trigger();
    QVERIFY(!m_order->archived());
    QCOMPARE(item->text(), QStringLiteral("Auftrag archivieren"));
    QVERIFY(m_view->isViewShown());
    QCOMPARE(m_h->calls.front().request, BoardHarness::Request::Filter);
    QCOMPARE(m_h->calls.back().request, BoardHarness::Request::Save);
    QCOMPARE(m_h->count(BoardHarness::Request::Save), 1);

    // Under "Alle Aufträge" it stays.
    m_h->archiveFilter = ArchiveFilterAll;
    item->trigger();
    QVERIFY(m_order->archived());
    QVERIFY(m_view->isViewShown());
}

// QTEST_MAIN supplies main() with the application object that widgets need. The moc file is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestPanelView)
#include "tst_panelview.moc"
