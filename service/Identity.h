#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QUrl>

// The maker's details as the About and quick help windows show them, and the program's pictures.
namespace Identity {

struct Maker
{
    QString company;
    QString name;
    QString rights;
    QString street;
    QString town; // postcode and town
    QString email;
    QString phone;
    QString web; // the web address as the link labels show it, without scheme
};
const Maker &maker();

// The desktop entry's name without ".desktop", also the icon's name.
QString appId();
// The maker's web address to open, with an optional query ("Kavrin" from About, none from the quick help).
QUrl webUrl(const QString &query = {});
// The host of the web server that serves the maker's message.
QString messageHost();

// The program icon, a miniature of the planning board (256 x 256).
QPixmap programPicture();
QIcon programIcon();
// The portrait placeholder of the quick help window (600 x 800).
QPixmap portrait();

} // namespace Identity
