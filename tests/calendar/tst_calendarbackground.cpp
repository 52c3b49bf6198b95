// The calendar work that runs on threads of its own so the window goes on: the state saved from a copy, in
// the order the saves were asked for and whole when the program ends; the export's files written while the
// window thread makes CalDAV resources with the same library.

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "CalendarExport.h"
#include "CalendarFileWriter.h"
#include "CalendarState.h"
#include "CalendarStateSaver.h"
#include "IcsWriter.h"
#include "OrderEvents.h"

namespace {

const QString Url = QStringLiteral("https://dav.example.de/office/anna/");

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A state with something in every table; round tells the states of successive saves apart.
void fill(CalendarState &state, int round)
{
    for (int i = 0; i < 2000; ++i) {
        const QString uid = QStringLiteral("dorvelin-%1-uid").arg(i);
        state.sequenceFor(QStringLiteral("Anna Berger"), uid, QByteArray::number(i));
        state.sequenceFor(QStringLiteral("Anna Berger"), uid, QByteArray::number(i + round)); // rises by round
        state.collection(Url).events.insert(uid, {uid + QStringLiteral(".ics"),
                                                  QStringLiteral("\"etag-%1-%2\"").arg(i).arg(round),
                                                  QByteArray::number(i + round)});
    }
    state.collection(Url).worker = QStringLiteral("Anna Berger");
    state.setAbsencesOf(QStringLiteral("Anna Berger"),
                        {{QStringLiteral("dorvelin-absence-1"),
                          {QStringLiteral("Urlaub"), QDate(2026, 12, 28), QDate(2026, 12, 30).addDays(round)}}});
    state.markDirty();
}

// The round of the saved state, read back as the next run of the program would.
int roundIn(const QString &path)
{
    CalendarState state(path);
    if (!state.load().isEmpty())
        return -1;
    const auto absences = state.absencesOf(QStringLiteral("Anna Berger"));
    if (absences.isEmpty())
        return -1;
    return static_cast<int>(QDate(2026, 12, 30).daysTo(absences.cbegin()->last));
}

CalendarEntry timedEntry(int n)
{
    CalendarEntry e;
    e.uid = QStringLiteral("dorvelin-test-%1").arg(n);
    e.start = DateTime::encode(2026, 3, 1 + n % 28, 8, 0);
    e.end = e.start + 0.25;
    e.summary = QStringLiteral("Auftrag %1, Dach decken").arg(n);
    e.location = QStringLiteral("Hauptstraße %1, Dorf").arg(n);
    return e;
}

} // namespace

