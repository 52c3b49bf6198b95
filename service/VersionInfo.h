#pragma once

#include <utility>

#include <QList>
#include <QString>

// The program's eight version texts; a text that is missing reads "<>".
struct VersionInfo
{
    QString CompanyName = QStringLiteral("<>");
    QString FileDescription = QStringLiteral("<>");
    QString FileVersion = QStringLiteral("<>");
    QString InternalName = QStringLiteral("<>");
    QString LegalCopyright = QStringLiteral("<>");
    QString OriginalFilename = QStringLiteral("<>");
    QString ProductName = QStringLiteral("<>");
    QString ProductVersion = QStringLiteral("<>");

    // Fills the fields from name/value entries: unknown names are ignored, empty values count as missing and
    // values are cut to 127 characters.
    static VersionInfo fromEntries(const QList<std::pair<QString, QString>> &entries);
};

// The version texts this build carries.
VersionInfo versionInfo();
