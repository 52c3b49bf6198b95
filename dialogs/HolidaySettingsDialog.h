#pragma once

#include <vector>

#include <QDialog>

#include "HolidayRules.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QVBoxLayout;

// "Feiertage": which public holidays the board and the checks know. The state, or only the nationwide
// holidays, and the holidays that hold in parts of the chosen state, each switched on by the user.
class HolidaySettingsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit HolidaySettingsDialog(const HolidaySetting &setting, QWidget *parent = nullptr);

    // What the window shows now; partial holidays of other states than the chosen one are off.
    HolidaySetting setting() const;

    QComboBox *stateBox() const { return m_state; }
    // The switches of the partial holidays the chosen state has, in the order they are listed.
    const std::vector<QCheckBox *> &partialBoxes() const { return m_partialBoxes; }
    QDialogButtonBox *buttons() const { return m_buttons; }

private:
    void showPartialHolidays();

    HolidaySetting m_setting; // keeps the switches of a state while another one is looked at
    QComboBox *m_state = nullptr;
    QVBoxLayout *m_partialLayout = nullptr;
    std::vector<QCheckBox *> m_partialBoxes;
    std::vector<PartialHoliday> m_partials;
    QDialogButtonBox *m_buttons = nullptr;
};
