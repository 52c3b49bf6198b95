#include "Identity.h"

#include "BuildIdentity.h"

namespace Identity {

QString appId()
{
    return QString::fromUtf8(BuildIdentity::AppId);
}

QString company()
{
    return QString::fromUtf8(BuildIdentity::Company);
}

QString makerName()
{
    return QString::fromUtf8(BuildIdentity::MakerName);
}

QString rights()
{
    return QString::fromUtf8(BuildIdentity::Rights);
}

QString street()
{
    return QString::fromUtf8(BuildIdentity::Street);
}

QString town()
{
    return QString::fromUtf8(BuildIdentity::Town);
}

QString email()
{
    return QString::fromUtf8(BuildIdentity::Email);
}

QString phone()
{
    return QString::fromUtf8(BuildIdentity::Phone);
}

QString web()
{
    return QString::fromUtf8(BuildIdentity::Web);
}

QUrl webUrl(const QString &query)
{
    QString address = QStringLiteral("https://") + web();
    if (!query.isEmpty())
        address += QLatin1Char('?') + query;
    return QUrl(address);
}

QString messageHost()
{
    return QString::fromUtf8(BuildIdentity::MessageHost);
}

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
