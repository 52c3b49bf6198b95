/*
 * Checks the painted calendar board pixel by pixel. A test builds a BoardState with boardState(),
 * hands it to BoardPicture::rebuild() with the working hours, height and selected entry, paints a
 * window of the result through render() and compares colours at chosen columns. Expected shading
 * comes from WorkRule, which works out one column at a time and so gives the tiled drawing an
 * independent measure. Tests of the now band set the shared Clock before rebuild(), since the now
 * columns are settled there. The closing tests put a picture behind BoardCanvas and
 * BoardScrollArea to check painting, the context menu and scrolling.
 */
#include <algorithm>
#include <cstring>

#include <QContextMenuEvent>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "BoardCanvas.h"
#include "BoardPicture.h"
#include "DateTime.h"
#include "Profiler.h"

namespace {

// Colours the assertions look for: Grey is the background, Silver the working hours, Red the now
// lines, DarkRed the period marks, White the label boxes and DarkGrey the row lines.
const QRgb Grey = qRgb(128, 128, 128);
const QRgb Silver = qRgb(192, 192, 192);
const QRgb Red = qRgb(255, 0, 0);
const QRgb DarkRed = qRgb(128, 0, 0);
const QRgb White = qRgb(255, 255, 255);
const QRgb DarkGrey = qRgb(64, 64, 64);
// Stands for no part of the picture, so a pixel that paint() leaves out shows up as a mismatch.
const QRgb Unpainted = qRgb(255, 0, 255);

constexpr int Height = 400;
// 1048576 columns, far more than the first stretch of shading takes, so windows at 300000 or
// 700000 fall on repeated tiles.
constexpr int WideBoard = 1 << 20;

// Gives the colour as #rrggbb text, so a failed QCOMPARE prints two readable colours instead of
// two numbers.
QString name(QRgb c)
{
    return QColor(c).name();
}

// A board state as the redraw leaves it. ppq <= 0 takes the scale from the visible width.
BoardState boardState(int kind, int visibleWidth, double ppq, SerialDateTime axisStart, int boardWidth)
{
    // The order matters: updateScale() needs both the view kind and the visible width, and an
    // explicit ppq must come after it or it would be overwritten. The kind counts from 1 here,
    // while applyViewKind() takes an index from 0.
    BoardState s;
    s.applyViewKind(kind - 1);
    s.visibleWidth = visibleWidth;
    s.updateScale();
    if (ppq > 0)
        s.pixelsPerQuarterHour = ppq;
    s.axisStart = axisStart;
    s.axisMargin = 6;
    s.boardWidth = boardWidth;
    return s;
}

QImage render(const BoardPicture &picture, const QRect &exposed)
{
    QImage image(exposed.size(), QImage::Format_RGB32);
    image.fill(Unpainted);
    QPainter painter(&image);
    // Moves the top left of the exposed rectangle to the image origin, so picture column c is read
    // back at image column c - exposed.left().
    painter.translate(-exposed.topLeft());
    picture.paint(painter, exposed);
    return image;
}

// The working-hours rule for shading column x (picture column x + 6).
struct WorkRule
{
    SerialDateTime axisStart;
    double pixelsPerDay;
    // Both limits are fractions of a day, so 06:00 is 0.25 and 18:00 is 0.75.
    double from;
    double to;

    bool isWork(int x) const
    {
        const double t = DateTime::timeOfDay(axisStart + x / pixelsPerDay);
        // Both ends are inclusive. With columns exactly on the quarter hours, 06:00 to 18:00
        // therefore gives 12 x 4 + 1 = 49 working columns a day.
        return from <= t && t <= to;
    }
    // Shading columns of the 2nd and the 40th colour change, counted from column 1.
    void changes(int &second, int &fortieth) const
    {
        // Column 1 itself counts as the first change, so the first real switch of colour is number
        // 2 and the 40th is the 39th switch.
        int count = 1;
        bool previous = isWork(1);
        second = fortieth = -1;
        // The upper limit ends the search when the colour does not switch often enough; a change
        // that was not reached stays -1.
        for (int x = 2; count < 40 && x < 10000000; ++x) {
            if (isWork(x) != previous) {
                previous = !previous;
                ++count;
                if (count == 2)
                    second = x;
                if (count == 40)
                    fortieth = x;
            }
        }
    }
};

WorkRule workRule(const BoardState &s, const QTime &from, const QTime &to)
{
    WorkRule rule{s.axisStart, s.pixelsPerDay(), DateTime::encodeTime(from.hour(), from.minute()),
                  DateTime::encodeTime(to.hour(), to.minute())};
    // An end at or before the start leaves a quarter hour of work: 18:00 to 06:00 becomes 18:00 to
    // 18:15, not a night shift.
    if (rule.from >= rule.to)
        rule.to = rule.from + DateTime::OneQuarterHour;
    return rule;
}

// Whether a mark line covers picture column x.
bool underMark(const BoardPicture &picture, int x)
{
    const auto &marks = picture.markColumns();
    // A mark of column j is a line three pixels wide, centred on picture column j + 5.
    return std::any_of(marks.begin(), marks.end(), [x](int j) { return x >= j + 4 && x <= j + 6; });
}

// Returns null when the section was not recorded, so callers check the result before reading it.
const Profiler::Entry *profilerEntry(const char *section)
{
    for (int i = 0; i < Profiler::EntryCount; ++i) {
        const Profiler::Entry &e = Profiler::entry(i);
        // Comparing the length first keeps "Case" from matching "Case+", which begins with the
        // same bytes.
        if (e.nameLength == int(std::strlen(section)) && std::memcmp(e.sectionName, section, e.nameLength) == 0)
            return &e;
    }
    return nullptr;
}

// Midnight, so with this axis start column 0 stands at 00:00 and a whole day later begins the next
// midnight column.
const SerialDateTime Day = DateTime::encode(2026, 12, 1);
// A third of a column at one pixel per quarter hour: keeps every column clear of the working-hour limits.
const double ThirdColumn = 1.0 / 288.0;

} // namespace

