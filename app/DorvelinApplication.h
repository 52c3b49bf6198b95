#pragma once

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

private:
    static bool s_reporting; // an error dialog is open: further errors go to the log only
};
