#pragma once

#include <cstdint>

// Always-on, write-only timing of named code sections: 128 entries in static storage.
// Main thread only.
void ProfilerStart(const char *name);
void ProfilerStop(const char *name);

namespace Profiler {

constexpr int EntryCount = 128;
constexpr int NameBytes = 128;

struct Entry
{
    char SectionName[NameBytes];
    int NameLength;
    double StartTime; // date-time of the latest start
    double Elapsed;   // days
    std::int32_t StartCount;
};

// For diagnostics and tests: the table, and clearing it as at program start.
const Entry &entry(int index);
void reset();

} // namespace Profiler
