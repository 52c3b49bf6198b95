#pragma once

#include <map>
#include <vector>

#include <QDialog>
#include <QStringList>

#include "Absence.h"

class AbsenceBook;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// "Abwesenheiten": a worker's absences by date, added, changed and deleted. The window works on copies; OK
// hands the changed workers' absences to the caller, which saves them. Ctrl+Z and Ctrl+Y (or Ctrl+Shift+Z)
// take back and make again the window's changes, as on the board.
class AbsencesDialog : public QDialog
{
    Q_OBJECT

public:
    // worker: the one to show first; empty or unknown, the first of the list.
    AbsencesDialog(const AbsenceBook &book, const QStringList &workers, const QString &worker,
                   QWidget *parent = nullptr);

    // The absences of every worker changed in the window, as they stand now, by name.
    std::map<QString, std::vector<Absence>> changes() const;
    QString currentWorker() const;
    // The shown worker's absences as the window holds them, by date.
    const std::vector<Absence> &currentAbsences() const;
    // The absence the fields describe.
    Absence enteredAbsence() const;

    void selectWorker(const QString &worker);
    // The buttons' actions; false, with a message, where the fields or the selection do not allow it.
    bool addEntered();
    bool changeSelected();
    bool deleteSelected();
    bool undo();
    bool redo();
    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    // Cancel, Escape and the window's close button: asks before changes are lost.
    void reject() override;

    QComboBox *workerBox() const { return m_worker; }
    QTreeWidget *list() const { return m_list; }
    QComboBox *kindBox() const { return m_kind; }
    QDateEdit *firstEdit() const { return m_first; }
    QDateEdit *lastEdit() const { return m_last; }
    QCheckBox *firstHalfBox() const { return m_firstHalf; }
    QCheckBox *lastHalfBox() const { return m_lastHalf; }
    QLineEdit *noteEdit() const { return m_note; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *changeButton() const { return m_change; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *undoButton() const { return m_undoButton; }
    QPushButton *redoButton() const { return m_redoButton; }

private:
    struct Step
    {
        QString worker;
        std::vector<Absence> before;
        std::vector<Absence> after;
    };

    std::vector<Absence> &absencesOf(const QString &worker);
    // Sets the worker's absences as a step of the undo history and selects the absence given.
    void apply(std::vector<Absence> after, const Absence &select);
    void applyStep(const Step &step, bool forward);
    void fillList(const Absence *select);
    void showSelected();
    void updateButtons();
    bool checkEntered(const Absence &absence);

    const AbsenceBook &m_book;
    std::map<QString, std::vector<Absence>> m_edited; // workers touched: their absences now
    std::vector<Step> m_undo;
    std::vector<Step> m_redo;

    QComboBox *m_worker = nullptr;
    QTreeWidget *m_list = nullptr;
    QComboBox *m_kind = nullptr;
    QDateEdit *m_first = nullptr;
    QDateEdit *m_last = nullptr;
    QCheckBox *m_firstHalf = nullptr;
    QCheckBox *m_lastHalf = nullptr;
    QLineEdit *m_note = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_change = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_undoButton = nullptr;
    QPushButton *m_redoButton = nullptr;
};
