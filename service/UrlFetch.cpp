/*
 * fetchUrlText() turns Qt's asynchronous network access into one blocking call: it checks the
 * address, sends the request and runs a local event loop until the reply has finished. Meanwhile
 * signal handlers check the status, collect the body and pass on an abort from another thread.
 * Whatever goes wrong, the caller gets the same empty result with ok false, without a reason.
 */
#include "UrlFetch.h"

#include <cstring>

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>

namespace {

constexpr qint64 PieceSize = 4095;

bool isLoopback(const QString &host)
{
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

QString bodyText(const QByteArray &body)
{
    // The decoder's error state decides: a lone byte E4 followed by an ASCII letter is not valid
    // UTF-8, so the whole body is read again as Latin-1, where it is "ä".
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(body);
    if (!utf8.hasError())
        return text;
    // An older server file in the Windows code page.
    return QString::fromLatin1(body);
}

QNetworkRequest messageRequest(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Kavrin-Service"));
    request.setRawHeader("Accept", "*/*");
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // A redirect thus arrives as the reply's own 3xx status and fails the check for 200.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    return request;
}

} // namespace

bool fetchAllowed(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopback(url.host())));
}

FetchResult fetchUrlText(const QString &url, const FetchAbort *abort)
{
    const QUrl target(url, QUrl::StrictMode);
    if (!fetchAllowed(target))
        return {};

    // The manager owns the reply, so leaving the function by any path frees both.
    QNetworkAccessManager manager;
    if (isLoopback(target.host())) {
        manager.setProxy(QNetworkProxy::NoProxy);
    } else {
        const QList<QNetworkProxy> proxies = QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(target));
        if (!proxies.isEmpty())
            manager.setProxy(proxies.first());
    }

    QNetworkReply *const reply = manager.get(messageRequest(target));
    // Unread data waits in the reply; bounded, so a server cannot fill memory faster than the pieces are taken.
    reply->setReadBufferSize(FetchMaxBody + 1);

    bool failed = false;
    qint64 received = 0;
    QByteArray body;
    const auto fail = [&] {
        // Set before abort(), which can emit signals at once; a handler called from there must
        // already see the failure.
        failed = true;
        reply->abort();
    };
    const auto statusIsOk = [reply] {
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
    };
    const auto readPieces = [&] {
        if (failed || !reply->isOpen())
            return;
        char piece[PieceSize];
        for (;;) {
            const qint64 count = reply->read(piece, PieceSize);
            if (count <= 0)
                return;
            received += count;
            // Exactly 65536 bytes still pass, one more fails. Bytes behind a NUL count as well,
            // although they are not kept.
            if (received > FetchMaxBody) {
                fail();
                return;
            }
            const void *nul = std::memchr(piece, 0, static_cast<std::size_t>(count));
            // A piece "ab\0cd" adds only "ab", but the next piece is appended again from its
            // start.
            body.append(piece, nul ? static_cast<const char *>(nul) - piece : count);
        }
    };

    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        // Gives up as soon as the headers show a wrong status, without waiting for the body.
        if (!failed && !statusIsOk())
            fail();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, readPieces);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (abort) {
        // The signal comes from another thread and is delivered by the loop below. Since abort()
        // sets its flag before emitting, connecting first and testing the flag afterwards leaves
        // no gap between the two.
        QObject::connect(abort, &FetchAbort::aborted, reply, &QNetworkReply::abort);
        // An abort raised before the connection existed would otherwise be missed.
        if (abort->requested())
            fail();
    }
    // A quit() before exec() has no effect, so entering the loop with a finished reply would wait
    // forever.
    if (!reply->isFinished())
        loop.exec();
    // Takes what is still unread at the end. It must come before the test below, because it can
    // still find the body too long.
    readPieces();

    if (failed || reply->error() != QNetworkReply::NoError || !statusIsOk())
        return {};
    return {true, bodyText(body)};
}
