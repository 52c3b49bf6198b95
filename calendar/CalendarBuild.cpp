/*
 * Runs BoardCalendars::build on a separate thread and hands the result over through built on this
 * object's thread. start moves the snapshot into a Running that the thread alone works on; collect
 * waits for the thread before it reads the result.
 */
#include "CalendarBuild.h"

#include <exception>

#include <QThread>

#include "ErrorReport.h"

struct CalendarBuild::Running
{
    BoardCalendars::Snapshot snapshot;
    // Written by the thread, read once it has ended.
    QList<WorkerCalendar> calendars;
    QString error;
    std::unique_ptr<QThread> thread;
};

CalendarBuild::CalendarBuild(QObject *parent) : QObject(parent) {}

CalendarBuild::~CalendarBuild()
{
    // The thread writes into Running, which is freed with this object, so it must have ended
    // first.
    if (m_running)
        m_running->thread->wait();
}

bool CalendarBuild::start(BoardCalendars::Snapshot snapshot)
{
    if (m_running)
        return false;
    m_running = std::make_unique<Running>();
    m_running->snapshot = std::move(snapshot);
    Running *const r = m_running.get();
    m_running->thread.reset(QThread::create([r] {
        try {
            r->calendars = BoardCalendars::build(r->snapshot);
        } catch (const std::exception &error) {
            r->calendars.clear();
            r->error = ErrorReport::textOf(error);
        } catch (...) {
            r->calendars.clear();
            r->error = QStringLiteral("Unbekannter Fehler.");
        }
    }));
    // Emitted on the build's thread, so delivered here through the event loop, after the thread's work.
    connect(m_running->thread.get(), &QThread::finished, this, &CalendarBuild::collect);
    m_running->thread->start();
    return true;
}

void CalendarBuild::collect()
{
    // finish() may have been called without a build, or have collected it already.
    if (!m_running)
        return;
    m_running->thread->wait();
    // Moved out before the signal, so a slot connected to built finds no build running and can
    // start the next.
    const std::unique_ptr<Running> done = std::move(m_running);
    Q_EMIT built(done->calendars, done->error);
}
