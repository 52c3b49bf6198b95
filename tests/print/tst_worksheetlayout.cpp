/*
 * Checks how a worker's jobs are broken into lines and pages, and how a page is painted. The
 * scenario function builds workers with awkward texts by name, WorkSheetLayout::pagesOf turns them
 * into pages, and the tests examine text, order and position of the lines. Geometry is measured
 * against the font metrics and the limits of WorkSheetLayout, not against fixed coordinates. The
 * last test goes one step further and compares pixels painted by paintWorkSheet with the same
 * lines drawn alone.
 */
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTest>

#include "WorkSheetComposition.h"
#include "WorkSheetLayout.h"
#include "WorkSheetPainter.h"

namespace {

// The period text and the print date both show up in the head lines of a page; tests that pass {}
// get the page number alone.
const WorkSheetLayout::Head Head{QStringLiteral("Woche 52 · 21.12.–27.12.2026"), QDate(2026, 12, 15)};

WorkSheetJob job(int number, const QString &text, const CustomerDetails &details = {},
                 const QStringList &coWorkers = {})
{
    // The start has no seconds and the stop has 30, so one job shows both forms of the time: 07:00
    // and 16:30:30. The two days also differ, which makes the text name both.
    return {number,   DateTime::encode(2026, 12, 21, 7), DateTime::encode(2026, 12, 22, 16, 30, 30), text, details,
            coWorkers};
}

QString hugeNote()
{
    QString note;
    int i = 0;
    // The size counts UTF-16 units, and the loop stops with the first paragraph that reaches
    // 102400 of them.
    while (note.size() < 100 * 1024) {
        note +=
            QStringLiteral("Absatz %1: Die Ziegel über der Gaube in Pfaffenhofen prüfen, dann die Dachrinne.").arg(i);
        // Mixes the ways a paragraph can end: i = 0, 7, 14 and 21 give an empty line with CR LF, i
        // = 3, 6 and 9 a single LF, the others a blank. For 21, which 3 divides as well, the test
        // for 7 comes first.
        note += (i % 7 == 0) ? QStringLiteral("\r\n\r\n") : (i % 3 == 0) ? QStringLiteral("\n") : QStringLiteral(" ");
        ++i;
    }
    return note;
}

// Builds the worker for a named case. The names must match those in scenarios() and in the data
// rows; an unknown name gives Anna without jobs.
WorkSheetWorker scenario(const QString &name)
{
    WorkSheetWorker w{QStringLiteral("Anna"), {}, {}};
    // The fields are given by position: street, postcode, town, phone and note.
    const CustomerDetails address{"Hauptstraße 5", "85276", "Pfaffenhofen", "08441 12345", "Schlüssel beim Nachbarn"};
    if (name == "every field") {
        w.jobs.push_back(job(12, "Bäckerei Kurz, Dachrinne", address, {"Bruno Bär", "Carla"}));
    } else if (name == "60 short jobs") {
        for (int i = 0; i < 60; ++i) {
            CustomerDetails d;
            // The notes have 0 to 3 lines in turn, so the jobs differ in height and page breaks do
            // not fall at a regular count: job 1 has no note, job 4 has three lines, job 5 none
            // again.
            for (int k = 0; k < i % 4; ++k)
                d.note += QStringLiteral("Zeile %1\n").arg(k);
            w.jobs.push_back(job(i + 1, QStringLiteral("Auftrag %1").arg(i + 1), d, {"Bruno"}));
        }
    } else if (name == "100 KB note") {
        w.jobs.push_back(job(1, "Dach", {"", "", "", "", hugeNote()}));
        // A short job after the long note shows where the layout goes on once the note has ended.
        w.jobs.push_back(job(2, "Gaube"));
    } else if (name == "long work text") {
        w.jobs.push_back(job(3, QStringLiteral("Rosenheim: Dachrinne erneuern, ").repeated(100), address));
    } else if (name == "word longer than a line") {
        // Neither the work text nor the street of 600 letters nor the phone number of 300 digits
        // has a blank, so a line can be broken only inside the word.
        w.jobs.push_back(job(4, QStringLiteral("Donaudampfschifffahrtsgesellschaft").repeated(20),
                             {QStringLiteral("Weg").repeated(200), "", "", QString(300, QLatin1Char('9')), ""}));
    } else if (name == "long worker name") {
        w.worker = QStringLiteral("Maximiliane Theodora Walburga ").repeated(6).trimmed();
        for (int i = 0; i < 30; ++i)
            w.jobs.push_back(job(i + 1, "Dach", address));
    } else if (name == "line breaks of every kind") {
        // Covers CR, LF and CR LF, single and doubled, in the street, the phone number and the
        // note. The note also ends with a break.
        w.jobs.push_back(job(5, "Dach", {"Am Hang\n3", "", "", "0\r\n1", "a\r\rb\r\n\r\nc\n\nd\n"}));
    } else if (name == "descenders") {
        // Letters that reach below the baseline are put in the worker's name and in the text
        // fields, so lines of several styles are tested with them.
        const QString low = QStringLiteral("gjpqy Gypsy jpg quay ");
        w.worker = QStringLiteral("Jürgen Pogy");
        for (int i = 0; i < 3; ++i)
            w.jobs.push_back(job(i + 1, low.repeated(3), {low, "", low, low, low.repeated(2) + "\n" + low}, {low}));
    }
    return w;
}

QStringList scenarios()
{
    return {"every field",
            "60 short jobs",
            "100 KB note",
            "long work text",
            "word longer than a line",
            "long worker name",
            "line breaks of every kind",
            "descenders"};
}

// Pairs each line's style with its text in the order the page holds them, so content and order
// compare in one step, without positions.
QList<QPair<int, QString>> linesOf(const WorkSheetPage &page)
{
    QList<QPair<int, QString>> lines;
    for (const WorkSheetLine &line : page.lines)
        lines << qMakePair(int(line.style), line.text);
    return lines;
}

// The bottom of the space a line takes up by its style's line height. This is not the bottom of
// its white box, which geometry() checks as well.
qreal bottomOf(const WorkSheetLine &line)
{
    return line.topLeft.y() + WorkSheetLayout::lineHeight(line.style);
}

// Takes out line breaks as well as blanks, because isSpace covers both. Wrapping drops the blank
// at a break, so texts can be compared only without them.
QString withoutBlanks(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (!c.isSpace())
            out += c;
    }
    return out;
}

