/*
 * Checks where the program keeps its files and how the settings and worker files are read and
 * written. Folders::compute picks the folders from the program's path and the answer of a probe,
 * which is faked here except in the test of SysfsRemovableProbe. SettingsFiles then works on INI
 * files that the tests write into a TestHome and compare byte for byte afterwards. WorkerList has
 * a changed flag shared by the whole class, so it is cleared before and after each test.
 */
#include <QCoreApplication>
#include <QDir>
#include <QTest>

#include "FileError.h"
#include "Folders.h"
#include "SettingsFiles.h"
#include "TestHome.h"
#include "WorkerList.h"

namespace {

// Says what the test wants and remembers what it was asked about.
class FakeProbe : public RemovableProbe
{
public:
    explicit FakeProbe(bool removable) : m_removable(removable) {}
    bool isOnRemovableMedium(const QString &filePath) const override
    {
        m_asked.append(filePath);
        return m_removable;
    }
    // Mutable, since the const query has to record its argument.
    mutable QStringList m_asked;

private:
    bool m_removable;
};

// Compares two times given in days, with a tolerance of half a millisecond (a day has 86400000
// ms). This takes up rounding when a time goes through its text form.
bool near(double a, double b)
{
    return qAbs(a - b) < 0.5 / 86400000.0;
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The flag is static and would otherwise carry over from one test to the next and make an
    // unrelated reload read its file. Qt Test calls init() and cleanup() around each data row too.
    void init() { WorkerList::setChangedFlag(false); }
    void cleanup() { WorkerList::setChangedFlag(false); }

    void removableFolders_data();
    void removableFolders();
    void appDataFolders_data();
    void appDataFolders();
    void currentFolders();
    void sysfsProbe_data();
    void sysfsProbe();
    void readDefaults_data();
    void readDefaults();
    void writeDefaultsKeepsTheRest();
    void writeDefaultsCreatesFolders();
    void writeDefaultsFailure();
    void workerNames_data();
    void workerNames();
    void reloadWorkerList();
    void reloadFromEmptyFile();
    void writeWorkerPositions();
    void rewriteWorkers_data();
    void rewriteWorkers();
};

void TestSettings::removableFolders_data()
{
    QTest::addColumn<QString>("exe");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("settings");

    // clang-format off
    QTest::newRow("stick")       << "/media/usb/Tools/dorvelin" << "/media/usb/Tools/Karvex64/" << "/media/usb/Tools/Karvex64/SysData/";
    QTest::newRow("stick root")  << "/media/usb/dorvelin"       << "/media/usb/Karvex64/"       << "/media/usb/Karvex64/SysData/";
    // The program's file name, suffix included, has no influence on the folder name here, unlike
    // in the other case.
    QTest::newRow("with suffix") << "/mnt/x/prog.bin"           << "/mnt/x/Karvex64/"           << "/mnt/x/Karvex64/SysData/";
    // clang-format on
}

void TestSettings::removableFolders()
{
    QFETCH(QString, exe);
    QFETCH(QString, data);
    QFETCH(QString, settings);

    const TestHome home;
    const FakeProbe probe(true);
    const Folders f = Folders::compute(exe, probe);
    // The probe is asked exactly once, with the full program path and not its folder.
    QCOMPARE(probe.m_asked, QStringList{exe});
    QCOMPARE(f.dataFolder, data);
    QCOMPARE(f.settingsFolder, settings);
    // the order file's path carries the doubled separator, which the file functions accept
    QCOMPARE(f.ordersFile(), data + QStringLiteral("/ORDERS.INI"));
    QCOMPARE(f.messageFile(), data + QStringLiteral("/Message.INI"));
    // The settings folder ends in a separator, so the file name is appended without another one.
    QCOMPARE(f.workersFile(), settings + QStringLiteral("WORKERS.INI"));
    QCOMPARE(f.defaultsFile(), settings + QStringLiteral("DEFAULTS.INI"));
}

void TestSettings::appDataFolders_data()
{
    QTest::addColumn<QString>("exe");
    QTest::addColumn<QString>("name");

    // clang-format off
    QTest::newRow("plain")        << "/usr/bin/dorvelin"       << "dorvelin";
    QTest::newRow("extension")    << "/opt/dorvelin/prog.exe"  << "prog";
    // Only the last suffix is cut off: my.prog.bin becomes my.prog.
    QTest::newRow("two dots")     << "/opt/x/my.prog.bin"      << "my.prog";
    // clang-format on
}

void TestSettings::appDataFolders()
{
    QFETCH(QString, exe);
    QFETCH(QString, name);

    // The home has to exist before compute() runs, because the expected folder lies directly under
    // home.path().
    const TestHome home;
    const FakeProbe probe(false);
    const Folders f = Folders::compute(exe, probe);
    const QString appData = home.path() + QLatin1Char('/') + name;
    // This data folder has no separator at its end, unlike the one on a removable medium. That is
    // why the order file's path adds one itself, while the settings folder brings its own.
    QCOMPARE(f.dataFolder, appData);
    QCOMPARE(f.settingsFolder, appData + QStringLiteral("/SysData/"));
    QCOMPARE(f.ordersFile(), appData + QStringLiteral("/ORDERS.INI"));
    QCOMPARE(f.workersFile(), appData + QStringLiteral("/SysData/WORKERS.INI"));
    QCOMPARE(f.defaultsFile(), appData + QStringLiteral("/SysData/DEFAULTS.INI"));
    // working out the folders creates nothing
    QVERIFY(!QFileInfo::exists(appData));
}

void TestSettings::currentFolders()
{
    // The current folders are shared by the whole process, so the old value is kept and put back
    // for the tests that follow.
    const Folders saved = Folders::current();
    Folders f;
    f.dataFolder = QStringLiteral("/x/data");
    f.settingsFolder = QStringLiteral("/x/data/SysData/");
    Folders::setCurrent(f);
    QCOMPARE(Folders::current().ordersFile(), QStringLiteral("/x/data/ORDERS.INI"));
    QCOMPARE(Folders::current().defaultsFile(), QStringLiteral("/x/data/SysData/DEFAULTS.INI"));
    Folders::setCurrent(saved);
}

void TestSettings::sysfsProbe_data()
{
    QTest::addColumn<QString>("path");

    // clang-format off
    QTest::newRow("test program")   << QCoreApplication::applicationFilePath();
    // The macro is a string literal that the compiler joins with the file name.
    QTest::newRow("test data")      << QStringLiteral(DORVELIN_TEST_DATA "/ini_foreign.ini");
    // Only a marker: the rows are built before the slot has its temporary home, so the slot puts
    // the real path in.
    QTest::newRow("temporary file") << QStringLiteral("<temp>");
    // This row and the next two point into virtual file systems, which have no disk behind them
    // that could be looked up.
    QTest::newRow("proc file")      << "/proc/self/mountinfo";
    QTest::newRow("proc folder")    << "/proc/self";
    QTest::newRow("sys file")       << "/sys/kernel/uevent_seqnum";
    QTest::newRow("device node")    << "/dev/null";
    // For a path that does not exist the answer is no as well, not an error.
    QTest::newRow("missing")        << "/no/such/file";
    QTest::newRow("empty")          << "";
    QTest::newRow("relative")       << "no-such-relative-file";
    // clang-format on
}

// This machine runs from a fixed disk; nothing here is removable, and odd paths must not crash.
void TestSettings::sysfsProbe()
{
    QFETCH(QString, path);
    const TestHome home;
    if (path == QLatin1String("<temp>")) {
        path = home.filePath(QStringLiteral("file.txt"));
        writeAll(path, "x");
    }
    const SysfsRemovableProbe probe;
    QVERIFY(!probe.isOnRemovableMedium(path));
}

void TestSettings::readDefaults_data()
{
    QTest::addColumn<QByteArray>("file"); // null: no file
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("stop");
    QTest::addColumn<int>("view");
    QTest::addColumn<QString>("rejected"); // a stored view that names none, to be told

    const double h7 = 7.0 / 24.0;
    const double h17 = 17.0 / 24.0;
    // Stands for a stored view that was accepted or not there at all, so there is nothing to tell.
    const QString none;
    // clang-format off
    QTest::newRow("no file")          << QByteArray()                                      << h7         << h17  << 4 << none;
    // Empty but not null, so a file of zero bytes is written.
    QTest::newRow("empty file")       << QByteArray("")                                    << h7         << h17  << 4 << none;
    QTest::newRow("other sections")   << QByteArray("[MessageAgain]\r\nHallo=0\r\n")       << h7         << h17  << 4 << none;
    // Each value falls back on its own: Start is read while the missing Stop stays at 17:00.
    QTest::newRow("start 06:30:00")   << QByteArray("[WorkTime]\r\nStart=06:30:00\r\n")    << 6.5 / 24.0 << h17  << 4 << none;
    // Section and key names are matched without regard to case, and both the leading zero and the
    // seconds may be missing. 18:15 is 18.25 / 24.
    QTest::newRow("short texts")      << QByteArray("[worktime]\r\nstart=6:30\r\nSTOP=18:15\r\n") << 6.5 / 24.0 << 18.25 / 24.0 << 4 << none;
    QTest::newRow("all three")        << QByteArray("[WorkTime]\r\nStart=08:00:00\r\nStop=16:00:00\r\n[Schema]\r\nViewKind=7\r\n")
                                      << 8.0 / 24.0 << 16.0 / 24.0 << 7 << none;
    QTest::newRow("garbage times")    << QByteArray("[WorkTime]\r\nStart=früh\r\nStop=\r\n")  << h7      << h17  << 4 << none;
    // A text with a date in front is not accepted as a time, even though its time part is valid.
    QTest::newRow("date-time text")   << QByteArray("[WorkTime]\r\nStart=14.12.2026 06:30:00\r\n") << h7 << h17 << 4 << none;
    // An empty entry counts as not set: the default applies and nothing is reported as rejected.
    QTest::newRow("view empty")       << QByteArray("[Schema]\r\nViewKind=\r\n")           << h7         << h17  << 4 << none;
    // 0 is a view of its own and must not be taken for a missing value. Together with 7, accepted
    // above, and 8, rejected below, it marks the ends of the valid range.
    QTest::newRow("view 0")           << QByteArray("[Schema]\r\nViewKind=0\r\n")          << h7         << h17  << 0 << none;
    // a view that names none falls back to the default and is told, never kept
    QTest::newRow("view garbage")     << QByteArray("[Schema]\r\nViewKind=4a\r\n")         << h7         << h17  << 4 << QStringLiteral("4a");
    QTest::newRow("view none")        << QByteArray("[Schema]\r\nViewKind=-1\r\n")         << h7         << h17  << 4 << QStringLiteral("-1");
    QTest::newRow("view -5")          << QByteArray("[Schema]\r\nViewKind=-5\r\n")         << h7         << h17  << 4 << QStringLiteral("-5");
    QTest::newRow("view 8")           << QByteArray("[Schema]\r\nViewKind=8\r\n")          << h7         << h17  << 4 << QStringLiteral("8");
    QTest::newRow("view 99")          << QByteArray("[Schema]\r\nViewKind=99\r\n")         << h7         << h17  << 4 << QStringLiteral("99");
    QTest::newRow("view INT_MIN")     << QByteArray("[Schema]\r\nViewKind=-2147483648\r\n") << h7        << h17  << 4 << QStringLiteral("-2147483648");
    // clang-format on
}

void TestSettings::readDefaults()
{
    QFETCH(QByteArray, file);
    QFETCH(double, start);
    QFETCH(double, stop);
    QFETCH(int, view);
    QFETCH(QString, rejected);

    const TestHome home;
    const QString path = home.filePath(QStringLiteral("dorvelin/SysData/DEFAULTS.INI"));
    // The test is isNull(), not isEmpty(), so that the row with an empty file still gets one.
    if (!file.isNull())
        writeAll(path, file);
    const BoardSettings s = SettingsFiles::readDefaults(path);
    // On failure the time is shown as text, which is easier to read than a fraction of a day.
    QVERIFY2(near(s.workStart, start), qPrintable(DateTime::timeText(s.workStart)));
    QVERIFY2(near(s.workStop, stop), qPrintable(DateTime::timeText(s.workStop)));
    QCOMPARE(s.viewIndex, view);
    QCOMPARE(s.rejectedView, rejected);
    // reading never creates the file
    if (file.isNull())
        QVERIFY(!QFileInfo::exists(path));
}

void TestSettings::writeDefaultsKeepsTheRest()
{
    const TestHome home;
    const QString path = home.filePath(QStringLiteral("DEFAULTS.INI"));
    // Holds what must survive the write: comments, a foreign section, an empty line, and a comment
    // between the two keys that are replaced. There is no Schema section yet.
    writeAll(path, "; Einstellungen\r\n[MessageAgain]\r\nBitte speichern=0\r\n\r\n[WorkTime]\r\n"
                   "Start=07:00:00\r\n; Ende\r\nStop=17:00:00\r\n");
    BoardSettings s;
    s.workStart = DateTime::encode(2026, 12, 14, 6, 30); // the date part is dropped
    s.workStop = 18.0 / 24.0;
    s.viewIndex = 2;
    SettingsFiles::writeDefaults(path, s);
    // Start and Stop are changed in place, and the missing section is added at the end with no
    // empty line before it.
    QCOMPARE(readAll(path), QByteArray("; Einstellungen\r\n[MessageAgain]\r\nBitte speichern=0\r\n\r\n[WorkTime]\r\n"
                                       "Start=06:30:00\r\n; Ende\r\nStop=18:00:00\r\n[Schema]\r\nViewKind=2\r\n"));

    const BoardSettings back = SettingsFiles::readDefaults(path);
    // Reading back gives the bare time of day, 6.5 / 24, without the date that was passed in.
    QVERIFY(near(back.workStart, 6.5 / 24.0));
    QVERIFY(near(back.workStop, 0.75));
    QCOMPARE(back.viewIndex, 2);
}

void TestSettings::writeDefaultsCreatesFolders()
{
    const TestHome home;
    const FakeProbe probe(false);
    const Folders f = Folders::compute(QStringLiteral("/usr/bin/dorvelin"), probe);
    // compute() creates no folders, so the write itself has to make the program's folder and
    // SysData. Default settings are written out in full, not left away.
    SettingsFiles::writeDefaults(f.defaultsFile(), BoardSettings{});
    QCOMPARE(readAll(f.defaultsFile()),
             QByteArray("[WorkTime]\r\nStart=07:00:00\r\nStop=17:00:00\r\n[Schema]\r\nViewKind=4\r\n"));
}

void TestSettings::writeDefaultsFailure()
{
    const TestHome home;
    const QString blocker = home.filePath(QStringLiteral("dorvelin"));
    // An ordinary file sits where the folder should be, so SysData cannot be created below it.
    // This fails whatever rights the user has, which removing write permission would not ensure.
    writeAll(blocker, "not a folder");
    QVERIFY_THROWS_EXCEPTION(FileError,
                             SettingsFiles::writeDefaults(blocker + QStringLiteral("/SysData/DEFAULTS.INI"), {}));
    QVERIFY_THROWS_EXCEPTION(FileError, SettingsFiles::writeWorkerPositions(
                                            blocker + QStringLiteral("/SysData/WORKERS.INI"), {QStringLiteral("A")}));
    QVERIFY_THROWS_EXCEPTION(FileError, SettingsFiles::rewriteWorkers(blocker + QStringLiteral("/SysData/WORKERS.INI"),
                                                                      {QStringLiteral("A")}));
    // The failed writes must not have replaced or changed the file in the way.
    QCOMPARE(readAll(blocker), QByteArray("not a folder"));
}

void TestSettings::workerNames_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("names");

