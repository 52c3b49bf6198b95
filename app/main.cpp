#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include "DorvelinApplication.h"
#include "Folders.h"
#include "GetAStringForm.h"
#include "Identity.h"
#include "MainForm.h"
#include "OrderForm.h"
#include "OrderList.h"
#include "PrintWorkSheetForm.h"
#include "ShowHelpForm.h"
#include "TerminationSignals.h"
#include "X11Desktop.h"

int main(int argc, char *argv[])
{
    DorvelinApplication app(argc, argv);
    // No display name: Qt would append it to every window title.
    QApplication::setApplicationName(QStringLiteral("dorvelin"));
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
    TfrmPrintWorkSheetForm printForm(&mainForm);
    mainForm.setPrintWorkSheetForm(&printForm);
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

    // Restoring gives the design size, centred. Without a window manager nothing would maximize the window,
    // so it then takes the screen's size itself.
    if (const QScreen *screen = mainForm.screen()) {
        const QRect area = screen->availableGeometry();
        mainForm.setGeometry(X11Desktop::windowManagerRunning()
                                 ? QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, mainForm.size(), area)
                                 : area);
    }
    mainForm.showMaximized();
    return app.exec();
}
