#pragma once

class QWidget;

// What Qt offers no public call for on an X11 desktop. On any other platform these do nothing.
namespace X11Desktop {

// Qt gives a window without a title the program's name; this takes the name away again.
void clearWindowName(const QWidget *window);

} // namespace X11Desktop
