#include "DorvelinApplication.h"

#include <exception>

#include <QTimer>
#include <QWidget>

#include "FileError.h"
#include "FileProblems.h"
#include "MessageDialog.h"
#include "X11Desktop.h"

bool DorvelinApplication::s_reporting = false;

DorvelinApplication::DorvelinApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    installEventFilter(this);
    // Reported after the running handler is done, so the dialog does not open in the middle of a redraw.
    FileProblems::setReporter(
        [this](const QString &text) { QTimer::singleShot(0, this, [text] { reportError(text); }); });
}

DorvelinApplication::~DorvelinApplication()
{
    FileProblems::setReporter(nullptr);
}

bool DorvelinApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const FileError &error) {
        reportError(error.text());
    } catch (const std::exception &error) {
        reportError(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        reportError(QStringLiteral("Unbekannter Fehler."));
    }
    return false;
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
