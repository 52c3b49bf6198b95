/*
 * Turns the build's UTF-8 constants into Qt strings and addresses, and loads the pictures from the
 * program's resources.
 */
#include "Identity.h"

#include "BuildIdentity.h"

namespace Identity {

const Maker &maker()
{
    using namespace BuildIdentity;
    // Filled by position: the order must match Maker's fields, since all are strings and a swap
    // would still compile. Built on the first call and then shared.
    static const Maker details{QString::fromUtf8(Company), QString::fromUtf8(MakerName), QString::fromUtf8(Rights),
                               QString::fromUtf8(Street),  QString::fromUtf8(Town),      QString::fromUtf8(Email),
                               QString::fromUtf8(Phone),   QString::fromUtf8(Web)};
    return details;
}

QString appId()
{
    return QString::fromUtf8(BuildIdentity::AppId);
}

QUrl webUrl(const QString &query)
{
    QString address = QStringLiteral("https://") + maker().web;
    if (!query.isEmpty())
        address += QLatin1Char('?') + query;
    return QUrl(address);
}

QString messageHost()
{
    return QString::fromUtf8(BuildIdentity::MessageHost);
}

// QPixmap needs a QGuiApplication, so no call may come before it exists.
QPixmap programPicture()
{
    return QPixmap(QStringLiteral(":/dorvelin/dorvelin.png"));
}

QIcon programIcon()
{
    return QIcon(programPicture());
}

QPixmap portrait()
{
    return QPixmap(QStringLiteral(":/dorvelin/portrait.png"));
}

} // namespace Identity
