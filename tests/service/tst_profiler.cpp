/*
 * Checks the profiler's global table of named sections: how starts, stops and counts find or take
 * an entry, and what is left when names are unknown, too long or too many. Each test begins with
 * an emptied table and a clock fixed at T0, then moves the clock by hand between calls, so elapsed
 * times are known in advance. Entries fill in the order their names first appear, which is why the
 * tests can address them by index.
 */
#include <cstring>
#include <vector>

#include <QByteArray>
#include <QTest>

#include "DateTime.h"
#include "Profiler.h"

namespace {

// Times are counted in days, so a millisecond is one part in 24 * 60 * 60 * 1000.
constexpr double Ms = 1.0 / 86400000.0;
constexpr double T0 = 46370.5; // 14.12.2026 12:00

// Takes nameLength bytes instead of reading up to a NUL, so a name that fills all NameBytes is
// read correctly too.
QByteArray nameOf(int index)
{
    const Profiler::Entry &e = Profiler::entry(index);
    return QByteArray(e.sectionName, e.nameLength);
}

// Elapsed in milliseconds, to a hundredth: a date-time near 46370 days resolves about a microsecond.
bool elapsedIs(int index, double ms)
{
    return qAbs(Profiler::entry(index).elapsed / Ms - ms) < 0.01;
}

// A length of zero marks a free entry; an error entry has a name and so counts as used, though its
// start count is 0.
bool isFree(int index)
{
    return Profiler::entry(index).nameLength == 0;
}

// Counts up to the first free entry, which is the whole number because entries are taken without
// gaps. The bound is tested first, so a full table doesn't read past its end.
int usedEntries()
{
    int n = 0;
    while (n < Profiler::EntryCount && !isFree(n))
        ++n;
    return n;
}

} // namespace

class TestProfiler : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The table and the clock are shared by all tests, so both are set anew before each function
    // and each data row.
    void init()
    {
        Profiler::reset();
        Clock::setFixed(T0);
    }
    void cleanup() { Clock::reset(); }

    void freshTable();
    void firstStartAndStop();
    void doubleStart();
    void countedSteps();
    void stopWithoutStart();
    void nesting();
    void caseSensitive();
    void sameTextOtherPointer();
    void reusedBuffer();
    void tableFull();
    void longNames_data();
    void longNames();
    void longStopWithoutStart();
    void realClock();
};

void TestProfiler::freshTable()
{
    for (int i = 0; i < Profiler::EntryCount; ++i) {
        const Profiler::Entry &e = Profiler::entry(i);
        QCOMPARE(e.nameLength, 0);
        QCOMPARE(e.startTime, 0.0);
        QCOMPARE(e.elapsed, 0.0);
        QCOMPARE(e.startCount, 0);
    }
}

void TestProfiler::firstStartAndStop()
{
    profilerStart("DoGraph");
    QCOMPARE(nameOf(0), QByteArray("DoGraph"));
    QCOMPARE(Profiler::entry(0).startCount, 1);
    QCOMPARE(Profiler::entry(0).startTime, T0);
    QCOMPARE(Profiler::entry(0).elapsed, 0.0);
    QVERIFY(isFree(1));

    // The clock stands still between calls, so the section lasts exactly the 250 ms set here.
    Clock::setFixed(T0 + 250 * Ms);
    profilerStop("DoGraph");
    QVERIFY(elapsedIs(0, 250));
    QCOMPARE(Profiler::entry(0).startCount, 1);
    QCOMPARE(Profiler::entry(0).startTime, T0);
    QCOMPARE(usedEntries(), 1);

    // a second round adds up
    Clock::setFixed(T0 + 1000 * Ms);
    profilerStart("DoGraph");
    Clock::setFixed(T0 + 1100 * Ms);
    profilerStop("DoGraph");
    // 250 ms from the first round and 100 from the second; the pause from 250 to 1000 doesn't
    // count.
    QVERIFY(elapsedIs(0, 350));
    QCOMPARE(Profiler::entry(0).startCount, 2);
    QCOMPARE(usedEntries(), 1);
}

