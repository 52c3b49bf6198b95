/*
 * A ten-second timer drives the work here: each tick runs pollMessage(), which starts the fetch
 * thread once it exists and then looks for the text it left. createThread() makes the lock and the
 * thread without starting them, and shutdown() ends both for good. A text that arrives is taken
 * from the thread, compared with the one in the INI file, and shown and stored only when it
 * differs. After that the timer stays stopped.
 */
#include "MessageService.h"

#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include "ErrorReport.h"
#include "Identity.h"
#include "IniFile.h"
#include "MessageThread.h"

QString MessageService::serverOverride;
std::function<void(const QString &)> MessageService::showOverride;

namespace {

const QString Section = QStringLiteral("Messages");
const QString Key = QStringLiteral("CurrentMessage");

} // namespace

MessageService::MessageService(QString messageFile, QStringList arguments, QObject *parent)
    : QObject(parent), m_messageFile(std::move(messageFile)), m_arguments(std::move(arguments))
{
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("timMessageTimer"));
    m_timer->setInterval(10000);
    // The stored message is read and written here: a file that fails is reported, and the timer goes on.
    connect(m_timer, &QTimer::timeout, this, ErrorReport::slot([this] { pollMessage(); }));
    m_timer->start();
}

MessageService::~MessageService()
{
    shutdown();
}

void MessageService::createThread()
{
    // A repeated call changes nothing, and after shutdown() no new thread can come into being.
    if (m_thread || m_closed)
        return;
    m_lock = std::make_unique<QMutex>();
    const QString server =
        serverOverride.isEmpty() ? QStringLiteral("https://") + Identity::messageHost() : serverOverride;
    m_thread = std::make_unique<MessageThread>(*m_lock, m_arguments, server);
}

bool MessageService::threadFinished() const
{
    return m_thread && m_thread->isFinished();
}

void MessageService::shutdown()
{
    m_closed = true;
    m_timer->stop();
    // The thread refers to the mutex and its destructor waits for run() to end, so it has to go
    // before the lock.
    m_thread.reset();
    m_lock.reset();
}

void MessageService::pollMessage()
{
    // The message box runs an event loop of its own, in which another tick could enter here again.
    // The timer therefore rests during a poll, and only the exits that still wait for a text
    // restart it.
    m_timer->stop();
    if (!m_thread) {
        // Before the first paint there is nothing to start yet; after closing nothing is looked for any more.
        if (!m_closed)
            m_timer->start();
        return;
    }
    if (!m_started) {
        m_started = true;
        m_thread->start(QThread::LowestPriority);
    }
    const QString text = m_thread->messageText();
    if (text.isEmpty()) {
        m_timer->start();
        return;
    }
    m_thread->clearMessageText();
    if (decodeStored(IniFile(m_messageFile).readString(Section, Key)) == text)
        return;
    showMessage(text);
    // Written only after the box has closed, so a run that ends while it is open leaves the old
    // entry in place.
    IniFile file(m_messageFile);
    file.writeString(Section, Key, encodeStored(text));
    file.close();
}

void MessageService::showMessage(const QString &text)
{
    if (showOverride) {
        showOverride(text);
        return;
    }
    QString lines = text;
    // The pair goes first, or each CR LF would end up as two line breaks: "a\r\nb\rc" becomes
    // "a\nb\nc".
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Dorvelin"), lines, QMessageBox::Ok,
                    qobject_cast<QWidget *>(parent()));
    box.setObjectName(QStringLiteral("MakerMessageBox"));
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

QString MessageService::encodeStored(const QString &text)
{
    QString stored = text;
    // "a\r\nb" is stored as "a<#13><#10>b", which decodeStored() turns back.
    stored.replace(QLatin1Char('\r'), QStringLiteral("<#13>"));
    stored.replace(QLatin1Char('\n'), QStringLiteral("<#10>"));
    return stored;
}

QString MessageService::decodeStored(const QString &stored)
{
    QString text = stored;
    text.replace(QStringLiteral("<#13>"), QStringLiteral("\r"));
    text.replace(QStringLiteral("<#10>"), QStringLiteral("\n"));
    return text;
}
