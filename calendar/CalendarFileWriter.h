#pragma once

#include <memory>

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "CalendarExport.h"

// Writes the planned files of an export on a thread of its own: turning thousands of events into iCalendar
// text and writing it would hold the window up. One export at a time.
class CalendarFileWriter : public QObject
{
    Q_OBJECT

public:
    explicit CalendarFileWriter(QObject *parent = nullptr);
    // Waits for the files under way, so none is left half done (each is written whole or not at all anyway).
    ~CalendarFileWriter() override;

    // Starts writing; false, and nothing started, while files are written.
    bool start(QList<CalendarExport::File> files);
    bool isRunning() const { return m_running != nullptr; }
    // Blocks until the files under way are written, and reports them through written before returning.
    void finish() { collect(); }

Q_SIGNALS:
    // On this object's thread: the paths written, or why not (German), then the paths are empty.
    void written(const QStringList &paths, const QString &error);

private:
    struct Running;
    void collect();

    std::unique_ptr<Running> m_running;
};
