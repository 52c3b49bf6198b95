#pragma once

#include <memory>
#include <optional>

#include <QObject>
#include <QString>

#include "CalendarState.h"

// Writes the calendar state on a thread of its own, from a copy, so that the state of thousands of events does
// not hold the window up while it is turned into text and written. One save runs at a time, in the order they
// were asked for: a save asked for while one runs waits for it, and replaces a save that waited before (it
// holds the newer state), so an older state never lands on a newer one. Lives on the window thread; its
// destruction writes what waits and waits for the running save, so the last state is on the disk when the
// program ends.
class CalendarStateSaver : public QObject
{
    Q_OBJECT

public:
    explicit CalendarStateSaver(QObject *parent = nullptr);
    ~CalendarStateSaver() override;

    // Hands a copy of the state to the thread when it changed since it was last handed over; the state counts
    // as saved from then on. A failed save is reported through failed, and the state should then be marked
    // dirty, so that the next save tries again.
    void save(CalendarState &state);
    // Blocks until every save handed over is written; their outcomes are reported through saved and failed.
    void waitForIdle();
    bool isIdle() const { return !m_running && !m_waiting; }

    // What a save does, on whatever thread calls it: the German reason when it failed, else empty. Never throws.
    static QString write(CalendarState &copy) noexcept;

Q_SIGNALS:
    void saved();
    void failed(const QString &error);

private:
    struct Running;
    void launch(CalendarState copy);
    void collect();

    std::unique_ptr<Running> m_running;
    std::optional<CalendarState> m_waiting;
    quint64 m_launched = 0; // number of the latest thread, so a late signal of an earlier one is recognised
};
