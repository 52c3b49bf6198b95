// What the flushes of a save cost: the order file of a realistic board of 10,000 orders written by
// writeAtomically (the file flushed before its rename, the folder after it) against the same bytes written
// and renamed without either flush. The two are run in turns, so that both meet the same state of the
// disk's cache; each figure is the median of the runs, with the fastest and slowest beside it.
//
//   bench_durability                 in a temporary folder below the current folder
//   bench_durability --runs N        N writes of each kind (default 21)
//   bench_durability --orders N      a board of N orders (default 10,000)
//   bench_durability --folder DIR    in DIR; a tmpfs there flushes nothing and shows no difference
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStorageInfo>
#include <QTemporaryDir>

#include "AtomicWrite.h"
#include "BoardFiles.h"
#include "DateTime.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

struct Spread
{
    double median = 0.0;
    double fastest = 0.0;
    double slowest = 0.0;
};

Spread spreadOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return {n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0, v.front(), v.back()};
}

// The write as it would be without the flushes: a new file beside the target, written whole and renamed
// over it. A copy for this measurement only; the program always flushes.
bool writeWithoutSync(const QString &path, const QByteArray &bytes)
{
    const QByteArray temporary = QFile::encodeName(path + QStringLiteral(".bench-unsynced"));
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<std::size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    const bool written = done == bytes.size() && ::close(fd) == 0;
    return written && ::rename(temporary.constData(), QFile::encodeName(path).constData()) == 0;
}

double millisecondsOf(const QElapsedTimer &clock)
{
    return clock.nsecsElapsed() / 1e6;
}

int argument(const QStringList &args, const QString &name, int fallback)
{
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1].toInt() : fallback;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int runs = std::max(1, argument(args, QStringLiteral("--runs"), 21));
    const int orderCount = std::max(1, argument(args, QStringLiteral("--orders"), 10000));
    const qsizetype folderAt = args.indexOf(QStringLiteral("--folder"));
    const QString base = folderAt >= 0 && folderAt + 1 < args.size() ? args[folderAt + 1] : QDir::currentPath();

    QTemporaryDir dir(base + QStringLiteral("/bench_durability-XXXXXX"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder in %s\n", qPrintable(base));
        return 1;
    }
    const QByteArray bytes = BoardFiles::realisticOrders(orderCount, DateTime::encode(2026, 12, 15));
    const QString synced = dir.filePath(QStringLiteral("ORDERS.INI"));
    const QString unsynced = dir.filePath(QStringLiteral("UNSYNCED.INI"));
    // the first of each creates its file and is not counted
    writeAtomically(synced, bytes);
    if (!writeWithoutSync(unsynced, bytes))
        return 1;

    std::vector<double> withSync;
    std::vector<double> withoutSync;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        writeAtomically(synced, bytes);
        withSync.push_back(millisecondsOf(clock));
        clock.restart();
        if (!writeWithoutSync(unsynced, bytes))
            return 1;
        withoutSync.push_back(millisecondsOf(clock));
    }
    const Spread a = spreadOf(withSync);
    const Spread b = spreadOf(withoutSync);
    const QStorageInfo storage(dir.path());
    std::printf("order file of %d orders, %.2f MB, on %s (%s), %d writes of each kind\n", orderCount,
                bytes.size() / (1024.0 * 1024.0), qPrintable(storage.device()), storage.fileSystemType().constData(),
                runs);
    std::printf("%-46s %9s %9s %9s\n", "write", "median", "fastest", "slowest");
    std::printf("%-46s %6.2f ms %6.2f ms %6.2f ms\n", "writeAtomically (file and folder flushed)", a.median, a.fastest,
                a.slowest);
    std::printf("%-46s %6.2f ms %6.2f ms %6.2f ms\n", "the same without the flushes", b.median, b.fastest, b.slowest);
    std::printf("%-46s %6.2f ms\n", "the flushes add (median against median)", a.median - b.median);
    return 0;
}
