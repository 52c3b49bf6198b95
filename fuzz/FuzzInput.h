#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// The fuzzer's bytes as a file on disk, for the readers that take a path.
class FuzzFile
{
public:
    explicit FuzzFile(const char *name) : m_path(dir().filePath(QString::fromLatin1(name))) {}

    const QString &write(const uint8_t *data, size_t size)
    {
        QFile file(m_path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size)) != qint64(size))
            std::abort();
        return m_path;
    }

private:
    static QTemporaryDir &dir()
    {
        static QTemporaryDir d;
        return d;
    }
    QString m_path;
};

// A finding of a property check, reported like a crash.
inline void fuzzCheck(bool ok)
{
    if (!ok)
        std::abort();
}
