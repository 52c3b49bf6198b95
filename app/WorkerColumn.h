#pragma once

#include <QFrame>

class QListWidget;
class QPushButton;
class WorkerList;

// The window's left column: the workers whose orders the board shows, the buttons that tick all, none or the
// others, and the button that prints the worksheets. It reports what the user asks for and changes nothing.
class WorkerColumn : public QFrame
{
    Q_OBJECT

public:
    explicit WorkerColumn(QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }
    QPushButton *printButton() const { return m_print; }
    // Shows the workers with their ticks; showing them is not the user ticking them.
    void showWorkers(const WorkerList &workers);

Q_SIGNALS:
    void workerTicked(int row, bool ticked);
    void tickAllRequested();
    void untickAllRequested();
    void invertRequested();
    void printRequested();

private:
    QListWidget *m_list = nullptr;
    QPushButton *m_print = nullptr;
    bool m_filling = false;
};
