#pragma once

#include <functional>
#include <optional>

#include <QDialog>

#include "CustomerDetails.h"
#include "DateTime.h"

class QComboBox;
class QDateTimeEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class NameInputDialog;

// Everything editOrder takes and hands back, for the seam below.
struct OrderDialogValues
{
    SerialDateTime start = 0.0;
    SerialDateTime stop = 0.0;
    int color = 0;
    QString workerText;
    QString workToDo;
    SerialDateTime startTime = 0.0;
    SerialDateTime stopTime = 0.0;
    bool useGivenTimes = false;
    QString settingsFolder;
    CustomerDetails details;
    // Whether the customer details can be edited; without, their fields stay empty and disabled.
    bool withDetails = false;
};

// Test seam for the callers of editOrder: with an editor set, no window opens. The editor gets the values
// editOrder was called with and returns 1 (OK: the edited values are handed back) or 2 (Cancel).
namespace OrderDialogSeam {
using Editor = std::function<int(OrderDialogValues &values)>;
void setEditor(Editor editor);
const Editor &editor();
} // namespace OrderDialogSeam

// The window in which one order is created or edited; it also keeps the worker list in WORKERS.INI.
// Created once at program start and reused.
class OrderDialog : public QDialog
{
    Q_OBJECT

public:
    // nameInput is the program's name input dialog; without one the form makes its own.
    explicit OrderDialog(NameInputDialog *nameInput = nullptr, QWidget *parent = nullptr);

    // Fills the window with the given values, shows it modally and on OK rewrites WORKERS.INI and hands the
    // edited values back; nothing on Cancel. Only the values the user changed differ from those given: OK without
    // a change hands back exactly what was given (the given times excepted).
    std::optional<OrderDialogValues> editOrder(const OrderDialogValues &given);

    // Replaces the name question of "Neuer Mitarbeiter" (tests); returns 1 with the name set, or 2.
    using NameAsker = std::function<int(QString &name)>;
    void setNameAsker(NameAsker asker) { m_nameAsker = std::move(asker); }

    // How many absences a worker has; with it, deleting a worker who has some asks whether they go too.
    using AbsenceCounter = std::function<int(const QString &worker)>;
    void setAbsenceCounter(AbsenceCounter counter) { m_absenceCounter = std::move(counter); }

    // Context menu commands of the worker list.
    void addWorker();
    void deleteWorker();

    // The colour entries: 24-bit values with red in the low byte, and their German names. An order's colour
    // that is none of them shows as an extra first entry, "Eigene Farbe".
    static const QList<QPair<int, QString>> &colorEntries();

    QDateTimeEdit *dtpFrom() const { return m_dtpFrom; }
    QDateTimeEdit *dtpTo() const { return m_dtpTo; }
    QComboBox *cbxColor() const { return m_cbxColor; }
    QListWidget *cbxClientWorker() const { return m_cbxClientWorker; }
    QLineEdit *edtWorkToDo() const { return m_edtWorkToDo; }
    QLineEdit *edtStreet() const { return m_edtStreet; }
    QLineEdit *edtPostcode() const { return m_edtPostcode; }
    QLineEdit *edtTown() const { return m_edtTown; }
    QLineEdit *edtPhone() const { return m_edtPhone; }
    QPlainTextEdit *memNote() const { return m_memNote; }
    QPushButton *btnBottomOK() const { return m_btnBottomOK; }
    QPushButton *btnBottomCancel() const { return m_btnBottomCancel; }
    QMenu *pumWorker() const { return m_pumWorker; }
    QAction *mnuAddWorker() const { return m_mnuAddWorker; }
    QAction *mnuDelWorker() const { return m_mnuDelWorker; }
    NameInputDialog *nameInputDialog() const { return m_nameInput; }

Q_SIGNALS:
    // A worker was added to the list or taken from it, whether or not OK then writes it to WORKERS.INI: whoever
    // shows the names reads them again.
    void workerNamesChanged();
    // OK wrote the worker list without these workers, whose absences the user chose to delete with them.
    void absencesOfDeletedWorkersDropped(const QStringList &workers);

protected:
    void reject() override;

private:
    void placeControls();
    void selectColor(int color);
    void addWorkerEntry(const QString &name, bool ticked);
    QStringList workerNames() const;
    QStringList tickedNames() const;
    CustomerDetails detailsShown() const;

    NameInputDialog *m_nameInput = nullptr;
    NameAsker m_nameAsker;
    AbsenceCounter m_absenceCounter;
    // Deleted in this showing, their absences to go once OK has written the list.
    QStringList m_absencesToDrop;
    QFrame *m_pnlClient = nullptr;
    QFrame *m_pnlBottom = nullptr;
    QDateTimeEdit *m_dtpFrom = nullptr;
    QDateTimeEdit *m_dtpTo = nullptr;
    QComboBox *m_cbxColor = nullptr;
    QListWidget *m_cbxClientWorker = nullptr;
    QLineEdit *m_edtWorkToDo = nullptr;
    QLineEdit *m_edtStreet = nullptr;
    QLineEdit *m_edtPostcode = nullptr;
    QLineEdit *m_edtTown = nullptr;
    QLineEdit *m_edtPhone = nullptr;
    QPlainTextEdit *m_memNote = nullptr;
    QPushButton *m_btnBottomOK = nullptr;
    QPushButton *m_btnBottomCancel = nullptr;
    QMenu *m_pumWorker = nullptr;
    QAction *m_mnuAddWorker = nullptr;
    QAction *m_mnuDelWorker = nullptr;
    bool m_colorChosen = false; // the colour box changed since the window was filled
};
