#pragma once

#include <QDialog>

class QPushButton;
class QRadioButton;

// The first step of "Exportieren…": all orders of the order file, or only those the board shows now.
class ExportChoiceDialog : public QDialog
{
    Q_OBJECT

public:
    // The counts stand beside the choices.
    ExportChoiceDialog(int allCount, int shownCount, QWidget *parent = nullptr);

    bool allOrders() const;

    QRadioButton *rbnAll() const { return m_all; }
    QRadioButton *rbnShown() const { return m_shown; }
    QPushButton *btnOK() const { return m_ok; }
    QPushButton *btnCancel() const { return m_cancel; }

private:
    QRadioButton *m_all = nullptr;
    QRadioButton *m_shown = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