void TestProfiler::doubleStart()
{
    profilerStart("DoPanels");
    Clock::setFixed(T0 + 10 * Ms);
    profilerStart("DoPanels");
    QCOMPARE(Profiler::entry(0).startCount, 2);
    QCOMPARE(Profiler::entry(0).startTime, T0 + 10 * Ms);
    Clock::setFixed(T0 + 15 * Ms);
    profilerStop("DoPanels");
    // A stop doesn't clear the start time, so this one measures from 10 again: 40 - 10 = 30 ms.
    // The stretch from 10 to 15 is thereby counted twice.
    Clock::setFixed(T0 + 40 * Ms);
    profilerStop("DoPanels");
    // each stop adds the time since the latest start; the first start is lost
    QVERIFY(elapsedIs(0, (5 + 30)));
    QCOMPARE(Profiler::entry(0).startCount, 2);
    QCOMPARE(usedEntries(), 1);
}

void TestProfiler::countedSteps()
{
    // as many starts and stops around steps shorter than the clock's resolution
    profilerStart("Case+");
    profilerStop("Case+");
    Clock::setFixed(T0 + 5 * Ms);
    // Adds 1900 to the one start made above and moves the start time to now, but adds no elapsed
    // time.
    profilerCount("Case+", 1900);
    QCOMPARE(Profiler::entry(0).startCount, 1901);
    QCOMPARE(Profiler::entry(0).startTime, T0 + 5 * Ms);
    QVERIFY(elapsedIs(0, 0));
    // a new name takes the next free entry; no steps, no entry
    profilerCount("Lines", 0);
    QCOMPARE(usedEntries(), 1);
    profilerCount("Lines", 3);
    QCOMPARE(nameOf(1), QByteArray("Lines"));
    QCOMPARE(Profiler::entry(1).startCount, 3);
    QCOMPARE(usedEntries(), 2);
}

void TestProfiler::stopWithoutStart()
{
    profilerStart("DoGraph");
    // A stop for an unknown name can't measure anything; it leaves its message as the name of a
    // new entry, with all numbers at zero.
    profilerStop("Bitmap");
    QCOMPARE(nameOf(1), QByteArray("Profilerfehler : Stop ohne Start : Bitmap"));
    QCOMPARE(Profiler::entry(1).startTime, 0.0);
    QCOMPARE(Profiler::entry(1).elapsed, 0.0);
    QCOMPARE(Profiler::entry(1).startCount, 0);

    // each further unmatched stop takes another entry
    profilerStop("Bitmap");
    QCOMPARE(nameOf(2), QByteArray("Profilerfehler : Stop ohne Start : Bitmap"));

    // a later start takes the next free entry, not the error entry
    Clock::setFixed(T0 + 5 * Ms);
    profilerStart("Bitmap");
    QCOMPARE(nameOf(3), QByteArray("Bitmap"));
    QCOMPARE(Profiler::entry(3).startCount, 1);
    Clock::setFixed(T0 + 7 * Ms);
    profilerStop("Bitmap");
    QVERIFY(elapsedIs(3, 2));
    QCOMPARE(Profiler::entry(1).elapsed, 0.0);
    QCOMPARE(Profiler::entry(2).startCount, 0);
    QCOMPARE(usedEntries(), 4);

    // the error text is a name like any other
    profilerStart("Profilerfehler : Stop ohne Start : Bitmap");
    // Two entries carry this text by now; the search takes the first, whose count goes from 0 to
    // 1.
    QCOMPARE(Profiler::entry(1).startCount, 1);
    QCOMPARE(usedEntries(), 4);
}