    // clang-format off
    QTest::newRow("no file")        << QByteArray()                                       << QStringList();
    QTest::newRow("no section")     << QByteArray("[Other]\r\nEgon=0\r\n")                << QStringList();
    // Names come in the order of the file, not sorted by name.
    QTest::newRow("file order")     << QByteArray("[Workers]\r\nKurt=0\r\nEgon=1\r\n")    << QStringList{"Kurt", "Egon"};
    // A line starting with a semicolon is a comment and not a worker. Blanks around the name are
    // cut off, and the value plays no part, even when it is empty.
    QTest::newRow("comments")       << QByteArray("[Workers]\r\n;Vera=0\r\n Kurt = 9 \r\n\r\nEgon=\r\n") << QStringList{"Kurt", "Egon"};
    // Names that differ only in case are one worker, and the first spelling wins.
    QTest::newRow("case duplicate") << QByteArray("[workers]\r\nEgon=0\r\nEGON=1\r\n")    << QStringList{"Egon"};
    // The two bytes are the UTF-8 form of ü, so the file has to be decoded as UTF-8.
    QTest::newRow("umlauts")        << QByteArray("[Workers]\r\nJ\xC3\xBCrgen=0\r\n")     << QStringList{QStringLiteral("Jürgen")};
    // clang-format on
}

