/*
 * Gets the memory figures in steps: read loads the file, fromMeminfo picks two values through
 * field and checks them, and the text functions format the result. A file that can't be opened
 * counts as empty text and so ends, like a bad value, as an empty optional.
 */
#include "MemoryStatus.h"

#include <cmath>

#include <QFile>
#include <QLocale>

namespace {

// The value of one "Name:   1234 kB" line, or -1.
qint64 field(const QByteArray &meminfo, const QByteArray &name)
{
    for (const QByteArray &line : meminfo.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0 || line.left(colon).trimmed() != name)
            continue;
        // "   1234 kB" becomes "1234" and "kB"; a line without a value gives an empty first part,
        // which fails to convert and returns -1.
        const QList<QByteArray> parts = line.mid(colon + 1).simplified().split(' ');
        bool ok = false;
        const qint64 value = parts.value(0).toLongLong(&ok);
        return ok && value >= 0 ? value : -1;
    }
    return -1;
}

} // namespace

std::optional<MemoryStatus> MemoryStatus::fromMeminfo(const QByteArray &meminfo)
{
    const qint64 total = field(meminfo, "MemTotal");
    const qint64 available = field(meminfo, "MemAvailable");
    // Also keeps the division below from zero and the percentage within 0 to 100.
    if (total <= 0 || available < 0 || available > total)
        return std::nullopt;
    MemoryStatus status;
    status.totalKb = total;
    status.availableKb = available;
    // With 200 kB in total and 127 available, 73 are in use: 36.5, which the default rounding mode
    // takes to the even 36.
    status.loadPercent = static_cast<int>(std::nearbyint(100.0 * double(total - available) / double(total)));
    return status;
}

std::optional<MemoryStatus> MemoryStatus::read(const QString &meminfoPath)
{
    QFile file(meminfoPath);
    // /proc files report a size of 0, so read to the end rather than by size.
    const QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    return fromMeminfo(text);
}

QString MemoryStatus::kbText(qint64 kb)
{
    return QLocale(QLocale::German, QLocale::Germany).toString(kb) + QStringLiteral(" KB");
}

QString MemoryStatus::loadText(int percent)
{
    return QString::number(percent) + QStringLiteral(" %");
}
