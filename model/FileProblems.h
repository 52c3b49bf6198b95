#pragma once

#include <functional>

#include <QString>
#include <QStringList>

// File problems that the program survives (a settings file it cannot read or write) are told to the user
// once per run and file, so a file that fails at every redraw or save does not bring a message each time.
namespace FileProblems {

using Reporter = std::function<void(const QString &text)>;

// Unset, problems go to the log.
void setReporter(Reporter reporter);

// Reports text unless a problem with the same file was reported before in this run.
void reportOnce(const QString &path, const QString &text);

// Holds back the problems reported while it lives and tells them in one message when it goes, so one action
// brings one message however many of its files fail. Batches opened within it join it.
class Batch
{
public:
    Batch();
    ~Batch();
    Batch(const Batch &) = delete;
    Batch &operator=(const Batch &) = delete;

    // Drops what was held back, for an action that tells its own failure; those problems count as not yet
    // reported, so a later action tells them.
    void dismiss();

private:
    bool m_outermost;
};

} // namespace FileProblems
