// Escaped INI values: any text, lone surrogates and all, comes back from its escape unchanged and stays on one
// line; unescaping any value does not crash.
#include "FuzzInput.h"
#include "IniEscape.h"
#include "IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // the bytes as UTF-16 code units, so every sequence of them can be tried, valid or not
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(data), static_cast<qsizetype>(size / 2));
    const QString escaped = IniEscape::escape(text);
    fuzzCheck(IniEscape::unescape(escaped) == text);
    fuzzCheck(IniFile::oneLine(escaped) == escaped);
    fuzzCheck(QString::fromUtf8(escaped.toUtf8()) == escaped);
    // any value read from a file, hand-edited or not
    IniEscape::unescape(QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    return 0;
}
