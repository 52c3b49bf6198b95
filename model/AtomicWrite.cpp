#include "AtomicWrite.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include "FileError.h"

void writeAtomically(const QString &path, const QByteArray &bytes)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw FileError(QStringLiteral("Der Ordner „%1“ konnte nicht angelegt werden.").arg(folder));
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(bytes) == bytes.size() &&
                         file.flush() && file.error() == QFileDevice::NoError;
    // Without commit the temporary file goes with the QSaveFile and the old file stays.
    if (!written || !file.commit())
        throw FileError(
            QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden: %2").arg(path, file.errorString()));
}

void removeUnfinishedWrites(const QString &folder, const QStringList &targets)
{
    static const QRegularExpression temporaryTail(QStringLiteral("\\.[A-Za-z0-9]{6}\\z"));
    QStringList patterns;
    for (const QString &target : targets)
        patterns << target + QStringLiteral(".??????");
    const QDir dir(folder);
    for (const QString &name :
         dir.entryList(patterns, QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive)) {
        if (temporaryTail.match(name).hasMatch())
            QFile::remove(dir.filePath(name));
    }
}