// The part of an image that differs from white.
QRect inkOf(const QImage &image)
{
    // Starts empty and grows to the smallest rectangle around the pixels found; a white image
    // gives an empty one.
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        // Reading a row as QRgb needs an image with 32 bits per pixel, as the ones made with
        // Format_RGB32 are.
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The mask leaves out the top byte, which holds no colour, so only red, green and blue
            // decide.
            if ((row[x] & 0xffffff) != 0xffffff)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

} // namespace

class TestWorkSheetLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyField()
    {
        const auto pages = WorkSheetLayout::pagesOf(scenario("every field"), Head);
        QCOMPARE(pages.size(), std::size_t(1));
        using L = WorkSheetLine;
        // Each label is a line of its own, followed by its value. The head lines come last in the
        // list although they stand above the title on the page.
        const QList<QPair<int, QString>> expected{
            {L::Title, "Anna"},
            {L::Work, "Nr. 12: Bäckerei Kurz, Dachrinne"},
            {L::Detail, "Zeit:"},
            {L::Detail, "Mo 21.12.2026 07:00 – Di 22.12.2026 16:30:30"},
            {L::Detail, "Adresse:"},
            {L::Detail, "Hauptstraße 5, 85276 Pfaffenhofen"},
            {L::Detail, "Telefon:"},
            {L::Detail, "08441 12345"},
            {L::Detail, "Notiz:"},
            {L::Detail, "Schlüssel beim Nachbarn"},
            {L::Detail, "mit:"},
            {L::Detail, "Bruno Bär, Carla"},
            {L::Head, "Woche 52 · 21.12.–27.12.2026"},
            {L::Head, "Gedruckt am 15.12.2026 · Seite 1 von 1"},
        };
        QCOMPARE(linesOf(pages[0]), expected);
        // labels in one column, values in another, each label on the line of its value
        const auto &lines = pages[0].lines;
        for (std::size_t i = 2; i + 1 < 12; i += 2) {
            QCOMPARE(lines[i].topLeft.x(), WorkSheetLayout::TextLeft);
            QCOMPARE(lines[i].topLeft.y(), lines[i + 1].topLeft.y());
            QCOMPARE(lines[i + 1].topLeft.x(), lines[3].topLeft.x());
            QVERIFY(lines[i + 1].topLeft.x() > lines[i].topLeft.x() + 40);
        }
        // the print date and the page at the right edge
        QVERIFY(qAbs(lines.back().box.right() - 2 - WorkSheetLayout::TextRight) < 0.01);
    }

    void emptyFieldsLeftOut()
    {
        // A job without work text loses the colon too and reads "Nr. 7". The time has no empty
        // form and stays; with an empty head the page number is left.
        const auto pages = WorkSheetLayout::pagesOf({QStringLiteral("Anna"), {job(7, QString())}, {}}, {});
        using L = WorkSheetLine;
        const QList<QPair<int, QString>> expected{{L::Title, "Anna"},
                                                  {L::Work, "Nr. 7"},
                                                  {L::Detail, "Zeit:"},
                                                  {L::Detail, "Mo 21.12.2026 07:00 – Di 22.12.2026 16:30:30"},
                                                  {L::Head, "Seite 1 von 1"}};
        QCOMPARE(linesOf(pages[0]), expected);
    }

    void geometry_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString &name : scenarios())
            QTest::newRow(qPrintable(name)) << name;
    }

    // Nothing cut off: every line within the margins and above the foot, no box over another line, each box as
    // high as its font's ascent and descent, and no line wider than its room.
    void geometry()
    {
        QFETCH(QString, name);
        const auto pages = WorkSheetLayout::pagesOf(scenario(name), Head);
        QVERIFY(!pages.empty());
        for (const WorkSheetPage &page : pages) {
            std::vector<QRectF> boxes;
            for (const WorkSheetLine &line : page.lines) {
                // Blank lines of a note are kept as lines without text. They have no box, so the
                // checks below do not apply to them.
                if (line.text.isEmpty()) {
                    QVERIFY(line.box.isEmpty());
                    continue;
                }
                const QFontMetricsF metrics(WorkSheetLayout::font(line.style));
                const QString where = QStringLiteral("page %1, \"%2\"").arg(page.number).arg(line.text.left(40));
                // an italic letter may reach a little into the margin, no further
                QVERIFY2(line.topLeft.x() >= WorkSheetLayout::TextLeft, qPrintable(where));
                QVERIFY2(line.box.left() >= WorkSheetLayout::TextLeft / 2, qPrintable(where));
                QVERIFY2(line.box.right() <= SheetWidth - WorkSheetLayout::TextLeft / 2, qPrintable(where));
                // The advance is the width the text takes up in its font. The 0.01 allows for
                // rounding in the sum of fractions.
                QVERIFY2(line.topLeft.x() + metrics.horizontalAdvance(line.text) <= WorkSheetLayout::TextRight + 0.01,
                         qPrintable(where));
                QVERIFY2(line.box.height() >= metrics.ascent() + metrics.descent(), qPrintable(where));
                QVERIFY2(line.box.top() <= line.topLeft.y(), qPrintable(where));
                // Head lines have their own band above the title; the other lines are held to the
                // lower limit of the content.
                if (line.style == WorkSheetLine::Head)
                    QVERIFY2(line.box.bottom() <= WorkSheetLayout::TitleTop, qPrintable(where));
                else
                    QVERIFY2(std::max(bottomOf(line), line.box.bottom()) <= WorkSheetLayout::ContentBottom,
                             qPrintable(where));
                // Compares with the boxes of all earlier lines on the page, not just the one
                // before, since labels and values stand side by side. Boxes that merely touch do
                // not intersect.
                for (const QRectF &other : boxes)
                    QVERIFY2(!other.intersects(line.box), qPrintable(where));
                boxes.push_back(line.box);
            }
        }
    }

    // Every character of the texts stands on the sheets, in its order: only blanks where lines break go.
    void nothingLost_data()
    {
        // The rows have no co-workers, because the expected text built in nothingLost() has no
        // "mit:" part; a scenario with co-workers would need one there.
        QTest::addColumn<QString>("name");
        QTest::newRow("100 KB note") << "100 KB note";
        QTest::newRow("long work text") << "long work text";
        QTest::newRow("word longer than a line") << "word longer than a line";
        QTest::newRow("line breaks of every kind") << "line breaks of every kind";
    }

    void nothingLost()
    {
        QFETCH(QString, name);
        const WorkSheetWorker worker = scenario(name);
        QString printed;
        for (const WorkSheetPage &page : WorkSheetLayout::pagesOf(worker, Head)) {
            for (const WorkSheetLine &line : page.lines) {
                // Leaves out what the layout adds or repeats: the head, the title and the headings
                // that carry a job on to the next page. What remains should be the worker's own
                // texts and the labels.
                if (line.style != WorkSheetLine::Head && line.style != WorkSheetLine::Title &&
                    !line.text.endsWith(QStringLiteral(" (Fortsetzung)")))
                    printed += line.text;
            }
        }
        QString expected;
        for (const WorkSheetJob &j : worker.jobs) {
            // Puts the parts together in the order in which the layout gives them, each label
            // before its value. The colon after the number assumes a job with work text.
            expected += QStringLiteral("Nr. %1: ").arg(j.number) + j.workToDo +
                        "Zeit:" + WorkSheetLayout::momentText(j.start) + " – " + WorkSheetLayout::momentText(j.stop);
            // Fields without content have no label on the sheet either, so they add nothing here.
            if (!j.details.addressText().isEmpty())
                expected += "Adresse:" + j.details.addressText();
            if (!j.details.phone.isEmpty())
                expected += "Telefon:" + j.details.phone;
            if (!j.details.note.isEmpty())
                expected += "Notiz:" + j.details.note;
        }
        QCOMPARE(withoutBlanks(printed), withoutBlanks(expected));
    }

    // A note of 100 KB goes on over many pages of the same worker, each going on with the job's number; every
    // page but the last is full.
    void longNoteContinues()
    {
        const auto pages = WorkSheetLayout::pagesOf(scenario("100 KB note"), Head);
        QVERIFY2(pages.size() > 10, qPrintable(QString::number(pages.size())));
        for (const WorkSheetPage &page : pages) {
            QStringList work;
            qreal bottom = 0;
            for (const WorkSheetLine &line : page.lines) {
                if (line.style == WorkSheetLine::Work)
                    work << line.text;
                // The head stands at the top and does not tell how far the page is filled.
                if (line.style != WorkSheetLine::Head)
                    bottom = std::max(bottom, bottomOf(line));
            }
            if (page.number == 1)
                QCOMPARE(work.first(), QStringLiteral("Nr. 1: Dach"));
            else
                QCOMPARE(work.first(), QStringLiteral("Nr. 1 (Fortsetzung)"));
            // A page counts as full when one more detail line would pass the lower limit. With 12
            // pages this looks at pages 1 to 10.
            if (page.number < page.count - 1)
                QVERIFY(bottom + WorkSheetLayout::lineHeight(WorkSheetLine::Detail) > WorkSheetLayout::ContentBottom);
        }
        // the short job after it is not split: it stands whole on the last page
        const auto &last = pages.back().lines;
        // Counted from the end: two head lines, the time, its label, and before them the heading
        // of job 2, the fifth from last. That nothing else stands between shows the job in one
        // piece.
        QCOMPARE(last[last.size() - 5].text, QStringLiteral("Nr. 2: Gaube"));
        QCOMPARE(last[last.size() - 3].text, QStringLiteral("Mo 21.12.2026 07:00 – Di 22.12.2026 16:30:30"));
    }

    // A job that fits on a page is never split; it goes to the next page only when it does not fit on this one.
    void jobsKeptWhole()
    {
        const auto pages = WorkSheetLayout::pagesOf(scenario("60 short jobs"), Head);
        QVERIFY(pages.size() > 2);
        for (std::size_t p = 0; p < pages.size(); ++p) {
            // the jobs of the page: from each "Nr." line to the last line before the next one
            std::vector<std::pair<qreal, qreal>> jobs;
            for (const WorkSheetLine &line : pages[p].lines) {
                // The heading of a split job ends with this word, so its absence on all pages
                // shows that no job was cut.
                QVERIFY(!line.text.endsWith(QStringLiteral("(Fortsetzung)")));
                if (line.style == WorkSheetLine::Work)
                    jobs.push_back({line.topLeft.y(), bottomOf(line)});
                else if (line.style == WorkSheetLine::Detail)
                    jobs.back().second = std::max(jobs.back().second, bottomOf(line));
            }
            if (p + 1 < pages.size()) {
                std::vector<std::pair<qreal, qreal>> next;
                for (const WorkSheetLine &line : pages[p + 1].lines) {
                    // Measures just the first job of the next page: once a second heading is
                    // found, the size is 2 and further details are passed over.
                    if (line.style == WorkSheetLine::Work)
                        next.push_back({line.topLeft.y(), bottomOf(line)});
                    else if (line.style == WorkSheetLine::Detail && next.size() == 1)
                        next.back().second = std::max(next.back().second, bottomOf(line));
                }
                const qreal height = next.front().second - next.front().first;
                // The next page's first job, with the gap before it, must not have fitted below
                // the last job of this page; otherwise the page was broken too early.
                QVERIFY(jobs.back().second + WorkSheetLayout::JobGap + height > WorkSheetLayout::ContentBottom);
            }
        }
    }

    // Painted, every line shows whole: its glyphs lie inside its white box, descenders included, and nothing
    // painted later covers a pixel of it.
    void descendersWhole()
    {
        const auto pages = WorkSheetLayout::pagesOf(scenario("descenders"), Head);
        QCOMPARE(pages.size(), std::size_t(1));
        // The strong colour makes a missing piece of a white box visible, since the lines drawn
        // alone for comparison stand on white.
        QImage background(31, 43, QImage::Format_RGB32);
        background.fill(QColor(40, 120, 200));
        QImage sheet(SheetWidth, SheetHeight, QImage::Format_RGB32);
        {
            // The block ends the painter before the image is read.
            QPainter painter(&sheet);
            paintWorkSheet(painter, pages[0], background);
        }
        int withDescenders = 0;
        for (const WorkSheetLine &line : pages[0].lines) {
            if (line.text.isEmpty())
                continue;
            // Each line is drawn by itself on white, as the picture of how it should look when
            // nothing covers it.
            QImage alone(SheetWidth, SheetHeight, QImage::Format_RGB32);
            alone.fill(Qt::white);
            const QFont font = WorkSheetLayout::font(line.style);
            const QFontMetricsF metrics(font);
            {
                QPainter painter(&alone);
                painter.setPen(Qt::black);
                painter.setFont(font);
                // drawText takes the baseline, while topLeft is the upper edge of the line, so the
                // ascent is added.
                painter.drawText(line.topLeft + QPointF(0, metrics.ascent()), line.text);
            }
            const QRect ink = inkOf(alone);
            const QString where = line.text.left(30);
            // The ink must lie inside the line's own box; letters that reach beyond it would stand
            // on the coloured background.
            QVERIFY2(line.box.toAlignedRect().contains(ink), qPrintable(where));
            // The area around the ink must match pixel for pixel. A box painted later over the end
            // of a "g" would show up here as white instead of black.
            QCOMPARE(sheet.copy(ink), alone.copy(ink));
            const qreal baseline = line.topLeft.y() + metrics.ascent();
            if (line.text.contains(QLatin1Char('g')) || line.text.contains(QLatin1Char('y'))) {
                ++withDescenders;
                // Ink more than half the descent below the baseline shows that the tails of the
                // letters were really drawn, so the comparison above covered them.
                QVERIFY2(ink.bottom() > baseline + metrics.descent() / 2, qPrintable(where));
            }
        }
        // Guards against a test that passes because hardly any line had such letters.
        QVERIFY(withDescenders > 10);
    }
};

QTEST_MAIN(TestWorkSheetLayout)
#include "tst_worksheetlayout.moc"
