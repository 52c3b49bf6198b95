#include "OrderFileReader.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#include "IniEscape.h"
#include "IniFile.h"
#include "OrderFileKeys.h"

namespace {

using OrderFileKeys::equalIgnoringCase;
using OrderFileKeys::isAscii;
using OrderFileKeys::isSectionLine;
using OrderFileKeys::StemNames;
using OrderFileKeys::trimmed;
using enum OrderFileKeys::Stem;

constexpr char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The stems in lower case, as keys are matched after lowering.
constexpr std::size_t LongestStem = 16;
constexpr auto LowerStems = [] {
    std::array<std::array<char, LongestStem>, StemCount> lower{};
    for (std::size_t s = 0; s < StemCount; ++s) {
        for (qsizetype i = 0; i < StemNames[s].size(); ++i) {
            const char c = StemNames[s][i];
            lower[s][static_cast<std::size_t>(i)] = asciiLower(c);
        }
    }
    return lower;
}();

QByteArrayView lowerStem(int stem)
{
    const auto s = static_cast<std::size_t>(stem);
    return {LowerStems[s].data(), StemNames[s].size()};
}

constexpr quint16 EntryKeys = (1u << FirstDetail) - 1;
static_assert(StemCount <= 16, "the stems of an entry are kept in 16 bits");

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Whether an ASCII key starts with a stem given in lower case, without regard to case.
bool startsWithStem(QByteArrayView key, QByteArrayView stem)
{
    if (key.size() < stem.size())
        return false;
    for (qsizetype i = 0; i < stem.size(); ++i) {
        if (asciiLower(key[i]) != stem[i])
            return false;
    }
    return true;
}

bool isSectionLine(QStringView trimmedLine)
{
    return trimmedLine.size() >= 2 && trimmedLine.startsWith(u'[') && trimmedLine.endsWith(u']');
}

// The number n of a key "<stem><n>" in exactly the form that a lookup of n would build: decimal digits
// without sign or leading zero. -1 for any other key.
int codeOf(char c)
{
    return static_cast<unsigned char>(c);
}

int codeOf(QChar c)
{
    return c.unicode();
}

template <typename Text> int keyNumber(Text digits)
{
    if (digits.isEmpty() || digits.size() > 10 || (digits.size() > 1 && codeOf(digits[0]) == '0'))
        return -1;
    qint64 n = 0;
    for (const auto c : digits) {
        const int code = codeOf(c);
        if (code < '0' || code > '9')
            return -1;
        n = n * 10 + (code - '0');
    }
    return n <= std::numeric_limits<int>::max() ? static_cast<int>(n) : -1;
}

struct AsciiInteger
{
    int value = 0;
    bool written = false; // exactly as QString::number writes value
};

// An integer of up to nine digits with an optional "-", which reads the same through IniFile::toInteger.
std::optional<AsciiInteger> plainInteger(QByteArrayView text)
{
    const bool negative = text.startsWith('-');
    const QByteArrayView digits = negative ? text.sliced(1) : text;
    if (digits.isEmpty() || digits.size() > 9)
        return std::nullopt;
    int n = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    const bool leadingZero = digits.size() > 1 && digits.front() == '0';
    return AsciiInteger{negative ? -n : n, !leadingZero && !(negative && n == 0)};
}

int readInteger(QByteArrayView text, int fallback, bool &written)
{
    if (const auto plain = plainInteger(text)) {
        written = plain->written;
        return plain->value;
    }
    written = false;
    return IniFile::toInteger(QString::fromLatin1(text), fallback);
}

// Two digits at text[at].
int twoDigits(QByteArrayView text, qsizetype at)
{
    const char a = text[at];
    const char b = text[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9')
        return -1;
    return (a - '0') * 10 + (b - '0');
}

struct AsciiDateTime
{
    SerialDateTime value = 0.0;
    bool written = false; // exactly as DateTime::dateTimeText writes value
};

// "dd.MM.yyyy" or "dd.MM.yyyy hh:mm:ss", the forms a save writes, as DateTime::parseDateTime reads them.
std::optional<AsciiDateTime> writtenDateTime(QByteArrayView text)
{
    if (text.size() != 10 && text.size() != 19)
        return std::nullopt;
    if (text[2] != '.' || text[5] != '.')
        return std::nullopt;
    const int day = twoDigits(text, 0);
    const int month = twoDigits(text, 3);
    const int century = twoDigits(text, 6);
    const int years = twoDigits(text, 8);
    if (day < 0 || month < 0 || century < 0 || years < 0)
        return std::nullopt;
    const int year = century * 100 + years;
    if (!QDate::isValid(year, month, day))
        return std::nullopt;
    if (text.size() == 10)
        return AsciiDateTime{DateTime::fromDate(QDate(year, month, day)), year >= 1};
    if (text[10] != ' ' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    const int hour = twoDigits(text, 11);
    const int minute = twoDigits(text, 14);
    const int second = twoDigits(text, 17);
    if (hour < 0 || minute < 0 || second < 0 || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    // midnight is written without its time
    return AsciiDateTime{DateTime::encode(year, month, day, hour, minute, second),
                         year >= 1 && (hour != 0 || minute != 0 || second != 0)};
}

} // namespace

OrderFileReader::OrderFileReader(const QByteArray &bytes)
{
    const QByteArray text = IniFile::plainText(bytes);
    scan(text);
    m_workerTexts.clear(); // its keys point into text
}

void OrderFileReader::scan(QByteArrayView text)
{
    // Lines end with LF or CR LF; in a text without any LF, with CR. The line end of the last line opens none.
    const bool crOnly = !text.contains('\n') && text.contains('\r');
    const char lineEnd = crOnly ? '\r' : '\n';
    qsizetype from = 0;
    while (from < text.size()) {
        qsizetype end = text.indexOf(lineEnd, from);
        const qsizetype next = end < 0 ? text.size() : end + 1;
        if (end < 0)
            end = text.size();
        QByteArrayView raw = text.sliced(from, end - from);
        if (!crOnly && raw.endsWith('\r'))
            raw.chop(1);
        line(raw);
        from = next;
    }
}

void OrderFileReader::line(QByteArrayView raw)
{
    // A line whose key, comment mark or section brackets lie in ASCII text reads the same byte-wise as
    // through QString: what QString::trimmed would take off its start are ASCII blanks.
    const qsizetype eq = raw.indexOf('=');
    if (!isAscii(eq < 0 ? raw : raw.first(eq))) {
        lineThroughQString(raw);
        return;
    }
    const QByteArrayView text = trimmed(raw);
    if (text.startsWith('[') && !isAscii(raw)) {
        lineThroughQString(raw);
        return;
    }
    if (m_where == After)
        return;
    if (isSectionLine(text)) {
        if (m_where == Inside)
            m_where = After;
        else if (equalIgnoringCase(trimmed(text.sliced(1, text.size() - 2)), "orders"))
            m_where = Inside;
        return;
    }
    if (m_where != Inside || text.startsWith(';'))
        return;
    const qsizetype keyEnd = text.indexOf('=');
    if (keyEnd <= 0)
        return;
    const QByteArrayView key = trimmed(text.first(keyEnd));
    if (!key.isEmpty())
        asciiKey(key, trimmed(text.sliced(keyEnd + 1)));
}

void OrderFileReader::lineThroughQString(QByteArrayView raw)
{
    // A save reads such a file through the general INI engine, which builds every line anew.
    m_byteWise = false;
    if (m_where == After)
        return;
    const QString text = QString::fromUtf8(raw).trimmed();
    if (isSectionLine(QStringView(text))) {
        if (m_where == Inside)
            m_where = After;
        else if (text.sliced(1, text.size() - 2).trimmed().toLower() == QLatin1String("orders"))
            m_where = Inside;
        return;
    }
    if (m_where != Inside || text.startsWith(QLatin1Char(';')))
        return;
    const qsizetype keyEnd = text.indexOf(QLatin1Char('='));
    if (keyEnd <= 0)
        return;
    const QStringView key = QStringView(text).first(keyEnd).trimmed();
    if (!key.isEmpty())
        unicodeKey(key, QStringView(text).sliced(keyEnd + 1).trimmed().toString());
}

void OrderFileReader::asciiKey(QByteArrayView key, QByteArrayView value)
{
    if (!m_maxSeen && equalIgnoringCase(key, "maxlabelnumber")) {
        m_maxSeen = true;
        if (isAscii(value)) {
            m_max = readInteger(value, OlderVersionMax, m_maxWritten);
        } else {
            m_max = IniFile::toInteger(QString::fromUtf8(value).trimmed(), OlderVersionMax);
        }
        return;
    }
    // Each key is matched against every stem on a large board: the first letter sorts out most at once.
    const char first = asciiLower(key.front());
    for (int stem = 0; stem < StemCount; ++stem) {
        const QByteArrayView name = lowerStem(stem);
        if (name.front() != first || !startsWithStem(key, name))
            continue;
        const int n = keyNumber(key.sliced(name.size()));
        if (n < 0)
            return;
        Entry *entry = entryFor(stem, n);
        if (!entry)
            return;
        if (stem == Worker || stem == WorkToDo || stem >= FirstDetail || !isAscii(value)) {
            // a value stays on its line when it holds no line end (an inner CR of a LF file)
            if (!value.contains('\r') && !value.contains('\n') && (stem == Worker || stem == WorkToDo))
                entry->written |= quint16(1u << stem);
            readText(*entry, stem, stem == Worker ? workerText(value) : QString::fromUtf8(value).trimmed());
            return;
        }
        readAscii(*entry, stem, value, n);
        return;
    }
}

void OrderFileReader::unicodeKey(QStringView rawKey, QString value)
{
    // Keys are matched as IniFile matches them, after lowering.
    const bool ascii = isAscii(rawKey);
    const QString lowered = ascii ? QString() : rawKey.toString().toLower();
    const QStringView key = ascii ? rawKey : QStringView(lowered);
    const Qt::CaseSensitivity cs = ascii ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (!m_maxSeen && key.compare(QLatin1String("maxlabelnumber"), cs) == 0) {
        m_maxSeen = true;
        m_max = IniFile::toInteger(value, OlderVersionMax);
        return;
    }
    for (int stem = 0; stem < StemCount; ++stem) {
        const QLatin1StringView name(lowerStem(stem));
        if (!key.startsWith(name, cs))
            continue;
        const int n = keyNumber(key.sliced(name.size()));
        if (n < 0)
            return;
        if (Entry *entry = entryFor(stem, n))
            readText(*entry, stem, std::move(value));
        return;
    }
}

QString OrderFileReader::workerText(QByteArrayView value)
{
    // A firm's orders name the same few workers and teams again and again: they share one string each.
    const std::string_view key(value.data(), static_cast<std::size_t>(value.size()));
    if (const auto found = m_workerTexts.find(key); found != m_workerTexts.end())
        return found->second;
    QString text = QString::fromUtf8(value).trimmed();
    if (m_workerTexts.size() < MaxSharedWorkerTexts)
        m_workerTexts.emplace(key, text);
    return text;
}

OrderFileReader::Entry *OrderFileReader::entryFor(int stem, int n)
{
    Entry &entry = entryOf(n);
    const auto bit = quint16(1u << stem);
    if (entry.seen & bit)
        return nullptr;
    entry.seen |= bit;
    return &entry;
}

OrderFileReader::Entry &OrderFileReader::entryOf(int n)
{
    const auto at = static_cast<std::size_t>(n);
    if (at < m_dense.size() && m_dense[at] >= 0)
        return m_entries[static_cast<std::size_t>(m_dense[at])];
    if (!m_sparse.isEmpty()) {
        const auto it = m_sparse.constFind(n);
        if (it != m_sparse.cend())
            return m_entries[static_cast<std::size_t>(it.value())];
    }
    // The numbers of a board run from 0 up with few gaps: a flat table, grown as they come. A number far
    // beyond (a hand-edited key) goes to the hash instead of growing the table to it.
    const int position = static_cast<int>(m_entries.size());
    if (at >= m_dense.size() && at < 4 * (m_entries.size() + 1024))
        m_dense.resize(std::max(at + 1, 2 * m_dense.size()), -1);
    if (at < m_dense.size())
        m_dense[at] = position;
    else
        m_sparse.insert(n, position);
    Entry &entry = m_entries.emplace_back();
    entry.labelNumber = n;
    return entry;
}

void OrderFileReader::readText(Entry &entry, int stem, QString value)
{
    if (stem >= FirstDetail) {
        if (entry.details < 0) {
            entry.details = static_cast<int>(m_details.size());
            m_details.emplace_back();
        }
        QString text = IniEscape::unescape(value);
        // a save writes an empty detail as no key, and any other as its escape
        if (!text.isEmpty() && IniEscape::escape(text) == value)
            entry.written |= quint16(1u << stem);
        CustomerDetailsKeys::value(m_details[static_cast<std::size_t>(entry.details)],
                                   CustomerDetailsKeys::Field(stem - FirstDetail)) = std::move(text);
        return;
    }
    switch (stem) {
    case Worker:
        entry.worker = std::move(value);
        break;
    case WorkToDo:
        entry.workToDo = std::move(value);
        break;
    case AColor:
        entry.color = IniFile::toInteger(value, 0);
        break;
    case Top:
        entry.top = IniFile::toInteger(value, 0);
        break;
    case Height:
        entry.height = IniFile::toInteger(value, 80);
        break;
    case Start:
        entry.start = DateTime::parseDateTime(value, 0.0);
        break;
    case Stop:
        entry.stop = DateTime::parseDateTime(value, 0.0);
        break;
    case Archived:
        entry.archived = IniFile::toBool(value, false);
        break;
    case LabelNumber:
        entry.labelNumber = IniFile::toInteger(value, entry.labelNumber);
        break;
    default:
        break;
    }
}

void OrderFileReader::readAscii(Entry &entry, int stem, QByteArrayView value, int n)
{
    bool written = false;
    switch (stem) {
    case AColor:
        entry.color = readInteger(value, 0, written);
        break;
    case Top:
        entry.top = readInteger(value, 0, written);
        break;
    case Height:
        entry.height = readInteger(value, 80, written);
        break;
    case LabelNumber:
        entry.labelNumber = readInteger(value, n, written);
        break;
    case Start:
    case Stop: {
        SerialDateTime &t = stem == Start ? entry.start : entry.stop;
        if (const auto read = writtenDateTime(value)) {
            t = read->value;
            written = read->written;
        } else {
            t = DateTime::parseDateTime(QString::fromLatin1(value), 0.0);
        }
        break;
    }
    case Archived:
        entry.archived = !value.isEmpty() && value.front() == '1';
        written = value == "0" || value == "1";
        break;
    default:
        break;
    }
    if (written)
        entry.written |= quint16(1u << stem);
}

bool OrderFileReader::isPresent(const Entry &e)
{
    // Top, Height, Archived and LabelNumber alone make no order.
    return !e.worker.isEmpty() || !e.workToDo.isEmpty() || e.color != 0 || e.start != 0.0 || e.stop != 0.0;
}

bool OrderFileReader::hasPresentEntry() const
{
    return std::any_of(m_entries.cbegin(), m_entries.cend(), [](const Entry &e) { return isPresent(e); });
}

int OrderFileReader::highestNumberBeyond(int max) const
{
    // A hand-edited or damaged "MaxLabelNumber" hides such an entry from the load; a new order must not take
    // its number, or its save would overwrite that entry.
    constexpr unsigned presence = 1u << Worker | 1u << WorkToDo | 1u << AColor | 1u << Start | 1u << Stop;
    int highest = 0;
    for (auto n = static_cast<std::size_t>(std::max<qint64>(max, -1) + 1); n < m_dense.size(); ++n) {
        if (m_dense[n] >= 0 && (m_entries[static_cast<std::size_t>(m_dense[n])].seen & presence))
            highest = static_cast<int>(n);
    }
    for (auto it = m_sparse.cbegin(); it != m_sparse.cend(); ++it) {
        if (it.key() > max && (m_entries[static_cast<std::size_t>(it.value())].seen & presence))
            highest = std::max(highest, it.key());
    }
    return highest;
}

std::vector<std::pair<int, OrderFileReader::Entry *>> OrderFileReader::byNumber()
{
    std::vector<std::pair<int, Entry *>> sorted;
    sorted.reserve(m_entries.size());
    for (std::size_t n = 0; n < m_dense.size(); ++n) {
        if (m_dense[n] >= 0)
            sorted.emplace_back(static_cast<int>(n), &m_entries[static_cast<std::size_t>(m_dense[n])]);
    }
    if (m_sparse.isEmpty())
        return sorted;
    for (auto it = m_sparse.cbegin(); it != m_sparse.cend(); ++it)
        sorted.emplace_back(it.key(), &m_entries[static_cast<std::size_t>(it.value())]);
    std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    return sorted;
}

Order::Values OrderFileReader::takeValues(Entry &entry)
{
    Order::Values v;
    v.start = entry.start;
    v.stop = entry.stop;
    v.color = entry.color;
    v.top = entry.top;
    v.height = entry.height;
    v.worker = std::move(entry.worker);
    v.workToDo = std::move(entry.workToDo);
    v.archived = entry.archived;
    v.labelNumber = entry.labelNumber;
    if (entry.details >= 0)
        v.details = std::move(m_details[static_cast<std::size_t>(entry.details)]);
    return v;
}

bool OrderFileReader::inWrittenForm(const Entry &entry, int n, const Order::Values &values) const
{
    // all nine keys there as a save writes them, the details only where set
    if ((entry.seen & EntryKeys) != EntryKeys || (entry.written & EntryKeys) != EntryKeys ||
        (entry.seen & ~entry.written) != 0)
        return false;
    // saved under the keys of its own number, in the rows it was snapped to, within what an order holds
    const auto holds16 = [](int v) { return v >= -32768 && v <= 32767; };
    return values.labelNumber == n && values.top == entry.top && values.height == entry.height && holds16(entry.top) &&
           holds16(entry.height);
}

bool OrderFileReader::restInWrittenForm(int maxLabelNumber) const
{
    return m_byteWise && m_maxSeen && m_maxWritten && m_max == maxLabelNumber;
}
