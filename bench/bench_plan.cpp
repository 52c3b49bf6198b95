// The plan on paper: printing boards of 1, 10 and 100 A3 pages of rows (and the legend) to PDF, with the time per page
// and the peak memory above what the program held before, to show that the pages are painted one by one and memory does
// not grow with the number of pages.
//
// bench_plan [--pdf FILE]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>

#include <QApplication>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>

#include "PlanLayout.h"
#include "PlanPrintJob.h"
#include "ProcessStatus.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

double msSince(SteadyClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
}

bool resetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return bool(clear.flush());
}

// A board of the given number of rows over four weeks, three orders in every row.
PlanContent board(int rows)
{
    PlanContent c;
    c.from = DateTime::encode(2026, 12, 14);
    c.to = DateTime::encode(2027, 1, 11);
    c.axisStart = DateTime::encode(2026, 12, 13);
    c.timeSpanKind = 5;
    c.filterText = QStringLiteral("Alle Mitarbeiter · Reguläre Aufträge");
    for (int w = 0; w < 40; ++w)
        c.workers << QStringLiteral("Mitarbeiter %1").arg(w + 1);
    for (int row = 0; row < rows; ++row) {
        for (int k = 0; k < 3; ++k) {
            PlanPanel p;
            p.start = c.from + k * 9 + row % 5 + 7.0 / 24.0;
            p.stop = p.start + 4 + 10.0 / 24.0;
            p.color = (row * 3 + k) % 2 ? 0x00FF00 : 0xF0CAA6;
            p.top = 65 + 80 * row;
            p.height = 79;
            p.workers = c.workers[(row + k) % 40];
            p.text = QStringLiteral("Start: %1\r\nStop: %2\r\n%3\r\nKunde %4, Dachrinne in Pfaffenhofen")
                         .arg(DateTime::dateTimeText(p.start), DateTime::dateTimeText(p.stop), p.workers)
                         .arg(row * 3 + k);
            c.panels.push_back(p);
        }
    }
    return c;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QString pdf = dir.filePath(QStringLiteral("plan.pdf"));
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--pdf")
            pdf = QString::fromLocal8Bit(argv[i + 1]);
    }
    const bool peakResets = resetPeak();
    // the first run loads the fonts and the PDF writer; it is not counted
    for (const int pagesWanted : {1, 1, 10, 100}) {
        static bool warm = false;
        const QPageLayout pageLayout = PlanPrintJob::defaultPageLayout();
        const QSizeF units = pageLayout.paintRectPoints().size() * (PlanLayout::UnitsPerInch / 72.0);
        const int rowsPerPage = PlanLayout(PlanContent{}, units).rowsPerPage();
        const PlanContent content = board(rowsPerPage * pagesWanted);
        const long before = statusKiB("VmRSS");
        resetPeak();
        const auto t0 = SteadyClock::now();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageLayout(pageLayout);
        if (!PlanPrintJob::print(printer, content)) {
            std::fprintf(stderr, "printing failed\n");
            return 1;
        }
        const double ms = msSince(t0);
        const int pages = PlanLayout(content, units).pageCount();
        if (!std::exchange(warm, true))
            continue;
        std::printf("%4d rows, %5zu panels on %3d A3 pages: %8.1f ms, %.1f ms per page; peak memory above before %ld "
                    "KiB%s; PDF %lld KiB\n",
                    rowsPerPage * pagesWanted, content.panels.size(), pages, ms, ms / pages,
                    statusKiB("VmHWM") - before, peakResets ? "" : " (peak could not be reset)",
                    QFileInfo(pdf).size() / 1024);
    }
    return 0;
}
