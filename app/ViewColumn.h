#pragma once

#include <QFrame>

#include "DateTime.h"

class ConflictBox;
class QButtonGroup;
class QTimeEdit;

// The window's right column: the time span, the working day, which orders are shown, and the conflict list
// below them. It reports what the user chooses and changes nothing.
class ViewColumn : public QFrame
{
    Q_OBJECT

public:
    explicit ViewColumn(QWidget *parent = nullptr);

    QButtonGroup *timeSpan() const { return m_timeSpan; }
    QButtonGroup *archiveFilter() const { return m_archived; }
    QTimeEdit *workStartPicker() const { return m_from; }
    QTimeEdit *workStopPicker() const { return m_to; }
    ConflictBox *conflicts() const { return m_conflicts; }

    // The working day the pickers show, as fractions of a day.
    SerialDateTime workStart() const;
    SerialDateTime workStop() const;
    // Shows a stored working day without reporting it as the user's change.
    void showWorkingDay(SerialDateTime start, SerialDateTime stop);
    // The time span chosen; -1 while none is.
    int selectedViewIndex() const;
    // Chooses a time span as the user would; -1 chooses none, and an index that names no span is reported
    // (std::out_of_range with the text for the user).
    void selectViewIndex(int index);
    // The entry of "Angezeigte Aufträge" chosen.
    int chosenArchiveFilter() const;
    // Chooses an entry as the user would (reported), or only shows it (not reported).
    void chooseArchiveFilter(int filter);
    void showArchiveFilter(int filter);

Q_SIGNALS:
    void viewKindChosen(int index);
    void workingDayChanged();
    void archiveFilterChosen();

private:
    QButtonGroup *m_timeSpan = nullptr;
    QButtonGroup *m_archived = nullptr;
    QTimeEdit *m_from = nullptr;
    QTimeEdit *m_to = nullptr;
    ConflictBox *m_conflicts = nullptr;
};
