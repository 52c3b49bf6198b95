#pragma once

#include <QString>

class QFrame;
class QWidget;

// A sunken panel, as the window's columns and bars are drawn.
QFrame *sunkenPanel(QWidget *parent, const QString &name);
