/*
 * Gathers the bytes of each connection until the blank line that ends the request head, records
 * the head, then writes the canned answer and closes. Progress is kept in properties on the
 * socket, so connections do not mix. The work happens in signal handlers, so the test must keep an
 * event loop running.
 */
#include "LoopbackHttpServer.h"

#include <QHostAddress>
#include <QTcpSocket>

LoopbackHttpServer::LoopbackHttpServer(QByteArray answer) : m_answer(std::move(answer))
{
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            ++m_connections;
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                // A head can arrive in pieces: after "GET / HT" there is no blank line yet, and
                // the handler waits for more.
                const QByteArray head = socket->property("head").toByteArray() + socket->readAll();
                socket->setProperty("head", head);
                const qsizetype end = head.indexOf("\r\n\r\n");
                if (end < 0 || socket->property("answered").toBool())
                    return;
                socket->setProperty("answered", true);
                // Recorded before the check for an empty answer, so a silent server still shows
                // what it was asked.
                m_requests.append(head.left(end));
                if (m_answer.isEmpty())
                    return;
                socket->write(m_answer);
                socket->disconnectFromHost();
            });
        }
    });
}

QString LoopbackHttpServer::base() const
{
    return QStringLiteral("http://127.0.0.1:") + QString::number(m_server.serverPort());
}

// Each line in extraHeaders must end with \r\n, because the blank line before the body follows
// directly.
QByteArray LoopbackHttpServer::answer(const QByteArray &status, const QByteArray &body, const QByteArray &extraHeaders)
{
    return "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
}
