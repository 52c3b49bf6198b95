#include "DorvelinApplication.h"

#include <exception>

#include <QTimer>
#include <QWidget>

#include "ErrorReport.h"
#include "FileProblems.h"
#include "MessageDialog.h"
#include "X11Desktop.h"

bool DorvelinApplication::s_reporting = false;

DorvelinApplication::DorvelinApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    installEventFilter(this);
    // The code below the application reports through the same dialog.
    ErrorReport::setReporter(&DorvelinApplication::reportError);
    // Reported after the running handler is done, so the dialog does not open in the middle of a redraw.
    FileProblems::setReporter(
        [this](const QString &text) { QTimer::singleShot(0, this, [text] { reportError(text); }); });
}

DorvelinApplication::~DorvelinApplication()
{
    ErrorReport::setReporter(nullptr);
    FileProblems::setReporter(nullptr);
}

bool DorvelinApplication::notify(QObject *receiver, QEvent *event)
{
    // The last net: every handler of ours catches for itself.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        reportError(ErrorReport::textOf(error));
    } catch (...) {
        reportError(QStringLiteral("Unbekannter Fehler."));
    }
    return false;
}

void DorvelinApplication::runReporting(const std::function<void()> &work)
{
    ErrorReport::run(work, &DorvelinApplication::reportError);
}

bool DorvelinApplication::eventFilter(QObject *watched, QEvent *event)
{
    // Qt hands the window system the program's name for a window without a title; such a window stays
    // without a name.
    if ((event->type() == QEvent::Show || event->type() == QEvent::WindowTitleChange) && watched->isWidgetType()) {
        const auto *widget = static_cast<QWidget *>(watched);
        if (widget->isWindow() && widget->windowTitle().isEmpty())
            X11Desktop::clearWindowName(widget);
    }
    return QApplication::eventFilter(watched, event);
}

void DorvelinApplication::reportError(const QString &text)
{
    // The error dialog runs its own event loop; an error raised in there must not stack up dialogs without end.
    if (s_reporting) {
        qWarning("%s", qUtf8Printable(text));
        return;
    }
    s_reporting = true;
    struct Reset
    {
        ~Reset() { s_reporting = false; }
    } reset;
    try {
        showMessageDialog(text, DialogKind::Error, DialogButton::Ok);
    } catch (...) {
        qWarning("%s", qUtf8Printable(text));
    }
}
