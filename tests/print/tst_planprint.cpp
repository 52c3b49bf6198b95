#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "Filters.h"
#include "PlanLayout.h"
#include "PlanPrintJob.h"
#include "StoredColor.h"
#include "WorkerList.h"

namespace {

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

const SerialDateTime From = DateTime::encode(2026, 12, 14);
const SerialDateTime To = DateTime::encode(2027, 1, 11);
const QList<int> Colors{0x00FF00, 0xFFFF00, 0x00FFFF, 0xF0CAA6};

PlanPanel panel(int row, int day, int days, const QString &customer, const QString &workers, int rows = 1)
{
    PlanPanel p;
    p.start = From + day + 7.0 / 24.0;
    p.stop = p.start + days + 10.0 / 24.0;
    p.color = Colors[row % Colors.size()];
    p.top = 65 + 80 * row;
    p.height = 80 * rows - 1;
    p.text = QStringLiteral("Start: %1\r\nStop: %2\r\n%3\r\n%4")
                 .arg(DateTime::dateTimeText(p.start), DateTime::dateTimeText(p.stop), workers, customer);
    p.workers = workers;
    return p;
}

// Four weeks of a board forty rows tall, a panel in every row, one over two rows, one outside the time range.
PlanContent tallBoard()
{
    PlanContent c;
    c.from = From;
    c.to = To;
    c.axisStart = DateTime::encode(2026, 12, 13);
    c.timeSpanKind = 5; // "Wochenansicht (4 Wochen)"
    c.filterText = QStringLiteral("Mitarbeiter: Anna, Bruno Bär · Reguläre Aufträge");
    c.workers = QStringList{"Anna", "Bruno Bär", "Carla"};
    for (int row = 0; row < 40; ++row)
        c.panels.push_back(panel(row, row % 20, 5, QStringLiteral("Kunde %1 Pfaffenhofen").arg(row),
                                 row % 2 ? QStringLiteral("Anna, Bruno Bär") : QStringLiteral("Anna")));
    c.panels.push_back(panel(41, 2, 8, QStringLiteral("Zweizeilig Offingen"), QStringLiteral("Bruno Bär"), 2));
    c.panels.push_back(panel(5, 40, 3, QStringLiteral("Ausserhalb"), QStringLiteral("Anna")));
    return c;
}

QPair<QString, QRectF> printToPdf(const QString &pdf, const PlanContent &content, const QPageLayout &layout)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageLayout(layout);
    if (!PlanPrintJob::print(printer, content))
        return {};
    return {pdf, printer.pageLayout().paintRectPoints()};
}

// The page size in plan units that the print job uses for a page layout.
QSizeF unitsOf(const QPageLayout &layout)
{
    return layout.paintRectPoints().size() * (PlanLayout::UnitsPerInch / 72.0);
}

bool nearColor(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) < 20 && qAbs(qGreen(a) - qGreen(b)) < 20 && qAbs(qBlue(a) - qBlue(b)) < 20;
}

} // namespace

