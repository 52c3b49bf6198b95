/*
 * Builds the OK and cancel row at a dialog's foot and returns both buttons with no click action,
 * so each caller connects them itself.
 */
#include "BottomButtons.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QStyle>

BottomButtons addBottomButtons(QWidget *dialog, QBoxLayout *layout, const QIcon &okIcon, const QString &okText)
{
    BottomButtons buttons;
    buttons.ok = new QPushButton(okIcon, okText, dialog);
    buttons.ok->setObjectName(QStringLiteral("btnBottomOK"));
    // With auto-default on, a button takes over the default role when it gets the focus, and
    // Return would press it.
    buttons.ok->setAutoDefault(false);
    buttons.ok->setDefault(true);
    buttons.cancel = new QPushButton(dialog->style()->standardIcon(QStyle::SP_DialogCancelButton),
                                     QStringLiteral("Abbrechen"), dialog);
    buttons.cancel->setObjectName(QStringLiteral("btnBottomCancel"));
    buttons.cancel->setAutoDefault(false);
    auto *row = new QHBoxLayout;
    row->addWidget(buttons.ok);
    row->addWidget(buttons.cancel);
    row->addStretch(1);
    layout->addLayout(row);
    return buttons;
}
