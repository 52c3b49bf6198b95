/*
 * Checks the day shading by its pixels: a board picture is painted with a shading that knows
 * holidays and absences, then with one that was given no sources, and the two images are compared
 * column by column. Both tests take their BoardState from scale(), rebuild the picture before the
 * shading because the shading needs its width and height, and paint through render(). One test
 * covers holidays, the other how the worker filter decides between a pattern over the day and
 * marks at MarkTop.
 */
#include <QImage>
#include <QPainter>
#include <QTest>

#include "AbsenceBook.h"
#include "BoardPicture.h"
#include "DateTime.h"
#include "DayShading.h"
#include "HolidayCalendar.h"

namespace {

const QStringList Workers{QStringLiteral("Egon"), QStringLiteral("Klaus"), QStringLiteral("Kurt")};

// A day has 96 quarter hours, so 180 pixels a day become 1.875 a quarter hour. The scale is
// written after updateScale(), so the value asked for is the one that stands.
BoardState scale(double pixelsPerDay, const QDate &axisStart, int width)
{
    BoardState s;
    s.applyViewKind(0);
    s.visibleWidth = 1300;
    s.updateScale();
    s.pixelsPerQuarterHour = pixelsPerDay / 96.0;
    s.axisStart = DateTime::fromDate(axisStart);
    s.axisMargin = 6;
    s.boardWidth = width;
    return s;
}

// Pixel (0, 0) of the image is the top left of `exposed`, so the tests count pixels from that
// corner. The fill gives unpainted pixels a defined colour; a new QImage starts uninitialised, and
// comparing two of them would give random results.
QImage render(const BoardPicture &picture, const DayShading &days, const QRect &exposed)
{
    QImage image(exposed.size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    painter.translate(-exposed.topLeft());
    picture.paint(painter, exposed, &days);
    return image;
}

} // namespace

class TestDayShading : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void holidaysAreDarkerThanTheirNeighbours_data()
    {
        QTest::addColumn<double>("pixelsPerDay");
        QTest::addColumn<QDate>("holiday");
        // From a day view down to a few pixels a day, and at the far end of the widest board.
        QTest::newRow("day view") << 180.0 << QDate(2026, 12, 25);
        QTest::newRow("four weeks") << 45.0 << QDate(2027, 1, 1);
        QTest::newRow("a year") << 3.5 << QDate(2027, 10, 3);
        // The holiday is 10597 days after the axis start; at 96 pixels a day that is a column near
        // 1017300, close to the board width of 1048576.
        QTest::newRow("widest board, far right") << 96.0 << QDate(2055, 12, 25);
    }
    void holidaysAreDarkerThanTheirNeighbours()
    {
        QFETCH(double, pixelsPerDay);
        QFETCH(QDate, holiday);
        const QDate start(2026, 12, 20);
        const int width = 1 << 20;
        const BoardState state = scale(pixelsPerDay, start, width);
        BoardPicture picture;
        picture.rebuild(state, DateTime::encodeTime(7, 0), DateTime::encodeTime(17, 0), 400, -1);
        const HolidayCalendar holidays;
        const AbsenceBook absences;
        DayShading days;
        days.setSources(&holidays, &absences);
        days.rebuild(state, picture.width(), picture.height(), Workers, Workers);
        const int left = days.dayLeft(holiday);
        const int right = days.dayRight(holiday);
        QVERIFY(left > 6 && right < width);
        // A day covers the columns from dayLeft() up to, but not including, dayRight(), which
        // belongs to the next day.
        QCOMPARE(days.dayAt(left), holiday);
        QCOMPARE(days.dayAt(right - 1), holiday);
        QCOMPARE(days.dayAt(right), holiday.addDays(1));
        // Over the holiday every column is darker than without the shading, unless a line lies over it; the day
        // before stays as it was.
        const int dayWidth = right - left;
        // Two day widths: image columns below dayWidth show the day before, the rest the holiday.
        const QRect exposed(left - dayWidth, 100, 2 * dayWidth, 10);
        const QImage image = render(picture, days, exposed);
        const QImage plain = [&] {
            DayShading none;
            none.rebuild(state, picture.width(), picture.height(), Workers, Workers);
            return render(picture, none, exposed);
        }();
        int darker = 0;
        for (int x = 0; x < exposed.width(); ++x) {
            const bool holidayColumn = x >= dayWidth;
            if (!holidayColumn)
                QCOMPARE(image.pixel(x, 5), plain.pixel(x, 5));
            else if (image.pixel(x, 5) != plain.pixel(x, 5)) {
                QVERIFY(qGray(image.pixel(x, 5)) < qGray(plain.pixel(x, 5)));
                ++darker;
            }
        }
        QVERIFY(darker >= dayWidth - 6); // at most two lines of three pixels
        // The text before the first colon is the date; what follows it is not checked here.
        QCOMPARE(days.toolTipAt(QPoint(left, 100)).section(QLatin1Char(':'), 0, 0),
                 holiday.toString(QStringLiteral("dd.MM.yyyy")));
    }

