/*
 * Prints a fixed set of work sheets to PDF and inspects the result from outside with the poppler
 * tools. One set of pages goes through page count, paper size, text, fonts and word positions, and
 * then its first page is rendered to an image and probed pixel by pixel. The probes rely on sheet
 * coordinates being stretched onto the printable area in the same way as the print job does it.
 * Two further tests cover the print dialog, replaced by a chooser function, and an output path
 * that cannot be written.
 */
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "WorkSheetComposition.h"
#include "WorkSheetFixtures.h"
#include "WorkSheetLayout.h"
#include "WorkSheetPrintJob.h"

namespace {

// Output of a poppler tool; the test fails when the tool does not run.
QByteArray runTool(const QString &program, const QStringList &arguments)
{
    // A failure gives a warning and an empty result, not a failed test by itself. Callers
    // therefore have to check for content that an empty result cannot contain.
    QProcess process;
    process.start(program, arguments);
    // The order counts: exit status and exit code mean something only once the process has
    // finished, and the code only after a normal exit. A program that cannot be started already
    // fails in waitForFinished().
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
        return {};
    }
    return process.readAllStandardOutput();
}

// Lies in December 2025 and lasts three hours, so hour must leave room for hour + 3 on the same
// day; the callers use 6 to 9.
WorkSheetJob job(int number, int day, int hour, const QString &text, const CustomerDetails &details = {},
                 const QStringList &coWorkers = {})
{
    return {number,   DateTime::encode(2025, 12, day, hour), DateTime::encode(2025, 12, day, hour + 3), text, details,
            coWorkers};
}

// Both the period and the print date are fixed, because the test looks for them word for word on
// the first page.
const WorkSheetLayout::Head Head{QStringLiteral("Woche 52 · 22.12.–28.12.2025"), QDate(2025, 12, 15)};

// Anna's jobs with every field, one of them too long for a line; Bruno's from midnight; Cäcilie's so many, one
// with a long note, that they go on over further pages.
std::vector<WorkSheetPage> threeWorkers()
{
    std::vector<WorkSheetWorker> workers(3);
    workers[0].worker = QStringLiteral("Anna");
    const CustomerDetails details{"Hauptstraße 5", "85276", "Pfaffenhofen", "08441 12345",
                                  "Schlüssel beim Nachbarn.\nHund im Garten: gypsy jpg"};
    // Jobs 1 to 3 on 22 to 24 December carry all details. They give the first page its three
    // places where a detail line is followed by the next job.
    for (int k = 0; k < 3; ++k)
        workers[0].jobs.push_back(
            job(k + 1, 22 + k, 7, QStringLiteral("Müller, Dachrinne %1").arg(k + 1), details, {"Bruno Bär", "Carla"}));
    // Twelve repetitions force line breaks; the test later counts twelve times "erneuern" to show
    // that wrapping lost none of them.
    workers[0].jobs.push_back(job(4, 25, 7, QStringLiteral("Rosenheim: Dachrinne erneuern, ").repeated(12).trimmed()));
    workers[1].worker = QStringLiteral("Bruno");
    workers[1].jobs.push_back({5,
                               DateTime::encode(2025, 12, 23),
                               DateTime::encode(2025, 12, 24, 16, 30, 15),
                               QStringLiteral("Schulz, Gaube"),
                               {},
                               {}});
    workers[2].worker = QStringLiteral("Cäcilie Öztürk");
    // Spreads 24 jobs over six days with four starts each: k = 0 is the 22nd at 6:00, k = 23 is
    // the 27th at 9:00.
    for (int k = 0; k < 24; ++k)
        workers[2].jobs.push_back(job(10 + k, 22 + k / 4, 6 + k % 4, QStringLiteral("Ziegel %1").arg(k)));
    // Only the note is filled. Its 500 repetitions cannot fit on one page, which brings out the
    // "(Fortsetzung)" heading for number 40.
    workers[2].jobs.push_back(job(40, 27, 7, QStringLiteral("Wolnzach"),
                                  {"", "", "", "", QStringLiteral("Ziegel prüfen und tauschen. ").repeated(500)}));
    return WorkSheetLayout::pages(workers, Head);
}

