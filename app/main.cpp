#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include "ContrastStyle.h"
#include "DataFolderLock.h"
#include "DorvelinApplication.h"
#include "Folders.h"
#include "Identity.h"
#include "LargeHeapPages.h"
#include "MainWindow.h"
#include "NameInputDialog.h"
#include "OrderDialog.h"
#include "OrderList.h"
#include "QtTranslation.h"
#include "QuickHelpWindow.h"
#include "Shutdown.h"
#include "StartLock.h"
#include "TerminationSignals.h"
#include "UnfinishedWrites.h"
#include "WorkSheetDialog.h"
#include "X11Desktop.h"

int main(int argc, char *argv[])
{
    restartWithLargeHeapPages(argv);
    // Before anything else runs, so a signal during the start ends the program instead of killing it: until
    // the main window exists there is nothing to save.
    TerminationSignals::install();
    DorvelinApplication app(argc, argv);
    if (TerminationSignals::received())
        return 0;
    installQtTranslation(app);
    installContrastStyle();
    MainWindow *mainWindow = nullptr;
    // A signal that came before waits for the event loop.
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
    // No display name: Qt would append it to every window title.
    QApplication::setApplicationName(QStringLiteral("dorvelin"));
    QApplication::setWindowIcon(Identity::programIcon());
    // Lets the desktop match the window to its desktop entry and icon.
    QGuiApplication::setDesktopFileName(Identity::appId());

    const Folders folders = Folders::compute(QCoreApplication::applicationFilePath(), SysfsRemovableProbe());
    Folders::setCurrent(folders);

    DataFolderLock lock(folders.dataFolder);
    QString readOnlyReason;
    const StartLock::Outcome locked = StartLock::lockDataFolder(lock, folders.dataFolder, readOnlyReason);
    if (locked == StartLock::Outcome::End || TerminationSignals::received())
        return 0;
    if (locked == StartLock::Outcome::Locked) {
        removeUnfinishedWrites(folders.dataFolder, {QStringLiteral("ORDERS.INI"), QStringLiteral("Message.INI")});
        removeUnfinishedWrites(folders.settingsFolder, {QStringLiteral("DEFAULTS.INI"), QStringLiteral("WORKERS.INI"),
                                                        QStringLiteral("ABSENCES.INI")});
        removeUnfinishedWrites(folders.backupFolder(), {QStringLiteral("ORDERS-\?\?\?\?-\?\?-\?\?.INI"),
                                                        QStringLiteral("ABSENCES-\?\?\?\?-\?\?-\?\?.INI")});
    }

    OrderList orders; // outlives the windows; the main window lets the orders go first
    MainWindow window(orders, folders);
    if (locked == StartLock::Outcome::ReadOnly)
        window.setReadOnly(readOnlyReason);
    NameInputDialog nameDialog;
    OrderDialog orderDialog(&nameDialog);
    window.setOrderDialog(&orderDialog);
    WorkSheetDialog workSheetDialog(&window);
    window.setWorkSheetDialog(&workSheetDialog);
    QuickHelpWindow helpWindow;
    window.setQuickHelpWindow(&helpWindow);

    mainWindow = &window;

    // Restoring gives the design size, centred. Without a window manager nothing would maximize the window,
    // so it then takes the screen's size itself.
    if (const QScreen *screen = window.screen()) {
        const QRect area = screen->availableGeometry();
        window.setGeometry(X11Desktop::windowManagerRunning()
                               ? QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(), area)
                               : area);
    }
    window.showMaximized();
    return app.exec();
}
