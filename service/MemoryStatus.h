#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

// The computer's memory figures as the About window shows them.
struct MemoryStatus
{
    qint64 totalKb = 0;
    qint64 availableKb = 0;
    int loadPercent = 0; // physical memory in use, whole percent

    // From the text of /proc/meminfo (MemTotal and MemAvailable); nothing when either is missing or unreadable.
    static std::optional<MemoryStatus> fromMeminfo(const QByteArray &meminfo);
    static std::optional<MemoryStatus> read(const QString &meminfoPath);

    // "16.777.216 KB": grouped thousands, no decimals.
    static QString kbText(qint64 kb);
    // "37 %".
    static QString loadText(int percent);
};