// Qt Test runs the private slots as tests and pairs a slot with the one of the same name ending in
// _data, which supplies its rows. init() and cleanup() run around each row.
class TestBoardPicture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void shading_data();
    void shading();
    void headerBandStaysGrey();
    void tileQuirks();
    void farTilesRepeatFirstTile_data();
    void farTilesRepeatFirstTile();
    void shadingEndsWithoutColourChanges_data();
    void shadingEndsWithoutColourChanges();
    void markColumns_data();
    void markColumns();
    void yearViewMarkAfterOriginOn31March();
    void hourLabelText_data();
    void hourLabelText();
    void hourViewLabelsOnBoard();
    void dateLabelShowsDateSixPixelsRight();
    void todayScrollPos_data();
    void todayScrollPos();
    void noSelectionKeepsNowTolerance();
    void nowLineUnderMarkOfSameColumn();
    void rowLines();
    void piecesPaintLikeWhole();
    void outsidePictureIsBackground();
    void profilerSections();
    void canvasPaintsPicture();
    void canvasContextMenu();
    void scrollAreaKeepsSteps();
};

void TestBoardPicture::init()
{
    // Keeps the now band off the boards unless a test puts it there.
    Clock::setFixed(DateTime::encode(2000, 1, 1));
}

// The clock is shared by the whole process, so it is released here, also after a failed test; a
// fixed time would otherwise reach the next one.
void TestBoardPicture::cleanup()
{
    Clock::reset();
}

void TestBoardPicture::shading_data()
{
    QTest::addColumn<QTime>("from");
    QTest::addColumn<QTime>("to");
    QTest::addColumn<double>("axisOffset");
    QTest::addColumn<int>("boardWidth");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("silverPerDay"); // working-hour columns in a day of 96

    // clang-format off
    QTest::newRow("07-17 far right")          << QTime(7, 0)  << QTime(17, 0) << ThirdColumn << WideBoard << 300000 << 40;
    // With the axis at 00:05 the columns fall at 5, 20, 35 and 50 minutes past the hour. From
    // 07:05 to 16:50 that makes 40 working columns.
    QTest::newRow("07-17 first stretch")      << QTime(7, 0)  << QTime(17, 0) << ThirdColumn << WideBoard << 0      << 40;
    // 06:00 and 18:00 fall exactly on columns: both ends count as working hours.
    QTest::newRow("06-18 inclusive far")      << QTime(6, 0)  << QTime(18, 0) << 0.0         << WideBoard << 500000 << 49;
    QTest::newRow("06-18 inclusive start")    << QTime(6, 0)  << QTime(18, 0) << 0.0         << WideBoard << 0      << 49;
    // The limits become 18:00 to 18:15, and of the columns at 18:05 and 18:20 just the first lies
    // inside.
    QTest::newRow("18-06 end before start")   << QTime(18, 0) << QTime(6, 0)  << ThirdColumn << WideBoard << 300000 << 1;
    QTest::newRow("18-06 first stretch")      << QTime(18, 0) << QTime(6, 0)  << ThirdColumn << WideBoard << 0      << 1;
    // The 40th change lies beyond column 1000, so this board ends before a tile is copied.
    QTest::newRow("narrow: first stage only") << QTime(7, 0)  << QTime(17, 0) << ThirdColumn << 1000      << 0      << 40;
    // clang-format on
}

void TestBoardPicture::shading()
{
    QFETCH(QTime, from);
    QFETCH(QTime, to);
    QFETCH(double, axisOffset);
    QFETCH(int, boardWidth);
    QFETCH(int, left);
    QFETCH(int, silverPerDay);

    // One pixel per quarter hour; the year view's marks stand a month apart.
    const BoardState s = boardState(1, 37632, 1.0, Day + axisOffset, boardWidth);
    BoardPicture picture;
    picture.rebuild(s, DateTime::encodeTime(from.hour(), from.minute()), DateTime::encodeTime(to.hour(), to.minute()),
                    Height, 4);
    const WorkRule rule = workRule(s, from, to);
    int second = 0;
    int fortieth = 0;
    rule.changes(second, fortieth);
    // Every day brings its two changes, so the repeated stretch is 19 days long.
    QCOMPARE(fortieth - second, 19 * 96);

    // Clipped to the board, since the narrow row has just 1000 columns. On the wide boards 2000
    // columns exceed the 19 x 96 = 1824 of one repetition.
    const QRect exposed(left, 0, std::min(2000, boardWidth - left), Height);
    const QImage image = render(picture, exposed);
    // The rule itself, at one column per quarter hour: both ends count.
    int perDay = 0;
    // Ten whole days after the axis start, one full day of 96 columns. This checks the row's own
    // expectation before the image is judged by the rule.
    for (int x = 960; x < 960 + 96; ++x)
        perDay += rule.isWork(x);
    QCOMPARE(perDay, silverPerDay);

    int quirks = 0;
    // Starts at 7 because the columns left of it are not shaded, whatever the time of day there.
    for (int c = std::max(left, 7); c < exposed.right(); ++c) {
        if (underMark(picture, c))
            continue;
        // Right of every tile but the first, the column stays background.
        const bool quirk = boardWidth > fortieth + 6 && c > fortieth + 6 && (c - (fortieth + 6)) % (19 * 96) == 0;
        // Shading column x is drawn at picture column x + 6, hence the shift before asking the
        // rule.
        const QRgb expected = !quirk && rule.isWork(c - 6) ? Silver : Grey;
        quirks += quirk;
        // The topmost shaded row below the header, one in the body and the last one. None of them
        // is a row line, which stand at 64, 144, 224 and so on.
        for (const int y : {66, 100, Height - 1}) {
            if (image.pixel(c - left, y) != expected)
                QFAIL(qPrintable(QStringLiteral("column %1 y %2: %3, expected %4")
                                     .arg(c)
                                     .arg(y)
                                     .arg(name(image.pixel(c - left, y)), name(expected))));
        }
        // The header band is never shaded.
        QCOMPARE(name(image.pixel(c - left, 65)), name(Grey));
    }
    // A far window spans more than one repetition, so finding no background column there would
    // mean the tile edges were missed and the check above proved nothing about them.
    if (left >= 300000)
        QVERIFY(quirks >= 1);
}

