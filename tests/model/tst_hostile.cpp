#include <chrono>
#include <climits>
#include <future>

#include <QDir>
#include <QProcess>
#include <QStringEncoder>
#include <QTest>

#include "FileError.h"
#include "FileProblems.h"
#include "FileSystemFixtures.h"
#include "IniFile.h"
#include "OrderFile.h"
#include "OrderList.h"
#include "SettingsFiles.h"
#include "TestHome.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Orders = QStringLiteral("Orders");
const QByteArray Times = "Start_1=16.12.2026 07:00:00\r\nStop_1=16.12.2026 17:00:00\r\n";

mode_t kindOf(const QString &path)
{
    struct stat info
    {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

// Runs work, which may wait for ever on a FIFO; a waiting reader is let go by a writer that comes and goes.
template <typename Work> bool endsInTime(const QString &path, Work work)
{
    auto done = std::async(std::launch::async, work);
    if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready)
        return true;
    if (S_ISFIFO(kindOf(path))) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY);
        if (fd >= 0)
            ::close(fd);
    }
    done.wait();
    return false;
}

struct Loaded
{
    OrderList orders;
    OrderFile::LoadResult result;
};

void load(Loaded &loaded, const QString &path)
{
    SerialDateTime axisStart = DateTime::encode(2026, 12, 14);
    loaded.result = OrderFile::load(path, 2, axisStart, [&](const Order::Values &v) { loaded.orders.create(v); });
}

// A tmpfs of 64 KiB for as long as it lives; unavailable without the right to mount.
class SmallDisk
{
public:
    explicit SmallDisk(const QString &dir) : m_dir(dir)
    {
        QDir().mkpath(dir);
        m_mounted = QProcess::execute(QStringLiteral("mount"),
                                      {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                       QStringLiteral("size=64k"), QStringLiteral("tmpfs"), dir}) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_dir});
    }
    bool mounted() const { return m_mounted; }

private:
    QString m_dir;
    bool m_mounted = false;
};

} // namespace

