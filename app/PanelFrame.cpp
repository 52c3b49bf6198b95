/*
 * Builds a named frame with a sunken border, owned by its parent.
 */
#include "PanelFrame.h"

#include <QFrame>

QFrame *sunkenPanel(QWidget *parent, const QString &name)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return frame;
}