void TestBoardPicture::headerBandStaysGrey()
{
    // Noon at column 0 and an axis a month before the marks come: the first 400 columns are all working hours.
    const BoardState s = boardState(1, 37632, 1.0, Day + 0.25, 4000);
    BoardPicture picture;
    // An end of 23:59 takes in 23:45, the last quarter-hour column of a day, so no night column
    // interrupts the shading.
    picture.rebuild(s, DateTime::encodeTime(0, 0), DateTime::encodeTime(23, 59), Height, 4);
    const QImage image = render(picture, QRect(0, 0, 4000, Height));
    for (const int c : {200, 300, 1000, 2000}) {
        // Fails the test if a sample column ever falls on a mark line, whose colour would hide the
        // header rows.
        QVERIFY(!underMark(picture, c));
        for (int y = 0; y < 62; ++y) {
            // Only labels stand in the header; column 0's label ends well before column 200.
            if (image.pixel(c, y) != Grey)
                QFAIL(qPrintable(QStringLiteral("column %1 y %2 is %3").arg(c).arg(y).arg(name(image.pixel(c, y)))));
        }
        // Downwards from 62 the rows are shading, background, row line, background, shading.
        // Moving one of these edges by a single pixel breaks one of the five checks.
        QCOMPARE(name(image.pixel(c, 62)), name(Silver));
        QCOMPARE(name(image.pixel(c, 63)), name(Grey));
        QCOMPARE(name(image.pixel(c, 64)), name(DarkGrey)); // the first row line covers the lower header line
        QCOMPARE(name(image.pixel(c, 65)), name(Grey));
        QCOMPARE(name(image.pixel(c, 66)), name(Silver));
    }
    // Picture columns 0 to 6 are never shaded.
    for (int c = 0; c < 4; ++c)
        QCOMPARE(name(image.pixel(c, 100)), name(Grey));
}

void TestBoardPicture::tileQuirks()
{
    const BoardState s = boardState(1, 37632, 1.0, Day + ThirdColumn, WideBoard);
    BoardPicture picture;
    picture.rebuild(s, DateTime::encodeTime(7, 0), DateTime::encodeTime(17, 0), Height, 4);
    // The axis starts at 00:05, so column 28 is 07:05 and the second change. The 40th comes 19
    // days later, at 28 + 19 x 96 = 1852.
    const WorkRule rule = workRule(s, QTime(7, 0), QTime(17, 0));
    int second = 0;
    int fortieth = 0;
    rule.changes(second, fortieth);
    // The copied stretch starts one right of the second change and ends one left of the 40th.
    QCOMPARE(picture.patternStart(), second + 7);
    QCOMPARE(picture.tileWidth(), fortieth - second - 1);

    const int stageEnd = fortieth + 6;
    // Tiles stand one column further apart than they are wide: 1824 against 1823. The extra column
    // is the one checked below.
    const int period = picture.tileWidth() + 1;
    const QImage image = render(picture, QRect(0, 0, stageEnd + 3 * period + 10, Height));
    auto at = [&](int c) { return name(image.pixel(c, 100)); };
    // Right of the first tile stands the 40th change: work begins there.
    QVERIFY(rule.isWork(fortieth));
    QCOMPARE(at(stageEnd), name(Silver));
    QCOMPARE(at(stageEnd - 1), name(Grey));
    // Right of the later tiles the column keeps the background, though work has begun.
    for (int k = 1; k <= 3; ++k) {
        // The columns are 3682, 5506 and 7330. Checking both neighbours pins the gap to exactly
        // one column: before it the night is still grey, after it the working hours go on.
        const int c = stageEnd + k * period;
        QVERIFY(rule.isWork(c - 6));
        QCOMPARE(at(c), name(Grey));
        QCOMPARE(at(c - 1), name(Grey));
        QCOMPARE(at(c + 1), name(Silver));
    }
}

