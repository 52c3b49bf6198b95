#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTimer>

#include "DataFolderLock.h"
#include "DorvelinApplication.h"
#include "Folders.h"
#include "GetAStringForm.h"
#include "MainForm.h"
#include "MyMessageDLGForm.h"
#include "OrderForm.h"
#include "OrderList.h"
#include "Shutdown.h"
#include "TerminationSignals.h"

int main(int argc, char *argv[])
{
    DorvelinApplication app(argc, argv);
    TfrmMainForm *mainWindow = nullptr;
    // From the very start, so a signal during the start is not lost: it waits for the event loop.
    TerminationSignals signals;
    QObject::connect(&signals, &TerminationSignals::terminationRequested, &app, [&mainWindow] {
        if (Shutdown::inProgress())
            return;
        // No dialog may hold up the end: those open now and those the interrupted work opens later.
        Shutdown::begin();
        if (mainWindow) {
            mainWindow->close();
            // Ends every event loop, also the dialogs' loops that the start may be waiting in.
            QCoreApplication::exit(0);
        }
    });
    QApplication::setApplicationName(QStringLiteral("dorvelin"));
    QApplication::setApplicationDisplayName(QStringLiteral("Dorvelin"));

    const Folders folders = Folders::compute(QCoreApplication::applicationFilePath(), SysfsRemovableProbe());
    Folders::setCurrent(folders);

    DataFolderLock lock(folders.dataFolder);
    if (lock.acquire() == DataFolderLock::Result::HeldByOther) {
        MyMessageDlg(QStringLiteral("Dorvelin läuft bereits mit dem Datenordner „%1“. Bitte arbeiten Sie im "
                                    "geöffneten Fenster weiter; dieser zweite Start wird beendet.")
                         .arg(QDir::toNativeSeparators(folders.dataFolder)),
                     dkWarning, dbOK);
        return 0;
    }

    OrderList orders; // outlives the windows; the main window lets the orders go first
    TfrmMainForm mainForm(orders, folders);
    TfrmGetAStringForm nameForm;
    TfrmOrderForm orderForm(&nameForm);
    mainForm.setOrderForm(&orderForm);

    mainWindow = &mainForm;

    // Without a window manager a maximize request is ignored; start at the screen's size all the same.
    if (const QScreen *screen = mainForm.screen())
        mainForm.setGeometry(screen->availableGeometry());
    mainForm.showMaximized();
    return app.exec();
}
