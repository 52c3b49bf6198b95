#pragma once

#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>

// The WebDAV/CalDAV XML the publisher sends and reads.
namespace DavXml {

// PROPFIND body asking for each member's ETag and kind.
QByteArray propfindEtags();
// MKCALENDAR body naming the new calendar.
QByteArray makeCalendar(const QString &displayName);

struct Member
{
    QString name; // the last segment of its path, percent-decoded
    QString etag; // as sent, quotes included; empty when the server gave none
    bool isCollection = false;
};

// The members of a collection from a Depth 1 PROPFIND answer, without the collection itself (the response whose
// path is collectionPath). Nothing for text that is not a multistatus.
std::optional<QList<Member>> members(const QByteArray &multistatus, const QString &collectionPath);

} // namespace DavXml