void TestBoardPicture::farTilesRepeatFirstTile_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("visibleWidth");
    QTest::addColumn<QTime>("from");
    QTest::addColumn<QTime>("to");

    // The kind counts from 1 and the scale follows from the width. In this row a day takes about
    // 4.85 columns, so a repeated stretch need not agree with the working-hours rule far out; the
    // test therefore compares with the first tile instead.
    QTest::newRow("year view 1900") << 1 << 1900 << QTime(7, 0) << QTime(17, 0);
    QTest::newRow("4 weeks 1900") << 5 << 1900 << QTime(7, 0) << QTime(17, 0);
    QTest::newRow("72 hours 1517") << 8 << 1517 << QTime(8, 30) << QTime(16, 45);
    QTest::newRow("end before start") << 6 << 1333 << QTime(20, 0) << QTime(5, 0);
}

void TestBoardPicture::farTilesRepeatFirstTile()
{
    QFETCH(int, kind);
    QFETCH(int, visibleWidth);
    QFETCH(QTime, from);
    QFETCH(QTime, to);

    const BoardState s = boardState(kind, visibleWidth, 0.0, Day, WideBoard);
    BoardPicture picture;
    picture.rebuild(s, DateTime::encodeTime(from.hour(), from.minute()), DateTime::encodeTime(to.hour(), to.minute()),
                    Height, kind - 1);
    const WorkRule rule = workRule(s, from, to);
    int second = 0;
    int fortieth = 0;
    rule.changes(second, fortieth);
    // Without 40 changes there would be no tile, and the start and period below would be
    // meaningless.
    QVERIFY(fortieth > 0);
    // The same start as patternStart(), and a period of tileWidth() + 1, derived here from the
    // rule instead of being read from the picture.
    const int start = second + 7;
    const int period = fortieth - second;

    const QRect far(700000, 0, 1900, Height);
    const QImage farImage = render(picture, far);
    const QImage tileImage = render(picture, QRect(0, 0, start + period + 1, Height));
    int compared = 0;
    for (int c = far.left(); c <= far.right(); ++c) {
        // Maps a far column back into the first tile. With a start of 35 and a period of 1824,
        // column 700000 has the offset 699965 % 1824 = 1373 and is compared with column 1408.
        const int offset = (c - start) % period;
        const int source = start + offset;
        // Marks do not repeat with the tiles, so a column is skipped when a mark covers it on
        // either side of the comparison.
        if (underMark(picture, c) || underMark(picture, source))
            continue;
        // The last offset is the column right of a tile. In the first stretch it shows the 40th
        // change, further out the background.
        const QRgb expected = offset == period - 1 ? Grey : tileImage.pixel(source, 200);
        QCOMPARE(name(farImage.pixel(c - far.left(), 200)), name(expected));
        ++compared;
    }
    // Guards against a pass in which marks had skipped nearly the whole window.
    QVERIFY(compared > 1000);
}

void TestBoardPicture::shadingEndsWithoutColourChanges_data()
{
    QTest::addColumn<double>("pixelsPerDay");
    QTest::addColumn<double>("axisOffset");
    QTest::addColumn<QRgb>("expected");

    // Every column falls on the same time of day.
    QTest::newRow("one pixel per day, midnight") << 1.0 << 0.0 << Grey;
    QTest::newRow("one pixel per day, noon") << 1.0 << 0.5 << Silver;
    // Columns stand two days apart, so the time of day still repeats exactly.
    QTest::newRow("half a pixel per day, noon") << 0.5 << 0.5 << Silver;
}

void TestBoardPicture::shadingEndsWithoutColourChanges()
{
    QFETCH(double, pixelsPerDay);
    QFETCH(double, axisOffset);
    QFETCH(QRgb, expected);

    // A day has 96 quarter hours, hence the division. The explicit scale replaces the one taken
    // from the visible width of 1900.
    const BoardState s = boardState(1, 1900, pixelsPerDay / 96.0, Day + axisOffset, 200000);
    BoardPicture picture;
    picture.rebuild(s, DateTime::encodeTime(7, 0), DateTime::encodeTime(17, 0), Height, 0);
    // The start, a place far out and a window that reaches to just before the right end at 200000.
    // A colour that does not change has to carry through to the end.
    for (const int left : {0, 150000, 198000}) {
        const QImage image = render(picture, QRect(left, 0, 2000, Height));
        for (int c = std::max(left, 7); c < left + 2000; ++c) {
            if (!underMark(picture, c) && image.pixel(c - left, 100) != expected)
                QFAIL(qPrintable(QStringLiteral("column %1: %2").arg(c).arg(name(image.pixel(c - left, 100)))));
        }
    }
}

void TestBoardPicture::markColumns_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("visibleWidth");
    QTest::addColumn<double>("ppq");
    QTest::addColumn<QList<int>>("expected"); // the first marks

    // A mark stands on the first column j at which (j + 1) x pixelsPerQuarterHour reaches k periods.
    // clang-format off
    QTest::newRow("7 days, a day is 192 px")     << 7 << 1344  << 2.0 << QList<int>{0, 191, 383, 575, 767};
    QTest::newRow("4 weeks, a week is 336 px")   << 5 << 1344  << 0.5 << QList<int>{0, 335, 671, 1007};
    QTest::newRow("72 hours, 4 hours is 16 px")  << 8 << 296   << 1.0 << QList<int>{0, 15, 31, 47, 63};
    // A period shorter than a column: the threshold moves one period per mark, so every column marks.
    QTest::newRow("period below one column")     << 1 << 10    << 0.0 << QList<int>{0, 1, 2, 3, 4, 5};
    // clang-format on
}

