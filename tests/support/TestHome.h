#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A fresh XDG_DATA_HOME for one test; the previous value comes back when it goes.
class TestHome
{
public:
    TestHome();
    ~TestHome();
    TestHome(const TestHome &) = delete;
    TestHome &operator=(const TestHome &) = delete;

    QString path() const { return m_dir.path(); }
    // Path of a file below the temporary home.
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious = false;
};

// Reads a whole file; empty when it is missing.
QByteArray readAll(const QString &path);
// Writes bytes to a file, creating its folder.
void writeAll(const QString &path, const QByteArray &bytes);