void TestSettings::workerNames()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, names);
    const TestHome home;
    const QString path = home.filePath(QStringLiteral("WORKERS.INI"));
    if (!file.isNull())
        writeAll(path, file);
    QCOMPARE(SettingsFiles::readWorkerNames(path), names);
}

void TestSettings::reloadWorkerList()
{
    const TestHome home;
    const QString path = home.filePath(QStringLiteral("SysData/WORKERS.INI"));
    writeAll(path, "[Workers]\r\nKurt=0\r\nEgon=1\r\n");

    WorkerList workers;
    SettingsFiles::reloadWorkerList(workers, path);
    // The list sorts the names, whereas the file has Kurt first.
    QCOMPARE(workers.names(), (QStringList{QStringLiteral("Egon"), QStringLiteral("Kurt")}));
    QVERIFY(workers.at(0).ticked && workers.at(1).ticked);

    // a list with names and no flag stays as it is, ticks included
    workers.setTicked(0, false);
    writeAll(path, "[Workers]\r\nVera=0\r\n");
    SettingsFiles::reloadWorkerList(workers, path);
    QCOMPARE(workers.names(), (QStringList{QStringLiteral("Egon"), QStringLiteral("Kurt")}));
    QVERIFY(!workers.at(0).ticked);

    // the flag makes the next reload read the file, tick every name and clear the flag
    WorkerList::setChangedFlag(true);
    writeAll(path, "[Workers]\r\nVera=0\r\nanna=1\r\nEgon=2\r\n");
    SettingsFiles::reloadWorkerList(workers, path);
    // The flag has to go down once it is served, or each later reload would read again and reset
    // the user's ticks.
    QVERIFY(!WorkerList::changedFlag());
    // Sorting ignores case: by character code the lower-case anna would come last. Kurt is gone,
    // so the file replaces the old names and is not merged into them.
    QCOMPARE(workers.names(), (QStringList{QStringLiteral("anna"), QStringLiteral("Egon"), QStringLiteral("Vera")}));
    for (int i = 0; i < workers.size(); ++i)
        QVERIFY(workers.at(i).ticked);
}

