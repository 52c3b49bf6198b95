#include "IniFile.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <QStringDecoder>

#include "AtomicWrite.h"
#include "FileError.h"
#include "FileProblems.h"

namespace {

QString lower(const QString &name)
{
    return name.trimmed().toLower();
}

template <typename Visit> void forEachLine(const QByteArray &bytes, Visit &&visit)
{
    const QByteArray text = IniFile::plainText(bytes);
    for (const QByteArrayView raw : IniFile::lines(text))
        visit(raw);
}

bool isSectionLine(QStringView trimmed)
{
    return trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']')) && trimmed.size() >= 2;
}

QString sectionName(QStringView trimmed)
{
    return trimmed.sliced(1, trimmed.size() - 2).trimmed().toString();
}

// From this length on, a line's value is handed over in the line's own text instead of a copy.
constexpr qsizetype LongLine = 4096;

// Where the key of a trimmed line ends (its first "="), or 0 for a line that holds no key.
qsizetype keyEnd(QStringView trimmed)
{
    if (trimmed.startsWith(QLatin1Char(';')))
        return 0;
    return std::max<qsizetype>(trimmed.indexOf(QLatin1Char('=')), 0);
}

// UTF-16 without a byte-order mark: the letters of an INI file are nearly all Latin, so one byte of each
// pair is zero, always the same one, and the other hardly ever is; and its lines end in a line feed of a whole
// pair. Such text is whole pairs. Its line ends are "\r\0\n\0" or "\0\r\0\n", never the bytes "\r\n" that a
// write puts after every line: so what was written is never taken for UTF-16 when it is read again.
std::optional<QStringDecoder::Encoding> unmarkedUtf16(QByteArrayView data)
{
    if (data.size() % 2 != 0)
        return std::nullopt;
    const qsizetype pairs = std::min<qsizetype>(data.size(), 1 << 16) / 2;
    if (pairs < 2 || data.first(2 * pairs).contains("\r\n"))
        return std::nullopt;
    qsizetype zeroFirst = 0;
    qsizetype zeroSecond = 0;
    bool feedLE = false;
    bool feedBE = false;
    for (qsizetype i = 0; i < pairs; ++i) {
        zeroFirst += data[2 * i] == 0;
        zeroSecond += data[2 * i + 1] == 0;
        feedLE = feedLE || (data[2 * i] == '\n' && data[2 * i + 1] == 0);
        feedBE = feedBE || (data[2 * i] == 0 && data[2 * i + 1] == '\n');
    }
    if (feedLE && 2 * zeroSecond >= pairs && 64 * zeroFirst <= pairs)
        return QStringDecoder::Utf16LE;
    if (feedBE && 2 * zeroFirst >= pairs && 64 * zeroSecond <= pairs)
        return QStringDecoder::Utf16BE;
    return std::nullopt;
}

} // namespace

QByteArray IniFile::plainText(const QByteArray &bytes)
{
    QByteArray data = bytes;
    const auto dropMarks = [&data] {
        while (data.startsWith("\xEF\xBB\xBF"))
            data.remove(0, 3);
    };
    dropMarks();
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        QStringDecoder decode(QStringDecoder::Utf16);
        data = QString(decode(data)).toUtf8();
        dropMarks();
    } else if (const auto encoding = unmarkedUtf16(data)) {
        QStringDecoder decode(*encoding);
        data = QString(decode(data)).toUtf8();
        dropMarks();
    }
    return data;
}

bool IniFile::isReadableText(const QByteArray &bytes)
{
    const QByteArray text = plainText(bytes);
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v')
            return false;
    }
    // in pieces, so a large file is not held a second time as UTF-16
    QStringDecoder decode(QStringDecoder::Utf8);
    constexpr qsizetype Piece = 1 << 16;
    for (qsizetype from = 0; from < text.size() && !decode.hasError(); from += Piece)
        (void)QString(decode(QByteArrayView(text).sliced(from, std::min(Piece, text.size() - from))));
    return !decode.hasError();
}

IniFile::LineReader::LineReader(QByteArrayView text)
    : m_text(text), m_crOnly(!text.contains('\n') && text.contains('\r'))
{}

bool IniFile::LineReader::next(QByteArrayView &line)
{
    if (m_from >= m_text.size())
        return false;
    const char lineEnd = m_crOnly ? '\r' : '\n';
    qsizetype end = m_text.indexOf(lineEnd, m_from);
    const qsizetype next = end < 0 ? m_text.size() : end + 1;
    if (end < 0)
        end = m_text.size();
    line = m_text.sliced(m_from, end - m_from);
    if (!m_crOnly && line.endsWith('\r'))
        line.chop(1);
    m_from = next;
    return true;
}

std::vector<QByteArrayView> IniFile::lines(QByteArrayView text)
{
    std::vector<QByteArrayView> result;
    LineReader reader(text);
    QByteArrayView line;
    while (reader.next(line))
        result.push_back(line);
    return result;
}