    void filterDecidesBetweenPatternAndMarks_data()
    {
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("filtered");
        QTest::newRow("one worker") << QStringList{"Egon"} << true;
        QTest::newRow("two of three") << QStringList{"Egon", "Kurt"} << true;
        // The full list and the empty one both count as no filter.
        QTest::newRow("all") << Workers << false;
        QTest::newRow("none") << QStringList{} << false;
    }
    void filterDecidesBetweenPatternAndMarks()
    {
        QFETCH(QStringList, shown);
        QFETCH(bool, filtered);
        const AbsenceBook absences = AbsenceBook::fromBytes(
            "[Egon]\n1=Urlaub;28.12.2026;30.12.2026;1;0;\n[Kurt]\n1=Krank;29.12.2026;29.12.2026;0;0;\n", Workers);
        const HolidayCalendar holidays;
        const BoardState state = scale(96.0, QDate(2026, 12, 20), 4000);
        BoardPicture picture;
        picture.rebuild(state, DateTime::encodeTime(7, 0), DateTime::encodeTime(17, 0), 400, -1);
        DayShading days;
        days.setSources(&holidays, &absences);
        days.rebuild(state, picture.width(), picture.height(), Workers, shown);
        QCOMPARE(days.filteredWorkers().isEmpty(), !filtered);
        // The half first day starts at noon.
        const int noon = days.columnOf(DateTime::fromDate(QDate(2026, 12, 28)) + 0.5);
        // Noon falls on image column 10, so 0 to 9 show the morning and 10 to 19 the afternoon. On
        // the board it lies 8.5 * 96 = 816 pixels after the axis start.
        const QImage image = render(picture, days, QRect(noon - 10, 0, 20, 400));
        const QImage plain = [&] {
            DayShading none;
            none.rebuild(state, picture.width(), picture.height(), Workers, shown);
            return render(picture, none, QRect(noon - 10, 0, 20, 400));
        }();
        const int markY = DayShading::MarkTop + 1;
        if (filtered && shown.contains(QStringLiteral("Egon"))) {
            // One differing column of the ten is enough, since a pattern may leave some columns
            // untouched.
            bool patterned = false;
            for (int x = 10; x < 20; ++x)
                patterned |= image.pixel(x, 300) != plain.pixel(x, 300);
            QVERIFY(patterned);
            for (int x = 0; x < 10; ++x)
                QCOMPARE(image.pixel(x, 300), plain.pixel(x, 300)); // the morning is not away
        }
        if (!filtered) {
            QVERIFY(image.pixel(15, markY) != plain.pixel(15, markY));
            QCOMPARE(image.pixel(5, markY), plain.pixel(5, markY));
            // Egon and Kurt are both away on the 29th and share one hint; on the 28th it names
            // Egon alone.
            const QString hint = days.toolTipAt(QPoint(days.dayLeft(QDate(2026, 12, 29)) + 3, markY));
            QCOMPARE(hint, QStringLiteral("Abwesend am 29.12.2026: Egon (Urlaub), Kurt (Krank)"));
            QCOMPARE(days.toolTipAt(QPoint(noon + 3, markY)),
                     QStringLiteral("Abwesend am 28.12.2026: Egon (Urlaub, halber Tag)"));
        }
    }
};

QTEST_MAIN(TestDayShading)
#include "tst_dayshading.moc"