void TestSettings::reloadFromEmptyFile()
{
    const TestHome home;
    const QString path = home.filePath(QStringLiteral("WORKERS.INI"));
    WorkerList workers;
    // no file: the list stays empty, and every reload looks at the file again
    SettingsFiles::reloadWorkerList(workers, path);
    QVERIFY(workers.isEmpty());
    // A section without names leaves the list as empty as a missing file does.
    writeAll(path, "[Workers]\r\n");
    SettingsFiles::reloadWorkerList(workers, path);
    QVERIFY(workers.isEmpty());
    // No flag is set here; the empty list alone is reason enough to read the file.
    writeAll(path, "[Workers]\r\nEgon=0\r\n");
    SettingsFiles::reloadWorkerList(workers, path);
    QCOMPARE(workers.names(), QStringList{QStringLiteral("Egon")});
}

void TestSettings::writeWorkerPositions()
{
    const TestHome home;
    const QString path = home.filePath(QStringLiteral("dorvelin/SysData/WORKERS.INI"));
    // The value written is the name's index in the list, counted from 0. The missing folders are
    // created on the way.
    SettingsFiles::writeWorkerPositions(path,
                                        {QStringLiteral("Egon"), QStringLiteral("Klaus"), QStringLiteral("Kurt")});
    QCOMPARE(readAll(path), QByteArray("[Workers]\r\nEgon=0\r\nKlaus=1\r\nKurt=2\r\n"));

    // names already in the file stay; a name written again gets its new position in place
    writeAll(path, "; Team\r\n[Workers]\r\nZoe=5\r\nkurt=0\r\n\r\n[Other]\r\nx=1\r\n");
    SettingsFiles::writeWorkerPositions(path, {QStringLiteral("Egon"), QStringLiteral("Kurt")});
    // Kurt matches the stored kurt, which keeps its spelling and gets index 1. Egon is new and
    // goes to the end of the section, before the empty line that separates it from the next. Zoe
    // is not in the list but keeps its entry.
    QCOMPARE(readAll(path), QByteArray("; Team\r\n[Workers]\r\nZoe=5\r\nkurt=1\r\nEgon=0\r\n\r\n[Other]\r\nx=1\r\n"));
    QCOMPARE(SettingsFiles::readWorkerNames(path),
             (QStringList{QStringLiteral("Zoe"), QStringLiteral("kurt"), QStringLiteral("Egon")}));
}