// Files a user could hand the program, by accident or on purpose: each loads in bounded time, shows what
// can be read of it, and a save without changes never leaves the file with less than it held.
class TestHostile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hostileOrderFile_data()
    {
        QTest::addColumn<QByteArray>("foreign"); // lines before the orders that must survive the save
        QTest::addColumn<QByteArray>("orders");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("worker"); // of the first order
        QTest::addColumn<int>("maxLabel");   // what a new order's number follows

        const QByteArray head = "[Orders]\r\nMaxLabelNumber=1\r\n";
        const QByteArray head2 = "[Orders]\r\nMaxLabelNumber=2\r\n";
        QTest::newRow("line of 1 MB") << QByteArray() << head + "Worker_1=" + QByteArray(1 << 20, 'x') + "\r\n" + Times
                                      << 1 << QString(1 << 20, QLatin1Char('x')) << 1;
        QTest::newRow("NUL bytes") << QByteArray("; \0\0\r\n", 6)
                                   << head + QByteArray("Worker_1=Eg\0on\r\n", 16) + Times << 1
                                   << QStringLiteral("Eg") + QChar(0) + QStringLiteral("on") << 1;
        QTest::newRow("invalid UTF-8") << QByteArray("[Alt]\r\nName=M\xFC\xFFller\r\n")
                                       << head + "Worker_1=M\xFCller\r\n" + Times << 1 << QStringLiteral("M\uFFFDller")
                                       << 1;
        QTest::newRow("Top and Height beyond int")
            << QByteArray()
            << head2 + "Worker_1=Egon\r\nTop_1=99999999999\r\nHeight_1=-99999999999\r\n" + Times +
                   "Worker_2=Kurt\r\nTop_2=2147483647\r\nHeight_2=2147483647\r\nStart_2=16.12.2026\r\n"
            << 2 << QStringLiteral("Egon") << 2;
        QTest::newRow("years 1 and 9999")
            << QByteArray() << head + "Worker_1=Egon\r\nStart_1=01.01.0001\r\nStop_1=31.12.9999 23:59:59\r\n"
            << 1 << QStringLiteral("Egon") << 1;
        // the entries lie beyond the bound, so the board is empty, but a new order must not take their numbers
        QTest::newRow("MaxLabelNumber INT_MIN")
            << QByteArray()
            << QByteArray("[Orders]\r\nMaxLabelNumber=-2147483648\r\nWorker_1=Egon\r\nWorker_2=Kurt\r\n") << 0
            << QString() << 2;
        QTest::newRow("MaxLabelNumber INT_MAX")
            << QByteArray() << "[Orders]\r\nMaxLabelNumber=2147483647\r\nWorker_1=Egon\r\n" + Times << 1
            << QStringLiteral("Egon") << 1;
        QByteArray sections;
        for (int i = 0; i < 100000; ++i)
            sections += "[S" + QByteArray::number(i) + "]\r\nKey=" + QByteArray::number(i) + "\r\n";
        QTest::newRow("100,000 sections")
            << sections << head + "Worker_1=Egon\r\n" + Times << 1 << QStringLiteral("Egon") << 1;
        QTest::newRow("empty file") << QByteArray() << QByteArray() << 0 << QString() << 0;
    }
    void hostileOrderFile()
    {
        QFETCH(QByteArray, foreign);
        QFETCH(QByteArray, orders);
        QFETCH(int, count);
        QFETCH(QString, worker);
        QFETCH(int, maxLabel);
        TestHome home;
        const QString path = home.filePath(QStringLiteral("ORDERS.INI"));
        const QByteArray original = foreign + orders;
        writeAll(path, original);

        Loaded loaded;
        load(loaded, path);
        QCOMPARE(loaded.orders.size(), count);
        if (count > 0)
            QCOMPARE(loaded.orders.at(0).worker(), worker);
        QCOMPARE(loaded.result.maxLabelNumber, maxLabel);

        OrderFile::save(path, loaded.result.maxLabelNumber, loaded.orders);
        const QByteArray saved = readAll(path);
        QVERIFY(saved.startsWith(foreign));
        const IniFile before = IniFile::fromBytes(original);
        const IniFile after(path);
        for (const QString &key : before.sectionKeys(Orders))
            QVERIFY2(after.valueExists(Orders, key), qPrintable(key));
        // the written "MaxLabelNumber" covers every entry, so a file whose bound hid some shows them now
        Loaded again;
        load(again, path);
        QCOMPARE(again.orders.size(), count == 0 ? maxLabel : count);
        if (count > 0)
            QCOMPARE(again.orders.at(0).worker(), worker);
    }

    // Far dates load as they stand; the values beyond int fall back to the first row.
    void extremeValuesAsTheUserSeesThem()
    {
        TestHome home;
        const QString path = home.filePath(QStringLiteral("ORDERS.INI"));
        writeAll(path, "[Orders]\r\nMaxLabelNumber=2\r\nWorker_1=Egon\r\nTop_1=99999999999\r\n"
                       "Height_1=-99999999999\r\nStart_1=01.01.0001\r\nStop_1=31.12.9999 23:59:59\r\n");
        Loaded loaded;
        load(loaded, path);
        QCOMPARE(loaded.orders.size(), 1);
        const Order &order = loaded.orders.at(0);
        QCOMPARE(order.top(), -15);
        QCOMPARE(order.height(), 79);
        QCOMPARE(order.start(), DateTime::encode(1, 1, 1));
        QCOMPARE(order.stop(), DateTime::encode(9999, 12, 31, 23, 59, 59));
        QCOMPARE(DateTime::dateTimeText(order.start()), QStringLiteral("01.01.0001"));
    }

    // An editor's UTF-16 file is read for what it says, not as bytes.
    void utf16File()
    {
        TestHome home;
        const QString path = home.filePath(QStringLiteral("ORDERS.INI"));
        QStringEncoder encode(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        writeAll(path, encode(QStringLiteral("[Orders]\r\nMaxLabelNumber=1\r\nWorker_1=Jürgen\r\n"
                                             "Start_1=16.12.2026 07:00:00\r\n")));
        Loaded loaded;
        load(loaded, path);
        QCOMPARE(loaded.orders.size(), 1);
        QCOMPARE(loaded.orders.at(0).worker(), QStringLiteral("Jürgen"));
    }

    // Inputs the fuzzers found: what is written of a parsed file parses to the same bytes again.
    void writingWhatWasReadIsStable_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("UTF-16 text that begins with a byte-order mark") << QByteArray("\xFE\xFF\xFE\xFF");
        QTest::newRow("two UTF-8 marks") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF[Orders]\r\n");
        QTest::newRow("UTF-8 mark before a UTF-16 mark") << QByteArray("\xEF\xBB\xBF\xFF\xFE;\x00 \x00D\x00\r\n");
        QTest::newRow("zeros that the written line ends pair up") << QByteArray("\x02\n\x00\x07\x00\r", 6);
    }
    void writingWhatWasReadIsStable()
    {
        QFETCH(QByteArray, bytes);
        const QByteArray once = IniFile::fromBytes(bytes).toBytes();
        QCOMPARE(IniFile::fromBytes(once).toBytes(), once);
    }

    // A folder in the file's place: the load and the save say so, and the folder stays.
    void fileThatIsAFolder()
    {
        TestHome home;
        const QString path = home.filePath(QStringLiteral("ORDERS.INI"));
        QVERIFY(QDir().mkpath(path + QStringLiteral("/inhalt")));
        Loaded loaded;
        QVERIFY_THROWS_EXCEPTION(FileError, load(loaded, path));
        QVERIFY_THROWS_EXCEPTION(FileError, OrderFile::save(path, 0, loaded.orders));
        QVERIFY(QDir(path + QStringLiteral("/inhalt")).exists());
    }

    // What stands in the place of the order file or a settings file and is no regular file, or one far larger
    // than the program writes, is told by name at once; nothing is read from it for long, and nothing is
    // written in its place.
    void notARegularFile_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("settings"); // DEFAULTS.INI, else ORDERS.INI
        QTest::addColumn<QString>("told");
        // clang-format off
        QTest::newRow("ORDERS.INI a FIFO")          << QStringLiteral("fifo")   << false << QStringLiteral("FIFO");
        QTest::newRow("ORDERS.INI to /dev/zero")    << QStringLiteral("device") << false << QStringLiteral("Gerät");
        QTest::newRow("ORDERS.INI a folder")        << QStringLiteral("folder") << false << QStringLiteral("Ordner");
        QTest::newRow("ORDERS.INI of 300 MB")       << QStringLiteral("large")  << false << QStringLiteral("größer als 256 MB");
        QTest::newRow("DEFAULTS.INI a FIFO")        << QStringLiteral("fifo")   << true  << QStringLiteral("FIFO");
        QTest::newRow("DEFAULTS.INI to /dev/zero")  << QStringLiteral("device") << true  << QStringLiteral("Gerät");
        QTest::newRow("DEFAULTS.INI of 9 MB")       << QStringLiteral("large")  << true  << QStringLiteral("größer als 8 MB");
        // clang-format on
    }
    void notARegularFile()
    {
        QFETCH(QString, what);
        QFETCH(bool, settings);
        QFETCH(QString, told);
        TestHome home;
        const QString path =
            home.filePath(settings ? QStringLiteral("SysData/DEFAULTS.INI") : QStringLiteral("ORDERS.INI"));
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        if (what == QLatin1String("fifo")) {
            QVERIFY(makeFifo(path));
        } else if (what == QLatin1String("device")) {
            QVERIFY(linkToEndlessDevice(path, home.filePath(QStringLiteral("geraete"))));
        } else if (what == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else {
            QFile file(path); // sparse: takes no room on the disk
            QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(qint64(settings ? 9 : 300) << 20));
        }
        const mode_t before = kindOf(path);

        QString error;
        if (settings) {
            QStringList reported;
            FileProblems::setReporter([&reported](const QString &text) { reported << text; });
            BoardSettings read;
            QVERIFY(endsInTime(path, [&] { read = SettingsFiles::readDefaults(path); }));
            FileProblems::setReporter(nullptr);
            QCOMPARE(read.viewIndex, 4);
            QCOMPARE(reported.size(), 1);
            error = reported.value(0);
            QVERIFY_THROWS_EXCEPTION(FileError, SettingsFiles::writeDefaults(path, read));
        } else {
            Loaded loaded;
            QVERIFY(endsInTime(path, [&] {
                try {
                    load(loaded, path);
                } catch (const FileError &e) {
                    error = e.text();
                }
            }));
            QVERIFY_THROWS_EXCEPTION(FileError, OrderFile::save(path, 0, loaded.orders));
        }
        QVERIFY2(error.contains(path) && error.contains(told), qPrintable(error));
        QCOMPARE(kindOf(path), before);
        if (what == QLatin1String("large"))
            QCOMPARE(QFileInfo(path).size(), qint64(settings ? 9 : 300) << 20);
    }

    // An order file that is not text, or whose text cannot be read, is told and not taken for an empty one;
    // line ends of old Macs and UTF-16 without a byte-order mark are recognised and read.
    void textThatCannotBeRead_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("readable");
        QTest::newRow("CR-only line ends") << QStringLiteral("cr_only.ini") << true;
        QTest::newRow("UTF-16BE without BOM") << QStringLiteral("utf16be_nobom.ini") << true;
        QTest::newRow("UTF-16LE without BOM") << QStringLiteral("utf16le_nobom.ini") << true;
        QTest::newRow("NUL after [Orders]") << QStringLiteral("nul_after_section.ini") << false;
        QTest::newRow("random bytes") << QStringLiteral("random.bin") << false;
    }
    void textThatCannotBeRead()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, readable);
        TestHome home;
        const QString path = home.filePath(QStringLiteral("ORDERS.INI"));
        const QByteArray original = readAll(QStringLiteral(DORVELIN_TEST_DATA "/orders/") + fixture);
        QVERIFY(!original.isEmpty());
        writeAll(path, original);
        Loaded loaded;
        if (!readable) {
            try {
                load(loaded, path);
                QFAIL("read as an order file");
            } catch (const FileError &error) {
                QVERIFY2(error.text().startsWith(QStringLiteral("ORDERS.INI konnte nicht gelesen werden (kein lesbarer "
                                                                "Text)")),
                         qPrintable(error.text()));
                QVERIFY(error.text().contains(path));
            }
            QCOMPARE(loaded.orders.size(), 0);
            QCOMPARE(readAll(path), original);
            return;
        }
        load(loaded, path);
        QCOMPARE(loaded.orders.size(), 1);
        const Order &order = loaded.orders.at(0);
        QCOMPARE(order.worker(), QStringLiteral("Jürgen"));
        QCOMPARE(order.workToDo(), QStringLiteral("Dach decken"));
        QCOMPARE(order.stop(), DateTime::encode(2026, 12, 16, 17));
        // the save writes the file as the program writes every file, and it reads back the same
        OrderFile::save(path, loaded.result.maxLabelNumber, loaded.orders);
        const QByteArray saved = readAll(path);
        QVERIFY(saved.startsWith("[Orders]\r\nMaxLabelNumber=1\r\nWorker_1=J\xC3\xBCrgen\r\n"));
        Loaded again;
        load(again, path);
        QCOMPARE(again.orders.size(), 1);
        QCOMPARE(again.orders.at(0).workToDo(), QStringLiteral("Dach decken"));
    }

    // A full disk: the save fails loudly and the file on disk is the old one, with nothing left beside it.
    void fullDisk()
    {
        TestHome home;
        const QString dir = home.filePath(QStringLiteral("klein"));
        const SmallDisk disk(dir);
        if (!disk.mounted())
            QSKIP("no right to mount a small file system here");
        const QString path = dir + QStringLiteral("/ORDERS.INI");
        QByteArray orders = "[Orders]\r\nMaxLabelNumber=100\r\n";
        for (int i = 1; i <= 100; ++i)
            orders += "Worker_" + QByteArray::number(i) + "=Egon\r\nStart_" + QByteArray::number(i) +
                      "=16.12.2026 07:00:00\r\n";
        writeAll(path, orders);
        writeAll(dir + QStringLiteral("/fill"), QByteArray(60 * 1024 - orders.size(), 'f'));

        Loaded loaded;
        load(loaded, path);
        QCOMPARE(loaded.orders.size(), 100);
        loaded.orders.at(0).setWorkToDo(QStringLiteral("geändert"));
        QVERIFY_THROWS_EXCEPTION(FileError, OrderFile::save(path, loaded.result.maxLabelNumber, loaded.orders));
        QCOMPARE(readAll(path), orders);
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestHostile)
#include "tst_hostile.moc"
