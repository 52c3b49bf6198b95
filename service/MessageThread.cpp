/*
 * run() derives a path from the program's version, fetches that text once and leaves it in a
 * member that the window thread polls through messageText(). Both sides reach the member under the
 * lock they share. An empty text can mean not fetched yet, failed or switched off; the reader
 * cannot tell these apart.
 */
#include "MessageThread.h"

#include <algorithm>

#include <QMutexLocker>

#include "VersionInfo.h"

MessageThread::MessageThread(QMutex &lock, QStringList arguments, QString server)
    : m_lock(lock), m_arguments(std::move(arguments)), m_server(std::move(server))
{
    setObjectName(QStringLiteral("TMessageThread"));
}

MessageThread::~MessageThread()
{
    // Done here, while the members that run() uses still exist; destroying a QThread that is still
    // running ends the program.
    stop();
}

QString MessageThread::messageText() const
{
    const QMutexLocker locker(&m_lock);
    return m_messageText;
}

void MessageThread::clearMessageText()
{
    setMessageText({});
}

void MessageThread::setMessageText(const QString &text)
{
    const QMutexLocker locker(&m_lock);
    m_messageText = text;
}

void MessageThread::stop()
{
    // The abort comes first, or wait() would last as long as the fetch. Its flag stays set, so a
    // fetch not yet begun fails too.
    m_abort.abort();
    wait();
}

QString MessageThread::messagePath(const QString &fileVersion)
{
    // For "7.25.1" the dot is at 1, so the major part is "7", the next character is "2" and the
    // path is "/dvn_msg72.txt".
    const qsizetype dot = fileVersion.indexOf(QLatin1Char('.'));
    // Without a "." the version part is the text's first character ("<>" gives "<").
    const QString major = fileVersion.left(std::max<qsizetype>(dot, 0));
    return QStringLiteral("/dvn_msg") + major + fileVersion.mid(dot + 1, 1) + QStringLiteral(".txt");
}

bool MessageThread::isDebugRun(const QStringList &arguments)
{
    return arguments.size() > 1 && arguments.at(1).toUpper() == QLatin1String("DEBUG");
}

void MessageThread::run()
{
    if (isDebugRun(m_arguments))
        return;
    const QString path = messagePath(versionInfo().FileVersion);
    setMessageText({});
    const FetchResult result = fetchUrlText(m_server + path, &m_abort);
    setMessageText(result.ok ? result.text : QString());
}