void TestSettings::rewriteWorkers_data()
{
    QTest::addColumn<QByteArray>("before"); // null: no file
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QByteArray>("after");

    // clang-format off
    QTest::newRow("new file")
        << QByteArray() << QStringList{"Egon", "Klaus", "Kurt"}
        << QByteArray("[Workers]\r\nEgon=0\r\nKlaus=1\r\nKurt=2\r\n");
    // Unlike writeWorkerPositions(), this drops names that are no longer in the list: Zoe
    // disappears.
    QTest::newRow("replaces the section")
        << QByteArray("[Workers]\r\nZoe=0\r\nKurt=1\r\n") << QStringList{"Egon", "Kurt"}
        << QByteArray("[Workers]\r\nEgon=0\r\nKurt=1\r\n");
    // The number is the index in the given list, not a count of written lines, so skipping index 0
    // leaves Egon at 1.
    QTest::newRow("empty name skipped, positions kept")
        << QByteArray() << QStringList{"", "Egon", "Klaus"}
        << QByteArray("[Workers]\r\nEgon=1\r\nKlaus=2\r\n");
    QTest::newRow("blank name skipped")
        << QByteArray() << QStringList{"Egon", "  "}
        << QByteArray("[Workers]\r\nEgon=0\r\n");
    // With no names to write, the section heading goes too, while the comment above it stays.
    QTest::newRow("empty list")
        << QByteArray("; c\r\n[Workers]\r\nZoe=0\r\n") << QStringList()
        << QByteArray("; c\r\n");
    QTest::newRow("comments and other sections stay")
        << QByteArray("; Team\r\n[Other]\r\nx=1\r\n[Workers]\r\nZoe=0\r\n") << QStringList{"Anna"}
        << QByteArray("; Team\r\n[Other]\r\nx=1\r\n[Workers]\r\nAnna=0\r\n");
    // clang-format on
}

void TestSettings::rewriteWorkers()
{
    QFETCH(QByteArray, before);
    QFETCH(QStringList, names);
    QFETCH(QByteArray, after);

    const TestHome home;
    const QString path = home.filePath(QStringLiteral("SysData/WORKERS.INI"));
    if (!before.isNull())
        writeAll(path, before);
    SettingsFiles::rewriteWorkers(path, names);
    // Comparing the raw bytes also covers line endings and the order of sections, which reading
    // the names back would miss.
    QCOMPARE(readAll(path), after);
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
