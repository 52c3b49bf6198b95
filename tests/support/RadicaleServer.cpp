/*
 * Runs Radicale as a child process and keeps its log, password file, certificate and, by default,
 * its storage in one temporary folder. start() writes the files the server needs, launches it and
 * polls the port until a connection succeeds; stop() ends the process but leaves the folder and
 * m_port alone. A later start(port()) therefore brings the server back at the same address with
 * the same data. The calls block and need no event loop.
 */
#include "RadicaleServer.h"

#include <signal.h>
#include <sys/prctl.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

// Output and errors go to one log file, opened for appending, so log() also covers earlier runs
// and failed attempts. The kernel ties the death signal to the thread that started the child, so
// start() must be called from a thread that lives as long as the server is needed.
RadicaleServer::RadicaleServer(Options options) : m_options(std::move(options))
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(m_dir.filePath(QStringLiteral("radicale.log")), QIODevice::Append);
    // The server dies with the test program, however that ends.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

// Stopping here, before the members are destroyed, ends the server while its temporary folder
// still exists.
RadicaleServer::~RadicaleServer()
{
    stop();
}

// The system picks the port for port 0. The probe closes on return, which frees the port for the
// server but also for other programs.
int RadicaleServer::freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

QString RadicaleServer::storageFolder() const
{
    return m_options.storageFolder.isEmpty() ? m_dir.filePath(QStringLiteral("storage")) : m_options.storageFolder;
}

QString RadicaleServer::userUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2/%3/")
        .arg(m_options.tls ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(m_port)
        .arg(m_options.user);
}

QByteArray RadicaleServer::log() const
{
    QFile file(m_dir.filePath(QStringLiteral("radicale.log")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString RadicaleServer::makeCertificate()
{
    // An existing certificate is kept, so a client that was given it can still connect after a
    // restart.
    if (QFile::exists(certificateFile()))
        return {};
    QProcess openssl;
    openssl.start(m_options.openssl,
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), m_dir.filePath(QStringLiteral("key.pem")), QStringLiteral("-out"),
                   certificateFile(), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost")});
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        return QStringLiteral("openssl could not make a certificate: ") + QString::fromLocal8Bit(openssl.readAll());
    return {};
}

QString RadicaleServer::start(int port)
{
    if (m_options.radicale.isEmpty())
        return QStringLiteral("radicale was not found when the build was configured (scripts/deps.sh installs it)");
    if (!m_dir.isValid())
        return QStringLiteral("no temporary folder");
    QFile users(m_dir.filePath(QStringLiteral("users")));
    if (!users.open(QIODevice::WriteOnly) ||
        users.write((m_options.user + QLatin1Char(':') + m_options.password + QLatin1Char('\n')).toUtf8()) < 0)
        return QStringLiteral("cannot write the htpasswd file");
    // Closing flushes the buffered line to disk before the server reads the file. It is plain
    // user:password text, which matches the "plain" encryption passed below.
    users.close();
    if (m_options.tls) {
        if (m_options.openssl.isEmpty())
            return QStringLiteral("openssl was not found when the build was configured");
        if (const QString error = makeCertificate(); !error.isEmpty())
            return error;
    }

    // A free port can be taken between the probe and the server's start: then another one.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // A port given by the caller is tried once; otherwise each of up to five attempts probes
        // for a new one.
        m_port = port > 0 ? port : freePort();
        QStringList arguments{QStringLiteral("--config"),
                              QString(),
                              QStringLiteral("--server-hosts"),
                              QStringLiteral("127.0.0.1:%1").arg(m_port),
                              QStringLiteral("--storage-filesystem-folder"),
                              storageFolder(),
                              QStringLiteral("--auth-type"),
                              QStringLiteral("htpasswd"),
                              QStringLiteral("--auth-htpasswd-filename"),
                              users.fileName(),
                              QStringLiteral("--auth-htpasswd-encryption"),
                              QStringLiteral("plain"),
                              QStringLiteral("--auth-delay"),
                              QStringLiteral("0"),
                              QStringLiteral("--rights-type"),
                              QStringLiteral("owner_only"),
                              QStringLiteral("--logging-level"),
                              QStringLiteral("warning")};
        if (m_options.tls) {
            arguments << QStringLiteral("--server-ssl") << QStringLiteral("True")
                      << QStringLiteral("--server-certificate") << certificateFile() << QStringLiteral("--server-key")
                      << m_dir.filePath(QStringLiteral("key.pem"));
        } else {
            arguments << QStringLiteral("--no-server-ssl");
        }
        m_process.start(m_options.radicale, arguments);
        // A program that cannot be launched would fail on another port as well, so this returns
        // without a further attempt.
        if (!m_process.waitForStarted(30000))
            return QStringLiteral("radicale did not start: ") + m_process.errorString();

        // Ready once it takes connections; a busy machine may need a while for Python to start.
        QElapsedTimer waited;
        waited.start();
        while (m_process.state() == QProcess::Running && waited.elapsed() < 60000) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(m_port));
            // An accepted TCP connection counts as ready; no request is sent. A refused one fails
            // quickly, and the pause below keeps the loop from spinning.
            if (socket.waitForConnected(1000))
                return {};
            QThread::msleep(100);
        }
        // QProcess refuses to start while its process is still running, so the old one has to end
        // before the next attempt.
        stop();
        if (port > 0)
            break;
    }
    return QStringLiteral("radicale did not answer on its port: ") + QString::fromUtf8(log());
}

// Calling this on a stopped server does nothing. Radicale gets 10 seconds to end after SIGTERM,
// then SIGKILL and up to 5 more, so a call can block for about 15 seconds.
void RadicaleServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}