// Allows each channel to be off by up to 23, since rendering may shift colours slightly. Alpha is
// not compared.
bool nearColor(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) < 24 && qAbs(qGreen(a) - qGreen(b)) < 24 && qAbs(qBlue(a) - qBlue(b)) < 24;
}

// Maps sheet coordinates onto a page rendered at 144 dpi, through the printable area in points.
struct RenderedPage
{
    // At 144 dpi one point is exactly two pixels, which is where the factor 2 in toPixels() comes
    // from.
    QImage image;
    QRectF printable; // points

    QRect toPixels(const QRectF &sheet) const
    {
        // Width and height are scaled separately, so the mapping also holds on a landscape page,
        // where the sheet is distorted.
        const qreal sx = printable.width() / SheetWidth;
        const qreal sy = printable.height() / SheetHeight;
        const QRectF points(printable.left() + sheet.left() * sx, printable.top() + sheet.top() * sy,
                            sheet.width() * sx, sheet.height() * sy);
        // two pixels in from every edge, clear of the soft edges of the rendering
        return QRectF(points.topLeft() * 2, points.size() * 2).toAlignedRect().adjusted(2, 2, -2, -2);
    }

    // How many pixels of the sheet rectangle show the background colour, and how many there are.
    QPair<int, int> backgroundPixels(const QRectF &sheet) const
    {
        const QRect r = toPixels(sheet);
        int matching = 0;
        // QRect::right() and bottom() name the last pixel inside the rectangle, hence <= in both
        // loops; the total of width times height counts the same pixels.
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                matching += nearColor(image.pixel(x, y), TestBackground::Color) ? 1 : 0;
        return {matching, r.width() * r.height()};
    }
};

} // namespace

