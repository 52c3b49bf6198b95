#pragma once

#include <functional>

#include <QString>

// File problems that the program survives (a settings file it cannot read or write) are told to the user
// once per run and file, so a file that fails at every redraw or save does not bring a message each time.
namespace FileProblems {

using Reporter = std::function<void(const QString &text)>;

// Unset, problems go to the log.
void setReporter(Reporter reporter);

// Reports text unless a problem with the same file was reported before in this run.
void reportOnce(const QString &path, const QString &text);

} // namespace FileProblems
