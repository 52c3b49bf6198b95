#pragma once

#include <QFrame>
#include <QRect>

// A panel with a lowered one-pixel bevel, the frame every dialog of the program is built from.
inline QFrame *loweredPanel(QWidget *parent, const char *name, const QRect &geometry = {})
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setLineWidth(1);
    if (geometry.isValid())
        panel->setGeometry(geometry);
    return panel;
}
