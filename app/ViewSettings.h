#pragma once

#include <QObject>
#include <QString>

class BoardController;
class OrderStore;
class ViewColumn;

// The working day and the time span the user left, kept in the defaults file: read at the first paint, the
// span chosen once the board stands, written with every save of the orders.
class ViewSettings : public QObject
{
    Q_OBJECT

public:
    ViewSettings(const QString &file, ViewColumn &view, BoardController &control, const OrderStore &store,
                 QObject *parent);

    // Reads the file and shows its working day.
    void read();
    // Tells of a stored time span that named none, as read.
    void tellRejectedView() const;
    // Chooses the stored time span; an index that names none is reported.
    void selectStoredView();
    // The time span selectStoredView chooses.
    void setStoredViewIndex(int index) { m_storedViewIndex = index; }
    // Writes what the window shows; a failure is told once, not at every save.
    void write();

private:
    QString m_file;
    ViewColumn &m_view;
    BoardController &m_control;
    const OrderStore &m_store;
    int m_storedViewIndex;
    QString m_rejectedView;
};
