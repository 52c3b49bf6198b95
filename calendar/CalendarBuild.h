#pragma once

#include <memory>

#include <QList>
#include <QObject>
#include <QString>

#include "BoardCalendars.h"
#include "PublishTypes.h"

// Builds the workers' calendars from a snapshot of the board on a thread of its own: reading the order file
// and turning thousands of orders into events would hold the window up. One build at a time.
class CalendarBuild : public QObject
{
    Q_OBJECT

public:
    explicit CalendarBuild(QObject *parent = nullptr);
    // Waits for a build under way; it only reads.
    ~CalendarBuild() override;

    // Starts a build; false, and nothing started, while one runs.
    bool start(BoardCalendars::Snapshot snapshot);
    bool isRunning() const { return m_running != nullptr; }
    // Blocks until the build under way has ended, and reports it through built before returning.
    void finish() { collect(); }

Q_SIGNALS:
    // On this object's thread. error: why a file could not be read (German); the calendars are empty then.
    void built(const QList<WorkerCalendar> &calendars, const QString &error);

private:
    struct Running;
    void collect();

    std::unique_ptr<Running> m_running;
};
