#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>

#include "UrlFetch.h"

// Fetches the maker's message once, in the background. The fetched text is the only state shared with the
// window thread, guarded by the lock, which is never held during the fetch.
class MessageThread : public QThread
{
    Q_OBJECT

public:
    // server: scheme and host (and port, for tests) that the message path is appended to.
    MessageThread(QMutex &lock, QStringList arguments, QString server);
    // Ends the thread as stop() does.
    ~MessageThread() override;

    QString messageText() const;
    void clearMessageText();

    // Aborts a fetch under way and waits for the thread to end; a thread never started stays so.
    void stop();

    // "/dvn_msg" + the part of the version before its first "." + the character right after it + ".txt".
    static QString messagePath(const QString &fileVersion);
    // A first argument "DEBUG", in any case, switches the fetch off.
    static bool isDebugRun(const QStringList &arguments);

protected:
    void run() override;

private:
    void setMessageText(const QString &text);

    QMutex &m_lock;
    QString m_messageText;
    const QStringList m_arguments;
    const QString m_server;
    FetchAbort m_abort;
};
