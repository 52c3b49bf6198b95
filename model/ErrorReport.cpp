#include "ErrorReport.h"

#include "FileError.h"

namespace {
ErrorReport::Reporter currentReporter;
} // namespace

namespace ErrorReport {

void setReporter(Reporter reporter)
{
    currentReporter = std::move(reporter);
}

void report(const QString &text)
{
    if (currentReporter)
        currentReporter(text);
    else
        qWarning("%s", qUtf8Printable(text));
}

QString textOf(const std::exception &error)
{
    if (const auto *fileError = dynamic_cast<const FileError *>(&error))
        return fileError->text();
    return QString::fromLocal8Bit(error.what());
}

void run(const std::function<void()> &work, const Reporter &reporter)
{
    const auto tell = [&reporter](const QString &text) { reporter ? reporter(text) : report(text); };
    try {
        work();
    } catch (const std::exception &error) {
        tell(textOf(error));
    } catch (...) {
        tell(QStringLiteral("Unbekannter Fehler."));
    }
}

} // namespace ErrorReport
