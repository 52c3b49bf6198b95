/*
 * Puts windows and dialogs on screen one at a time and compares the title read from the live
 * window with the caption in its table row. The calls that open dialogs block, so a ModalReader is
 * set up beforehand; its timer ticks inside the dialog's own event loop, hands the widget to the
 * callback and closes it. With an X connection the callback also asks the server for the window's
 * names. The last test starts the built program as a separate process and finds its windows
 * through the server by process id.
 */
#include <cstdlib>
#include <memory>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include "AppSession.h"
#include "DorvelinApplication.h"

// Every window shows exactly its own caption, in windowTitle() and, on an X display, in the names the window
// manager reads: no program name appended, and none put in for an empty caption.
namespace {

// Warning to Custom must stay together and in this order: titles() turns them into an array index
// by subtracting Warning.
enum class Window { Main, Order, Name, Warning, Error, Information, Question, Custom, ShowMessage, ShowMessageAgain };

// Null on a platform other than X11, which callers use to leave out the server-side checks. The
// connection belongs to Qt and must not be closed here.
xcb_connection_t *x11()
{
    const auto *native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return native ? native->connection() : nullptr;
}

// xcb hands out replies allocated with malloc, so they need free() and not delete. The deleter is
// a function pointer and has to be passed in with each reply.
template <class T> using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    // The 0 lets the server create the atom if it does not exist yet. Waiting for the reply makes
    // each call a round trip.
    const XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(qstrlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QByteArray property(xcb_connection_t *c, xcb_window_t window, xcb_atom_t name)
{
    // The length counts units of four bytes, so at most 4096 bytes are read. A property that is
    // not set gives an empty array, just as a failed request does.
    const XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr),
        &std::free);
    if (!reply)
        return {};
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

struct WindowNames
{
    QString netWmName; // what window managers show first
    QString wmName;    // the older name, read when the first is missing
};

WindowNames namesOf(xcb_connection_t *c, xcb_window_t window)
{
    // The two properties are decoded differently, UTF-8 and Latin-1. The captions expected in
    // these tests are plain ASCII, for which both decodings give the same text.
    return {QString::fromUtf8(property(c, window, atom(c, "_NET_WM_NAME"))),
            QString::fromLatin1(property(c, window, XCB_ATOM_WM_NAME))};
}

// The names of the shown top-level windows of a process.
QList<WindowNames> shownWindowsOf(xcb_connection_t *c, qint64 pid)
{
    QList<WindowNames> shown;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // Covers the direct children of the first screen's root window, not deeper levels.
    const XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr), &std::free);
    if (!tree)
        return shown;
    const xcb_atom_t pidAtom = atom(c, "_NET_WM_PID");
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const QByteArray owner = property(c, children[i], pidAtom);
        // The process id is one 32-bit number. The size check comes first, so a window without the
        // property, which yields no bytes, is passed over before the cast reads anything.
        if (owner.size() != 4 || *reinterpret_cast<const quint32 *>(owner.constData()) != quint32(pid))
            continue;
        const XcbReply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr), &std::free);
        // Windows that exist but are not mapped are left out, and so is one that vanished since
        // the tree was read, for which there are no attributes.
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            shown.append(namesOf(c, children[i]));
    }
    return shown;
}

// Reads the title of the modal window that the opener shows, then closes it.
class ModalReader : public QObject
{
public:
    // Create it before the blocking call that opens the dialog. The callback runs at most once,
    // and the reader has to outlive the dialog's event loop.
    explicit ModalReader(std::function<void(QWidget *)> read) : m_read(std::move(read))
    {
        m_poll.setInterval(10);
        connect(&m_poll, &QTimer::timeout, this, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            const auto *message = qobject_cast<MessageDialog *>(modal);
            // Reading waits until the window is exposed and, for a MessageDialog, until its sizing
            // is over. For other dialogs the cast gives null and the second condition drops out.
            if (!modal || !modal->windowHandle() || !modal->windowHandle()->isExposed() ||
                (message && message->isSizing())) {
                // After five seconds the dialog is closed unread. The blocked call then returns
                // and titles() fails on its read flag instead of hanging.
                if (m_waited.elapsed() > 5000 && modal)
                    modal->close();
                return;
            }
            // Stopped before reading and closing, so that events handled meanwhile cannot trigger
            // a second read.
            m_poll.stop();
            m_read(modal);
            modal->close();
        });
        m_waited.start();
        m_poll.start();
    }

private:
    std::function<void(QWidget *)> m_read;
    QTimer m_poll;
    QElapsedTimer m_waited;
};

} // namespace

Q_DECLARE_METATYPE(Window)

class TestWindowTitles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void titles_data();
    void titles();
    void realProgram();
};