class TestCalendarBackground : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private Q_SLOTS:
    // The file written on the saver's thread holds exactly what a save on this thread writes, and reads back
    // to the same state; the state counts as saved once handed over.
    void savedStateReadsBack()
    {
        const QString threaded = m_dir.filePath(QStringLiteral("threaded.json"));
        const QString here = m_dir.filePath(QStringLiteral("here.json"));
        CalendarState state(threaded);
        fill(state, 3);
        CalendarState same(here);
        fill(same, 3);
        same.save();

        CalendarStateSaver saver;
        QSignalSpy saved(&saver, &CalendarStateSaver::saved);
        QSignalSpy failed(&saver, &CalendarStateSaver::failed);
        saver.save(state);
        QVERIFY(!state.isDirty());
        QVERIFY(!saver.isIdle());
        QVERIFY(saved.wait(20000));
        QVERIFY(saver.isIdle());
        QCOMPARE(failed.count(), 0);
        QCOMPARE(readAll(threaded), readAll(here));

        CalendarState reread(threaded);
        QCOMPARE(reread.load(), QString());
        QCOMPARE(roundIn(threaded), 3);
        QCOMPARE(reread.sequenceFor(QStringLiteral("Anna Berger"), QStringLiteral("dorvelin-7-uid"), "10"), 1);
        QVERIFY(!reread.isDirty()); // the same content: the sequence stays
        const CalendarState::Published p = reread.collection(Url).events.value(QStringLiteral("dorvelin-7-uid"));
        QCOMPARE(p.name, QStringLiteral("dorvelin-7-uid.ics"));
        QCOMPARE(p.etag, QStringLiteral("\"etag-7-3\""));
        QCOMPARE(reread.collection(Url).worker, QStringLiteral("Anna Berger"));

        // Nothing changed since: nothing is handed over.
        saver.save(state);
        QVERIFY(saver.isIdle());
    }

    // Saves asked for in quick succession land in their order: the last file holds the newest state, and a
    // save still waiting when a newer one comes is dropped for it. The state changed after a save was handed
    // over is not touched by that save.
    void quickSavesLandInOrder()
    {
        const QString path = m_dir.filePath(QStringLiteral("order.json"));
        CalendarState state(path);
        CalendarStateSaver saver;
        QSignalSpy saved(&saver, &CalendarStateSaver::saved);
        for (int round = 1; round <= 5; ++round) {
            fill(state, round);
            saver.save(state);
        }
        saver.waitForIdle();
        QVERIFY(saver.isIdle());
        QCOMPARE(roundIn(path), 5);
        QVERIFY(saved.count() >= 2); // the first, and the last one that waited
        QVERIFY(saved.count() <= 5);
        QVERIFY(!state.isDirty());

        // Through the event loop as well.
        fill(state, 6);
        saver.save(state);
        fill(state, 7);
        saver.save(state);
        QTRY_VERIFY_WITH_TIMEOUT(saver.isIdle(), 20000);
        QCOMPARE(roundIn(path), 7);
        // Nothing left behind beside the file.
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("*order.json*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("order.json")});
    }

    // The program ends while a save runs and a newer one waits: the newest state is on the disk when the
    // saver has gone.
    void lastStateWrittenAtQuit()
    {
        const QString path = m_dir.filePath(QStringLiteral("quit.json"));
        CalendarState state(path);
        {
            CalendarStateSaver saver;
            fill(state, 1);
            saver.save(state);
            fill(state, 2);
            saver.save(state);
            QVERIFY(!saver.isIdle());
        }
        QCOMPARE(roundIn(path), 2);
    }

    // A state that cannot be written is told, in German, naming the file; the file that stands is kept.
    void failureIsTold()
    {
        const QString folder = m_dir.filePath(QStringLiteral("taken"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/CalendarState.json"))); // a folder where the file goes
        CalendarState state(folder + QStringLiteral("/CalendarState.json"));
        fill(state, 1);
        CalendarStateSaver saver;
        QSignalSpy failed(&saver, &CalendarStateSaver::failed);
        saver.save(state);
        QVERIFY(failed.wait(20000));
        const QString text = failed.first().first().toString();
        QVERIFY2(text.contains(QStringLiteral("CalendarState.json")), qPrintable(text));
        QVERIFY(QFileInfo(folder + QStringLiteral("/CalendarState.json")).isDir());
    }

    // The files written on the writer's thread are byte for byte those written here, also while this thread
    // makes CalDAV resources at the same time (libical is used by one thread at a time).
    void filesWrittenOnThread()
    {
        QList<WorkerCalendar> calendars;
        for (const QString &worker : {QStringLiteral("Anna Berger"), QStringLiteral("Bernd/Müller")}) {
            WorkerCalendar c;
            c.worker = worker;
            for (int n = 0; n < 300; ++n)
                c.entries << timedEntry(n + (worker.startsWith(u'B') ? 1000 : 0));
            c.entries << OrderEvents::absenceEntry(QStringLiteral("dorvelin-absence-%1").arg(worker.size()),
                                                   QDate(2026, 3, 29), QDate(2026, 4, 2), QStringLiteral("Urlaub"),
                                                   QString());
            calendars << c;
        }
        CalendarState state;
        const QList<CalendarExport::File> files =
            CalendarExport::plan(m_dir.filePath(QStringLiteral("thread")), calendars, state);
        QCOMPARE(files.size(), 2);
        QCOMPARE(files.at(1).path, m_dir.filePath(QStringLiteral("thread/Bernd_Müller.ics")));

        CalendarFileWriter writer;
        QSignalSpy written(&writer, &CalendarFileWriter::written);
        QVERIFY(writer.start(files));
        QVERIFY(!writer.start(files)); // one export at a time
        const QDateTime stamp = QDateTime::currentDateTimeUtc();
        int resources = 0;
        while (writer.isRunning() && resources < 2000) {
            QVERIFY(IcsWriter::eventResource({timedEntry(resources), 0}, stamp).contains("BEGIN:VTIMEZONE"));
            ++resources;
        }
        QVERIFY(written.count() == 1 || written.wait(20000));
        const QStringList paths = written.first().at(0).toStringList();
        QCOMPARE(written.first().at(1).toString(), QString());
        QCOMPARE(paths.size(), 2);

        const auto withoutStamps = [](QByteArray bytes) {
            QList<QByteArray> lines = bytes.split('\n');
            lines.removeIf([](const QByteArray &line) { return line.startsWith("DTSTAMP:"); });
            return lines.join('\n');
        };
        for (const CalendarExport::File &file : files) {
            const QByteArray here = IcsWriter::calendarFile(QStringLiteral("Dorvelin – ") + file.worker, file.events,
                                                            QDateTime::currentDateTimeUtc());
            QVERIFY(paths.contains(file.path));
            QCOMPARE(withoutStamps(readAll(file.path)), withoutStamps(here));
        }
    }

    // A folder that cannot be made: the error comes back, no paths.
    void writeFailureIsTold()
    {
        const QString blocker = m_dir.filePath(QStringLiteral("a-file"));
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        CalendarState state;
        QList<WorkerCalendar> calendars{WorkerCalendar{QStringLiteral("Anna Berger"), {}, {}, {timedEntry(1)}, {}}};
        CalendarFileWriter writer;
        QSignalSpy written(&writer, &CalendarFileWriter::written);
        QVERIFY(writer.start(CalendarExport::plan(blocker + QStringLiteral("/sub"), calendars, state)));
        QVERIFY(written.wait(20000));
        QCOMPARE(written.first().at(0).toStringList(), QStringList());
        QVERIFY(!written.first().at(1).toString().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCalendarBackground)
#include "tst_calendarbackground.moc"
