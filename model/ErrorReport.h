#pragma once

#include <exception>
#include <functional>

#include <QString>

// The program's error report, for the code below the application: a slot, a timer or an event handler must
// not let an exception pass through Qt's event loop, so it runs its work through run.
namespace ErrorReport {

using Reporter = std::function<void(const QString &text)>;

// The application sets the error dialog; unset, errors go to the log.
void setReporter(Reporter reporter);
void report(const QString &text);

// The text the error report shows for an exception: a FileError's own text, else what() read as local text.
QString textOf(const std::exception &error);

// Runs work; whatever it throws ends the work only and goes to the error report, or to the given reporter.
void run(const std::function<void()> &work, const Reporter &reporter = {});

// A slot that does its work through run.
template <typename Work> auto slot(Work work)
{
    return [work] { run(work); };
}

} // namespace ErrorReport
