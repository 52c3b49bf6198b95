#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QUrl>

// The maker's details as the About and quick help windows show them, and the program's pictures.
namespace Identity {

// The desktop entry's name without ".desktop", also the icon's name.
QString appId();

QString company();
QString makerName();
QString rights();
QString street();
QString town();
QString email();
QString phone();
// The web address as shown on the link labels, without scheme.
QString web();
// The web address to open, with an optional query ("Kavrin" from About, none from the quick help).
QUrl webUrl(const QString &query = {});
// The host of the web server that serves the maker's message.
QString messageHost();

// The program icon, a miniature of the planning board (256 x 256).
QPixmap programPicture();
QIcon programIcon();
// The portrait placeholder of the quick help window (600 x 800).
QPixmap portrait();

} // namespace Identity
