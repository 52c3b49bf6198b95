#pragma once

#include <QFrame>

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
