#pragma once

#include <optional>

#include <QSslConfiguration>
#include <QString>
#include <QUrl>

// Which servers the publisher talks to and how: HTTPS with the certificate verified, plain HTTP only to this
// machine itself.
namespace DavAccess {

bool isLoopbackHost(const QString &host);

// Empty when the URL may be used; else the German reason it may not.
QString refusal(const QUrl &url);

// The system's authorities, plus the certificates of the PEM file when one is named (a server that signs its
// own). Verification stays on either way. Nothing and the German reason when the file gives no certificate.
std::optional<QSslConfiguration> tlsConfiguration(const QString &certificateFile, QString *error);

} // namespace DavAccess