QString IniFile::oneLine(const QString &value)
{
    const bool clean = !value.contains(QLatin1Char('\r')) && !value.contains(QLatin1Char('\n')) &&
                       (value.isEmpty() || (!value.front().isSpace() && !value.back().isSpace()));
    if (clean) // as nearly every value is: no copy
        return value;
    QString v = value;
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return v.trimmed();
}

IniFile::IniFile(QString path, Mode mode, qint64 sizeLimit) : m_path(std::move(path)), m_mode(mode)
{
    parse(readFile(m_path, sizeLimit));
}

QByteArray IniFile::readFile(const QString &path, qint64 sizeLimit)
{
    return RegularFile::read(path, sizeLimit);
}

IniFile IniFile::openOrEmpty(const QString &path, Mode mode)
{
    try {
        return IniFile(path, mode);
    } catch (const FileError &error) {
        FileProblems::reportOnce(path, error.text());
        IniFile ini;
        ini.m_path = path;
        ini.m_mode = mode;
        ini.m_readError = error.text();
        return ini;
    }
}

IniFile IniFile::fromBytes(const QByteArray &bytes)
{
    IniFile ini;
    ini.parse(bytes);
    return ini;
}

void IniFile::parse(const QByteArray &bytes)
{
    m_sections.clear();
    m_sections.push_back(Section{}); // lines before the first section
    forEachLine(bytes, [this](QByteArrayView raw) {
        const QString text = QString::fromUtf8(raw).trimmed();
        if (isSectionLine(text)) {
            Section section;
            section.name = sectionName(text);
            section.hasHeader = true;
            section.header = raw.toByteArray();
            m_sections.push_back(std::move(section));
            return;
        }
        Section &section = m_sections.back();
        Line line;
        line.raw = raw.toByteArray();
        const qsizetype eq = keyEnd(text);
        if (eq > 0) {
            const QString key = text.left(eq).trimmed();
            // of two equal keys only the first is seen; the second stays in the file untouched
            if (!key.isEmpty() && !section.index.contains(lower(key))) {
                line.key = key;
                line.value = text.mid(eq + 1).trimmed();
                section.index.insert(lower(key), static_cast<int>(section.lines.size()));
            }
        }
        section.lines.push_back(std::move(line));
    });
    m_sectionIndex.clear();
    m_lastSectionAt = -1;
    for (int i = static_cast<int>(m_sections.size()) - 1; i >= 1; --i)
        m_sectionIndex.insert(lower(m_sections[i].name), i);
}

int IniFile::sectionAt(const QString &section) const
{
    // A save asks for the same section for every key: the name is lowered once.
    if (m_lastSectionAt >= 0 && section == m_lastSection)
        return m_lastSectionAt;
    const auto it = m_sectionIndex.constFind(lower(section));
    if (it == m_sectionIndex.cend())
        return -1;
    m_lastSection = section;
    m_lastSectionAt = it.value();
    return m_lastSectionAt;
}

const IniFile::Section *IniFile::findSection(const QString &section) const
{
    const int at = sectionAt(section);
    return at < 0 ? nullptr : &m_sections[static_cast<std::size_t>(at)];
}

IniFile::Section *IniFile::findSection(const QString &section)
{
    const int at = sectionAt(section);
    return at < 0 ? nullptr : &m_sections[static_cast<std::size_t>(at)];
}

const IniFile::Line *IniFile::findLine(const QString &section, const QString &key) const
{
    const Section *s = findSection(section);
    if (!s)
        return nullptr;
    const auto it = s->index.constFind(lower(key));
    return it == s->index.cend() ? nullptr : &s->lines[it.value()];
}

bool IniFile::sectionExists(const QString &section) const
{
    return findSection(section) != nullptr;
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return findLine(section, key) != nullptr;
}

QStringList IniFile::sectionKeys(const QString &section) const
{
    QStringList keys;
    if (const Section *s = findSection(section)) {
        for (const Line &line : s->lines) {
            if (!line.removed && !line.key.isEmpty())
                keys.append(line.key);
        }
    }
    return keys;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &fallback) const
{
    const Line *line = findLine(section, key);
    return line ? line->value : fallback;
}

int IniFile::toInteger(QStringView text, int fallback)
{
    bool ok = false;
    int value = 0;
    if (text.startsWith(QLatin1Char('$')))
        value = text.sliced(1).toInt(&ok, 16);
    else if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = text.sliced(2).toInt(&ok, 16);
    else
        value = text.toInt(&ok, 10);
    return ok ? value : fallback;
}

bool IniFile::toBool(QStringView text, bool fallback)
{
    if (text.isEmpty())
        return fallback;
    return text.startsWith(QLatin1Char('1'));
}

int IniFile::readInteger(const QString &section, const QString &key, int fallback) const
{
    return toInteger(readString(section, key), fallback);
}

bool IniFile::readBool(const QString &section, const QString &key, bool fallback) const
{
    return toBool(readString(section, key), fallback);
}

