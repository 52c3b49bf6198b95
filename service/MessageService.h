#pragma once

#include <functional>
#include <memory>

#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

class QTimer;
class MessageThread;

// The main window's side of the maker's message: the timer "timMessageTimer" that starts the thread once and
// then looks for its text every 10 seconds, the lock and the thread, and Message.INI with the text last shown.
class MessageService : public QObject
{
    Q_OBJECT

public:
    // The timer runs from here on; parent is the main window, which also parents the message box.
    MessageService(QString messageFile, QStringList arguments, QObject *parent);
    ~MessageService() override;

    QTimer *timer() const { return m_timer; }
    bool threadStarted() const { return m_started; }
    // The thread has run its one fetch (or ended at once with "DEBUG").
    bool threadFinished() const;

    // At the first paint: the lock and the thread, not yet started.
    void createThread();
    void pollMessage();
    // At closing: ends the thread (aborting a fetch under way), then lets the lock go. No fetch follows.
    void shutdown();

    // Message.INI keeps the text on one line: CR as "<#13>", LF as "<#10>".
    static QString encodeStored(const QString &text);
    static QString decodeStored(const QString &stored);

    // Test seams: the server the message is fetched from ("https://" + the build's host when empty), and the
    // message box (the real one when unset).
    static QString serverOverride;
    static std::function<void(const QString &text)> showOverride;

private:
    void showMessage(const QString &text);

    const QString m_messageFile;
    const QStringList m_arguments;
    QTimer *m_timer = nullptr;
    std::unique_ptr<QMutex> m_lock;
    std::unique_ptr<MessageThread> m_thread; // declared after the lock, so it goes first
    bool m_started = false;
    bool m_closed = false;
};
