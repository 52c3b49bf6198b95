#include "Profiler.h"

#include <cstring>

#include "DateTime.h"

namespace {

Profiler::Entry table[Profiler::EntryCount];

// The last name pointer looked up per entry: names are literals, so a pointer that was seen before
// usually leads straight to its entry. The cache is only a shortcut; every hit is checked byte for byte.
struct CacheSlot
{
    const char *name;
    int index;
};
constexpr int CacheSize = 64;
CacheSlot cache[CacheSize];

const char ErrorPrefix[] = "Profilerfehler : Stop ohne Start : ";

int cacheSlot(const char *name)
{
    const auto bits = reinterpret_cast<std::uintptr_t>(name);
    return static_cast<int>((bits >> 3) ^ (bits >> 9)) & (CacheSize - 1);
}

bool nameEquals(const Profiler::Entry &e, const char *name, std::size_t length)
{
    return static_cast<std::size_t>(e.nameLength) == length && std::memcmp(e.sectionName, name, length) == 0;
}

void storeName(Profiler::Entry &e, const char *prefix, std::size_t prefixLength, const char *name, std::size_t length)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < prefixLength && n < Profiler::NameBytes; ++i)
        e.sectionName[n++] = prefix[i];
    for (std::size_t i = 0; i < length && n < Profiler::NameBytes; ++i)
        e.sectionName[n++] = name[i];
    e.nameLength = static_cast<int>(n);
}

// The first entry that carries the name or, failing that, the first free one; -1 when the table is full.
int findEntry(const char *name, std::size_t length)
{
    CacheSlot &slot = cache[cacheSlot(name)];
    if (slot.name == name && nameEquals(table[slot.index], name, length))
        return slot.index;
    for (int i = 0; i < Profiler::EntryCount; ++i) {
        const Profiler::Entry &e = table[i];
        if (nameEquals(e, name, length)) {
            slot = {name, i};
            return i;
        }
        if (e.nameLength == 0)
            return i;
    }
    return -1;
}

} // namespace

void profilerStart(const char *name)
{
    const double t = Clock::now();
    const std::size_t length = std::strlen(name);
    const int i = findEntry(name, length);
    if (i < 0)
        return;
    Profiler::Entry &e = table[i];
    e.startTime = t;
    if (e.nameLength == 0 || !nameEquals(e, name, length))
        storeName(e, "", 0, name, length);
    ++e.startCount;
}

void profilerCount(const char *name, int n)
{
    if (n <= 0)
        return;
    const double t = Clock::now();
    const std::size_t length = std::strlen(name);
    const int i = findEntry(name, length);
    if (i < 0)
        return;
    Profiler::Entry &e = table[i];
    e.startTime = t;
    if (e.nameLength == 0 || !nameEquals(e, name, length))
        storeName(e, "", 0, name, length);
    e.startCount += n;
}

void profilerStop(const char *name)
{
    const double t = Clock::now();
    const std::size_t length = std::strlen(name);
    const int i = findEntry(name, length);
    if (i < 0)
        return;
    Profiler::Entry &e = table[i];
    if (e.nameLength != 0) {
        e.elapsed += t - e.startTime;
        return;
    }
    storeName(e, ErrorPrefix, sizeof ErrorPrefix - 1, name, length);
}

namespace Profiler {

const Entry &entry(int index)
{
    return table[index];
}

void reset()
{
    std::memset(table, 0, sizeof table);
    std::memset(cache, 0, sizeof cache);
}

} // namespace Profiler
