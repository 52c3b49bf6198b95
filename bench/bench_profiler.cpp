// Cost of one profilerStart/profilerStop pair with the section names the board uses.
// The redraw and the placement call the profiler in per-panel and per-column loops, so a pair has to
// stay well under a microsecond.
#include <chrono>
#include <cstdio>

#include "DateTime.h"
#include "Profiler.h"

namespace {

// clang-format off
const char *const Names[] = {
    "DoGraph", "Bitmap", "Lines", "Case", "Case+", "DoConsistence", "DoPanels", "I < J", "I > J",
    "DoPanelSize", "DoPanelSize_1", "DoPanelSize_2", "DoPanelSize_3", "DoPanelSize_4", "DoPanelSize_5",
};
// clang-format on
constexpr int NameCount = sizeof Names / sizeof Names[0];

double nsPerPair(long pairs, std::chrono::steady_clock::duration elapsed)
{
    return std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(pairs);
}

// Every name in turn, each started and stopped at once.
double flat(long pairs)
{
    const auto begin = std::chrono::steady_clock::now();
    for (long i = 0; i < pairs; ++i) {
        const char *name = Names[i % NameCount];
        profilerStart(name);
        profilerStop(name);
    }
    return nsPerPair(pairs, std::chrono::steady_clock::now() - begin);
}

// The shape of a redraw: an outer section around many inner ones, the last names of the table the busiest.
double nested(long pairs)
{
    const long rounds = pairs / NameCount;
    const auto begin = std::chrono::steady_clock::now();
    for (long r = 0; r < rounds; ++r) {
        profilerStart(Names[0]);
        for (int n = NameCount - 1; n >= 1; --n)
            profilerStart(Names[n]);
        for (int n = 1; n < NameCount; ++n)
            profilerStop(Names[n]);
        profilerStop(Names[0]);
    }
    return nsPerPair(rounds * NameCount, std::chrono::steady_clock::now() - begin);
}

// A table already holding 100 other entries in front: the search has to walk past them.
double crowded(long pairs)
{
    static char others[100][16];
    for (int i = 0; i < 100; ++i) {
        std::snprintf(others[i], sizeof others[i], "Other %d", i);
        profilerStart(others[i]);
        profilerStop(others[i]);
    }
    return flat(pairs);
}

double clockOnly(long calls)
{
    double sink = 0.0;
    const auto begin = std::chrono::steady_clock::now();
    for (long i = 0; i < calls; ++i)
        sink += Clock::now();
    const double ns = nsPerPair(calls, std::chrono::steady_clock::now() - begin);
    if (sink == 0.0)
        std::printf(" ");
    return ns;
}

} // namespace

int main()
{
    constexpr long Pairs = 3000000;

    Profiler::reset();
    flat(100000); // warm up
    Profiler::reset();
    std::printf("clock read:                 %7.1f ns per call\n", clockOnly(Pairs));
    std::printf("flat, %d names:             %7.1f ns per start/stop pair\n", NameCount, flat(Pairs));
    Profiler::reset();
    std::printf("nested like a redraw:       %7.1f ns per start/stop pair\n", nested(Pairs));
    Profiler::reset();
    std::printf("behind 100 other entries:   %7.1f ns per start/stop pair\n", crowded(Pairs));
    std::printf("(%ld pairs per run; goal: well under 1000 ns per pair)\n", Pairs);
    return 0;
}
