#pragma once

#include <QString>

// A folder on a file system of its own (tmpfs), filled by the test and then made read-only, as a write-
// protected drive is: even root cannot write there. Unmounted when it goes. Without the right to mount,
// mounted() is false and the test skips.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &dir);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    bool mounted() const { return m_mounted; }
    bool makeReadOnly();

private:
    QString m_dir;
    bool m_mounted = false;
};

// A named pipe at path, its folder created; false when it cannot be made.
bool makeFifo(const QString &path);

// A link at path to a device that never ends a read (as /dev/zero): to a device node of its own in
// spareFolder where the test may make one (as root), since a faulty write through the link must not replace
// the system's /dev/zero; else to /dev/zero itself, which a test without that right cannot replace either.
bool linkToEndlessDevice(const QString &path, const QString &spareFolder);
