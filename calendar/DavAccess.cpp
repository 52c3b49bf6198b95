/*
 * Decides whether a URL may be used and prepares the TLS settings for a connection. refusal
 * accepts https for any host and http for loopback hosts. tlsConfiguration extends Qt's default
 * configuration and gives nothing at all, rather than the plain defaults, when a named certificate
 * file is of no use.
 */
#include "DavAccess.h"

#include <QFile>
#include <QHostAddress>
#include <QSslCertificate>

namespace DavAccess {

bool isLoopbackHost(const QString &host)
{
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

QString refusal(const QUrl &url)
{
    if (url.scheme() == QLatin1String("https"))
        return {};
    if (url.scheme() == QLatin1String("http") && isLoopbackHost(url.host()))
        return {};
    if (url.scheme() == QLatin1String("http"))
        return QStringLiteral("Unverschlüsselt (http) wird nur mit diesem Rechner selbst gesprochen; "
                              "bitte eine https-Adresse eintragen.");
    return QStringLiteral("Die Adresse „%1“ ist keine https-Adresse.").arg(url.toDisplayString());
}

std::optional<QSslConfiguration> tlsConfiguration(const QString &certificateFile, QString *error)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!certificateFile.isEmpty()) {
        QFile file(certificateFile);
        if (!file.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("Das Zertifikat „%1“ konnte nicht gelesen werden: %2")
                             .arg(certificateFile, file.errorString());
            return std::nullopt;
        }
        const QList<QSslCertificate> certificates = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
        // fromData reports unusable text just by an empty list; without this check a wrong file
        // would add nothing and go unnoticed here.
        if (certificates.isEmpty()) {
            if (error)
                *error = QStringLiteral("Die Datei „%1“ enthält kein Zertifikat im PEM-Format.").arg(certificateFile);
            return std::nullopt;
        }
        tls.addCaCertificates(certificates);
    }
    return tls;
}

} // namespace DavAccess
