#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGHUP and SIGINT into a Qt signal on the main thread, so the session's end closes
// the main window the normal way and the orders are saved.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    // Catches the signals from now on; first thing in main, before the application object exists, so a
    // signal during the start cannot kill the program. A signal that comes before the event loop runs
    // waits for it.
    static void install();
    // Whether one of the signals has come since install.
    static bool received();

    // Delivers the signals, those that came before too, as terminationRequested once the event loop runs.
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

Q_SIGNALS:
    void terminationRequested();

private:
    QSocketNotifier *m_notifier = nullptr;
};
