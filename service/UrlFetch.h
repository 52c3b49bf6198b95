#pragma once

#include <atomic>

#include <QObject>
#include <QString>
#include <QUrl>

// Lets another thread abort a fetch under way. abort() may be called from any thread, before or during the
// fetch; a fetch that starts after it fails at once.
class FetchAbort : public QObject
{
    Q_OBJECT

public:
    void abort()
    {
        m_requested = true;
        Q_EMIT aborted();
    }
    bool requested() const { return m_requested; }

Q_SIGNALS:
    void aborted();

private:
    std::atomic_bool m_requested{false};
};

struct FetchResult
{
    bool ok = false;
    QString text;
};

// Largest body the fetch accepts; a longer one fails the fetch.
constexpr qint64 FetchMaxBody = 64 * 1024;

// "https" to any host, plain "http" only to the loopback.
bool fetchAllowed(const QUrl &url);

// One HTTP GET of a text file, on the calling thread (which needs no event loop of its own). Only status 200
// counts; redirects are not followed and nothing is cached. Plain "http" is refused for any host but the
// loopback. The body is read in pieces of at most 4095 bytes, each cut at its first NUL byte.
FetchResult fetchUrlText(const QString &url, const FetchAbort *abort = nullptr);
