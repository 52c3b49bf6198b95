#pragma once

#include <functional>

#include <QObject>

#include "Result.h"

class BoardController;
class OrderStore;
class QWidget;
class ViewColumn;

// Which orders are in memory: the load at start, the switch of "Angezeigte Aufträge" (saving first, so that
// no edit is lost), and the offer to back up a file of an older version.
class OrderLoading : public QObject
{
    Q_OBJECT

public:
    OrderLoading(OrderStore &store, BoardController &control, ViewColumn &view, QWidget *window);

    // Whether any order was read; a failure says why the order file could not be read.
    Result<bool> load(int filter);
    // Loads the entry the user chose, once what the board holds is saved; keeps the loaded one when it is not.
    void loadChosenFilter();
    // Chooses "Alle Aufträge" for a search hit the archive filter hides; whether all orders are in memory now.
    bool showAllOrders();
    // The entry of "Angezeigte Aufträge" whose orders are in memory.
    int loadedFilter() const { return m_loadedFilter; }

    // Test seam for the folder selection of the backup offer; unset means the real dialog.
    static std::function<QString()> selectDirectoryOverride;

private:
    void offerBackup();

    OrderStore &m_store;
    BoardController &m_control;
    ViewColumn &m_view;
    QWidget *m_window;
    int m_loadedFilter = 0;
};