void TestBoardPicture::markColumns()
{
    QFETCH(int, kind);
    QFETCH(int, visibleWidth);
    QFETCH(double, ppq);
    QFETCH(QList<int>, expected);

    const BoardState s = boardState(kind, visibleWidth, ppq, Day, 3000);
    BoardPicture picture;
    picture.rebuild(s, DateTime::encodeTime(7, 0), DateTime::encodeTime(17, 0), Height, kind - 1);
    const auto &marks = picture.markColumns();
    // Checked first, because building the shortened list would otherwise read past the end of the
    // marks.
    QVERIFY(marks.size() >= size_t(expected.size()));
    const QList<int> first(marks.begin(), marks.begin() + expected.size());
    QCOMPARE(first, expected);

    const QImage image = render(picture, QRect(0, 0, 3000, Height));
    for (const int j : expected) {
        // Applies to column 0 of the row with marks on neighbouring columns; in the other rows the
        // second mark is at least 15 columns away.
        if (expected.size() > 1 && j + 1 == expected.at(1))
            continue; // neighbouring marks overlap
        // Row 0 lies above the labels, which begin at row 6, so the line shows from the top of the
        // picture to its last row.
        for (const int y : {0, 100, Height - 1})
            QCOMPARE(name(image.pixel(j + 5, y)), name(DarkRed));
    }
}

void TestBoardPicture::yearViewMarkAfterOriginOn31March()
{
    const SerialDateTime march1 = DateTime::encode(2026, 3, 1);
    const BoardState s = boardState(1, 1900, 0.0, march1, 4000);
    BoardPicture picture;
    picture.rebuild(s, DateTime::encodeTime(7, 0), DateTime::encodeTime(17, 0), Height, 0);
    // The mark period is 30.41666666 days, about 30 days and 10 hours, so the first mark after 1
    // March belongs to 10:00 on the 31st. At 4.85 pixels per day that is 147.4 columns, and the
    // mark stands on column 147.
    const int j = picture.markColumns().at(1);
    const double d = s.pixelsPerDay();
    const SerialDateTime t = march1 + j / d;
    QCOMPARE(DateTime::dateText(t), QStringLiteral("31.03.2026"));
    const SerialDateTime ten = DateTime::encode(2026, 3, 31, 10);
    QVERIFY(t < ten);
    // A mark stands less than one column before its moment. The small allowance covers the
    // rounding of dates held as doubles.
    QVERIFY(t >= ten - 1.0 / d - 1e-9);

    const QImage image = render(picture, QRect(0, 0, 4000, Height));
    for (const int x : {j + 4, j + 5, j + 6})
        QCOMPARE(name(image.pixel(x, 300)), name(DarkRed));
    // One pixel outside on either side, so the line is exactly three pixels wide.
    QVERIFY(image.pixel(j + 3, 300) != DarkRed);
    QVERIFY(image.pixel(j + 7, 300) != DarkRed);
    // The second label stands in the second row, over the mark line. It shows the date six pixels
    // right of the mark, more than a day later at this scale.
    QVERIFY(6 / d > 1.0);
    QCOMPARE(picture.labelText(j), QStringLiteral("01.04.2026"));
    // The label box is 96 pixels wide, from j + 6 to j + 101. It covers the right pixel of the
    // mark line and leaves the middle one visible.
    QCOMPARE(name(image.pixel(j + 6, 24)), name(White));
    QCOMPARE(name(image.pixel(j + 5, 24)), name(DarkRed));
    QCOMPARE(name(image.pixel(j + 6 + 95, 24)), name(White));
    QCOMPARE(name(image.pixel(j + 6 + 96, 24)), name(Grey));
    // The first label row is empty here, which shows that the second label moved down a row.
    QCOMPARE(name(image.pixel(j + 50, 6)), name(Grey));
}

void TestBoardPicture::hourLabelText_data()
{
    QTest::addColumn<SerialDateTime>("t");
    QTest::addColumn<QString>("expected");

    // clang-format off
    QTest::newRow("03:59:20 rounds up")   << DateTime::encode(2026, 12, 15, 3, 59, 20)  << QStringLiteral("15.12.2026 04:00");
    // Rounding up at the end of a day carries into the date as well.
    QTest::newRow("23:55 next day")       << DateTime::encode(2026, 12, 15, 23, 55)     << QStringLiteral("16.12.2026 00:00");
    QTest::newRow("midnight")             << DateTime::encode(2026, 12, 16)             << QStringLiteral("16.12.2026 00:00");
    QTest::newRow("00:00:40")             << DateTime::encode(2026, 12, 16, 0, 0, 40)   << QStringLiteral("16.12.2026 00:00");
    // Together with the next row this fixes the limit: 10:50:59 stays and 10:51:00 goes up, so the
    // whole minute decides and the seconds are dropped.
    QTest::newRow("10:50 stays")          << DateTime::encode(2026, 12, 15, 10, 50, 59) << QStringLiteral("15.12.2026 10:50");
    QTest::newRow("10:51 rounds up")      << DateTime::encode(2026, 12, 15, 10, 51)     << QStringLiteral("15.12.2026 11:00");
    QTest::newRow("08:00:59 drops secs")  << DateTime::encode(2026, 12, 15, 8, 0, 59)   << QStringLiteral("15.12.2026 08:00");
    QTest::newRow("new year")             << DateTime::encode(2026, 12, 31, 23, 51)     << QStringLiteral("01.01.2027 00:00");
    QTest::newRow("00:20 keeps minutes")  << DateTime::encode(2026, 12, 15, 0, 20)      << QStringLiteral("15.12.2026 00:20");
    // clang-format on
}

