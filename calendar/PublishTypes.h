#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QUrl>

#include "CalendarEntry.h"

// One worker's calendar as the board wants it: every event the worker should see.
struct WorkerCalendar
{
    QString worker;
    QUrl collection;  // the CalDAV collection; empty when urlError says why there is none
    QString urlError; // German, from CalendarSettings::collectionUrl
    QList<CalendarEntry> entries;
    // entryFingerprint of each entry, in their order, where the builder made them already (off the window
    // thread); empty otherwise, and then the publish makes them.
    QList<QByteArray> fingerprints;
};

struct PublishOptions
{
    QString userName;
    QString certificateFile; // PEM file of a server that signs its own certificate
    // Resources named with this prefix were written by this data folder (OrderEvents::uidPrefix), so one the
    // saved state has forgotten is still removed when the board no longer has it.
    QString ownUidPrefix;
    int maxRequestsInFlight = 6;
    int timeoutMs = 60000; // without a byte from the server for this long a request fails
    bool createMissingCollections = true;
    // Replace events changed on the server instead of reporting them.
    bool overwriteServerChanges = false;
};

// A failure or a conflict, in German, naming the worker and what the server answered.
struct PublishProblem
{
    QString worker;
    QString text;
};

struct PublishReport
{
    int calendars = 0;     // calendars the publish had to bring in line
    int calendarsDone = 0; // of these, the ones it went through
    int written = 0;       // events created or replaced
    int deleted = 0;
    int unchanged = 0;
    int requests = 0; // HTTP requests sent
    QList<PublishProblem> failures;
    QList<PublishProblem> conflicts; // events changed on the server, left as they are there
    QString stateError;              // the saved state could not be read or written
    bool cancelled = false;

    bool ok() const { return failures.isEmpty() && conflicts.isEmpty() && stateError.isEmpty() && !cancelled; }
};

Q_DECLARE_METATYPE(PublishReport)
