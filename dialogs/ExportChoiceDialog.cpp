/*
 * Asks whether an export takes all orders or only the displayed ones. The constructor builds two
 * radio buttons labelled with the counts passed in and connects the bottom buttons to accept and
 * reject. Nothing is exported here: the dialog only holds the choice, which allOrders() reads from
 * the radio buttons.
 */
#include "ExportChoiceDialog.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include "BottomButtons.h"

ExportChoiceDialog::ExportChoiceDialog(int allCount, int shownCount, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExportChoice"));
    setWindowTitle(QStringLiteral("Aufträge exportieren"));
    auto *layout = new QVBoxLayout(this);
    auto *box = new QGroupBox(QStringLiteral("Welche Aufträge sollen in die Tabelle?"), this);
    box->setObjectName(QStringLiteral("rgrExportOrders"));
    auto *boxLayout = new QVBoxLayout(box);
    // Only exactly 1 takes the singular: 1 gives "1 Auftrag", 0 gives "0 Aufträge".
    const auto count = [](int n) {
        return n == 1 ? QStringLiteral("1 Auftrag") : QStringLiteral("%1 Aufträge").arg(n);
    };
    m_all = new QRadioButton(QStringLiteral("&Alle Aufträge (%1)").arg(count(allCount)), box);
    m_all->setObjectName(QStringLiteral("rbnExportAll"));
    m_shown = new QRadioButton(QStringLiteral("Nur die &angezeigten Aufträge (%1)").arg(count(shownCount)), box);
    m_shown->setObjectName(QStringLiteral("rbnExportShown"));
    auto *group = new QButtonGroup(this);
    group->addButton(m_all);
    group->addButton(m_shown);
    // With one button checked from the start in an exclusive group, allOrders() has a definite
    // answer even if the user touches nothing.
    m_all->setChecked(true);
    boxLayout->addWidget(m_all);
    boxLayout->addWidget(m_shown);
    layout->addWidget(box);
    const BottomButtons buttons =
        addBottomButtons(this, layout, style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Weiter…"));
    m_ok = buttons.ok;
    m_cancel = buttons.cancel;
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_all->setFocus();
}

bool ExportChoiceDialog::allOrders() const
{
    return m_all->isChecked();
}