void TestBoardPicture::hourLabelText()
{
    QFETCH(SerialDateTime, t);
    QFETCH(QString, expected);
    QCOMPARE(BoardPicture::hourLabelText(t), expected);
}

void TestBoardPicture::hourViewLabelsOnBoard()
{
    const BoardState s = boardState(8, 1900, 0.0, DateTime::encode(2026, 12, 15), 6000);
    BoardPicture picture;
    picture.rebuild(s, DateTime::encodeTime(7, 0), DateTime::encodeTime(17, 0), Height, 7);
    const auto &marks = picture.markColumns();
    QCOMPARE(picture.labelText(marks.at(0)), QStringLiteral("15.12.2026 00:00"));
    // A period of 16 quarter hours is about 102.7 pixels here, so the mark stands on column 102,
    // which is 03:58. Rounding up turns that into the full hour.
    QCOMPARE(picture.labelText(marks.at(1)), QStringLiteral("15.12.2026 04:00"));
    QCOMPARE(picture.labelText(marks.at(5)), QStringLiteral("15.12.2026 20:00"));
    // Marks four hours apart come six to a day, so the seventh is the next midnight.
    QCOMPARE(picture.labelText(marks.at(6)), QStringLiteral("16.12.2026 00:00"));
    // Rows go 6, 24, 42, 6, ...
    const QImage image = render(picture, QRect(0, 0, 6000, Height));
    for (int k = 0; k < 6; ++k) {
        // Three rows, 18 pixels apart, take turns, so a fourth label returns to the row of the
        // first.
        const int row = (k % 3) * 18 + 6;
        QCOMPARE(name(image.pixel(marks.at(k) + 6, row)), name(White));
        // Twelve rows down from and including the top are still label, which leaves room before
        // the next row starts 18 further down.
        QCOMPARE(name(image.pixel(marks.at(k) + 6, row + 11)), name(White));
    }
}

void TestBoardPicture::dateLabelShowsDateSixPixelsRight()
{
    // Seven-day view at 192 pixels per day: the marks stand one column before midnight.
    const BoardState s = boardState(7, 1344, 2.0, DateTime::encode(2026, 12, 15), 3000);
    BoardPicture picture;
    picture.rebuild(s, DateTime::encodeTime(7, 0), DateTime::encodeTime(17, 0), Height, 6);
    QCOMPARE(picture.markColumns().at(1), 191);
    // Column 191 is 23:52:30 on the 15th, while column 197 is 00:37:30 on the 16th. The mark and
    // its label therefore carry different dates.
    QCOMPARE(DateTime::dateText(s.axisStart + 191 / s.pixelsPerDay()), QStringLiteral("15.12.2026"));
    QCOMPARE(picture.labelText(191), QStringLiteral("16.12.2026"));
    QCOMPARE(picture.labelText(0), QStringLiteral("15.12.2026"));
}

void TestBoardPicture::todayScrollPos_data()
{
    QTest::addColumn<double>("ppq");
    QTest::addColumn<int>("selected");
    QTest::addColumn<double>("nowColumn"); // where now stands, in columns from the axis start
    QTest::addColumn<int>("firstNow");
    QTest::addColumn<int>("lastNow");
    QTest::addColumn<int>("expected");

    // Four weeks view: tolerance 4 quarter hours, one column each at one pixel per quarter hour.
    // clang-format off
    QTest::newRow("band of 8 columns")          << 1.0         << 4  << 1008.5 << 1005 << 1012 << 1012 - 96;
    // The view kind stays four weeks, but entry 0 brings a tolerance of 64 quarter hours. The band
    // becomes 1008.5 plus or minus 64, that is columns 945 to 1072.
    QTest::newRow("tolerance by selected entry")<< 1.0         << 0  << 1008.5 << 945  << 1072 << 1072 - 96;
    // 1003 - 96.5 = 906.5 rounds to the even 906.
    QTest::newRow("half rounds to even")        << 96.5 / 96.0 << 4  << 999.25 << 996  << 1003 << 906;
    // Column 2 lies exactly 4 columns from -2 and does not count, so the band ends at 1. The
    // result of -95 is passed on as it is, not raised to 0.
    QTest::newRow("band at the left edge")      << 1.0         << 4  << -2.0   << 0    << 1    << 1 - 96;
    // Here -1 as first and last column means that no band is expected; rebuild() also returns -1
    // in that case.
    QTest::newRow("now before the board")       << 1.0         << 4  << -500.0 << -1   << -1   << -1;
    QTest::newRow("now after the board")        << 1.0         << 4  << 5000.0 << -1   << -1   << -1;
    // clang-format on
}

void TestBoardPicture::todayScrollPos()
{
    QFETCH(double, ppq);
    QFETCH(int, selected);
    QFETCH(double, nowColumn);
    QFETCH(int, firstNow);
    QFETCH(int, lastNow);
    QFETCH(int, expected);

    const BoardState s = boardState(5, 2688, ppq, Day, 3000);
    // The clock has to be set before rebuild(), which places the band.
    Clock::setFixed(Day + nowColumn / s.pixelsPerDay());
    BoardPicture picture;
    // The scroll position is the last now column less the width of one day: 1012 - 96 = 916 in the
    // first row.
    QCOMPARE(picture.rebuild(s, DateTime::encodeTime(7, 0), DateTime::encodeTime(17, 0), Height, selected), expected);
    const auto &now = picture.nowColumns();
    if (firstNow < 0) {
        QVERIFY(now.empty());
        return;
    }
    QCOMPARE(now.front(), firstNow);
    QCOMPARE(now.back(), lastNow);
    // With the first and last column known, the count shows that the band has no gaps.
    QCOMPARE(int(now.size()), lastNow - firstNow + 1);

    const QImage image = render(picture, QRect(0, 0, 3000, Height));
    // Neighbouring lines, each three pixels wide, merge into one red area from firstNow + 4 to
    // lastNow + 6.
    for (int x = firstNow + 4; x <= lastNow + 6; ++x) {
        if (!underMark(picture, x))
            QCOMPARE(name(image.pixel(x, 300)), name(Red));
    }
    QVERIFY(image.pixel(lastNow + 7, 300) != Red);
    if (firstNow >= 4)
        QVERIFY(image.pixel(firstNow + 3, 300) != Red);
}

