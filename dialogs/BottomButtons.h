#pragma once

#include <QIcon>
#include <QString>

class QBoxLayout;
class QPushButton;
class QWidget;

// The row of a dialog's foot: the default button and "Abbrechen" at the left, named as every dialog names
// them ("btnBottomOK", "btnBottomCancel"), so Return presses the first and no button takes it over by focus.
struct BottomButtons
{
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
};

BottomButtons addBottomButtons(QWidget *dialog, QBoxLayout *layout, const QIcon &okIcon, const QString &okText);
