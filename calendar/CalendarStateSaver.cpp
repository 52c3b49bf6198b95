#include "CalendarStateSaver.h"

#include <exception>

#include <QThread>

#include "ErrorReport.h"
#include "FileError.h"

struct CalendarStateSaver::Running
{
    quint64 number = 0;
    CalendarState copy;
    QString error; // written by the thread, read once it has ended
    std::unique_ptr<QThread> thread;
};

CalendarStateSaver::CalendarStateSaver(QObject *parent) : QObject(parent) {}

CalendarStateSaver::~CalendarStateSaver()
{
    // The program ends: the last state is written before it does, and nobody is left to tell of a failure;
    // the next publish finds out from the servers what is missing.
    const QSignalBlocker quiet(this);
    waitForIdle();
}

QString CalendarStateSaver::write(CalendarState &copy) noexcept
{
    try {
        copy.save();
        return {};
    } catch (const FileError &error) {
        return error.text();
    } catch (const std::exception &error) {
        return ErrorReport::textOf(error);
    } catch (...) {
        return QStringLiteral("Unbekannter Fehler.");
    }
}

void CalendarStateSaver::save(CalendarState &state)
{
    if (!state.isDirty() || state.path().isEmpty())
        return;
    CalendarState copy = state.takeForSaving();
    if (m_running)
        m_waiting = std::move(copy);
    else
        launch(std::move(copy));
}

void CalendarStateSaver::launch(CalendarState copy)
{
    auto running = std::make_unique<Running>();
    running->number = ++m_launched;
    running->copy = std::move(copy);
    Running *const r = running.get();
    running->thread.reset(QThread::create([r] { r->error = write(r->copy); }));
    const quint64 number = running->number;
    // Emitted on the save's thread, so delivered here through the event loop, after the thread's work.
    connect(running->thread.get(), &QThread::finished, this, [this, number] {
        if (m_running && m_running->number == number)
            collect();
    });
    m_running = std::move(running);
    m_running->thread->start();
}

void CalendarStateSaver::collect()
{
    m_running->thread->wait();
    const std::unique_ptr<Running> done = std::move(m_running);
    if (m_waiting) {
        CalendarState next = std::move(*m_waiting);
        m_waiting.reset();
        launch(std::move(next));
    }
    if (done->error.isEmpty())
        Q_EMIT saved();
    else
        Q_EMIT failed(done->error);
}

void CalendarStateSaver::waitForIdle()
{
    while (m_running)
        collect();
}
