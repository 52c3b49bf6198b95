#pragma once

#include <QDateTimeEdit>

// A date and time picker with the German short date and long time (dd.MM.yyyy HH:mm:ss), a drop-down
// calendar and the range 1 October 1752 to 31 December 9999. A typed year of one or two digits reads as 1941
// to 2040; any other text that cannot be read leaves the picker at its last valid value. Values are kept in
// UTC, so no local clock change can shift or refuse a time.
class DateTimePicker : public QDateTimeEdit
{
    Q_OBJECT

public:
    explicit DateTimePicker(QWidget *parent = nullptr);

    // The year that a typed year of at most two digits stands for.
    static int fullYear(int shortYear);

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
};
