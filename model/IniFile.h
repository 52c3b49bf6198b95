#pragma once

#include <functional>
#include <vector>

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include "DateTime.h"
#include "RegularFile.h"

// An INI text file that keeps everything it does not change: comments, foreign sections, the order of
// lines and untouched lines byte for byte. Names are matched without regard to case; values are trimmed.
//
// Cached mode holds writes in memory until close(); WriteThrough rewrites the file after every change.
// Every write is atomic (temporary file, then rename) and creates missing folders. A failed read of an
// existing file or a failed write throws FileError; nothing is lost silently.
class IniFile
{
public:
    enum class Mode { Cached, WriteThrough };

    // sizeLimit: what a file may hold at most to be read (RegularFile).
    explicit IniFile(QString path, Mode mode = Mode::Cached, qint64 sizeLimit = RegularFile::SettingsFileLimit);
    // For files the program can do without: one that exists but cannot be read is taken as missing and
    // reported once (FileProblems). Such a file is never overwritten: a write throws FileError, since it
    // would replace what could not be read by the little written here.
    static IniFile openOrEmpty(const QString &path, Mode mode = Mode::Cached);
    // Parses bytes without a file behind them (for tests and in-memory round trips).
    static IniFile fromBytes(const QByteArray &bytes);

    const QString &path() const { return m_path; }

    // The file's bytes; a missing file has none. Anything but a regular file, a file beyond sizeLimit or a
    // failed read throws FileError.
    static QByteArray readFile(const QString &path, qint64 sizeLimit = RegularFile::SettingsFileLimit);
    // The text as UTF-8 without byte-order marks: every leading mark goes, also one before or inside a
    // UTF-16 text, so what is written reads back the same. A UTF-16 text (saved so by an editor) is read
    // for its text, also without a mark where the zero bytes of its Latin letters give its byte order away;
    // a save writes it back as UTF-8.
    static QByteArray plainText(const QByteArray &bytes);
    // Each line of a plain text without its line end; the line end of the last line opens no line. Lines
    // end with LF or CR LF; in a text without any LF (an old Mac editor's), with CR.
    static std::vector<QByteArrayView> lines(QByteArrayView text);
    // The same lines one after the other, without a list of them.
    class LineReader
    {
    public:
        explicit LineReader(QByteArrayView text);
        // The next line, or false after the last.
        bool next(QByteArrayView &line);

    private:
        QByteArrayView m_text;
        qsizetype m_from = 0;
        bool m_crOnly = false;
    };
    // Whether bytes are text that the program can read: UTF-8 (or UTF-16, see plainText) without NUL or
    // other control characters but tab, line and page ends.
    static bool isReadableText(const QByteArray &bytes);
    // A value as it is written: line breaks become blanks and the ends are trimmed, so it stays on its line.
    static QString oneLine(const QString &value);

    // Reads the key lines of the first section of that name straight from a file's bytes, without keeping
    // them: visit gets each key and value, trimmed, in file order; a long value comes without a copy of it.
    // Equal keys all come, where the lookups below see only the first.
    using KeyVisitor = std::function<void(QStringView key, QString value)>;
    static void scanSection(const QByteArray &bytes, const QString &section, const KeyVisitor &visit);

    // How the typed reads below decode a value.
    static int toInteger(QStringView text, int fallback);
    static bool toBool(QStringView text, bool fallback);

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    // Key names of a section in file order; comment lines are skipped.
    QStringList sectionKeys(const QString &section) const;

    QString readString(const QString &section, const QString &key, const QString &fallback = {}) const;
    // Missing, empty or unreadable values read as fallback.
    int readInteger(const QString &section, const QString &key, int fallback) const;
    // True exactly when the value's first character is "1"; missing or empty reads as fallback.
    bool readBool(const QString &section, const QString &key, bool fallback) const;
    SerialDateTime readDateTime(const QString &section, const QString &key, SerialDateTime fallback) const;
    SerialDateTime readTime(const QString &section, const QString &key, SerialDateTime fallback) const;

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);
    void writeDateTime(const QString &section, const QString &key, SerialDateTime value);
    void writeTime(const QString &section, const QString &key, SerialDateTime value);

    // A missing key or section is no error.
    void deleteKey(const QString &section, const QString &key);
    void eraseSection(const QString &section);

    bool isDirty() const { return m_dirty; }
    // Writes the file if anything changed since it was read or last written.
    void close();

    QByteArray toBytes() const;

private:
    IniFile() = default;

    struct Line
    {
        QByteArray raw; // the line as read or written, without its line end
        QString key;    // empty for comments, blank lines and lines without "="
        QString value;
        bool removed = false;
    };
    struct Section
    {
        QString name; // empty for the lines before the first section
        bool hasHeader = false;
        QByteArray header; // the section line as read, so an untouched section stays byte for byte
        std::vector<Line> lines;
        QHash<QString, int> index; // lower-case key -> position in lines
    };

    void parse(const QByteArray &bytes);
    const Line *findLine(const QString &section, const QString &key) const;
    Section *findSection(const QString &section);
    int sectionAt(const QString &section) const;
    const Section *findSection(const QString &section) const;
    void changed();
    void writeFile();

    QString m_path;
    Mode m_mode = Mode::Cached;
    std::vector<Section> m_sections;
    QHash<QString, int> m_sectionIndex; // lower-case name -> first section of that name
    mutable QString m_lastSection;      // the name last found, as asked for
    mutable int m_lastSectionAt = -1;
    bool m_dirty = false;
    QString m_readError; // why an existing file could not be read; set only by openOrEmpty
};
