#include <QApplication>
#include <QScreen>
#include <QTimer>

#include "DorvelinApplication.h"
#include "Folders.h"
#include "GetAStringForm.h"
#include "Identity.h"
#include "MainForm.h"
#include "OrderForm.h"
#include "OrderList.h"
#include "ShowHelpForm.h"
#include "TerminationSignals.h"

int main(int argc, char *argv[])
{
    DorvelinApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("dorvelin"));
    QApplication::setApplicationDisplayName(QStringLiteral("Dorvelin"));
    QApplication::setWindowIcon(Identity::programIcon());
    // Lets the desktop match the window to its desktop entry and icon.
    QGuiApplication::setDesktopFileName(Identity::appId());

    const Folders folders = Folders::compute(QCoreApplication::applicationFilePath(), SysfsRemovableProbe());
    Folders::setCurrent(folders);

    OrderList orders; // outlives the windows; the main window lets the orders go first
    TfrmMainForm mainForm(orders, folders);
    TfrmGetAStringForm nameForm;
    TfrmOrderForm orderForm(&nameForm);
    mainForm.setOrderForm(&orderForm);
    TfrmShowHelpForm helpForm;
    mainForm.setHelpForm(&helpForm);

    TerminationSignals signals;
    QObject::connect(&signals, &TerminationSignals::terminationRequested, &mainForm, [&mainForm] {
        // Modal dialogs go first, so the close is not held up behind them.
        while (QWidget *modal = QApplication::activeModalWidget()) {
            modal->close();
            if (QApplication::activeModalWidget() == modal)
                break;
        }
        mainForm.close();
    });

    // Without a window manager a maximize request is ignored; start at the screen's size all the same.
    if (const QScreen *screen = mainForm.screen())
        mainForm.setGeometry(screen->availableGeometry());
    mainForm.showMaximized();
    return app.exec();
}
