#pragma once

#include <cstdint>

// Always-on, write-only timing of named code sections: 128 entries in static storage.
// Main thread only.
void profilerStart(const char *name);
void profilerStop(const char *name);
// Counts n sections of one name, each around a step too short for the clock's milliseconds, as n starts and
// stops around them would: the count grows by n, the start time is read once, and no time is added. For
// sections inside a loop over thousands of steps, where a clock read per step would cost more than the loop.
void profilerCount(const char *name, int n);

// Keeps a profiler section open for its lifetime (or until stop()), so a section is closed also when
// the code inside it throws.
class ProfilerScope
{
public:
    explicit ProfilerScope(const char *name) : m_name(name) { profilerStart(name); }
    ~ProfilerScope() { stop(); }
    ProfilerScope(const ProfilerScope &) = delete;
    ProfilerScope &operator=(const ProfilerScope &) = delete;

    void stop()
    {
        if (m_running)
            profilerStop(m_name);
        m_running = false;
    }

private:
    const char *m_name;
    bool m_running = true;
};

namespace Profiler {

constexpr int EntryCount = 128;
constexpr int NameBytes = 128;

struct Entry
{
    char sectionName[NameBytes];
    int nameLength;
    double startTime; // date-time of the latest start
    double elapsed;   // days
    std::int32_t startCount;
};

// For diagnostics and tests: the table, and clearing it as at program start.
const Entry &entry(int index);
void reset();

} // namespace Profiler
