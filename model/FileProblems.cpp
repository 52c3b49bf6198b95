#include "FileProblems.h"

#include <QDebug>
#include <QFileInfo>
#include <QSet>

namespace {
FileProblems::Reporter currentReporter;
QSet<QString> reported;
} // namespace

namespace FileProblems {

void setReporter(Reporter reporter)
{
    currentReporter = std::move(reporter);
}

void reportOnce(const QString &path, const QString &text)
{
    const QString file = QFileInfo(path).absoluteFilePath();
    if (reported.contains(file))
        return;
    reported.insert(file);
    if (currentReporter)
        currentReporter(text);
    else
        qWarning("%s", qUtf8Printable(text));
}

} // namespace FileProblems
