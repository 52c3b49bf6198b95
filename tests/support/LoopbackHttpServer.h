#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTcpServer>

// A one-answer HTTP server on 127.0.0.1 for the message tests: every connection gets the same canned answer
// once its request head has arrived. An empty answer means the server never answers.
class LoopbackHttpServer : public QObject
{
public:
    explicit LoopbackHttpServer(QByteArray answer);

    // "http://127.0.0.1:<port>", the base the message path is appended to.
    QString base() const;
    int connections() const { return m_connections; }
    // The request heads received, each up to and without its closing empty line.
    const QList<QByteArray> &requests() const { return m_requests; }

    // A complete answer with the given status line and body.
    static QByteArray answer(const QByteArray &status, const QByteArray &body, const QByteArray &extraHeaders = {});

private:
    QTcpServer m_server;
    QByteArray m_answer;
    int m_connections = 0;
    QList<QByteArray> m_requests;
};
