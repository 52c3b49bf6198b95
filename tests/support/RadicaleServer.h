#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A real CalDAV server for the calendar tests and benchmarks: Radicale on a free loopback port, with no
// configuration of the system's (--config ""), a temporary storage folder, htpasswd log-in for one user and,
// on request, HTTPS with a certificate made for it. Stopped when it goes, also when a test fails; and should
// the test program die, the kernel stops it too.
class RadicaleServer
{
public:
    struct Options
    {
        QString radicale; // the radicale program
        QString openssl;  // the openssl program, for tls
        bool tls = false;
        QString user = QStringLiteral("office");
        QString password = QStringLiteral("geheim");
        QString storageFolder; // empty: a folder in the server's temporary folder
    };

    explicit RadicaleServer(Options options);
    ~RadicaleServer();
    RadicaleServer(const RadicaleServer &) = delete;
    RadicaleServer &operator=(const RadicaleServer &) = delete;

    // Starts the server (on the given port, else a free one) and waits until it answers. Returns an error
    // text, empty on success.
    QString start(int port = 0);
    void stop();
    bool isRunning() const { return m_process.state() == QProcess::Running; }

    int port() const { return m_port; }
    // "http://127.0.0.1:<port>/office/" (https with tls): where the user's collections go.
    QString userUrl() const;
    const QString &user() const { return m_options.user; }
    const QString &password() const { return m_options.password; }
    // The server's certificate (PEM), with tls.
    QString certificateFile() const { return m_dir.filePath(QStringLiteral("cert.pem")); }
    QString storageFolder() const;
    // What the server wrote to its log so far.
    QByteArray log() const;

    // A loopback port nothing listens on at the moment.
    static int freePort();

private:
    QString makeCertificate();

    Options m_options;
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};
