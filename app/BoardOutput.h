#pragma once

#include <functional>
#include <vector>

#include <QObject>
#include <QString>

#include "OrderCsv.h"
#include "PlanContent.h"
#include "WorkSheetJob.h"

class BoardController;
class OrderLoading;
class OrderStore;
class QMainWindow;
class QMenu;
class WorkSheetDialog;

// What leaves the program from the board: the plan on paper ("Plan drucken…"), as the board shows it now, the
// orders as a spreadsheet ("Exportieren…"), and the worksheets of the workers.
class BoardOutput : public QObject
{
    Q_OBJECT

public:
    BoardOutput(QMainWindow &window, OrderStore &store, const BoardController &control, const OrderLoading &loading);

    void addMenuEntries(QMenu *menu);

    // The plan of the board as shown: its time range as scrolled now, the filters, the panels shown.
    PlanContent planContent();
    void printPlan();

    // The rows of the spreadsheet: every order of the file (those in memory as they are now), or only those the
    // board shows; by number.
    std::vector<CsvOrderRow> rows(bool allOrders);
    void exportOrders();

    // Asks the worksheet window which sheets to print (days gives each worker's absences and holidays) and
    // prints them.
    void printWorkSheets(WorkSheetDialog *dialog, const WorkSheetDaysOf &days);

    // Test seam of the file dialog: gets the name offered, returns the file chosen (empty for cancel).
    static std::function<QString(const QString &offered)> saveFileOverride;

private:
    QMainWindow &m_window;
    OrderStore &m_store;
    const BoardController &m_control;
    const OrderLoading &m_loading;
};
