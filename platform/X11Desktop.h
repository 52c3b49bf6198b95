#pragma once

class QWidget;

// What Qt offers no public call for on an X11 desktop. On any other platform these do nothing and
// report a managed desktop.
namespace X11Desktop {

// Whether a window manager runs (one that announces itself the standard way). Without one, nothing
// maximizes or decorates a window.
bool windowManagerRunning();

// Qt gives a window without a title the program's name; this takes the name away again.
void clearWindowName(const QWidget *window);

} // namespace X11Desktop
