#include "FileProblems.h"

#include <optional>
#include <utility>

#include <QDebug>
#include <QFileInfo>
#include <QSet>

namespace {
FileProblems::Reporter currentReporter;
QSet<QString> reported;

struct Held
{
    QStringList files;
    QStringList texts;
};
std::optional<Held> held; // the open batch's problems

void report(const QString &text)
{
    if (currentReporter)
        currentReporter(text);
    else
        qWarning("%s", qUtf8Printable(text));
}
} // namespace

namespace FileProblems {

void setReporter(Reporter reporter)
{
    currentReporter = std::move(reporter);
}

void reportOnce(const QString &path, const QString &text)
{
    const QString file = QFileInfo(path).absoluteFilePath();
    if (reported.contains(file) || (held && held->files.contains(file)))
        return;
    if (held) {
        held->files << file;
        held->texts << text;
        return;
    }
    reported.insert(file);
    report(text);
}

Batch::Batch() : m_outermost(!held)
{
    if (m_outermost)
        held.emplace();
}

Batch::~Batch()
{
    if (!m_outermost)
        return;
    const Held problems = std::move(*held);
    held.reset();
    if (problems.texts.isEmpty())
        return;
    for (const QString &file : problems.files)
        reported.insert(file);
    report(problems.texts.join(QStringLiteral("\r\n\r\n")));
}

void Batch::dismiss()
{
    if (held) {
        held->files.clear();
        held->texts.clear();
    }
}

} // namespace FileProblems