class TestPlanPrint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { Clock::setFixed(DateTime::encode(2026, 12, 15, 10, 30)); }
    void cleanup()
    {
        Clock::reset();
        PrintDialogSeam::setChooser({});
    }

    void tallBoardToPdf_data()
    {
        QTest::addColumn<QPageLayout>("pageLayout");
        QTest::newRow("A3 landscape") << PlanPrintJob::defaultPageLayout();
        QTest::newRow("A4 portrait") << QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                                    QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    }

    // A tall board goes on over pages, every page with its head and the time axis; every panel's text is text
    // on the page of its row, as typed; the legend follows the last row.
    void tallBoardToPdf()
    {
        QFETCH(QPageLayout, pageLayout);
        const PlanContent content = tallBoard();
        const PlanLayout layout(content, unitsOf(pageLayout));
        QCOMPARE(layout.firstRow(), 0);
        QCOMPARE(layout.rowCount(), 43);
        QVERIFY(layout.pageCount() >= 3);
        QCOMPARE(layout.pageCount(), (layout.rowCount() + layout.rowsPerPage() - 1) / layout.rowsPerPage());

        QTemporaryDir dir;
        const auto [pdf, printable] = printToPdf(dir.filePath("plan.pdf"), content, pageLayout);
        QVERIFY(!pdf.isEmpty());
        const QString info = QString::fromUtf8(runTool("pdfinfo", {pdf}));
        QVERIFY2(info.contains(QStringLiteral("Pages:           %1\n").arg(layout.pageCount())), qPrintable(info));
        QVERIFY2(info.contains("Title:           Drucke Plan ..."), qPrintable(info));

        const QString text = QString::fromUtf8(runTool("pdftotext", {pdf, "-"}));
        const QStringList pages = text.split(QLatin1Char('\f'));
        for (int p = 0; p < layout.pageCount(); ++p) {
            const QString page = pages.value(p).simplified();
            const QString where = QStringLiteral("page %1: ").arg(p + 1) + page.left(400);
            QVERIFY2(page.contains("Plan 14.12.2026 – 11.01.2027"), qPrintable(where));
            QVERIFY2(page.contains(
                         QStringLiteral("Gedruckt am 15.12.2026 · Seite %1 von %2").arg(p + 1).arg(layout.pageCount())),
                     qPrintable(where));
            QVERIFY2(page.contains("Mitarbeiter: Anna, Bruno Bär · Reguläre Aufträge"), qPrintable(where));
            // the time axis with the labels of the weekly marks, on every page
            for (const char *label : {"20.12.2026", "27.12.2026", "03.01.2027"})
                QVERIFY2(page.contains(label), qPrintable(where + " lacks " + label));
        }
        for (std::size_t i = 0; i < content.panels.size(); ++i) {
            const PlanPanel &panel = content.panels[i];
            const QString customer = panel.text.section(QStringLiteral("\r\n"), 3);
            if (customer == QStringLiteral("Ausserhalb")) {
                QVERIFY(!text.contains(customer));
                continue;
            }
            const int page = layout.pageOfRow((panel.top - 64) / 80);
            QVERIFY2(pages.value(page).simplified().contains(customer),
                     qPrintable(QStringLiteral("%1 on page %2").arg(customer).arg(page + 1)));
            QVERIFY2(pages.value(page).simplified().contains(DateTime::dateTimeText(panel.start)),
                     qPrintable(customer));
        }
        const QString last = pages.value(layout.pageCount() - 1).simplified();
        QVERIFY2(last.contains("Mitarbeiter: Anna (40) Bruno Bär (21) Carla (0)"), qPrintable(last));
        for (char16_t ligature = 0xFB00; ligature <= 0xFB06; ++ligature)
            QVERIFY(!text.contains(QChar(ligature)));
        const QStringList fonts = QString::fromUtf8(runTool("pdffonts", {pdf})).split('\n', Qt::SkipEmptyParts).mid(2);
        QVERIFY(!fonts.isEmpty());
        for (const QString &font : fonts)
            QVERIFY2(font.contains(QRegularExpression(" yes +(yes|no) +(yes|no) +\\d+ +\\d+$")), qPrintable(font));

        // Drawn: on every page the board's grey head band over the plot, and the panels in their colours.
        QTemporaryDir renders;
        runTool("pdftoppm", {"-r", "36", "-png", pdf, renders.filePath("p")});
        const qreal scale = 36.0 / PlanLayout::UnitsPerInch;
        const QPointF origin = printable.topLeft() * (36.0 / 72.0);
        const auto pixel = [&](const QImage &image, QPointF units) {
            return image.pixel((origin + units * scale).toPoint());
        };
        const int digits = QString::number(layout.pageCount()).size();
        for (int p = 0; p < layout.pageCount(); ++p) {
            const QImage image(renders.filePath(QStringLiteral("p-%1.png").arg(p + 1, digits, 10, QLatin1Char('0'))));
            QVERIFY(!image.isNull());
            const QRectF plot = layout.plotRect();
            // mid grey at the far right of the head band, below the label rows
            QVERIFY(nearColor(pixel(image, {plot.right() - 20, layout.axisTop() + 58}), 0xff808080));
            for (const PlanPanel &panel : content.panels) {
                const QRectF rect = layout.panelRect(panel, p);
                if (rect.isNull() || rect.top() < plot.top() || rect.bottom() > plot.top() + layout.rowsPerPage() * 80)
                    continue;
                QVERIFY2(nearColor(pixel(image, rect.topLeft() + QPointF(6, 6)), rgbFromStoredColor(panel.color)),
                         qPrintable(panel.text.section("\r\n", 3)));
            }
        }
    }

    void panelPlaces_data()
    {
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("page");
        QTest::addColumn<qreal>("rowOnPage");
        // clang-format off
        QTest::newRow("first row")            << 65            << 79  << 0 << 0.0;
        QTest::newRow("second row")           << 145           << 79  << 0 << 1.0;
        QTest::newRow("first row of page 2")  << 65 + 80 * 10  << 79  << 1 << 0.0;
        QTest::newRow("last row of page 1")   << 65 + 80 * 9   << 159 << 0 << 9.0;
        QTest::newRow("third page")           << 65 + 80 * 25  << 79  << 2 << 5.0;
        // clang-format on
    }

    // Panels stand on the row the board gives them, counted from the first row of their page; from `from` to
    // `to` the plot runs across the page.
    void panelPlaces()
    {
        QFETCH(int, top);
        QFETCH(int, height);
        QFETCH(int, page);
        QFETCH(qreal, rowOnPage);
        PlanContent content;
        content.from = From;
        content.to = From + 7;
        content.timeSpanKind = 7;
        content.panels.push_back(panel(30, 0, 1, "last", "Anna"));
        PlanPanel p = panel(0, 1, 2, "this", "Anna");
        p.top = top;
        p.height = height;
        p.start = From;
        p.stop = From + 7;
        // a page that holds ten rows exactly
        PlanLayout probe(content, QSizeF(1000, 2000));
        const qreal heads = probe.plotRect().top() + 1 + 8;
        const PlanLayout layout(content, QSizeF(1000, heads + 10 * 80));
        QCOMPARE(layout.rowsPerPage(), 10);
        QCOMPARE(layout.pageOfRow((top - 64) / 80), page);
        const QRectF rect = layout.panelRect(p, page);
        QCOMPARE(rect.left(), layout.plotRect().left());
        QCOMPARE(rect.right(), layout.plotRect().right());
        QCOMPARE(rect.top(), layout.plotRect().top() + 1 + rowOnPage * 80);
        QCOMPARE(rect.height(), qreal(height));
        QCOMPARE(layout.xOf(From + 3.5), layout.plotRect().center().x());
    }

    void emptyBoardIsOnePage()
    {
        PlanContent content;
        content.from = From;
        content.to = To;
        const PlanLayout layout(content, unitsOf(PlanPrintJob::defaultPageLayout()));
        QCOMPARE(layout.pageCount(), 1);
        QCOMPARE(layout.rowCount(), 1);
    }

    // A panel above the first row (a Top of -15, as the row grid allows) is printed too: the rows begin with it.
    void panelAboveTheFirstRow()
    {
        PlanContent content;
        content.from = From;
        content.to = To;
        PlanPanel p = panel(0, 1, 2, "oben", "Anna");
        p.top = -15;
        content.panels.push_back(p);
        content.panels.push_back(panel(2, 1, 2, "unten", "Anna"));
        const PlanLayout layout(content, unitsOf(PlanPrintJob::defaultPageLayout()));
        QCOMPARE(layout.firstRow(), -1);
        QCOMPARE(layout.rowCount(), 4);
        QCOMPARE(layout.panelRect(p, 0).top(), layout.plotRect().top() + 1);
    }

    // Many workers: the legend goes on to pages of its own, never over the rows.
    void longLegend()
    {
        PlanContent content = tallBoard();
        for (int i = 0; i < 800; ++i)
            content.workers << QStringLiteral("Mitarbeiterin %1").arg(i);
        const QSizeF size = unitsOf(PlanPrintJob::defaultPageLayout());
        const PlanLayout layout(content, size);
        const PlanLayout rowsOnly(tallBoard(), size);
        QVERIFY(layout.pageCount() > rowsOnly.pageCount());
        QTemporaryDir dir;
        const auto [pdf, printable] = printToPdf(dir.filePath("plan.pdf"), content, PlanPrintJob::defaultPageLayout());
        const QString text = QString::fromUtf8(runTool("pdftotext", {pdf, "-"}));
        for (int i = 0; i < 800; i += 97)
            QVERIFY(text.contains(QStringLiteral("Mitarbeiterin %1 (0)").arg(i)));
        QVERIFY(text.contains(QStringLiteral("Mitarbeiterin 799 (0)")));
        QCOMPARE(text.count(QLatin1Char('\f')), layout.pageCount());
    }

    void filterText_data()
    {
        QTest::addColumn<QStringList>("ticked");
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<int>("archive");
        QTest::addColumn<QString>("text");
        // clang-format off
        QTest::newRow("all workers, regular") << QStringList{"Anna", "Bruno"} << QStringList{}        << int(ArchiveFilterRegular)  << "Alle Mitarbeiter · Reguläre Aufträge";
        QTest::newRow("some, all orders")     << QStringList{"Anna", "Carla"} << QStringList{"Bruno"} << int(ArchiveFilterAll)      << "Mitarbeiter: Anna, Carla · Alle Aufträge";
        QTest::newRow("none, archived")       << QStringList{}                << QStringList{"Bruno"} << int(ArchiveFilterArchived) << "Keine Mitarbeiter · Archivierte Aufträge";
        QTest::newRow("empty list")           << QStringList{}                << QStringList{}        << int(ArchiveFilterRegular)  << "Alle Mitarbeiter · Reguläre Aufträge";
        // clang-format on
    }

    void filterText()
    {
        QFETCH(QStringList, ticked);
        QFETCH(QStringList, hidden);
        QFETCH(int, archive);
        QFETCH(QString, text);
        WorkerList workers;
        for (const QString &name : ticked)
            workers.add(name, true);
        for (const QString &name : hidden)
            workers.add(name, false);
        QCOMPARE(PlanText::filterText(workers, archive), text);
        QCOMPARE(PlanText::shownWorkers(workers), ticked);
    }

    void printDialog_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("cancelled") << false;
        QTest::newRow("print to file") << true;
    }

    // A3 landscape unless the user chooses otherwise; a cancelled dialog prints nothing.
    void printDialog()
    {
        QFETCH(bool, accepted);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("plan.pdf"));
        QPageLayout offered;
        PrintDialogSeam::setChooser([&](QPrinter &printer) {
            offered = printer.pageLayout();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return accepted;
        });
        PlanPrintJob::printPlan(tallBoard(), nullptr);
        QCOMPARE(offered.pageSize().id(), QPageSize::A3);
        QCOMPARE(offered.orientation(), QPageLayout::Landscape);
        QCOMPARE(QFile::exists(pdf), accepted);
        if (accepted) {
            const QString info = QString::fromUtf8(runTool("pdfinfo", {pdf}));
            const auto size = QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+) pts \\(A3\\)").match(info);
            QVERIFY2(size.hasMatch(), qPrintable(info));
            QCOMPARE(qRound(size.captured(1).toDouble()), 1191);
            QCOMPARE(qRound(size.captured(2).toDouble()), 842);
        }
    }
};

QTEST_MAIN(TestPlanPrint)
#include "tst_planprint.moc"
