#pragma once

#include <functional>
#include <vector>

#include <QObject>
#include <QString>

#include "OrderCsv.h"
#include "PlanContent.h"

class MainWindow;
class QMenu;

// What leaves the program from the board: the plan on paper ("Plan drucken…"), as the board shows it now, and
// the orders as a spreadsheet ("Exportieren…").
class BoardOutput : public QObject
{
    Q_OBJECT

public:
    explicit BoardOutput(MainWindow &window);

    void addMenuEntries(QMenu *menu);

    // The plan of the board as shown: its time range as scrolled now, the filters, the panels shown.
    PlanContent planContent();
    void printPlan();

    // The rows of the spreadsheet: every order of the file (those in memory as they are now), or only those the
    // board shows; by number.
    std::vector<CsvOrderRow> rows(bool allOrders);
    void exportOrders();

    // Test seam of the file dialog: gets the name offered, returns the file chosen (empty for cancel).
    static std::function<QString(const QString &offered)> saveFileOverride;

private:
    MainWindow &m_window;
};
