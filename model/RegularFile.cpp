#include "RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include <QFile>

#include "FileError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("ein Ordner");
    if (S_ISFIFO(mode))
        return QStringLiteral("eine benannte Pipe (FIFO)");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("ein Gerät");
    if (S_ISSOCK(mode))
        return QStringLiteral("ein Socket");
    return QStringLiteral("keine gewöhnliche Datei");
}

FileError notAFile(const QString &path, mode_t mode)
{
    return FileError(QStringLiteral("„%1“ ist keine Datei, sondern %2. Dorvelin liest daraus nicht und schreibt nichts "
                                    "an seine Stelle.")
                         .arg(path, kindOf(mode)));
}

FileError readFailed(const QString &path, int error)
{
    return FileError(
        QStringLiteral("Die Datei „%1“ konnte nicht gelesen werden: %2").arg(path, qt_error_string(error)));
}

FileError tooLarge(const QString &path, qint64 limit)
{
    return FileError(QStringLiteral("Die Datei „%1“ ist größer als %2 MB und wird darum nicht gelesen; so große "
                                    "Dateien schreibt Dorvelin nicht.")
                         .arg(path)
                         .arg(limit >> 20));
}

class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// Opens a regular file to read, or gives -1 for a missing one; throws for anything else that stops the read.
int openChecked(const QString &path, qint64 limit)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info
    {};
    // Looked at before it is opened: opening a FIFO waits for a writer, opening a device may act on it.
    if (::stat(native.constData(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return -1;
        throw readFailed(path, errno);
    }
    if (!S_ISREG(info.st_mode))
        throw notAFile(path, info.st_mode);
    Descriptor file(::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.get() < 0)
        throw readFailed(path, errno);
    // What was opened may have been swapped for something else meanwhile.
    if (::fstat(file.get(), &info) != 0)
        throw readFailed(path, errno);
    if (!S_ISREG(info.st_mode))
        throw notAFile(path, info.st_mode);
    if (info.st_size > limit)
        throw tooLarge(path, limit);
    return file.release();
}

// Up to size bytes; 0 at the end of the file.
ssize_t readSome(const QString &path, int fd, char *into, qsizetype size)
{
    for (;;) {
        const ssize_t n = ::read(fd, into, static_cast<std::size_t>(size));
        if (n >= 0)
            return n;
        if (errno != EINTR)
            throw readFailed(path, errno);
    }
}

constexpr qsizetype PieceSize = qsizetype(1) << 20;

} // namespace

namespace RegularFile {

QByteArray read(const QString &path, qint64 limit)
{
    const Descriptor file(openChecked(path, limit));
    if (file.get() < 0)
        return {};
    struct stat info
    {};
    if (::fstat(file.get(), &info) != 0)
        throw readFailed(path, errno);
    QByteArray bytes;
    bytes.resize(static_cast<qsizetype>(info.st_size) + 1); // one more, to notice a file that grew meanwhile
    qsizetype got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got > limit)
                throw tooLarge(path, limit);
            bytes.resize(std::min<qint64>(limit + 1, got + std::max<qsizetype>(got, 4096)));
        }
        const ssize_t n = readSome(path, file.get(), bytes.data() + got, bytes.size() - got);
        if (n == 0)
            break;
        got += n;
    }
    if (got > limit)
        throw tooLarge(path, limit);
    bytes.resize(got);
    return bytes;
}

bool readInPieces(const QString &path, qint64 limit, const std::function<void(QByteArrayView piece)> &take)
{
    const Descriptor file(openChecked(path, limit));
    if (file.get() < 0)
        return false;
    QByteArray piece(PieceSize, Qt::Uninitialized);
    qint64 got = 0;
    for (;;) {
        const ssize_t n = readSome(path, file.get(), piece.data(), piece.size());
        if (n == 0)
            return true;
        got += n;
        if (got > limit)
            throw tooLarge(path, limit);
        take(QByteArrayView(piece).first(n));
    }
}

void checkReplaceable(const QString &path)
{
    struct stat info
    {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode))
        throw notAFile(path, info.st_mode);
}

} // namespace RegularFile
