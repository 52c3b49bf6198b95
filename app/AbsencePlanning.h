#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>

#include "AbsenceBook.h"
#include "ConflictCheck.h"
#include "DateTime.h"
#include "Folders.h"
#include "HolidayCalendar.h"

class BoardCanvas;
class OrderList;
class QListWidget;
class QMenuBar;
class ConflictBox;
class QWidget;
class WorkerList;
struct BoardState;
struct WorkSheetPage;

// The public holidays of the chosen state and the workers' absences, for the main window: loads them, gives
// the board its day shading and the conflict box its lines below the conflicts, and opens the settings and
// absence windows from the menu bar and the worker list. Changes redraw the board through the callback.
class AbsencePlanning : public QObject
{
    Q_OBJECT

public:
    AbsencePlanning(const Folders &folders, std::function<void()> redraw, QObject *parent = nullptr);
    ~AbsencePlanning() override;

    // Reads the holiday setting and the absences; problems of the absence file are told once.
    void load(const QStringList &workers);
    // No change is saved (the data folder is open only to read).
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    const HolidayCalendar &holidays() const { return *m_holidays; }
    const AbsenceBook &absences() const { return m_absences; }

    // The redraw's part: the days on the board and the conflict box. Returns the conflict text alone, which
    // decides on the message.
    void updateBoard(BoardCanvas &canvas, const BoardState &state, const WorkerList &workers);
    QString updateConflictBox(const OrderList &orders, ConflictBox *box);
    // The lines below the conflicts alone, for a redraw that fills the conflict box itself.
    ConflictBoxAddition conflictBoxAddition() const;

    // "Feiertage…" and "Abwesenheiten…" in the menu bar, before whatever follows.
    void addMenuEntries(QMenuBar *bar, QWidget *window);
    // "Abwesenheiten…" in the worker list's context menu, for the worker under the mouse.
    void addWorkerListMenu(QListWidget *list);

    // The lines of a worker's worksheets about the days between the bounds: absences and holidays.
    QStringList daysOf(const QString &worker, SerialDateTime first, SerialDateTime second) const;

    // How many absences the worker has, and deleting them with the worker.
    int absenceCount(const QString &worker) const;
    void dropAbsencesOf(const QStringList &workers);

    void showHolidaySettings(QWidget *parent);
    // worker empty: the window starts with the first worker of the list.
    void showAbsences(QWidget *parent, const QString &worker);

private:
    void reportProblems();
    void saveAbsences();

    Folders m_folders;
    std::function<void()> m_redraw;
    std::unique_ptr<HolidayCalendar> m_holidays;
    AbsenceBook m_absences;
    QStringList m_workers;
    bool m_readOnly = false;
};
