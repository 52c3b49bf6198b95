/*
 * Converts the board's times to whole seconds and cleans texts for calendar files, then hashes an
 * entry from exactly these normalised forms. Differences that the normalising removes, such as
 * milliseconds or the style of line ends, therefore leave the fingerprint unchanged.
 */
#include "CalendarEntry.h"

#include <QCryptographicHash>
#include <QDateTime>

namespace CalendarTime {

WallClock wallClock(SerialDateTime t)
{
    const DateTime::Parts p = DateTime::decode(t);
    // UTC serves as a zone without gaps, so adding the rounding second cannot land in a summer-time hole.
    QDateTime time(p.date, QTime(p.hour, p.minute, p.second), Qt::UTC);
    // The carry can reach the date: 23:59:59.700 becomes 00:00:00 of the next day.
    if (p.msec >= 500)
        time = time.addSecs(1);
    return {time.date(), time.time().hour(), time.time().minute(), time.time().second()};
}

SerialDateTime fromWallClock(const WallClock &time)
{
    return DateTime::encode(time.date.year(), time.date.month(), time.date.day(), time.hour, time.minute, time.second);
}

} // namespace CalendarTime

QString calendarText(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A CR LF pair and a lone CR each become one line feed, so "a\r\nb\rc" gives "a\nb\nc".
        if (c == u'\r') {
            result += u'\n';
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        } else if (c == u'\n' || c == u'\t' || (c.unicode() >= 0x20 && c.unicode() != 0x7f)) {
            result += c;
        }
    }
    return result;
}

namespace {

QByteArray timeKey(SerialDateTime t, bool allDay)
{
    const CalendarTime::WallClock w = CalendarTime::wallClock(t);
    QByteArray key = w.date.toString(QStringLiteral("yyyyMMdd")).toLatin1();
    // Padded to six digits: 07:05:09 is 70509 as a number and "070509" in the key.
    if (!allDay)
        key += QByteArray::number(w.hour * 10000 + w.minute * 100 + w.second).rightJustified(6, '0');
    return key;
}

} // namespace

QByteArray entryFingerprint(const CalendarEntry &entry)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const auto addText = [&hash](const QString &text) {
        const QByteArray bytes = text.toUtf8();
        // The byte length in front keeps neighbouring texts apart: "ab", "c" is hashed as 2:ab1:c,
        // but "a", "bc" as 1:a2:bc.
        hash.addData(QByteArray(QByteArray::number(bytes.size()) + ':'));
        hash.addData(bytes);
    };
    addText(entry.uid);
    hash.addData(entry.allDay ? QByteArrayView("D") : QByteArrayView("T"));
    hash.addData(timeKey(entry.start, entry.allDay));
    hash.addData(timeKey(entry.end, entry.allDay));
    addText(calendarText(entry.summary));
    addText(calendarText(entry.location));
    addText(calendarText(entry.description));
    return hash.result().toHex().left(32);
}