void TestBoardPicture::noSelectionKeepsNowTolerance()
{
    const BoardState s = boardState(5, 2688, 1.0, Day, 3000);
    Clock::setFixed(Day + 1008.5 / s.pixelsPerDay());
    BoardPicture picture;
    picture.rebuild(s, 0.3, 0.7, Height, 0);
    QCOMPARE(picture.nowTolerance(), 64.0);
    // With no entry selected, the 64 quarter hours from the previous rebuild() of the same picture
    // remain in force. The last column is again 1072, and a day is 96 pixels.
    QCOMPARE(picture.rebuild(s, 0.3, 0.7, Height, -1), 1072 - 96);
    QCOMPARE(picture.nowTolerance(), 64.0);
}

void TestBoardPicture::nowLineUnderMarkOfSameColumn()
{
    // 7 days at 192 px per day: a mark at 191; now right on that column.
    const BoardState s = boardState(7, 1344, 2.0, Day, 1000);
    Clock::setFixed(Day + 191.5 / s.pixelsPerDay());
    BoardPicture picture;
    picture.rebuild(s, 0.3, 0.7, Height, 6);
    // Tolerance 1 quarter hour = 2 columns either side of 191.5.
    QCOMPARE(picture.nowColumns(), (std::vector<int>{190, 191, 192, 193}));
    const QImage image = render(picture, QRect(0, 0, 1000, Height));
    // Now line 190 (194..196), now 191 and mark 191 over it (195..197), now 192 and 193 (196..199).
    QCOMPARE(name(image.pixel(193, 300)), name(Grey));
    QCOMPARE(name(image.pixel(194, 300)), name(Red));
    QCOMPARE(name(image.pixel(195, 300)), name(DarkRed));
    // Lines go on column by column from left to right. The mark of 191 reaches to 197, but the now
    // lines of 192 and 193 cover it from 196 on; with the marks drawn last, 196 and 197 would be
    // dark red.
    for (const int x : {196, 197, 198, 199})
        QCOMPARE(name(image.pixel(x, 300)), name(Red));
    QCOMPARE(name(image.pixel(200, 300)), name(Grey));
}

void TestBoardPicture::rowLines()
{
    const BoardState s = boardState(1, 37632, 1.0, Day + 0.5, 3000);
    BoardPicture picture;
    // A height of 305 makes row 304 the last one, so the test also covers a row line on the bottom
    // edge.
    picture.rebuild(s, 0.0, DateTime::encodeTime(23, 0), 305, 0);
    const QImage image = render(picture, QRect(0, 0, 3000, 305));
    // Includes the first and last column, because the lines run across the full width, also where
    // nothing is shaded.
    for (const int x : {0, 3, 100, 2999}) {
        for (const int y : {64, 144, 224, 304})
            QCOMPARE(name(image.pixel(x, y)), name(DarkGrey));
        QVERIFY(image.pixel(x, 65) != DarkGrey);
        QVERIFY(image.pixel(x, 303) != DarkGrey);
    }
}

void TestBoardPicture::piecesPaintLikeWhole()
{
    Clock::setFixed(Day + 1.3);
    const BoardState s = boardState(8, 1900, 0.0, Day, 100000);
    BoardPicture picture;
    picture.rebuild(s, DateTime::encodeTime(7, 0), DateTime::encodeTime(17, 0), Height, 7);
    QVERIFY(!picture.nowColumns().empty());
    const QRect whole(50000, 0, 3000, Height);
    const QImage expected = render(picture, whole);
    QImage pieces(whole.size(), QImage::Format_RGB32);
    pieces.fill(Unpainted);
    {
        // The inner block ends the painter before the finished image is compared.
        QPainter painter(&pieces);
        painter.translate(-whole.topLeft());
        // Pieces of 137 by 29 pixels do not fit the labels, marks or rows, so their edges cut
        // through them. A piece has to draw its part of a label that begins outside it.
        for (int x = whole.left(); x <= whole.right(); x += 137) {
            for (int y = 0; y < Height; y += 29) {
                // Trims the pieces at the right and bottom edge, where 3000 and 400 are not
                // multiples of the piece size.
                const QRect piece = QRect(x, y, 137, 29) & whole;
                painter.save();
                // Restricts drawing to the piece, and restore() lifts the limit again before the
                // next one.
                painter.setClipRect(piece);
                picture.paint(painter, piece);
                painter.restore();
            }
        }
    }
    QCOMPARE(pieces, expected);
    // Both images start in the same filler colour, so a strip missing from both would still
    // compare equal. This catches it.
    for (int x = 0; x < expected.width(); ++x)
        QVERIFY(expected.pixel(x, 10) != Unpainted);

    // The picture far from the origin still gets its marks and labels.
    const QImage far = render(picture, QRect(98000, 0, 1900, Height));
    int whites = 0;
    // These rows lie two pixels below the tops of the three label rows, so a column counts when a
    // label of whichever row covers it.
    for (int x = 0; x < far.width(); ++x)
        whites += far.pixel(x, 8) == White || far.pixel(x, 26) == White || far.pixel(x, 44) == White;
    QVERIFY(whites > 500);
}

