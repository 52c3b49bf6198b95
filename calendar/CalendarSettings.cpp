/*
 * Moves the calendar settings between an INI file and the struct, and works out the address of a
 * worker's collection. read and write cover the settings proper, while folderId keeps its id in
 * the same section but is read and written apart from them. collectionUrl works on the loaded
 * values alone, so read comes first.
 */
#include "CalendarSettings.h"

#include <QUuid>

#include "IniFile.h"

namespace {

const QString Section = QStringLiteral("Calendar");
const QString UrlSection = QStringLiteral("CalendarUrls");

QString withClosingSlash(QString url)
{
    if (!url.endsWith(QLatin1Char('/')))
        url += QLatin1Char('/');
    return url;
}

} // namespace

CalendarSettings CalendarSettings::read(const QString &file)
{
    const IniFile ini = IniFile::openOrEmpty(file);
    CalendarSettings s;
    s.serverUrl = ini.readString(Section, QStringLiteral("ServerUrl"));
    s.userName = ini.readString(Section, QStringLiteral("UserName"));
    s.certificateFile = ini.readString(Section, QStringLiteral("Certificate"));
    s.automatic = ini.readBool(Section, QStringLiteral("Automatic"), false);
    for (const QString &name : ini.sectionKeys(UrlSection)) {
        const QString url = ini.readString(UrlSection, name);
        // An empty entry is left out, so collectionUrl falls through to the pattern for that
        // worker instead of failing on an empty address.
        if (!url.isEmpty())
            s.workerUrls.insert(name, url);
    }
    return s;
}

void CalendarSettings::write(const QString &file) const
{
    IniFile ini = IniFile::openOrEmpty(file);
    ini.writeString(Section, QStringLiteral("ServerUrl"), serverUrl);
    ini.writeString(Section, QStringLiteral("UserName"), userName);
    ini.writeString(Section, QStringLiteral("Certificate"), certificateFile);
    ini.writeBool(Section, QStringLiteral("Automatic"), automatic);
    // Erased first, so a worker taken out of workerUrls also vanishes from the file; writing alone
    // would overwrite just the names still listed.
    ini.eraseSection(UrlSection);
    for (auto it = workerUrls.cbegin(); it != workerUrls.cend(); ++it)
        ini.writeString(UrlSection, it.key(), it.value());
    ini.close();
}

QString CalendarSettings::folderId(const QString &file)
{
    IniFile ini = IniFile::openOrEmpty(file);
    QString id = ini.readString(Section, QStringLiteral("FolderId"));
    // A stored id is returned without touching the file, which keeps it the same from call to
    // call.
    if (id.isEmpty()) {
        id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        ini.writeString(Section, QStringLiteral("FolderId"), id);
        ini.close();
    }
    return id;
}

QUrl CalendarSettings::collectionUrl(const QString &worker, QString *error) const
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return QUrl();
    };
    QString text;
    if (const auto listed = workerUrls.constFind(worker); listed != workerUrls.cend()) {
        text = listed.value().trimmed();
    } else if (serverUrl.contains(QLatin1String(WorkerPlaceholder))) {
        // Encoded so that the name cannot break up the path: "A / B" becomes "A%20%2F%20B", one
        // segment despite its slash.
        const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(worker));
        text = serverUrl.trimmed().replace(QLatin1String(WorkerPlaceholder), segment);
    } else {
        return fail(QStringLiteral("Für „%1“ ist keine Kalender-Adresse eingetragen.").arg(worker));
    }
    const QUrl url(withClosingSlash(text), QUrl::StrictMode);
    // An address without a scheme, such as "dav.example.de/x/", parses as a relative path with no
    // host and is refused here.
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return fail(QStringLiteral("Die Kalender-Adresse „%1“ für „%2“ ist ungültig.").arg(text, worker));
    if (error)
        error->clear();
    return url;
}
