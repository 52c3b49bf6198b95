#include "DateTimePicker.h"

#include <QRegularExpression>

namespace {

// The picker's text with a year of one or two digits, as it stands while such a year is typed.
QRegularExpressionMatch matchShortYear(const QString &text)
{
    static const QRegularExpression shortYear(
        QStringLiteral(R"(^\s*(\d{1,2})\.(\d{1,2})\.(\d{1,2})\s+(\d{1,2}):(\d{1,2}):(\d{1,2})\s*$)"));
    return shortYear.match(text);
}

} // namespace

DateTimePicker::DateTimePicker(QWidget *parent) : QDateTimeEdit(parent)
{
    setTimeSpec(Qt::UTC);
    setDisplayFormat(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    setCalendarPopup(true);
    setDateTimeRange(QDateTime(QDate(1752, 10, 1), QTime(0, 0), Qt::UTC),
                     QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC));
    // Only in this mode does every reading of typed text (Enter, leaving the field or a section) pass fixup(),
    // which reads the short year and otherwise restores the last valid value itself.
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

int DateTimePicker::fullYear(int shortYear)
{
    return shortYear + (shortYear <= 40 ? 2000 : 1900);
}

QValidator::State DateTimePicker::validate(QString &input, int &pos) const
{
    // A short year lies below the range, so the picker would refuse "10" or pad "0" to "0000" while it is typed.
    if (matchShortYear(input).hasMatch())
        return QValidator::Intermediate;
    return QDateTimeEdit::validate(input, pos);
}

void DateTimePicker::fixup(QString &input) const
{
    const QRegularExpressionMatch typed = matchShortYear(input);
    if (typed.hasMatch()) {
        const auto number = [&typed](int n) { return typed.capturedView(n).toInt(); };
        const QDateTime value(QDate(fullYear(number(3)), number(2), number(1)), QTime(number(4), number(5), number(6)),
                              timeSpec());
        if (value.isValid() && value >= minimumDateTime() && value <= maximumDateTime()) {
            input = textFromDateTime(value);
            return;
        }
    }
    input = textFromDateTime(dateTime());
}
