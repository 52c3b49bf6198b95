// Painting the board picture: time per painted window and peak memory, for a board as wide as the
// visible area and for one of 1,048,576 pixels. Memory must not grow with the board's width.
//
// bench_picture [--png FILE]   FILE receives one painted window of the wide board to look at.

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "BoardPicture.h"
#include "DateTime.h"

namespace {

// Measures what it costs to rebuild a BoardPicture and to paint it one window at a time. For each
// of three view kinds main() calls measure() on a narrow and then a wide board; measure() gets its
// state from boardState(), times both steps and reads the peak memory last. That peak belongs to
// the whole process and does not fall between measurements, so a row also carries the peaks of the
// rows before it.
constexpr int visibleWidth = 1900;
constexpr int Height = 700;
constexpr int Repeats = 20;

long peakRssKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The number starts after the 6 characters of the label; stol skips the blanks before it
        // and stops at the unit. Without such a line the result is -1.
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

BoardState boardState(int kind, int boardWidth)
{
    BoardState s;
    // Kinds count from 1 here, the index passed on from 0.
    s.applyViewKind(kind - 1);
    s.visibleWidth = visibleWidth;
    s.updateScale();
    s.axisStart = DateTime::wholeDays(Clock::now()) - 1;
    s.axisMargin = 6;
    // Assigned after updateScale(), so the requested width stands whatever the scale came to.
    s.boardWidth = boardWidth;
    return s;
}

struct Figures
{
    double rebuildMs;
    double paintMs;
    long peakKiB;
};

Figures measure(int kind, int boardWidth, const char *png)
{
    using Clock = std::chrono::steady_clock;
    BoardPicture picture;
    const BoardState s = boardState(kind, boardWidth);
    const auto t0 = Clock::now();
    picture.rebuild(s, DateTime::encodeTime(7, 0), DateTime::encodeTime(17, 0), Height, kind - 1);
    const auto t1 = Clock::now();

    QImage window(visibleWidth, Height, QImage::Format_RGB32);
    // Left edges of the painted windows. On the wide board they are 0, 262144, 524288 and 1046676,
    // the last one ending exactly at the right edge.
    const int positions[] = {0, boardWidth / 4, boardWidth / 2, boardWidth - visibleWidth};
    int paints = 0;
    const auto t2 = Clock::now();
    for (int r = 0; r < Repeats; ++r) {
        for (const int left : positions) {
            QPainter painter(&window);
            // Shifts board coordinates so that the column at left lands on column 0 of the image.
            painter.translate(-left, 0);
            picture.paint(painter, QRect(left, 0, visibleWidth, Height));
            ++paints;
        }
    }
    const auto t3 = Clock::now();
    // Painted after t3 was taken, so the picture for the file does not count in the paint time.
    if (png) {
        QPainter painter(&window);
        painter.translate(-positions[2], 0);
        picture.paint(painter, QRect(positions[2], 0, visibleWidth, Height));
        // The painter must let go of the image before it is saved.
        painter.end();
        window.save(QString::fromLocal8Bit(png));
    }
    const auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
    return {ms(t1 - t0), ms(t3 - t2) / paints, peakRssKiB()};
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const char *png = argc > 2 && std::string(argv[1]) == "--png" ? argv[2] : nullptr;

    std::printf("%-28s %10s %12s %12s %14s\n", "view", "width", "rebuild ms", "paint ms", "peak RSS KiB");
    for (const int kind : {1, 5, 8}) {
        const char *name = viewKind(kind).text;
        const Figures narrow = measure(kind, visibleWidth, nullptr);
        std::printf("%-28s %10d %12.2f %12.3f %14ld\n", name, visibleWidth, narrow.rebuildMs, narrow.paintMs,
                    narrow.peakKiB);
        const Figures wide = measure(kind, 1 << 20, kind == 8 ? png : nullptr);
        std::printf("%-28s %10d %12.2f %12.3f %14ld\n", name, 1 << 20, wide.rebuildMs, wide.paintMs, wide.peakKiB);
    }
    // The cast to long comes first because the byte count, 2,936,012,800, does not fit a 32-bit
    // int. The line prints 2867200 KiB.
    std::printf("A 1,048,576 x %d picture held as 32-bit pixels would take %ld KiB.\n", Height,
                long(1 << 20) * Height * 4 / 1024);
    return 0;
}
