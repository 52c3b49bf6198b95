#pragma once

#include <QMap>
#include <QString>
#include <QUrl>

// The calendar settings in CALENDAR.INI in the settings folder: where each worker's calendar lies on the
// CalDAV server, who logs in (the password is kept by PasswordKeeper, never here), the certificate of a
// server that signs its own, whether to publish after each save, and the data folder's id in the events'
// UIDs.
struct CalendarSettings
{
    static constexpr auto FileName = "CALENDAR.INI";
    // Stands for the worker's name in serverUrl.
    static constexpr auto WorkerPlaceholder = "{Mitarbeiter}";

    // A collection URL with the placeholder, e.g. "https://dav.example.de/dorvelin/{Mitarbeiter}/".
    QString serverUrl;
    // Collection URLs by worker name; they take precedence over the pattern.
    QMap<QString, QString> workerUrls;
    QString userName;
    // A PEM file with the server's own certificate, for a server whose certificate no authority signed.
    QString certificateFile;
    bool automatic = false;

    // Missing file or keys read as the defaults above. An existing file that cannot be read is reported once
    // (FileProblems) and read as missing.
    static CalendarSettings read(const QString &file);
    // Replaces the calendar sections; the rest of the file stays. Throws FileError.
    void write(const QString &file) const;

    // The data folder's id, made and written on first use. Throws FileError when it cannot be written.
    static QString folderId(const QString &file);

    // The worker's collection URL, ending in "/": from the list, else the pattern with the name percent-encoded
    // as one path segment. An empty URL and the German reason when there is none or it is not usable.
    QUrl collectionUrl(const QString &worker, QString *error = nullptr) const;
};
