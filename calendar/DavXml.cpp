/*
 * Builds the request bodies for listing and creating calendars and reads the server's answer to a
 * listing. members goes through the answer in one pass: start tags collect values for the current
 * response and propstat, and end tags decide whether they count. A propstat's values reach the
 * member when it closes with a 2xx status, and the member reaches the result when its response
 * closes. The path helpers bring hrefs and the collection's own path into one form, so the two can
 * be compared.
 */
#include "DavXml.h"

#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

const QString Dav = QStringLiteral("DAV:");
const QString CalDav = QStringLiteral("urn:ietf:params:xml:ns:caldav");

QString withoutClosingSlash(QString path)
{
    // The root path "/" keeps its slash, as cutting it would leave an empty path.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString decodedPath(const QString &href)
{
    return withoutClosingSlash(QUrl(href.trimmed()).path(QUrl::FullyDecoded));
}

bool statusIsOk(const QString &statusLine)
{
    // "HTTP/1.1 200 OK"
    const QStringList parts = statusLine.simplified().split(QLatin1Char(' '));
    // The second word is the code, so any 2xx passes. An empty line splits into a single empty
    // part and counts as not OK.
    return parts.size() >= 2 && parts.at(1).startsWith(QLatin1Char('2'));
}

} // namespace

namespace DavXml {

QByteArray propfindEtags()
{
    QByteArray body;
    QXmlStreamWriter xml(&body);
    xml.writeStartDocument();
    // Declared before the first element is opened, so the writer puts the prefix on the root
    // element.
    xml.writeNamespace(Dav, QStringLiteral("d"));
    xml.writeStartElement(Dav, QStringLiteral("propfind"));
    xml.writeStartElement(Dav, QStringLiteral("prop"));
    xml.writeEmptyElement(Dav, QStringLiteral("getetag"));
    xml.writeEmptyElement(Dav, QStringLiteral("resourcetype"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return body;
}

QByteArray makeCalendar(const QString &displayName)
{
    QByteArray body;
    QXmlStreamWriter xml(&body);
    xml.writeStartDocument();
    xml.writeNamespace(Dav, QStringLiteral("d"));
    xml.writeNamespace(CalDav, QStringLiteral("c"));
    xml.writeStartElement(CalDav, QStringLiteral("mkcalendar"));
    xml.writeStartElement(Dav, QStringLiteral("set"));
    xml.writeStartElement(Dav, QStringLiteral("prop"));
    xml.writeTextElement(Dav, QStringLiteral("displayname"), displayName);
    xml.writeStartElement(CalDav, QStringLiteral("supported-calendar-component-set"));
    xml.writeEmptyElement(CalDav, QStringLiteral("comp"));
    // Belongs to the comp element just written, which still takes attributes until the next
    // element is written or closed.
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("VEVENT"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return body;
}

std::optional<QList<Member>> members(const QByteArray &multistatus, const QString &collectionPath)
{
    const QString own = withoutClosingSlash(QUrl(collectionPath).path(QUrl::FullyDecoded));
    QXmlStreamReader xml(multistatus);
    QList<Member> result;
    bool sawMultistatus = false;

    // The response being read, and the propstat inside it.
    QString href;
    QString responseStatus;
    Member member;
    bool memberOk = false;
    bool inPropstat = false;
    QString propEtag;
    bool propCollection = false;
    QString propStatus;

    while (!xml.atEnd()) {
        xml.readNext();
        // Elements are matched by namespace and local name, so the prefix a server picks does not
        // matter.
        if (xml.isStartElement() && xml.namespaceUri() == Dav) {
            const QStringView name = xml.name();
            if (name == u"multistatus") {
                sawMultistatus = true;
            } else if (name == u"response") {
                href.clear();
                responseStatus.clear();
                member = {};
                memberOk = false;
            } else if (name == u"href") {
                href = xml.readElementText(QXmlStreamReader::SkipChildElements);
            } else if (name == u"propstat") {
                inPropstat = true;
                propEtag.clear();
                propCollection = false;
                propStatus.clear();
            } else if (name == u"getetag") {
                propEtag = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            } else if (name == u"collection") {
                propCollection = true;
            } else if (name == u"status") {
                // In a propstat it tells about those properties; directly in the response about the member.
                (inPropstat ? propStatus : responseStatus) = xml.readElementText(QXmlStreamReader::SkipChildElements);
            }
        } else if (xml.isEndElement() && xml.namespaceUri() == Dav) {
            const QStringView name = xml.name();
            if (name == u"propstat") {
                inPropstat = false;
                // Servers often answer with one propstat for the properties found and another,
                // with 404, for the missing ones; the latter must not add to the member.
                if (statusIsOk(propStatus)) {
                    // Several accepted propstats add up: one without an ETag leaves an ETag from
                    // an earlier one in place.
                    if (!propEtag.isEmpty())
                        member.etag = propEtag;
                    member.isCollection = member.isCollection || propCollection;
                    memberOk = true;
                }
            } else if (name == u"response") {
                const QString path = decodedPath(href);
                // A failed status on the response itself overrides its propstats. A response
                // without any accepted propstat is left out as well, since memberOk starts false.
                if (!responseStatus.isEmpty() && !statusIsOk(responseStatus))
                    memberOk = false;
                if (memberOk && !href.isEmpty() && path != own) {
                    // The closing slash is already gone, so "/cal/anna/sub/" gives "sub" and not
                    // an empty name.
                    member.name = path.section(QLatin1Char('/'), -1);
                    result << member;
                }
            }
        }
    }
    // Text that breaks off midway is an error too. A partial list would make the members cut off
    // look absent, whereas an empty list means a collection that was read and has no members.
    if (xml.hasError() || !sawMultistatus)
        return std::nullopt;
    return result;
}

} // namespace DavXml
