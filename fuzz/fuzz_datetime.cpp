// Date-time texts: no crash on any text, and a parsed value's own text reads back to the same text.
#include "DateTime.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const SerialDateTime t = DateTime::parseDateTime(text, 0.0);
    if (t != 0.0) {
        const QString written = DateTime::dateTimeText(t);
        fuzzCheck(DateTime::dateTimeText(DateTime::parseDateTime(written, 0.0)) == written);
    }
    const SerialDateTime time = DateTime::parseTime(text, -1.0);
    if (time != -1.0) {
        const QString written = DateTime::timeText(time);
        fuzzCheck(DateTime::timeText(DateTime::parseTime(written, -1.0)) == written);
    }
    return 0;
}
