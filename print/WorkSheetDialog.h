#pragma once

#include <functional>
#include <optional>

#include <QDialog>

#include "DateTime.h"
#include "WorkSheetComposition.h"

class OrderList;
class QButtonGroup;
class QDateEdit;
class QFrame;
class QListWidget;
class QPushButton;
class WorkerList;

// The window in which the user picks the workers and the period of the worksheets. Created once at program
// start and reused: the period choice and the dates stay from one use to the next.
class WorkSheetDialog : public QDialog
{
    Q_OBJECT

public:
    explicit WorkSheetDialog(QWidget *parent = nullptr);

    // Offers the workers ticked in the main window, shows the window modally and on OK loads the background
    // picture and lays out the pages, with each order's customer details as details gives them and the lines
    // of days as days gives them. Returns nothing on Cancel. Throws FileError when the background picture cannot
    // be loaded.
    std::optional<WorkSheets> composeWorkSheets(const WorkerList &workers, const OrderList &orders,
                                                const CustomerDetailsOf &details = {},
                                                const WorkSheetDaysOf &days = {});

    // The period bounds as the pickers hold them: their dates at the fixed time of day.
    SerialDateTime firstBound() const;
    SerialDateTime secondBound() const;
    // The time of day every bound carries, 13:08:48.742.
    static constexpr SerialDateTime BoundTimeOfDay = 0.547786365743377;

    void applyPeriodChoice();
    void tickAllWorkers();
    void untickAllWorkers();
    void invertWorkerTicks();

    QListWidget *workerList() const { return m_workerList; }
    QButtonGroup *period() const { return m_period; }
    QDateEdit *dtpStart() const { return m_dtpStart; }
    QDateEdit *dtpStop() const { return m_dtpStop; }
    QPushButton *btnBottomOK() const { return m_btnBottomOK; }
    QPushButton *btnBottomCancel() const { return m_btnBottomCancel; }

protected:
    void reject() override;

private:
    QWidget *buildWorkerChoice();
    QWidget *buildPeriodChoice();
    void fillWorkerList(const WorkerList &workers);
    QStringList tickedWorkers() const;
    void setAllTicks(const std::function<bool(bool)> &tick);

    QListWidget *m_workerList = nullptr;
    QButtonGroup *m_period = nullptr;
    QDateEdit *m_dtpStart = nullptr;
    QDateEdit *m_dtpStop = nullptr;
    QPushButton *m_btnBottomOK = nullptr;
    QPushButton *m_btnBottomCancel = nullptr;
};
