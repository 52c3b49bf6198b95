// Worksheets: time of the page painter per page, and composing and printing 40 workers with 16 orders each,
// every order with an address, a phone number, a note and a co-worker, to a PDF file, with time per page and
// the peak memory above what the program held before.
//
// bench_worksheets [--pdf FILE] [--background FILE] [--workers N]
//   --pdf receives the PDF (else a temporary file); --workers sets the number of pages (40), to show that the
//   peak does not grow with it.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include "Order.h"
#include "OrderList.h"
#include "ProcessStatus.h"
#include "WorkSheetComposition.h"
#include "WorkSheetPainter.h"
#include "WorkSheetPrintJob.h"

namespace {

int Workers = 40;
constexpr int OrdersPerWorker = 16;
constexpr int PainterRepeats = 15;
constexpr int JobRepeats = 5;

using SteadyClock = std::chrono::steady_clock;

double msSince(SteadyClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Lets the peak resident size start again from the current one.
bool resetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return bool(clear.flush());
}

// The week of 22 December 2025 for every worker, three orders a day from Monday, created day by day across
// all workers as an office would enter them.
void fillOrders(OrderList &orders)
{
    const SerialDateTime monday = DateTime::encode(2025, 12, 22);
    for (int k = 0; k < OrdersPerWorker; ++k) {
        for (int w = 0; w < Workers; ++w) {
            Order::Values v;
            v.start = monday + k / 3 + DateTime::encodeTime(7 + 3 * (k % 3), 0);
            v.stop = v.start + 2.5 * DateTime::OneHour;
            // a helper of no sheet of their own, named on the sheet as co-worker
            v.worker = QStringLiteral("Helfer %1, Mitarbeiter %2").arg(w % 7 + 1).arg(w + 1, 2, 10, QLatin1Char('0'));
            v.workToDo = QStringLiteral("Kunde %1, Dachrinne erneuern und Ziegel prüfen").arg(k + 1);
            v.labelNumber = orders.size() + 1;
            orders.create(v);
        }
    }
}

CustomerDetails detailsOf(int labelNumber)
{
    return {QStringLiteral("Hauptstraße %1").arg(labelNumber % 120 + 1), QStringLiteral("85276"),
            QStringLiteral("Pfaffenhofen"), QStringLiteral("08441 %1").arg(10000 + labelNumber),
            QStringLiteral("Schlüssel beim Nachbarn, Hund im Garten.\nLeiter steht im Schuppen.")};
}

// The number of workers that have pages.
std::size_t workersOf(const std::vector<WorkSheetPage> &pages)
{
    std::size_t count = 0;
    for (const WorkSheetPage &page : pages)
        count += page.number == 1 ? 1 : 0;
    return count;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString pdf;
    QString backgroundFile =
        QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../print/background.png");
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--pdf")
            pdf = QString::fromLocal8Bit(argv[i + 1]);
        else if (std::string(argv[i]) == "--workers")
            Workers = std::max(1, std::atoi(argv[i + 1]));
        else if (std::string(argv[i]) == "--background")
            backgroundFile = QString::fromLocal8Bit(argv[i + 1]);
    }
    QTemporaryDir dir;
    if (pdf.isEmpty())
        pdf = dir.filePath(QStringLiteral("worksheets.pdf"));

    OrderList orders;
    fillOrders(orders);
    QStringList workers;
    for (int w = 0; w < Workers; ++w)
        workers << QStringLiteral("Mitarbeiter %1").arg(w + 1, 2, 10, QLatin1Char('0'));
    const SerialDateTime first = DateTime::encode(2025, 12, 21) + 0.547786365743377;
    const SerialDateTime second = DateTime::encode(2025, 12, 28) + 0.547786365743377;

    // The page painter alone, onto a sheet-sized picture.
    {
        const QImage background(backgroundFile);
        const std::vector<WorkSheetPage> pages =
            WorkSheetComposition::pages(orders, workers.mid(0, 1), first, second, detailsOf);
        QImage sheet(SheetWidth, SheetHeight, QImage::Format_RGB32);
        std::vector<double> times;
        for (int r = 0; r < PainterRepeats; ++r) {
            const auto t0 = SteadyClock::now();
            QPainter painter(&sheet);
            paintWorkSheet(painter, pages.front(), background);
            painter.end();
            times.push_back(msSince(t0));
        }
        std::printf("page painter, the first page of 16 orders onto a 1240 x 1748 picture: median %.2f ms per page "
                    "(%d runs)\n",
                    median(times), PainterRepeats);
    }

    // The whole job as the print button runs it, after the worksheet window: background, composition, PDF.
    std::vector<double> composeTimes;
    std::vector<double> printTimes;
    long peakAbove = 0;
    const bool peakResets = resetPeak();
    for (int r = 0; r < JobRepeats; ++r) {
        const long before = statusKiB("VmRSS");
        resetPeak();
        const auto t0 = SteadyClock::now();
        WorkSheets sheets;
        sheets.background = QImage(backgroundFile);
        sheets.pages = WorkSheetComposition::pages(orders, workers, first, second, detailsOf);
        composeTimes.push_back(msSince(t0));
        const auto t1 = SteadyClock::now();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        if (!WorkSheetPrintJob::print(printer, sheets.pages, sheets.background) ||
            workersOf(sheets.pages) != std::size_t(Workers)) {
            std::fprintf(stderr, "printing failed\n");
            return 1;
        }
        printTimes.push_back(msSince(t1));
        peakAbove = std::max(peakAbove, statusKiB("VmHWM") - before);
    }
    const std::size_t pageCount = WorkSheetComposition::pages(orders, workers, first, second, detailsOf).size();
    std::printf("%d workers x %d orders on %zu pages: composition median %.2f ms, printing to PDF median %.1f ms = "
                "%.2f ms per page (%d runs)\n",
                Workers, OrdersPerWorker, pageCount, median(composeTimes), median(printTimes),
                median(printTimes) / double(pageCount), JobRepeats);
    std::printf("peak resident memory above the memory before the job: %ld KiB%s; PDF %lld KiB\n", peakAbove,
                peakResets ? "" : " (peak could not be reset: figure is the program's whole peak)",
                QFileInfo(pdf).size() / 1024);
    std::printf("one sheet held as a 32-bit picture would take %d KiB\n", SheetWidth * SheetHeight * 4 / 1024);
    return 0;
}
