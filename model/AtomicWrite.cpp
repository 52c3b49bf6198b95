#include "AtomicWrite.h"

#include <cerrno>
#include <functional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include "FileError.h"
#include "RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString TemporaryMark = QStringLiteral(".dorvelin-save-");
constexpr int TemporaryTailLength = 6;

class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

FileError writeFailed(const QString &path, int error)
{
    return FileError(
        QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden: %2").arg(path, qt_error_string(error)));
}

// The file a path names once every link is followed; a link may point at a file that does not exist yet.
QString linkTarget(const QString &path)
{
    QFileInfo info(path);
    for (int depth = 0; info.isSymLink() && depth < 40; ++depth)
        info.setFile(info.symLinkTarget());
    return info.absoluteFilePath();
}

QString temporaryName(const QString &folder, const QString &file)
{
    static const char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString tail;
    for (int i = 0; i < TemporaryTailLength; ++i)
        tail += QLatin1Char(Letters[QRandomGenerator::global()->bounded(int(sizeof Letters) - 1)]);
    return folder + QStringLiteral("/.") + file + TemporaryMark + tail;
}

using Producer = std::function<void(const std::function<void(QByteArrayView piece)> &write)>;

bool writeAll(int fd, QByteArrayView bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<std::size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Flushes the folder's entries, so a rename in it survives a power cut. Not every file system can.
void syncFolder(const QString &folder)
{
    const Descriptor dir(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
}

// Gives the unnamed file a temporary name beside the target; empty when the system cannot.
QString nameUnnamed(int fd, const QString &folder, const QString &file)
{
    const QByteArray procPath = "/proc/self/fd/" + QByteArray::number(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = temporaryName(folder, file);
        const QByteArray native = QFile::encodeName(name);
        if (::linkat(AT_FDCWD, procPath.constData(), AT_FDCWD, native.constData(), AT_SYMLINK_FOLLOW) == 0)
            return name;
        if (errno == EEXIST)
            continue;
        // without /proc: the same through the descriptor, which needs a privilege
        if (::linkat(fd, "", AT_FDCWD, native.constData(), AT_EMPTY_PATH) == 0)
            return name;
        if (errno != EEXIST)
            return {};
    }
    return {};
}

// A file with a temporary name from the start, for file systems without unnamed files.
int createNamed(const QString &folder, const QString &file, QString &name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = temporaryName(folder, file);
        const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Writes what produce gives into a new file beside target and flushes it; returns its temporary name, or throws.
QString writeTemporary(const QString &path, const QString &folder, const QString &file, const Producer &produce,
                       const struct stat *old)
{
    const QByteArray nativeFolder = QFile::encodeName(folder);
    for (const bool unnamed : {true, false}) {
        QString name;
        Descriptor fd(unnamed ? ::open(nativeFolder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666)
                              : createNamed(folder, file, name));
        if (fd.get() < 0) {
            // FAT and other file systems without unnamed files say so in several ways
            if (unnamed)
                continue;
            throw writeFailed(path, errno);
        }
        const auto fail = [&](int error) {
            if (!name.isEmpty())
                ::unlink(QFile::encodeName(name).constData());
            return writeFailed(path, error);
        };
        if (old)
            (void)::fchmod(fd.get(), old->st_mode & 07777); // the file keeps who may read it
        try {
            produce([&](QByteArrayView piece) {
                if (!writeAll(fd.get(), piece))
                    throw fail(errno);
            });
        } catch (...) {
            // a file named from the start goes; an unnamed one goes with its descriptor
            if (!name.isEmpty())
                ::unlink(QFile::encodeName(name).constData());
            throw;
        }
        if (::fsync(fd.get()) != 0)
            throw fail(errno);
        if (unnamed) {
            name = nameUnnamed(fd.get(), folder, file);
            if (name.isEmpty())
                continue; // written again, named from the start
        }
        const int closed = ::close(fd.get());
        fd.reset(-1);
        if (closed != 0 && errno != EINTR)
            throw fail(errno);
        return name;
    }
    throw writeFailed(path, EIO);
}

} // namespace

void writeAtomically(const QString &path, const QByteArray &bytes)
{
    writeAtomically(path, [&bytes](const std::function<void(QByteArrayView)> &write) { write(bytes); });
}

void writeAtomically(const QString &path,
                     const std::function<void(const std::function<void(QByteArrayView piece)> &write)> &produce)
{
    const QString target = linkTarget(path);
    const QFileInfo info(target);
    const QString folder = info.absolutePath();
    if (!QDir().mkpath(folder))
        throw FileError(QStringLiteral("Der Ordner „%1“ konnte nicht angelegt werden.").arg(folder));
    RegularFile::checkReplaceable(path);
    struct stat old
    {};
    const bool hadOld = ::stat(QFile::encodeName(target).constData(), &old) == 0;

    const QString temporary = writeTemporary(path, folder, info.fileName(), produce, hadOld ? &old : nullptr);
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
        const int error = errno;
        ::unlink(QFile::encodeName(temporary).constData());
        throw writeFailed(path, error);
    }
    syncFolder(folder);
}

QString temporaryNamePattern(const QString &file)
{
    return QLatin1Char('.') + file + TemporaryMark + QString(TemporaryTailLength, QLatin1Char('?'));
}

QString fileOfTemporaryName(const QString &name)
{
    static const QRegularExpression tail(QRegularExpression::escape(TemporaryMark) +
                                         QStringLiteral("[A-Za-z0-9]{%1}\\z").arg(TemporaryTailLength));
    const QRegularExpressionMatch match = tail.match(name);
    if (!match.hasMatch() || !name.startsWith(QLatin1Char('.')))
        return {};
    return name.mid(1, match.capturedStart() - 1);
}
