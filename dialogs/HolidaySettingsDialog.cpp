/*
 * Lets the user pick a federal state and switch on the holidays that hold only in parts of it.
 * Each change of the state rebuilds the check boxes from the list for that state, while the
 * switches themselves live in a working copy of the setting that outlasts the boxes. setting()
 * joins the state from the combo box with the switches of the holidays listed at that moment.
 */
#include "HolidaySettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

HolidaySettingsDialog::HolidaySettingsDialog(const HolidaySetting &setting, QWidget *parent)
    : QDialog(parent), m_setting(setting)
{
    setObjectName(QStringLiteral("frmHolidaySettings"));
    setWindowTitle(QStringLiteral("Feiertage"));
    auto *layout = new QVBoxLayout(this);

    auto *hint = new QLabel(QStringLiteral("Die Feiertage dieses Bundeslands werden auf der Plantafel schattiert und "
                                           "bei den Konflikten unter „Abwesenheiten und Feiertage“ genannt."),
                            this);
    hint->setWordWrap(true);
    layout->addWidget(hint);

    auto *form = new QFormLayout;
    m_state = new QComboBox(this);
    m_state->setObjectName(QStringLiteral("cbxHolidaysState"));
    // The enum value travels as item data, so the state is found and read back by value and not by
    // its position in the list.
    for (const FederalState state : FederalStates::all())
        m_state->addItem(FederalStates::name(state), static_cast<int>(state));
    m_state->setCurrentIndex(m_state->findData(static_cast<int>(setting.state)));
    auto *stateLabel = new QLabel(QStringLiteral("&Bundesland:"), this);
    stateLabel->setBuddy(m_state);
    form->addRow(stateLabel, m_state);
    layout->addLayout(form);

    auto *partials = new QGroupBox(QStringLiteral("Feiertage in Teilen des Landes"), this);
    partials->setObjectName(QStringLiteral("grpHolidaysPartial"));
    m_partialLayout = new QVBoxLayout(partials);
    layout->addWidget(partials);
    layout->addStretch(1);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    m_buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnHolidaysOK"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    m_buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnHolidaysCancel"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(m_buttons);

    // Connected after the initial index is set, so the first fill comes from the direct call
    // below. Both need m_partialLayout to exist already.
    connect(m_state, &QComboBox::currentIndexChanged, this, [this] { showPartialHolidays(); });
    showPartialHolidays();
    setMinimumWidth(420);
}

void HolidaySettingsDialog::showPartialHolidays()
{
    m_partialBoxes.clear(); // the layout's widgets, deleted with them below
    // takeAt() only detaches an item from the layout, so the widget and the item are deleted
    // separately. It returns null once the layout is empty, which ends the loop.
    while (QLayoutItem *item = m_partialLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto state = static_cast<FederalState>(m_state->currentData().toInt());
    m_partials = FederalStates::partialHolidays(state);
    if (m_partials.empty()) {
        auto *none = new QLabel(QStringLiteral("Keine für dieses Bundesland."), m_partialLayout->parentWidget());
        none->setObjectName(QStringLiteral("lblHolidaysNoPartial"));
        m_partialLayout->addWidget(none);
        return;
    }
    for (const PartialHoliday partial : m_partials) {
        auto *box = new QCheckBox(FederalStates::partialHolidayText(partial, state), m_partialLayout->parentWidget());
        box->setObjectName(QStringLiteral("chkHolidaysPartial%1").arg(static_cast<int>(partial)));
        // Set before the connection is made, so restoring a switch does not write it back to
        // m_setting.
        box->setChecked(m_setting.isOn(partial));
        // Each click goes straight into m_setting, because the box is deleted as soon as another
        // state is chosen.
        connect(box, &QCheckBox::toggled, this, [this, partial](bool on) { m_setting.setOn(partial, on); });
        m_partialLayout->addWidget(box);
        m_partialBoxes.push_back(box);
    }
}

HolidaySetting HolidaySettingsDialog::setting() const
{
    HolidaySetting result;
    result.state = static_cast<FederalState>(m_state->currentData().toInt());
    // Only holidays of the chosen state are copied. A switch set under one state is left out after
    // changing to a state that does not list it, yet is checked again on return, since m_setting
    // still has it.
    for (const PartialHoliday partial : m_partials)
        result.setOn(partial, m_setting.isOn(partial));
    return result;
}
