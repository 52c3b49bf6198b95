/*
 * Runs an export on a thread of its own and brings the outcome back to the owner's thread. start
 * fills a Running record and launches the thread, which reads files and stamp and leaves either
 * paths or an error text in that record. The finished signal then leads to collect, which joins
 * the thread, empties m_running and emits written.
 */
#include "CalendarFileWriter.h"

#include <exception>

#include <QDateTime>
#include <QThread>

#include "ErrorReport.h"

struct CalendarFileWriter::Running
{
    QList<CalendarExport::File> files;
    QDateTime stamp;
    // Written by the thread, read once it has ended.
    QStringList paths;
    QString error;
    std::unique_ptr<QThread> thread;
};

CalendarFileWriter::CalendarFileWriter(QObject *parent) : QObject(parent) {}

CalendarFileWriter::~CalendarFileWriter()
{
    if (m_running)
        m_running->thread->wait();
}

bool CalendarFileWriter::start(QList<CalendarExport::File> files)
{
    if (m_running)
        return false;
    m_running = std::make_unique<Running>();
    m_running->files = std::move(files);
    m_running->stamp = QDateTime::currentDateTimeUtc();
    Running *const r = m_running.get();
    m_running->thread.reset(QThread::create([r] {
        try {
            r->paths = CalendarExport::write(r->files, r->stamp);
        } catch (const std::exception &error) {
            r->paths.clear();
            r->error = ErrorReport::textOf(error);
        } catch (...) {
            r->paths.clear();
            r->error = QStringLiteral("Unbekannter Fehler.");
        }
    }));
    // Emitted on the writer's thread, so delivered here through the event loop, after the thread's work.
    connect(m_running->thread.get(), &QThread::finished, this, &CalendarFileWriter::collect);
    m_running->thread->start();
    return true;
}

void CalendarFileWriter::collect()
{
    // finish may be called with nothing under way, and a finished signal still queued may arrive
    // after finish has collected; both end here.
    if (!m_running)
        return;
    m_running->thread->wait();
    const std::unique_ptr<Running> done = std::move(m_running);
    Q_EMIT written(done->paths, done->error);
}