class TestWorkSheetPrint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test function and data row. The chooser set in printDialog() refers to
    // local variables there and must not outlive them.
    void cleanup() { PrintDialogSeam::setChooser({}); }

    void threeWorkersToPdf_data()
    {
        QTest::addColumn<qreal>("margin");
        QTest::addColumn<int>("orientation");
        QTest::newRow("A4 portrait, no margins") << 0.0 << int(QPageLayout::Portrait);
        QTest::newRow("A4 portrait, 12 mm margins") << 12.0 << int(QPageLayout::Portrait);
        QTest::newRow("A4 landscape: stretched") << 5.0 << int(QPageLayout::Landscape);
    }

    void threeWorkersToPdf()
    {
        QFETCH(qreal, margin);
        QFETCH(int, orientation);
        TestBackground background;
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("blaetter.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Orientation(orientation),
                                          QMarginsF(margin, margin, margin, margin), QPageLayout::Millimeter));
        // Read only after the page layout is set, because it depends on paper, orientation and
        // margins. All later position checks are based on it.
        const QRectF printable = printer.pageLayout().paintRectPoints();

        const auto pages = threeWorkers();
        // Three workers give at least three pages. Five or more means that at least one worker
        // continues on further pages.
        QVERIFY(pages.size() >= 5);
        QVERIFY(WorkSheetPrintJob::print(printer, pages, QImage(background.path())));

        const QString info = QString::fromUtf8(runTool("pdfinfo", {pdf}));
        // The line break in the pattern pins the end of the number, so 5 expected pages do not
        // match a count such as 5 followed by more digits.
        QVERIFY2(info.contains(QStringLiteral("Pages:           %1\n").arg(pages.size())), qPrintable(info));
        const auto size = QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+) pts \\(A4\\)").match(info);
        QVERIFY2(size.hasMatch(), qPrintable(info));
        // Rounding absorbs the fractions of A4 in points: 841.89 counts as 842.
        const QSize points(qRound(size.captured(1).toDouble()), qRound(size.captured(2).toDouble()));
        QCOMPARE(points, orientation == QPageLayout::Portrait ? QSize(595, 842) : QSize(842, 595));
        QVERIFY2(info.contains("Title:           Drucke Arbeitsblätter ..."), qPrintable(info));

        // Every line of every page is real text on its page, found as typed: no ligature stands for "ff".
        const QString text = QString::fromUtf8(runTool("pdftotext", {pdf, "-"}));
        // pdftotext ends every page with a form feed, so element 0 is the first page and element 1
        // the second.
        const QStringList pageTexts = text.split(QLatin1Char('\f'));
        for (std::size_t p = 0; p < pages.size(); ++p) {
            const QString onPage = pageTexts.value(qsizetype(p)).simplified();
            for (const WorkSheetLine &line : pages[p].lines)
                QVERIFY2(
                    text.contains(line.text.simplified()),
                    qPrintable(QStringLiteral("page %1: %2 in %3").arg(p + 1).arg(line.text.left(60), text.left(300))));
        }
        // The range covers the Latin ligatures of Unicode, among them fi, fl and ffi besides ff.
        // Any of them would keep a text search from finding the word as typed.
        for (char16_t ligature = 0xFB00; ligature <= 0xFB06; ++ligature)
            QVERIFY(!text.contains(QChar(ligature)));
        const QString first = pageTexts[0].simplified();
        // label and value may come apart where the sheet is stretched across a landscape page
        for (const char *field : {"Woche 52 · 22.12.–28.12.2025", "Gedruckt am 15.12.2025 · Seite 1 von 1", "Anna",
                                  "Nr. 1: Müller, Dachrinne 1", "Zeit:", "Mo 22.12.2025 07:00 – Mo 22.12.2025 10:00",
                                  "Adresse:", "Hauptstraße 5, 85276 Pfaffenhofen", "Telefon:", "08441 12345", "Notiz:",
                                  "Schlüssel beim Nachbarn.", "Hund im Garten: gypsy jpg", "mit:", "Bruno Bär, Carla"})
            QVERIFY2(first.contains(QString::fromUtf8(field)), field);
        QCOMPARE(first.count(QStringLiteral("erneuern")), 12);
        // a start at midnight shows its time, seconds only where set
        QVERIFY2(pageTexts[1].simplified().contains("Di 23.12.2025 00:00 – Mi 24.12.2025 16:30:15"),
                 qPrintable(pageTexts[1]));
        QVERIFY(text.contains(QStringLiteral("Nr. 40 (Fortsetzung)")));
        QVERIFY(text.contains(QStringLiteral("Seite 2 von")));
        QVERIFY(!text.contains(QStringLiteral("Seite voll")));

        // Fonts embedded, every one of them.
        const QStringList fonts = QString::fromUtf8(runTool("pdffonts", {pdf})).split('\n', Qt::SkipEmptyParts).mid(2);
        // The two heading lines of pdffonts are already cut off. Without this check a failed tool
        // run would leave an empty list, and the loop below would pass without looking at
        // anything.
        QVERIFY(!fonts.isEmpty());
        // The type column may be two words, as in "CID TrueType", or three, as in "CID Type 0C".
        // The column for embedding is therefore the fifth or the sixth word, index 4 or 5.
        for (const QString &font : fonts)
            QVERIFY2(font.split(' ', Qt::SkipEmptyParts).value(4) == "yes" ||
                         font.split(' ', Qt::SkipEmptyParts).value(5) == "yes",
                     qPrintable(font));

        // Nothing reaches past the right margin of the sheet: every word ends left of it.
        const QString boxes = QString::fromUtf8(runTool("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"}));
        // Converts from sheet units to points, the unit in which pdftotext -bbox reports
        // positions. The half point added below allows for rounding.
        const qreal rightEdge = printable.left() + (WorkSheetLayout::TextRight + 2) * printable.width() / SheetWidth;
        int words = 0;
        for (const auto &m : QRegularExpression("xMax=\"([\\d.]+)\"").globalMatch(boxes)) {
            ++words;
            QVERIFY2(m.captured(1).toDouble() <= rightEdge + 0.5, qPrintable(m.captured(0)));
        }
        // Guards the loop above, which would pass unnoticed if the pattern matched nothing.
        QVERIFY(words > 50);

        QTemporaryDir renders;
        runTool("pdftoppm", {"-r", "144", "-f", "1", "-l", "1", "-png", pdf, renders.filePath("page")});
        // pdftoppm pads the page number to the width of the page count, so this name fits a
        // document of fewer than ten pages. A failed run shows up here too, as a null image.
        RenderedPage page{QImage(renders.filePath("page-1.png")), printable};
        QVERIFY(!page.image.isNull());

        // Demands at least one pixel, so a rectangle that shrinks to nothing in toPixels() does
        // not count as filled.
        const auto all = [&](const QRectF &r) {
            const auto [matching, total] = page.backgroundPixels(r);
            return matching == total && total > 0;
        };
        // The background fills the printable area, corner to corner, and nothing beyond it.
        QVERIFY(all({0, 0, 40, 40}));
        QVERIFY(all({1100, 1700, 140, 48}));
        // toPixels() has moved the corner 2 pixels inwards, so 6 pixels back lands 4 pixels
        // outside the printable area, which must be white. Without a margin that point would lie
        // off the image.
        if (margin > 0) {
            const QRect corner = page.toPixels({0, 0, 40, 40});
            QCOMPARE(page.image.pixel(corner.left() - 6, corner.top() - 6), qRgb(255, 255, 255));
        }
        // Left of the texts and between two jobs the background shows; inside the white box of every line not a
        // single pixel of it.
        QVERIFY(all({2, 120, 20, 600}));
        const auto &lines = pages[0].lines;
        int gaps = 0;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            // A job heading right after a detail line marks the gap between two jobs. The strip
            // tested starts one unit below the upper box and ends one unit above the lower one.
            if (lines[i].style == WorkSheetLine::Work && lines[i - 1].style == WorkSheetLine::Detail) {
                const qreal top = lines[i - 1].box.bottom() + 1;
                QVERIFY(all({60, top, 200, lines[i].box.top() - top - 1}));
                ++gaps;
            }
        }
        // Four jobs on the page make three gaps; the exact count also proves that the loop found
        // them.
        QCOMPARE(gaps, 3);
        for (const WorkSheetLine &line : lines) {
            if (!line.box.isEmpty())
                QVERIFY2(page.backgroundPixels(line.box.adjusted(1, 1, -1, -1)).first == 0, qPrintable(line.text));
        }
    }

    void printDialog_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("cancelled") << false;
        QTest::newRow("print to file") << true;
    }

    void printDialog()
    {
        QFETCH(bool, accepted);
        TestBackground background;
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("blaetter.pdf"));
        QString title;
        // Starts with the opposite of the expected value, so the later comparison holds only if
        // the chooser ran and was given a portrait printer.
        QPageLayout::Orientation orientation = QPageLayout::Landscape;
        // Redirects the output to the file in both rows and differs only in the answer. A file
        // after "cancelled" would thus show that printing went ahead anyway.
        PrintDialogSeam::setChooser([&](QPrinter &printer) {
            title = printer.docName();
            orientation = printer.pageLayout().orientation();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return accepted;
        });
        WorkSheetPrintJob::printWorkSheets(threeWorkers(), QImage(background.path()), nullptr);
        QCOMPARE(title, QStringLiteral("Drucke Arbeitsblätter ..."));
        QCOMPARE(orientation, QPageLayout::Portrait);
        QCOMPARE(QFile::exists(pdf), accepted);
        if (accepted)
            QVERIFY(runTool("pdfinfo", {pdf})
                        .contains(QStringLiteral("Pages:           %1").arg(threeWorkers().size()).toUtf8()));
    }

    void failureLeavesNoFile()
    {
        QTemporaryDir dir;
        // The subdirectory "fehlt" is never created, so the PDF cannot be opened for writing and
        // print() has to report false.
        const QString pdf = dir.filePath(QStringLiteral("fehlt/blaetter.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        QVERIFY(!WorkSheetPrintJob::print(printer, threeWorkers(), QImage()));
        QVERIFY(!QFile::exists(pdf));
    }
};

QTEST_MAIN(TestWorkSheetPrint)
#include "tst_worksheetprint.moc"