void IniFile::scanSection(const QByteArray &bytes, const QString &section, const KeyVisitor &visit)
{
    const QString wanted = lower(section);
    enum { Before, Inside, After } where = Before;
    forEachLine(bytes, [&](QByteArrayView raw) {
        if (where == After)
            return;
        QString text = QString::fromUtf8(raw).trimmed();
        if (isSectionLine(text)) {
            if (where == Inside)
                where = After;
            else if (lower(sectionName(text)) == wanted)
                where = Inside;
            return;
        }
        if (where != Inside)
            return;
        const qsizetype eq = keyEnd(text);
        if (eq <= 0)
            return;
        const QStringView key = QStringView(text).first(eq).trimmed();
        if (key.isEmpty())
            return;
        if (text.size() < LongLine) {
            visit(key, QStringView(text).sliced(eq + 1).trimmed().toString());
            return;
        }
        // A long value is not copied: the line's own text becomes the value.
        const QString ownKey = key.toString();
        text.remove(0, eq + 1);
        visit(ownKey, std::move(text).trimmed());
    });
}

SerialDateTime IniFile::readDateTime(const QString &section, const QString &key, SerialDateTime fallback) const
{
    return DateTime::parseDateTime(readString(section, key), fallback);
}

SerialDateTime IniFile::readTime(const QString &section, const QString &key, SerialDateTime fallback) const
{
    return DateTime::parseTime(readString(section, key), fallback);
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    const QString v = oneLine(value);
    Section *s = findSection(section);
    if (!s) {
        Section added;
        added.name = section.trimmed();
        added.hasHeader = true;
        added.header = '[' + added.name.toUtf8() + ']';
        m_sections.push_back(std::move(added));
        s = &m_sections.back();
        m_sectionIndex.insert(lower(section), static_cast<int>(m_sections.size()) - 1);
    }
    const auto it = s->index.constFind(lower(key));
    if (it != s->index.cend()) {
        Line &line = s->lines[it.value()];
        if (line.value == v)
            return;
        line.value = v;
        line.raw = (line.key + QLatin1Char('=') + v).toUtf8();
    } else {
        // a new key goes after the section's last non-blank line, before blank separator lines
        std::size_t pos = s->lines.size();
        while (pos > 0 && (s->lines[pos - 1].removed || s->lines[pos - 1].raw.trimmed().isEmpty()))
            --pos;
        Line line;
        line.key = key.trimmed();
        line.value = v;
        line.raw = (line.key + QLatin1Char('=') + v).toUtf8();
        s->lines.insert(s->lines.begin() + static_cast<std::ptrdiff_t>(pos), std::move(line));
        // only blank or removed lines follow pos, and none of them is indexed, so no index moves
        s->index.insert(lower(key), static_cast<int>(pos));
    }
    changed();
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::writeDateTime(const QString &section, const QString &key, SerialDateTime value)
{
    writeString(section, key, DateTime::dateTimeText(value));
}

void IniFile::writeTime(const QString &section, const QString &key, SerialDateTime value)
{
    writeString(section, key, DateTime::timeText(DateTime::timeOfDay(value)));
}

void IniFile::deleteKey(const QString &section, const QString &key)
{
    Section *s = findSection(section);
    if (!s)
        return;
    const auto it = s->index.find(lower(key));
    if (it == s->index.end())
        return;
    s->lines[it.value()].removed = true;
    s->index.erase(it);
    changed();
}

void IniFile::eraseSection(const QString &section)
{
    const auto it = m_sectionIndex.find(lower(section));
    if (it == m_sectionIndex.end())
        return;
    Section &s = m_sections[it.value()];
    s.hasHeader = false;
    s.name.clear();
    for (Line &line : s.lines)
        line.removed = true;
    s.index.clear();
    m_sectionIndex.erase(it);
    m_lastSectionAt = -1;
    // a later section of the same name becomes the one that is found
    for (std::size_t i = 1; i < m_sections.size(); ++i) {
        if (m_sections[i].hasHeader && lower(m_sections[i].name) == lower(section)) {
            m_sectionIndex.insert(lower(section), static_cast<int>(i));
            break;
        }
    }
    changed();
}

void IniFile::changed()
{
    m_dirty = true;
    if (m_mode == Mode::WriteThrough && !m_path.isEmpty())
        close();
}

QByteArray IniFile::toBytes() const
{
    QByteArray out;
    qsizetype size = 0;
    for (const Section &s : m_sections) {
        size += s.header.size() + 2;
        for (const Line &line : s.lines)
            size += line.raw.size() + 2;
    }
    out.reserve(size);
    for (const Section &s : m_sections) {
        if (s.hasHeader)
            out += s.header + "\r\n";
        for (const Line &line : s.lines) {
            if (!line.removed)
                out += line.raw + "\r\n";
        }
    }
    return out;
}

void IniFile::close()
{
    if (!m_dirty || m_path.isEmpty())
        return;
    writeFile();
    m_dirty = false;
}

void IniFile::writeFile()
{
    if (!m_readError.isEmpty())
        throw FileError(QStringLiteral("Die Datei „%1“ wird nicht überschrieben, weil sie nicht gelesen werden konnte.")
                            .arg(m_path));
    writeAtomically(m_path, toBytes());
}
