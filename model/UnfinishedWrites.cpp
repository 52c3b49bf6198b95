#include "UnfinishedWrites.h"

#include <QDir>
#include <QFile>

#include "AtomicWrite.h"
#include "FileError.h"
#include "IniFile.h"
#include "RegularFile.h"

#include <sys/stat.h>

namespace {

// Whether a leftover of a write is surely stale: complete text, and its target was written after it.
bool isStaleLeftover(const QString &leftover, const QString &target)
{
    struct stat left
    {};
    struct stat main
    {};
    if (::lstat(QFile::encodeName(leftover).constData(), &left) != 0 || !S_ISREG(left.st_mode) ||
        ::stat(QFile::encodeName(target).constData(), &main) != 0 || !S_ISREG(main.st_mode))
        return false;
    const auto newer = [](const timespec &a, const timespec &b) {
        return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec > b.tv_nsec);
    };
    if (newer(left.st_mtim, main.st_mtim))
        return false;
    try {
        const QByteArray bytes = RegularFile::read(leftover, RegularFile::OrderFileLimit);
        return (bytes.isEmpty() || bytes.endsWith('\n')) && IniFile::isReadableText(bytes);
    } catch (const FileError &) {
        return false;
    }
}

} // namespace

void removeUnfinishedWrites(const QString &folder, const QStringList &targets)
{
    const QDir dir(folder);
    for (const QString &target : targets) {
        const QStringList leftovers =
            dir.entryList({temporaryNamePattern(target)},
                          QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks | QDir::CaseSensitive);
        for (const QString &name : leftovers) {
            const QString main = fileOfTemporaryName(name);
            if (!main.isEmpty() && isStaleLeftover(dir.filePath(name), dir.filePath(main)))
                QFile::remove(dir.filePath(name));
        }
    }
}
