#pragma once

#include <array>
#include <limits>
#include <optional>

#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>

#include "CustomerDetails.h"

// How the byte-wise reader and writers of the order file read its key lines: exactly as IniFile reads them through
// QString, for lines whose key lies in ASCII text.
namespace OrderFileKeys {

// The keys of an order in the order IniFile's writer gives them, as they are written; the customer details
// last, present only where set.
enum Stem {
    Worker,
    WorkToDo,
    AColor,
    Top,
    Height,
    Start,
    Stop,
    Archived,
    LabelNumber,
    FirstDetail,
    StemCount = FirstDetail + CustomerDetailsKeys::FieldCount
};
inline constexpr std::array<QByteArrayView, StemCount> StemNames = {
    "Worker_",   "WorkToDo_",    "AColor_", "Top_",      "Height_", "Start_", "Stop_",
    "Archived_", "LabelNumber_", "Street_", "Postcode_", "Town_",   "Phone_", "Note_"};
inline constexpr QByteArrayView MaxLabelNumberKey = "MaxLabelNumber";
// The slot of MaxLabelNumber; the others are stem and number
inline constexpr quint64 MaxSlot = ~quint64(0);

inline quint64 slotOf(int stem, int n)
{
    return (quint64(stem) << 32) | quint32(n);
}

// The blanks QString::trimmed takes from an ASCII text.
inline bool isBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

inline QByteArrayView trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

inline bool isAscii(QByteArrayView text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

inline bool equalIgnoringCase(QByteArrayView a, QByteArrayView b)
{
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

// A line whose key, comment mark or section brackets lie in ASCII text reads the same byte-wise as through
// QString: what QString::trimmed would take off its start are ASCII blanks.
inline bool readsByteWise(QByteArrayView raw)
{
    // a loop of its own, not a search for "=" and another pass: it runs over every line of the file
    for (const char c : raw) {
        if (c == '=')
            break;
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return !trimmed(raw).startsWith('[') || isAscii(raw);
}

// Where c first stands in text, or -1; for the few bytes of a key, where a library search costs more.
inline qsizetype firstOf(QByteArrayView text, char c)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == c)
            return i;
    }
    return -1;
}

inline bool isSectionLine(QByteArrayView trimmedLine)
{
    return trimmedLine.size() >= 2 && trimmedLine.startsWith('[') && trimmedLine.endsWith(']');
}

// Whether a line that reads byte-wise opens the section "Orders".
inline bool opensOrders(QByteArrayView trimmedLine)
{
    return isSectionLine(trimmedLine) &&
           equalIgnoringCase(trimmed(trimmedLine.sliced(1, trimmedLine.size() - 2)), "Orders");
}

// n of a key "<stem><n>" where "<n>" is exactly QString::number(n); nullopt for any other text.
inline std::optional<int> keyNumber(QByteArrayView digits)
{
    const bool negative = digits.startsWith('-');
    if (negative)
        digits = digits.sliced(1);
    if (digits.isEmpty() || digits.size() > 10 || (digits.size() > 1 && digits.front() == '0') ||
        (negative && digits == "0"))
        return std::nullopt;
    qint64 n = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    n = negative ? -n : n;
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(n);
}

// A key line of the order section: where its value starts in the raw line (after "=") and, for a key the
// writers write, its slot.
struct KeyLine
{
    qsizetype valueFrom = -1;
    std::optional<quint64> slot;
};

// nullopt for a comment, a blank line or a line without key.
inline std::optional<KeyLine> keyLine(QByteArrayView raw)
{
    const QByteArrayView text = trimmed(raw);
    if (text.startsWith(';'))
        return std::nullopt;
    const qsizetype eq = firstOf(text, '=');
    if (eq <= 0)
        return std::nullopt;
    const QByteArrayView key = trimmed(text.first(eq));
    if (key.isEmpty())
        return std::nullopt;
    KeyLine line;
    line.valueFrom = (text.data() - raw.data()) + eq + 1;
    if (equalIgnoringCase(key, MaxLabelNumberKey)) {
        line.slot = MaxSlot;
        return line;
    }
    for (int stem = 0; stem < StemCount; ++stem) {
        const QByteArrayView name = StemNames[stem];
        // the first letter first: most stems differ in it, and it spares the library call
        if ((key.front() | 0x20) != (name.front() | 0x20))
            continue;
        if (key.size() > name.size() && equalIgnoringCase(key.first(name.size()), name)) {
            if (const auto n = keyNumber(key.sliced(name.size())))
                line.slot = slotOf(stem, *n);
            break;
        }
    }
    return line;
}

// Whether the value text of a key line (after "=") reads as value, as IniFile compares them.
inline bool hasValue(QByteArrayView valueText, const QString &value)
{
    if (isAscii(valueText))
        return QLatin1StringView(trimmed(valueText)) == value;
    return QString::fromUtf8(valueText).trimmed() == value;
}

} // namespace OrderFileKeys
