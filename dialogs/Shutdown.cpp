#include "Shutdown.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>

namespace {

bool shuttingDown = false;

void cancel(QWidget *window)
{
    if (auto *dialog = qobject_cast<QDialog *>(window))
        QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
    else
        QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
}

bool isDialogWindow(const QObject *object)
{
    const auto *widget = qobject_cast<const QWidget *>(object);
    return widget && widget->isWindow() && (qobject_cast<const QDialog *>(widget) || widget->isModal());
}

// Cancelled in the dialog's own event loop: closed before that loop runs, exec would wait for ever.
class DialogCanceller : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && isDialogWindow(watched))
            cancel(static_cast<QWidget *>(watched));
        return false;
    }
};

} // namespace

namespace Shutdown {

void begin()
{
    if (shuttingDown)
        return;
    shuttingDown = true;
    qApp->installEventFilter(new DialogCanceller(qApp));
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && isDialogWindow(window))
            cancel(window);
    }
}

bool inProgress()
{
    return shuttingDown;
}

} // namespace Shutdown