void TestProfiler::nesting()
{
    profilerStart("DoGraph");
    Clock::setFixed(T0 + 1 * Ms);
    profilerStart("Bitmap");
    Clock::setFixed(T0 + 4 * Ms);
    profilerStop("Bitmap");
    profilerStart("Lines");
    Clock::setFixed(T0 + 6 * Ms);
    profilerStop("Lines");
    // Each round starts where the last one stopped the clock: 6 to 7, 7 to 8 and 8 to 9, so three
    // starts add up to 3 ms.
    for (int i = 0; i < 3; ++i) {
        profilerStart("Case+");
        Clock::setFixed(T0 + (7 + i) * Ms);
        profilerStop("Case+");
    }
    profilerStart("DoConsistence");
    Clock::setFixed(T0 + 20 * Ms);
    profilerStop("DoConsistence");
    // The outer section's time includes those inside it: it runs from 0 to 20, while DoConsistence
    // has 20 - 9 = 11 of that.
    profilerStop("DoGraph");

    // clang-format off
    const struct { const char *name; int count; double ms; } expected[] = {
        {"DoGraph",       1, 20},
        {"Bitmap",        1, 3},
        {"Lines",         1, 2},
        {"Case+",         3, 3},
        {"DoConsistence", 1, 11},
    };
    // clang-format on
    QCOMPARE(usedEntries(), 5);
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(nameOf(i), QByteArray(expected[i].name));
        QCOMPARE(Profiler::entry(i).startCount, expected[i].count);
        QVERIFY2(elapsedIs(i, expected[i].ms), expected[i].name);
    }
}

void TestProfiler::caseSensitive()
{
    profilerStart("DoGraph");
    profilerStart("dograph");
    // The trailing space makes this a third name; names are not trimmed.
    profilerStart("DoGraph ");
    QCOMPARE(usedEntries(), 3);
    profilerStop("DOGRAPH");
    QCOMPARE(nameOf(3), QByteArray("Profilerfehler : Stop ohne Start : DOGRAPH"));
}

// Names are compared by their bytes, not by where they are stored.
void TestProfiler::sameTextOtherPointer()
{
    // An array has storage of its own, so its address differs from that of the equal literal.
    char copy[] = "DoPanelSize";
    profilerStart("DoPanelSize");
    Clock::setFixed(T0 + 3 * Ms);
    profilerStop(copy);
    QCOMPARE(usedEntries(), 1);
    QVERIFY(elapsedIs(0, 3));
    profilerStart(copy);
    QCOMPARE(Profiler::entry(0).startCount, 2);
}

// One buffer that holds different names in turn must not be taken for the name it held before.
void TestProfiler::reusedBuffer()
{
    char buffer[32];
    std::strcpy(buffer, "I < J");
    profilerStart(buffer);
    // Same address and same length as before, with one byte changed: a lookup by either of those
    // alone would find the wrong entry.
    std::strcpy(buffer, "I > J");
    profilerStart(buffer);
    QCOMPARE(usedEntries(), 2);
    QCOMPARE(nameOf(1), QByteArray("I > J"));
    std::strcpy(buffer, "DoPanelSize_1");
    profilerStop(buffer);
    QCOMPARE(nameOf(2), QByteArray("Profilerfehler : Stop ohne Start : DoPanelSize_1"));
    std::strcpy(buffer, "I < J");
    profilerStart(buffer);
    QCOMPARE(Profiler::entry(0).startCount, 2);
    QCOMPARE(Profiler::entry(1).startCount, 1);
    QCOMPARE(usedEntries(), 3);

    // after a reset nothing of the old table is found again
    Profiler::reset();
    // The buffer still holds "I < J" at the same address, so an index remembered from before the
    // reset would show up here.
    profilerStart(buffer);
    QCOMPARE(usedEntries(), 1);
    QCOMPARE(Profiler::entry(0).startCount, 1);
}