void TestWindowTitles::titles_data()
{
    QTest::addColumn<Window>("window");
    QTest::addColumn<QString>("caption");
    QTest::newRow("main window") << Window::Main << QStringLiteral("Dorvelin");
    QTest::newRow("order dialog") << Window::Order << QStringLiteral("Auftrag anlegen/bearbeiten");
    QTest::newRow("name input") << Window::Name << QStringLiteral("Der Name...");
    QTest::newRow("dkWarning") << Window::Warning << QStringLiteral("Warnung!");
    QTest::newRow("dkError") << Window::Error << QStringLiteral("Fehler!");
    QTest::newRow("dkInformation") << Window::Information << QStringLiteral("Information");
    QTest::newRow("dkQuestion") << Window::Question << QStringLiteral("Frage");
    QTest::newRow("dkCustom") << Window::Custom << QString();
    QTest::newRow("showPlainMessage") << Window::ShowMessage << QStringLiteral("Information");
    QTest::newRow("showMessageUnlessDismissed") << Window::ShowMessageAgain << QStringLiteral("Information");
}

void TestWindowTitles::titles()
{
    QFETCH(Window, window);
    QFETCH(QString, caption);

    TestHome home;
    Folders::setCurrent(Folders::compute(QStringLiteral("/opt/dorvelin/dorvelin"), FixedDisk()));
    bool read = false;
    QString title;
    WindowNames names;
    // Called directly for the main window and through ModalReader for the dialogs. Without an X
    // connection the names stay empty and are not compared.
    const auto look = [&](QWidget *w) {
        read = true;
        title = w->windowTitle();
        if (xcb_connection_t *c = x11())
            names = namesOf(c, static_cast<xcb_window_t>(w->winId()));
    };
    const QString text = QStringLiteral("Ein Text.");

    switch (window) {
    case Window::Main: {
        Session s;
        s.start();
        QTRY_VERIFY(s.window->windowHandle()->isExposed());
        look(s.window.get());
        break;
    }
    case Window::Order: {
        NameInputDialog nameDialog;
        OrderDialog orderDialog(&nameDialog);
        // Times count in days, so start + 1 is 07:00 on the following day.
        SerialDateTime start = DateTime::encode(2026, 12, 16, 7, 0), stop = start + 1;
        int color = 0;
        QString worker, work;
        ModalReader reader(look);
        orderDialog.editOrder(
            {start, stop, color, worker, work, start, stop, false, home.path() + QStringLiteral("/"), {}, false});
        break;
    }
    case Window::Name: {
        NameInputDialog nameDialog;
        ModalReader reader(look);
        // This dialog gets its caption from the caller, so the row's text is both input and
        // expectation.
        nameDialog.askText(QString(), caption, QStringLiteral("Der Name des Mitarbeiters:"), 64, QString());
        break;
    }
    case Window::Warning:
    case Window::Error:
    case Window::Information:
    case Window::Question:
    case Window::Custom: {
        const DialogKind kinds[] = {DialogKind::Warning, DialogKind::Error, DialogKind::Information,
                                    DialogKind::Question, DialogKind::Custom};
        ModalReader reader(look);
        // Error, for example, is one after Warning and so picks kinds[1].
        showMessageDialog(text, kinds[int(window) - int(Window::Warning)], DialogButton::Ok);
        break;
    }
    case Window::ShowMessage: {
        ModalReader reader(look);
        showPlainMessage(text);
        break;
    }
    case Window::ShowMessageAgain: {
        ModalReader reader(look);
        showMessageUnlessDismissed(text, true, false);
        break;
    }
    }

    QVERIFY(read);
    QCOMPARE(title, caption);
    // Skipped only after the title comparison, so windowTitle() is tested on every platform.
    if (!x11())
        QSKIP("the window manager's names need an X display");
    QCOMPARE(names.netWmName, caption);
    QCOMPARE(names.wmName, caption);
}

// The program itself as started on a desktop: its welcome text and its main window.
void TestWindowTitles::realProgram()
{
    xcb_connection_t *c = x11();
    if (!c)
        QSKIP("the window manager's names need an X display");
    TestHome home;
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Keeps the started program's data in the test's own home instead of the user's.
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(DORVELIN_EXECUTABLE), {});
    QVERIFY(program.waitForStarted());

    // Both names of each window, which must agree; the welcome text comes up over the main window.
    QStringList names;
    // Runs again on each retry, so the list is cleared first. Sorting makes the result independent
    // of the stacking order in which the server lists windows.
    const auto readNames = [&] {
        names.clear();
        for (const WindowNames &n : shownWindowsOf(c, program.processId()))
            names << n.netWmName + QLatin1Char('|') + n.wmName;
        names.sort();
        return names.size();
    };
    // Allows 20 seconds for both windows to appear. The call also fills names, which the next
    // comparison uses.
    QTRY_COMPARE_WITH_TIMEOUT(readNames(), 2, 20000);
    QCOMPARE(names, (QStringList{QStringLiteral("Dorvelin|Dorvelin"), QStringLiteral("Information|Information")}));
    program.kill();
    // Waits for the process to end before its QProcess and the home directory are destroyed.
    program.waitForFinished();
}

int main(int argc, char *argv[])
{
    DorvelinApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("dorvelin"));
    TestWindowTitles test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_x11_windowtitles.moc"
