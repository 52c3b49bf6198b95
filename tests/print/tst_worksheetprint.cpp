#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "WorkSheetComposition.h"
#include "WorkSheetFixtures.h"
#include "WorkSheetPrintJob.h"

namespace {

// Output of a poppler tool; the test fails when the tool does not run.
QByteArray runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
        return {};
    }
    return process.readAllStandardOutput();
}

ConflictRecord record(const QString &worker, int day, int hour, const QString &text)
{
    return {worker, DateTime::encode(2025, 12, day, hour), DateTime::encode(2025, 12, day, hour + 3), text};
}

std::vector<WorkSheetPage> threeWorkers()
{
    std::vector<WorkSheetPage> pages(3);
    pages[0].worker = QStringLiteral("Anna");
    for (int k = 0; k < 3; ++k)
        pages[0].records.push_back(record("Anna", 22 + k, 7, QStringLiteral("Müller, Dachrinne %1").arg(k + 1)));
    pages[1].worker = QStringLiteral("Bruno");
    pages[1].records.push_back({"Bruno", DateTime::encode(2025, 12, 23), DateTime::encode(2025, 12, 24, 16, 30),
                                QStringLiteral("Schulz, Gaube")});
    pages[2].worker = QStringLiteral("Cäcilie Öztürk");
    for (int k = 0; k < MaxRecordsPerSheet; ++k)
        pages[2].records.push_back(record("Cäcilie Öztürk", 22 + k / 4, 6 + k % 4, QStringLiteral("Ziegel %1").arg(k)));
    pages[2].full = true;
    return pages;
}

bool nearColor(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) < 24 && qAbs(qGreen(a) - qGreen(b)) < 24 && qAbs(qBlue(a) - qBlue(b)) < 24;
}

// Maps sheet coordinates onto a page rendered at 144 dpi, through the printable area in points.
struct RenderedPage
{
    QImage image;
    QRectF printable; // points

    QRect toPixels(const QRectF &sheet) const
    {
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
        const QRectF printable = printer.pageLayout().paintRectPoints();

        const auto pages = threeWorkers();
        QVERIFY(WorkSheetPrintJob::print(printer, pages, QImage(background.path())));

        const QString info = QString::fromUtf8(runTool("pdfinfo", {pdf}));
        QVERIFY2(info.contains(QRegularExpression("Pages:\\s+3\\n")), qPrintable(info));
        const auto size = QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+) pts \\(A4\\)").match(info);
        QVERIFY2(size.hasMatch(), qPrintable(info));
        const QSize points(qRound(size.captured(1).toDouble()), qRound(size.captured(2).toDouble()));
        QCOMPARE(points, orientation == QPageLayout::Portrait ? QSize(595, 842) : QSize(842, 595));
        QVERIFY2(info.contains("Title:           Drucke Arbeitsblätter ..."), qPrintable(info));

        // The texts are real text, each on its own page (blanks and line breaks as the text extraction sets them).
        QStringList pageTexts;
        for (int p = 1; p <= 3; ++p)
            pageTexts << QString::fromUtf8(
                             runTool("pdftotext", {"-f", QString::number(p), "-l", QString::number(p), pdf, "-"}))
                             .simplified();
        QVERIFY2(pageTexts[0].contains("Anna"), qPrintable(pageTexts[0]));
        QVERIFY2(pageTexts[0].contains("Müller, Dachrinne 3"), qPrintable(pageTexts[0]));
        QVERIFY(pageTexts[0].contains("Beginn: 22.12.2025 07:00:00"));
        QVERIFY(pageTexts[0].contains("Ende: 24.12.2025 10:00:00"));
        QVERIFY(!pageTexts[0].contains("Bruno"));
        QVERIFY(pageTexts[1].contains("Bruno"));
        // a start at midnight shows the date only
        QVERIFY2(pageTexts[1].contains("Beginn: 23.12.2025 Ende: 24.12.2025 16:30:00"), qPrintable(pageTexts[1]));
        QVERIFY(pageTexts[2].contains("Cäcilie Öztürk"));
        QVERIFY(pageTexts[2].contains("Seite voll!"));
        QVERIFY(pageTexts[2].contains("Ziegel 15"));

        QTemporaryDir renders;
        runTool("pdftoppm", {"-r", "144", "-f", "1", "-l", "1", "-png", pdf, renders.filePath("page")});
        RenderedPage page{QImage(renders.filePath("page-1.png")), printable};
        QVERIFY(!page.image.isNull());

        const auto all = [&](const QRectF &r) {
            const auto [matching, total] = page.backgroundPixels(r);
            return matching == total && total > 0;
        };
        // The background fills the printable area, corner to corner, and nothing beyond it.
        QVERIFY(all({0, 0, 40, 40}));
        QVERIFY(all({1100, 1600, 140, 148}));
        if (margin > 0) {
            const QRect corner = page.toPixels({0, 0, 40, 40});
            QCOMPARE(page.image.pixel(corner.left() - 6, corner.top() - 6), qRgb(255, 255, 255));
        }
        // Left of the text boxes, between records and below the last one: the background shows.
        QVERIFY(all({30, 42, 16, 50}));
        QVERIFY(all({48, 209, 200, 8}));
        QVERIFY(all({48, 22 + 98 * 4 + 10, 400, 60}));
        // Inside the white boxes of the title and of the first record's three lines: not a single pixel.
        for (const QRectF &box : {QRectF(50, 44, 60, 40), QRectF(50, 122, 60, 30), QRectF(50, 154, 60, 18),
                                  QRectF(50, 176, 60, 18), QRectF(50, 22 + 98 * 3, 60, 40)})
            QCOMPARE(page.backgroundPixels(box).first, 0);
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
        QPageLayout::Orientation orientation = QPageLayout::Landscape;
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
            QVERIFY(runTool("pdfinfo", {pdf}).contains("Pages:           3"));
    }

    void failureLeavesNoFile()
    {
        QTemporaryDir dir;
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
