#pragma once

#include <stdexcept>

#include <QString>

// A file that could not be read or written. The text is German and names the file and the reason,
// ready for the error dialog.
class FileError : public std::runtime_error
{
public:
    explicit FileError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};
