#include "IniEscape.h"

namespace {

void appendCode(QString &out, char16_t c)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    out += QLatin1String("\\u");
    for (int shift = 12; shift >= 0; shift -= 4)
        out += QLatin1Char(Hex[(c >> shift) & 0xF]);
}

// Characters that would not come back from a line of an INI file as they were, or would make it hard to read.
bool needsCode(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == 0xFEFF;
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

namespace IniEscape {

QString escape(QStringView text)
{
    QString out;
    out.reserve(text.size() + text.size() / 16 + 8);
    const qsizetype last = text.size() - 1;
    for (qsizetype i = 0; i <= last; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\\') {
            out += QLatin1String("\\\\");
        } else if (c == u'\n') {
            out += QLatin1String("\\n");
        } else if (c == u'\r') {
            out += QLatin1String("\\r");
        } else if (c == u'\t') {
            out += QLatin1String("\\t");
        } else if (needsCode(c) || ((i == 0 || i == last) && QChar::isSpace(c))) {
            appendCode(out, c);
        } else if (QChar::isHighSurrogate(c)) {
            // a pair goes as it is; a half alone cannot be written as UTF-8
            if (i < last && QChar::isLowSurrogate(text[i + 1].unicode())) {
                out += text[i];
                out += text[++i];
            } else {
                appendCode(out, c);
            }
        } else if (QChar::isLowSurrogate(c)) {
            appendCode(out, c);
        } else {
            out += text[i];
        }
    }
    return out;
}

QString unescape(QStringView value)
{
    if (!value.contains(QLatin1Char('\\')))
        return value.toString();
    QString out;
    out.reserve(value.size());
    const qsizetype size = value.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = value[i];
        if (c != u'\\' || i + 1 == size) {
            out += c;
            continue;
        }
        const char16_t next = value[i + 1].unicode();
        switch (next) {
        case u'\\':
            out += QLatin1Char('\\');
            ++i;
            continue;
        case u'n':
            out += QLatin1Char('\n');
            ++i;
            continue;
        case u'r':
            out += QLatin1Char('\r');
            ++i;
            continue;
        case u't':
            out += QLatin1Char('\t');
            ++i;
            continue;
        case u'u':
            if (i + 5 < size) {
                int code = 0;
                bool valid = true;
                for (qsizetype k = i + 2; k < i + 6; ++k) {
                    const int digit = hexValue(value[k]);
                    valid = valid && digit >= 0;
                    code = code * 16 + digit;
                }
                if (valid) {
                    out += QChar(char16_t(code));
                    i += 5;
                    continue;
                }
            }
            break;
        default:
            break;
        }
        out += c;
    }
    return out;
}

} // namespace IniEscape