void TestBoardPicture::outsidePictureIsBackground()
{
    const BoardState s = boardState(1, 37632, 1.0, Day + 0.5, 1000);
    BoardPicture picture;
    // An end of 0.99 lies after 23:45, so with columns on the quarter hours the whole board is
    // working time, and grey can only mean outside.
    picture.rebuild(s, 0.0, 0.99, 300, 0);
    // Picture columns 900 to 1199 of a board 1000 wide and 300 high: image column 99 is the last
    // one inside and 100 the first outside. Rows from 300 on are outside as well.
    const QImage image = render(picture, QRect(900, 0, 300, 400));
    QCOMPARE(name(image.pixel(50, 100)), name(Silver));
    QCOMPARE(name(image.pixel(99, 100)), name(Silver));
    QCOMPARE(name(image.pixel(100, 100)), name(Grey));
    QCOMPARE(name(image.pixel(299, 62)), name(Grey));
    QCOMPARE(name(image.pixel(50, 350)), name(Grey));
}

void TestBoardPicture::profilerSections()
{
    // The counters are shared by the whole process, so what earlier tests recorded has to go
    // first.
    Profiler::reset();
    const BoardState s = boardState(5, 1900, 0.0, Day, 2500);
    BoardPicture picture;
    picture.rebuild(s, DateTime::encodeTime(7, 0), DateTime::encodeTime(17, 0), Height, 4);
    for (const char *section : {"Bitmap", "Lines", "Case"}) {
        const Profiler::Entry *e = profilerEntry(section);
        QVERIFY2(e, section);
        QCOMPARE(e->startCount, 1);
    }
    // Two passes over every column.
    const Profiler::Entry *e = profilerEntry("Case+");
    QVERIFY(e);
    // 2 x 2500 columns.
    QCOMPARE(e->startCount, 5000);
    Profiler::reset();
}

void TestBoardPicture::canvasPaintsPicture()
{
    BoardScrollArea area;
    area.resize(800, 400);
    BoardCanvas *canvas = area.canvas();
    QCOMPARE(canvas->objectName(), QStringLiteral("imgCalendarClientClient"));
    QCOMPARE(area.objectName(), QStringLiteral("sbxCalendarClientClient"));
    canvas->resize(200000, 380);
    const BoardState s = boardState(6, 800, 0.0, Day, 200000);
    // The picture takes its height from the canvas, so the resize has to come first.
    canvas->picture().rebuild(s, DateTime::encodeTime(7, 0), DateTime::encodeTime(17, 0), canvas->height(), 5);
    QCOMPARE(canvas->picture().height(), 380);
    QCOMPARE(canvas->picture().width(), 200000);

    const QRect exposed(150000, 0, 700, 380);
    // Comparing two QImages also compares their formats, so the grabbed image is brought to the
    // one render() uses.
    const QImage grabbed = canvas->grab(exposed).toImage().convertToFormat(QImage::Format_RGB32);
    // The reference is painted from the canvas's own picture, so what is tested is that the widget
    // passes the exposed area on correctly at a far offset.
    QCOMPARE(grabbed, render(canvas->picture(), exposed));
}

void TestBoardPicture::canvasContextMenu()
{
    BoardCanvas canvas;
    canvas.resize(500, 300);
    QSignalSpy spy(&canvas, &BoardCanvas::contextMenuRequested);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(40, 70), QPoint(140, 170));
    // sendEvent() delivers at once, so the spy can be read without running the event loop.
    QCoreApplication::sendEvent(&canvas, &event);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toPoint(), QPoint(40, 70));
    // The first argument is the position in the canvas, the second the global one. They differ by
    // 100 both ways, so swapping them would fail.
    QCOMPARE(spy.at(0).at(1).toPoint(), QPoint(140, 170));
}

void TestBoardPicture::scrollAreaKeepsSteps()
{
    BoardScrollArea area;
    area.resize(600, 300);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    area.canvas()->resize(50000, 280);
    // On a resize QScrollArea sets the page step to the size of the viewport. Resizing after the
    // window is shown checks that the fixed steps survive this.
    area.resize(700, 350);
    QCoreApplication::processEvents();
    QCOMPARE(area.horizontalScrollBar()->singleStep(), 9);
    QCOMPARE(area.horizontalScrollBar()->pageStep(), 90);
    QCOMPARE(area.verticalScrollBar()->singleStep(), 9);
    // The range is the canvas width less the viewport, so the canvas has kept its 50000 pixels and
    // was not fitted to the window.
    QVERIFY(area.horizontalScrollBar()->maximum() > 40000);
    // Children of the canvas scroll with it.
    auto *panel = new QWidget(area.canvas());
    panel->setGeometry(1000, 65, 100, 79);
    area.horizontalScrollBar()->setValue(900);
    // 1000 - 900 = 100. Subtracting the viewport's own position takes out the frame around it.
    QCOMPARE(panel->mapTo(&area, QPoint(0, 0)).x() - area.viewport()->mapTo(&area, QPoint(0, 0)).x(), 100);
}

// The tests create widgets, which need the QApplication that this macro sets up. The moc output is
// included below because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestBoardPicture)
#include "tst_boardpicture.moc"
