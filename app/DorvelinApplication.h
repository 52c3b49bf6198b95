#pragma once

#include <functional>

#include <QApplication>

// The program's application object. An exception that escapes an event handler ends that handler only: its
// text is shown in the error dialog and the program goes on. Every window shows exactly its own title.
class DorvelinApplication : public QApplication
{
    Q_OBJECT

public:
    DorvelinApplication(int &argc, char **argv);
    ~DorvelinApplication() override;

    bool notify(QObject *receiver, QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Shows an error text as the general error report does; used by notify and by code that catches itself.
    static void reportError(const QString &text);
    // Runs the work of a slot, a timer or an event handler: whatever it throws ends that work only and goes to
    // the error report, so that no exception passes through Qt's event loop.
    static void runReporting(const std::function<void()> &work);
    // A slot doing work through runReporting.
    template <typename Work> static auto reporting(Work work)
    {
        return [work] { runReporting(work); };
    }

private:
    static bool s_reporting; // an error dialog is open: further errors go to the log only
};
