#pragma once

#include <fstream>
#include <string>

// Figures of this process from /proc/self/status, in KiB; -1 where the field is missing.
inline long statusKiB(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    }
    return -1;
}

// The peak resident size so far.
inline long peakKilobytes()
{
    return statusKiB("VmHWM");
}