void TestProfiler::tableFull()
{
    std::vector<QByteArray> names;
    for (int i = 0; i < Profiler::EntryCount; ++i)
        names.push_back("Section " + QByteArray::number(i));
    for (const QByteArray &name : names)
        profilerStart(name.constData());
    QCOMPARE(usedEntries(), Profiler::EntryCount);

    // A copy, not a reference: a reference would follow the table, and the comparison below would
    // check the entry against itself.
    const Profiler::Entry last = Profiler::entry(Profiler::EntryCount - 1);
    // With no entry free, a new start is dropped, and so are the error entries that the two
    // unmatched stops would otherwise take.
    profilerStart("New");
    profilerStop("Never started");
    profilerStop("New");
    for (int i = 0; i < Profiler::EntryCount; ++i) {
        QCOMPARE(nameOf(i), names[static_cast<std::size_t>(i)]);
        QCOMPARE(Profiler::entry(i).startCount, 1);
        QCOMPARE(Profiler::entry(i).elapsed, 0.0);
    }
    QCOMPARE(Profiler::entry(Profiler::EntryCount - 1).startTime, last.startTime);

    // existing entries go on accumulating
    Clock::setFixed(T0 + 8 * Ms);
    // A full table only refuses new names: the last section still gets its 8 ms and the first its
    // second start.
    profilerStop(names.back().constData());
    profilerStart(names.front().constData());
    QVERIFY(elapsedIs(Profiler::EntryCount - 1, 8));
    QCOMPARE(Profiler::entry(0).startCount, 2);
}

void TestProfiler::longNames_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("foundAgain");

    // Up to 128 bytes a name is stored whole. From 129 on the stored copy is shorter than the name
    // looked up, so the two never match.
    QTest::newRow("127 bytes") << 127 << true;
    QTest::newRow("128 bytes") << 128 << true;
    QTest::newRow("129 bytes") << 129 << false;
    QTest::newRow("400 bytes") << 400 << false;
}

void TestProfiler::longNames()
{
    QFETCH(int, length);
    QFETCH(bool, foundAgain);

    QByteArray name(length, 'x');
    // A different last byte shows whether the end of the name was kept or cut.
    name[length - 1] = 'z';
    profilerStart(name.constData());
    const int stored = qMin(length, Profiler::NameBytes);
    QCOMPARE(Profiler::entry(0).nameLength, stored);
    QCOMPARE(nameOf(0), name.left(stored));

    profilerStart(name.constData());
    if (foundAgain) {
        QCOMPARE(Profiler::entry(0).startCount, 2);
        QCOMPARE(usedEntries(), 1);
    } else {
        // the stored name is never found again: each start takes a new entry
        QCOMPARE(Profiler::entry(0).startCount, 1);
        QCOMPARE(Profiler::entry(1).startCount, 1);
        QCOMPARE(usedEntries(), 2);
    }
}

void TestProfiler::longStopWithoutStart()
{
    const QByteArray name(200, 'n');
    profilerStop(name.constData());
    // The 35 bytes of the prefix and 200 of the name make 235, so the message keeps its start and
    // loses the end of the name.
    const QByteArray expected = QByteArray("Profilerfehler : Stop ohne Start : ") + name;
    QCOMPARE(Profiler::entry(0).nameLength, Profiler::NameBytes);
    QCOMPARE(nameOf(0), expected.left(Profiler::NameBytes));
    QCOMPARE(Profiler::entry(0).startCount, 0);
}

// Without a fixed clock the times come from the wall clock.
void TestProfiler::realClock()
{
    Clock::reset();
    const double before = Clock::now();
    profilerStart("DoGraph");
    QTest::qSleep(30);
    profilerStop("DoGraph");
    const Profiler::Entry &e = Profiler::entry(0);
    QVERIFY(e.startTime >= before);
    // The lower bound lies below the 30 ms slept to allow for a coarse clock; the upper one is
    // wide for a busy machine.
    QVERIFY2(e.elapsed >= 25 * Ms && e.elapsed < 5000 * Ms, qPrintable(QString::number(e.elapsed / Ms)));
}

// Nothing here opens a window, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestProfiler)
#include "tst_profiler.moc"
