#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include <QRandomGenerator>
#include <QTextDocument>
#include <QtTest>

#include "ConflictBox.h"
#include "ConflictCheck.h"
#include "ConflictOracle.h"
#include "DateTime.h"
#include "FileError.h"
#include "FileProblems.h"
#include "Folders.h"
#include "MessageDialog.h"
#include "Order.h"
#include "OrderList.h"
#include "Profiler.h"
#include "TestHome.h"

namespace {

// Written out here instead of taken from conflictMessage(), so that search() compares the dialog's
// text with a second copy. A changed wording has to be entered in both places.
const QString Message = QStringLiteral(
    "Es wurden Konflikte gefunden!\r\n\r\nSie können durch die Wahl der angezeigten Mitarbeiter in der Liste ganz "
    "links die dazugehörigen Aufträge ein- und ausblenden. So haben Sie schnell einen Überblick darüber, welche "
    "Aufträge der jeweiligen Mitarbeiter sich zeitlich überschneiden.");

// One expected report block; the start texts are written out in the table.
QString block(const QString &worker, const QString &firstWork, const QString &firstStart, const QString &secondWork,
              const QString &secondStart)
{
    // Six lines joined by carriage return and line feed, with no line end after the dashes. Tests
    // count on this: n blocks fill 6 * n lines of the box, for example 18 lines for three
    // conflicts.
    return QStringList{QStringLiteral("Mitarbeiter: ") + worker, QStringLiteral("Aufträge: ") + firstWork + u',',
                       QStringLiteral("Start: ") + firstStart,   QStringLiteral("und ") + secondWork + u',',
                       QStringLiteral("Start: ") + secondStart,  QStringLiteral("-----")}
        .join(QStringLiteral("\r\n"));
}

// "worker text|start|stop|work[|deleted or hidden]"; times as "dd.MM.yyyy HH:mm".
struct OrderRow
{
    // Holds the worker text, both times and the work text; the tag stays beside it because it
    // decides whether an order takes part, not how its times compare.
    WorkEntry rect;
    int tag = TagNormal;
};

OrderRow parseRow(const QString &row)
{
    const QStringList f = row.split(u'|');
    OrderRow result;
    result.rect.worker = f.value(0);
    result.rect.start = DateTime::parseDateTime(f.value(1));
    result.rect.stop = DateTime::parseDateTime(f.value(2));
    result.rect.workToDo = f.value(3);
    if (f.value(4) == QLatin1String("deleted"))
        result.tag = TagDeleted;
    else if (f.value(4) == QLatin1String("hidden"))
        result.tag = TagWorkerHidden;
    return result;
}

// Adds to the orders already there, and callers rely on the row order: the second row is
// list.at(1). Label numbers start again at 1 with each call, so tests address orders by position
// and not by label. The tag is set after creation because Order::Values is not given one here.
void fillOrders(OrderList &orders, const QStringList &rows)
{
    int label = 0;
    for (const QString &row : rows) {
        const OrderRow r = parseRow(row);
        Order::Values values;
        values.worker = r.rect.worker;
        values.start = r.rect.start;
        values.stop = r.rect.stop;
        values.workToDo = r.rect.workToDo;
        values.labelNumber = ++label;
        Order &order = orders.create(values);
        order.setTag(r.tag);
    }
}

// Writes the names as keys in the order given, with their index as value: {Vera, Udo} becomes
// "Vera=0" and "Udo=1". The order matters, since blocks of the same first order follow the
// section. A name given twice becomes a repeated key.
void writeWorkers(const QString &path, const QStringList &names)
{
    QByteArray bytes = "; Mitarbeiter\r\n[Workers]\r\n";
    for (int n = 0; n < names.size(); ++n)
        bytes += names[n].toUtf8() + '=' + QByteArray::number(n) + "\r\n";
    writeAll(path, bytes);
}

// What the box shows: the blocks as paragraphs, one line each.
QString boxText(const QStringList &blocks)
{
    // The box gives its text back with plain line feeds, while blocks are built with carriage
    // return and line feed, so the expected text is converted before comparing. An empty list
    // gives an empty string, which is what a box without conflicts must hold.
    return blocks.join(u'\n').replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

struct MessageCall
{
    QString text;
    bool showAgainOnEntry = false;
};

// Random boards for the comparison with the literal search.
class BoardMaker
{
public:
    // The same seed gives the same boards, so a failure can be repeated. Both methods draw from
    // one generator: adding, removing or reordering a draw changes the boards that come after it,
    // and with them the counts the tests ask for.
    explicit BoardMaker(quint32 seed) : m_random(seed) {}

    QStringList workers()
    {
        // A name is kept with a chance of three in four, so about 10 of the 13 names end up in the
        // section. Names left out still turn up in records(), which covers workers that the file
        // does not list.
        QStringList names;
        for (const QString &name : Pool) {
            if (m_random.bounded(4) != 0)
                names.append(name);
        }
        // Any order of the section, now and then a name twice (duplicate keys in a hand-edited file).
        for (qsizetype i = names.size() - 1; i > 0; --i)
            names.swapItemsAt(i, m_random.bounded(i + 1));
        // The check for an empty list is needed because the position of the repeated name is drawn
        // from the list's size.
        if (!names.isEmpty() && m_random.bounded(5) == 0)
            names.append(names[m_random.bounded(names.size())]);
        return names;
    }

    // Gives 0 to 60 records, so empty boards and boards with a single order, where no pair exists,
    // come up too.
    std::vector<WorkEntry> records()
    {
        const int count = m_random.bounded(61);
        std::vector<WorkEntry> result;
        result.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            WorkEntry r;
            QStringList names;
            // Zero to three names, drawn with repetition: a record may have no worker, or the same
            // one twice.
            const int workerCount = m_random.bounded(4);
            for (int n = 0; n < workerCount; ++n)
                names.append(Pool[m_random.bounded(Pool.size())]);
            r.worker = names.join(QStringLiteral(", "));
            // now and then a hand-edited text: other separators, an empty entry, a separator at either end
            switch (m_random.bounded(12)) {
            // Four of the twelve cases alter the text. With fewer than two names the first two of
            // them change nothing, as there is nothing to join; with no name at all the other two
            // leave just the separator.
            case 0:
                r.worker = names.join(QStringLiteral(","));
                break;
            case 1:
                r.worker = names.join(QStringLiteral(", , "));
                break;
            case 2:
                r.worker = QStringLiteral(", ") + r.worker;
                break;
            case 3:
                r.worker += QStringLiteral(", ");
                break;
            default:
                break;
            }
            r.workToDo = QStringLiteral("Auftrag %1").arg(i);
            // Quarter hours on a few days, so equal and touching times come up often.
            const SerialDateTime base = DateTime::encode(2024, 3, 4);
            // Starts lie 0 to 299 quarter hours after 4 March 2024, that is up to 74 hours and 45
            // minutes. With up to 60 orders on so short a span, overlaps are frequent.
            r.start = base + m_random.bounded(300) * DateTime::OneQuarterHour;
            // Half of the records take the default and last 15 minutes to 9 hours 45 minutes; the
            // other half share out the odd stops. Times count in days, so the 0.5 below means
            // twelve hours.
            switch (m_random.bounded(10)) {
            case 0:
                r.stop = r.start;
                break; // zero length
            case 1:
                r.stop = r.start - m_random.bounded(1, 40) * DateTime::OneQuarterHour;
                break; // reversed
            case 2:
                r.stop = 0.0;
                break; // stop not set
            case 3:
                r.stop = base + m_random.bounded(300) * DateTime::OneQuarterHour;
                break; // anywhere
            case 4:
                r.stop = m_random.bounded(8) == 0 ? std::numeric_limits<double>::quiet_NaN() : r.start + 0.5;
                break;
            default:
                r.stop = r.start + m_random.bounded(1, 40) * DateTime::OneQuarterHour;
                break;
            }
            // Comes after the stop was worked out, so the stop keeps the value that belongs to the
            // original start. An order whose start becomes 0.0 may thus reach from day zero into
            // 2024 and overlap much of the board.
            if (m_random.bounded(40) == 0)
                r.start = 0.0; // start not set
            else if (m_random.bounded(80) == 0)
                r.start = std::numeric_limits<double>::quiet_NaN(); // never in a conflict, so never shown
            result.push_back(r);
        }
        return result;
    }

private:
    // Several names are part of others ("do" in "Udo", "Ann" in "Marie-Ann"), and some contain the
    // separator itself ("Vera, Udo", "Udo,"). A search that finds names by splitting the text
    // differently, or by looking for any occurrence, would then differ from the literal one.
    inline static const QStringList Pool{
        QStringLiteral("Udo"),         QStringLiteral("Hans-Udo"),  QStringLiteral("Vera"), QStringLiteral("Ann"),
        QStringLiteral("Ann-Kathrin"), QStringLiteral("Marie-Ann"), QStringLiteral("Kurt"), QStringLiteral("Klaus"),
        QStringLiteral("do"),          QStringLiteral("Vera, Udo"), QStringLiteral("Udo,"), QStringLiteral(", Udo"),
        QStringLiteral("Udo Hans")};
    QRandomGenerator m_random;
};

} // namespace

// Qt Test calls init() before and cleanup() after each test function, and for each row of a data
// table. The members below are therefore new for each row, and no kept list or recorded message
// passes from one row to the next.
class TestConflictCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void blockText();
    void overlapTest_data();
    void overlapTest();
    void search_data();
    void search();
    void matchesLiteralSearch();
    void boxAndMessage();
    void boxEmptiedWithoutConflicts();
    void missingWorkersFile();
    void messageNotShownAfterUntick();
    void profilerSection();
    void unreadableWorkersFileCountsAsEmpty();
    void keptListFollowsEveryChange_data();
    void keptListFollowsEveryChange();
    void keptListSearchingChangesEqualsFreshCheck();

private:
    // The check as the board runs it, with the list that keeps its last run: the hint follows a check that
    // found conflicts.
    void checkAndHint(const OrderList &list, ConflictBox &box)
    {
        // The returned text decides about the hint, not whether the box changed. A second run over
        // unchanged conflicts therefore asks for the message again, as boxAndMessage() expects.
        if (!m_list->update(list, m_workersFile, &box, {}).isEmpty())
            showMessageUnlessDismissed(conflictMessage(), true, false);
    }

    // Keeps state between runs, so the tests that call it repeatedly exercise its reuse, while
    // updateConflictList() with a new box serves as the fresh check to compare with.
    std::unique_ptr<ConflictList> m_list;

    std::unique_ptr<TestHome> m_home;
    QString m_workersFile;
    std::vector<MessageCall> m_calls;
    // Answers dialogs for as long as it exists. Its function uses this object's m_calls and
    // m_untick, so it must not outlive the test object.
    std::unique_ptr<MessageDialogSeam::ScopedAnswerer> m_answerer;
    bool m_untick = false;
};

// The home folder comes first, because the paths are built from it, and the folders are made
// current before a check can ask for them. The workers file is not written here: a test that wants
// workers calls writeWorkers() itself.
void TestConflictCheck::init()
{
    m_home = std::make_unique<TestHome>();
    Folders folders;
    folders.dataFolder = m_home->filePath(QStringLiteral("dorvelin"));
    folders.settingsFolder = folders.dataFolder + QStringLiteral("/SysData/");
    Folders::setCurrent(folders);
    m_workersFile = folders.workersFile();
    m_calls.clear();
    m_untick = false;
    m_list = std::make_unique<ConflictList>();
    m_answerer = std::make_unique<MessageDialogSeam::ScopedAnswerer>(
        [this](const QString &, const QString &text, DialogKind, DialogButtons, bool &showAgain) {
            // Recorded before the flag is changed. In the other order the entry would hold the
            // answer instead of the value the caller passed in, and the check of showAgainOnEntry
            // would mean nothing.
            m_calls.push_back({text, showAgain});
            if (m_untick)
                showAgain = false;
            return DialogResult::Ok;
        });
}

void TestConflictCheck::cleanup()
{
    m_list.reset();
    m_answerer.reset();
    m_home.reset();
}

// The worker line takes the name passed in, not the order's whole worker text: "Udo, Vera" yields
// "Udo". Markup in the work text must come through unchanged, and a start at midnight is shown as
// a date without a time.
void TestConflictCheck::blockText()
{
    const WorkEntry first{QStringLiteral("Udo, Vera"), DateTime::encode(2024, 3, 4, 8, 30, 15), 0.0,
                          QStringLiteral("Müller <b>Bad</b>")};
    const WorkEntry second{QStringLiteral("Udo"), DateTime::encode(2024, 12, 24), 0.0, QStringLiteral("Schmidt")};
    QCOMPARE(conflictBlock(QStringLiteral("Udo"), first, second),
             QStringLiteral("Mitarbeiter: Udo\r\nAufträge: Müller <b>Bad</b>,\r\nStart: 04.03.2024 08:30:15\r\n"
                            "und Schmidt,\r\nStart: 24.12.2024\r\n-----"));
}

// The test is not symmetric, so which order stands first matters. Swapping the two sides of a row
// may change its result; the rows with zero length and with reversed times come in pairs to hold
// that fixed.
void TestConflictCheck::overlapTest_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("overlaps");

    // clang-format off
    QTest::newRow("same start")          << "|04.03.2024 08:00|04.03.2024 10:00|" << "|04.03.2024 08:00|04.03.2024 09:00|" << true;
    // One minute before the end still counts as inside, while a start exactly at the end, as in
    // the touching rows, does not.
    QTest::newRow("second starts inside") << "|04.03.2024 08:00|04.03.2024 10:00|" << "|04.03.2024 09:59|04.03.2024 12:00|" << true;
    QTest::newRow("first starts inside") << "|04.03.2024 09:00|04.03.2024 11:00|" << "|04.03.2024 08:00|04.03.2024 10:00|" << true;
    QTest::newRow("first within second") << "|04.03.2024 09:00|04.03.2024 10:00|" << "|04.03.2024 08:00|04.03.2024 10:00|" << true;
    QTest::newRow("touching after")      << "|04.03.2024 08:00|04.03.2024 10:00|" << "|04.03.2024 10:00|04.03.2024 12:00|" << false;
    QTest::newRow("touching before")     << "|04.03.2024 10:00|04.03.2024 12:00|" << "|04.03.2024 08:00|04.03.2024 10:00|" << false;
    QTest::newRow("apart")               << "|04.03.2024 08:00|04.03.2024 09:00|" << "|04.03.2024 10:00|04.03.2024 12:00|" << false;
    QTest::newRow("zero at end, first")  << "|04.03.2024 10:00|04.03.2024 10:00|" << "|04.03.2024 08:00|04.03.2024 10:00|" << true;
    // The pair of the row above with its sides exchanged. An empty order at 10:00 overlaps one
    // that ends at 10:00 when it is passed first, but not when it is passed second; the search
    // therefore has to try both ways.
    QTest::newRow("zero at end, second") << "|04.03.2024 08:00|04.03.2024 10:00|" << "|04.03.2024 10:00|04.03.2024 10:00|" << false;
    QTest::newRow("zero at start")       << "|04.03.2024 08:00|04.03.2024 08:00|" << "|04.03.2024 08:00|04.03.2024 10:00|" << true;
    QTest::newRow("zero after")          << "|04.03.2024 10:01|04.03.2024 10:01|" << "|04.03.2024 08:00|04.03.2024 10:00|" << false;
    QTest::newRow("reversed first")      << "|04.03.2024 11:00|04.03.2024 09:00|" << "|04.03.2024 08:00|04.03.2024 10:00|" << true;
    // Again the exchanged pair: the order running from 11:00 back to 09:00 is found when it is
    // first, and missed when it is second.
    QTest::newRow("reversed second")     << "|04.03.2024 08:00|04.03.2024 10:00|" << "|04.03.2024 11:00|04.03.2024 09:00|" << false;
    // clang-format on
}

void TestConflictCheck::overlapTest()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, overlaps);
    QCOMPARE(ordersOverlap(parseRow(first).rect, parseRow(second).rect), overlaps);
}

// Each row gives the workers in section order, the orders in creation order and the blocks in the
// order they must appear. That order is part of the result: by the first order named, then by
// worker, then by the second order.
void TestConflictCheck::search_data()
{
    QTest::addColumn<QStringList>("workers");
    QTest::addColumn<QStringList>("orders");
    QTest::addColumn<QStringList>("expected");

    const QString udo = QStringLiteral("Udo");
    const QString vera = QStringLiteral("Vera");
    const QStringList justUdo{udo};

    QTest::newRow("touching orders") << justUdo
                                     << QStringList{"Udo|04.03.2024 08:00|04.03.2024 10:00|A",
                                                    "Udo|04.03.2024 10:00|04.03.2024 12:00|B"}
                                     << QStringList{};
    QTest::newRow("overlap, earlier created first")
        << justUdo << QStringList{"Udo|04.03.2024 08:00|04.03.2024 10:00|A", "Udo|04.03.2024 09:00|04.03.2024 11:00|B"}
        << QStringList{block(udo, "A", "04.03.2024 08:00:00", "B", "04.03.2024 09:00:00")};
    // "First" follows creation, not time: A is named first although B starts an hour earlier.
    QTest::newRow("overlap, later created starts earlier")
        << justUdo << QStringList{"Udo|04.03.2024 09:00|04.03.2024 11:00|A", "Udo|04.03.2024 08:00|04.03.2024 10:00|B"}
        << QStringList{block(udo, "A", "04.03.2024 09:00:00", "B", "04.03.2024 08:00:00")};
    // Two orders that share two workers give two blocks, in the order of the section and not of
    // either worker text. Karl has no order and leaves no trace.
    QTest::newRow("two shared workers, section order")
        << QStringList{vera, QStringLiteral("Karl"), udo}
        << QStringList{"Udo, Vera|04.03.2024 08:00|04.03.2024 10:00|A", "Vera, Udo|04.03.2024 09:00|04.03.2024 11:00|B"}
        << QStringList{block(vera, "A", "04.03.2024 08:00:00", "B", "04.03.2024 09:00:00"),
                       block(udo, "A", "04.03.2024 08:00:00", "B", "04.03.2024 09:00:00")};
    // Three orders make three pairs, A-B, A-C and B-C. C starts earliest but was created last, so
    // it is the second order in both of its blocks.
    QTest::newRow("three mutually overlapping")
        << justUdo
        << QStringList{"Udo|04.03.2024 08:00|04.03.2024 12:00|A", "Udo|04.03.2024 09:00|04.03.2024 13:00|B",
                       "Udo|04.03.2024 07:00|04.03.2024 11:00|C"}
        << QStringList{block(udo, "A", "04.03.2024 08:00:00", "B", "04.03.2024 09:00:00"),
                       block(udo, "A", "04.03.2024 08:00:00", "C", "04.03.2024 07:00:00"),
                       block(udo, "B", "04.03.2024 09:00:00", "C", "04.03.2024 07:00:00")};
    // Udo comes first in the section, yet Vera's block leads because it belongs to A, the order
    // created first. A and B overlap in time but share no worker, so they give no block.
    QTest::newRow("grouped by first order, then worker")
        << QStringList{udo, vera}
        << QStringList{"Vera|04.03.2024 08:00|04.03.2024 12:00|A", "Udo|04.03.2024 08:00|04.03.2024 12:00|B",
                       "Udo, Vera|04.03.2024 09:00|04.03.2024 10:00|C"}
        << QStringList{block(vera, "A", "04.03.2024 08:00:00", "C", "04.03.2024 09:00:00"),
                       block(udo, "B", "04.03.2024 08:00:00", "C", "04.03.2024 09:00:00")};
    QTest::newRow("deleted order left out")
        << justUdo
        << QStringList{"Udo|04.03.2024 08:00|04.03.2024 10:00|A|deleted", "Udo|04.03.2024 09:00|04.03.2024 11:00|B",
                       "Udo|04.03.2024 09:30|04.03.2024 11:00|C"}
        << QStringList{block(udo, "B", "04.03.2024 09:00:00", "C", "04.03.2024 09:30:00")};
    QTest::newRow("worker-hidden order left out")
        << justUdo
        << QStringList{"Udo|04.03.2024 08:00|04.03.2024 10:00|A", "Udo|04.03.2024 09:00|04.03.2024 11:00|B|hidden"}
        << QStringList{};
    QTest::newRow("worker missing from section")
        << justUdo
        << QStringList{"Vera|04.03.2024 08:00|04.03.2024 10:00|A", "Vera|04.03.2024 09:00|04.03.2024 11:00|B"}
        << QStringList{};
    QTest::newRow("Hans-Udo is not Udo") << QStringList{udo, vera}
                                         << QStringList{"Hans-Udo, Vera|04.03.2024 08:00|04.03.2024 10:00|A",
                                                        "Udo|04.03.2024 09:00|04.03.2024 11:00|B"}
                                         << QStringList{};
    // A and B overlap but have different workers. C holds both names, yet lies hours later, so it
    // must not link the two.
    QTest::newRow("Udo not in conflict with himself through Hans-Udo")
        << QStringList{udo, QStringLiteral("Hans-Udo")}
        << QStringList{"Hans-Udo|04.03.2024 08:00|04.03.2024 10:00|A", "Udo|04.03.2024 09:00|04.03.2024 11:00|B",
                       "Udo, Hans-Udo|04.03.2024 12:00|04.03.2024 13:00|C"}
        << QStringList{};
    QTest::newRow("Udo after Hans-Udo in one text")
        << QStringList{udo}
        << QStringList{"Hans-Udo, Udo|04.03.2024 08:00|04.03.2024 10:00|A", "Udo|04.03.2024 09:00|04.03.2024 11:00|B"}
        << QStringList{block(udo, "A", "04.03.2024 08:00:00", "B", "04.03.2024 09:00:00")};
    QTest::newRow("names compared with letter case")
        << justUdo << QStringList{"udo|04.03.2024 08:00|04.03.2024 10:00|A", "Udo|04.03.2024 09:00|04.03.2024 11:00|B"}
        << QStringList{};
    QTest::newRow("start at midnight shows only the date")
        << justUdo << QStringList{"Udo|04.03.2024 00:00|04.03.2024 10:00|A", "Udo|04.03.2024 09:00|04.03.2024 11:00|B"}
        << QStringList{block(udo, "A", "04.03.2024", "B", "04.03.2024 09:00:00")};
    // The first order named is normally the one created first. Here the overlap test holds just
    // with the empty order B in front, so the block names B and then A.
    QTest::newRow("zero length at the end of the earlier order")
        << justUdo << QStringList{"Udo|04.03.2024 08:00|04.03.2024 10:00|A", "Udo|04.03.2024 10:00|04.03.2024 10:00|B"}
        << QStringList{block(udo, "B", "04.03.2024 10:00:00", "A", "04.03.2024 08:00:00")};
    QTest::newRow("zero length within the later order")
        << justUdo << QStringList{"Udo|04.03.2024 09:00|04.03.2024 09:00|A", "Udo|04.03.2024 08:00|04.03.2024 10:00|B"}
        << QStringList{block(udo, "A", "04.03.2024 09:00:00", "B", "04.03.2024 08:00:00")};
    // The starts are equal, so the test holds both ways round, yet the pair must be listed once,
    // in creation order.
    QTest::newRow("two zero-length orders at the same time")
        << justUdo << QStringList{"Udo|04.03.2024 09:00|04.03.2024 09:00|A", "Udo|04.03.2024 09:00|04.03.2024 09:00|B"}
        << QStringList{block(udo, "A", "04.03.2024 09:00:00", "B", "04.03.2024 09:00:00")};
    QTest::newRow("reversed order, only the swapped test holds")
        << justUdo << QStringList{"Udo|04.03.2024 08:00|04.03.2024 10:00|A", "Udo|04.03.2024 11:00|04.03.2024 09:00|B"}
        << QStringList{block(udo, "B", "04.03.2024 11:00:00", "A", "04.03.2024 08:00:00")};
    // A and B overlap only with B in front, so that pair moves into B's group. A's group keeps A-C
    // and comes first; B's group then lists its partners by creation, A before C.
    QTest::newRow("reversed order sorted into the first-order groups")
        << justUdo
        << QStringList{"Udo|04.03.2024 08:00|04.03.2024 10:00|A", "Udo|04.03.2024 11:00|04.03.2024 09:00|B",
                       "Udo|04.03.2024 09:30|04.03.2024 12:00|C"}
        << QStringList{block(udo, "A", "04.03.2024 08:00:00", "C", "04.03.2024 09:30:00"),
                       block(udo, "B", "04.03.2024 11:00:00", "A", "04.03.2024 08:00:00"),
                       block(udo, "B", "04.03.2024 11:00:00", "C", "04.03.2024 09:30:00")};
    // With no stop, B still conflicts with A, which ended the day before: B, passed first, starts
    // later than A and its unset stop does not lie after A's.
    QTest::newRow("stop not set overlaps what starts before")
        << justUdo << QStringList{"Udo|04.03.2024 08:00|04.03.2024 10:00|A", "Udo|05.03.2024 08:00||B"}
        << QStringList{block(udo, "B", "05.03.2024 08:00:00", "A", "04.03.2024 08:00:00")};
    QTest::newRow("one order") << justUdo << QStringList{"Udo|04.03.2024 08:00|04.03.2024 10:00|A"} << QStringList{};
    QTest::newRow("no workers") << QStringList{}
                                << QStringList{"Udo|04.03.2024 08:00|04.03.2024 10:00|A",
                                               "Udo|04.03.2024 09:00|04.03.2024 11:00|B"}
                                << QStringList{};
}

// Runs each row three ways: the search alone, the literal search, and the whole check with file,
// box and message. A failure in the last part alone points to reading the workers or filling the
// box rather than to the search.
void TestConflictCheck::search()
{
    QFETCH(QStringList, workers);
    QFETCH(QStringList, orders);
    QFETCH(QStringList, expected);

    OrderList list;
    fillOrders(list, orders);
    // Both searches get the same records, so leaving out deleted and hidden orders is settled
    // before them and cannot make them differ.
    const std::vector<WorkEntry> records = conflictRecords(list);
    QCOMPARE(findConflictBlocks(records, workers), expected);
    // The table itself is checked against the literal search.
    QCOMPARE(literalConflictBlocks(records, workers), expected);

    // The whole check, through the box and the message.
    writeWorkers(m_workersFile, workers);
    ConflictBox box;
    // Text from elsewhere is put in first: it has to be gone afterwards, also in the rows without
    // conflicts.
    box.setText(QStringLiteral("vom Benutzer getippt"));
    checkAndHint(list, box);
    QCOMPARE(box.toPlainText(), boxText(expected));
    // An empty box still counts one line, hence the 1 instead of 6 * 0.
    QCOMPARE(box.lineCount(), expected.isEmpty() ? 1 : 6 * expected.size());
    QCOMPARE(m_calls.size(), expected.isEmpty() ? 0u : 1u);
    if (!expected.isEmpty()) {
        QCOMPARE(m_calls.front().text, Message);
        QVERIFY(m_calls.front().showAgainOnEntry);
    }
}

void TestConflictCheck::matchesLiteralSearch()
{
    constexpr quint32 Seed = 20240304;
    BoardMaker maker(Seed);
    int conflicts = 0;
    for (int board = 0; board < 400; ++board) {
        const QStringList workers = maker.workers();
        const std::vector<WorkEntry> records = maker.records();
        const QStringList expected = literalConflictBlocks(records, workers);
        const QStringList actual = findConflictBlocks(records, workers);
        if (actual != expected) {
            // Finds the first differing block for the message. If one list is just the beginning
            // of the other, n stops at the shorter one's end and value(n) shows an empty text for
            // it.
            qsizetype n = 0;
            while (n < actual.size() && n < expected.size() && actual[n] == expected[n])
                ++n;
            QFAIL(qPrintable(QStringLiteral("board %1 (seed %2): %3 blocks instead of %4, first difference at %5:\n%6\n"
                                            "expected:\n%7")
                                 .arg(board)
                                 .arg(Seed)
                                 .arg(actual.size())
                                 .arg(expected.size())
                                 .arg(n)
                                 .arg(actual.value(n), expected.value(n))));
        }
        conflicts += static_cast<int>(expected.size());
    }
    // The boards must produce conflicts at all for the comparison to mean something.
    QVERIFY(conflicts > 1000);
}

void TestConflictCheck::boxAndMessage()
{
    writeWorkers(m_workersFile, {QStringLiteral("Udo")});
    OrderList list;
    fillOrders(list, {"Udo|04.03.2024 08:00|04.03.2024 10:00|A", "Udo|04.03.2024 09:00|04.03.2024 11:00|B",
                      "Udo|04.03.2024 09:30|04.03.2024 09:45|C"});
    ConflictBox box;
    checkAndHint(list, box);
    QCOMPARE(box.toPlainText(), QStringLiteral("Mitarbeiter: Udo\nAufträge: A,\nStart: 04.03.2024 08:00:00\n"
                                               "und B,\nStart: 04.03.2024 09:00:00\n-----\n"
                                               "Mitarbeiter: Udo\nAufträge: A,\nStart: 04.03.2024 08:00:00\n"
                                               "und C,\nStart: 04.03.2024 09:30:00\n-----\n"
                                               "Mitarbeiter: Udo\nAufträge: B,\nStart: 04.03.2024 09:00:00\n"
                                               "und C,\nStart: 04.03.2024 09:30:00\n-----"));
    QCOMPARE(m_calls.size(), 1u);

    // A second run rebuilds the list instead of adding to it.
    checkAndHint(list, box);
    // Three orders that overlap pairwise give three blocks of six lines; added to the first run's
    // text they would make 36.
    QCOMPARE(box.lineCount(), 18);
    QCOMPARE(m_calls.size(), 2u);
}

void TestConflictCheck::boxEmptiedWithoutConflicts()
{
    writeWorkers(m_workersFile, {QStringLiteral("Udo")});
    OrderList list;
    fillOrders(list, {"Udo|04.03.2024 08:00|04.03.2024 10:00|A", "Udo|04.03.2024 09:00|04.03.2024 11:00|B"});
    ConflictBox box;
    checkAndHint(list, box);
    QVERIFY(!box.toPlainText().isEmpty());

    // Moving the second order away clears the list, and no message comes.
    list.at(1).setStart(DateTime::encode(2024, 3, 4, 10));
    // B now runs from 10:00 to 12:00 and only touches A, which ends at 10:00.
    list.at(1).setStop(DateTime::encode(2024, 3, 4, 12));
    checkAndHint(list, box);
    QVERIFY(box.toPlainText().isEmpty());
    QCOMPARE(m_calls.size(), 1u);

    // Names are read afresh on every run.
    list.at(1).setStart(DateTime::encode(2024, 3, 4, 9));
    // B starts at 09:00 again and overlaps A, but Udo is no longer in the file, so the list stays
    // empty and no message comes. Once he is written back, the block and a second message appear,
    // though the orders did not change in between.
    writeWorkers(m_workersFile, {QStringLiteral("Vera")});
    checkAndHint(list, box);
    QVERIFY(box.toPlainText().isEmpty());
    writeWorkers(m_workersFile, {QStringLiteral("Vera"), QStringLiteral("Udo")});
    checkAndHint(list, box);
    QCOMPARE(box.lineCount(), 6);
    QCOMPARE(m_calls.size(), 2u);

    // Any other text in the box goes with the next run, also when the conflicts stay the same.
    const QString blocks = box.toPlainText();
    box.setText(box.toPlainText() + QStringLiteral("\nNotiz"));
    checkAndHint(list, box);
    QCOMPARE(box.toPlainText(), blocks);
    // Neither orders nor workers changed since the last run, so a list that looked just at its
    // inputs would leave the box empty. It has to restore the blocks here as well.
    box.clear();
    checkAndHint(list, box);
    QCOMPARE(box.toPlainText(), blocks);
}

void TestConflictCheck::missingWorkersFile()
{
    OrderList list;
    fillOrders(list, {"Udo|04.03.2024 08:00|04.03.2024 10:00|A", "Udo|04.03.2024 09:00|04.03.2024 11:00|B"});
    ConflictBox box;
    box.setText(QStringLiteral("alt"));
    checkAndHint(list, box);
    QVERIFY(box.toPlainText().isEmpty());

    // The file exists now and names Udo, but under another section, which must count as no
    // workers.
    writeAll(m_workersFile, "[Andere]\r\nUdo=0\r\n");
    checkAndHint(list, box);
    QVERIFY(box.toPlainText().isEmpty());
    QVERIFY(m_calls.empty());
}

void TestConflictCheck::messageNotShownAfterUntick()
{
    writeWorkers(m_workersFile, {QStringLiteral("Udo")});
    OrderList list;
    fillOrders(list, {"Udo|04.03.2024 08:00|04.03.2024 10:00|A", "Udo|04.03.2024 09:00|04.03.2024 11:00|B"});
    ConflictBox box;
    m_untick = true;
    checkAndHint(list, box);
    QCOMPARE(m_calls.size(), 1u);
    checkAndHint(list, box);
    QCOMPARE(m_calls.size(), 1u);
    // The box still lists the conflict.
    QCOMPARE(box.lineCount(), 6);
}

void TestConflictCheck::profilerSection()
{
    // Earlier tests run sections too, and the exact count of 2 and the otherwise empty table need
    // a clean start.
    Profiler::reset();
    writeWorkers(m_workersFile, {QStringLiteral("Udo")});
    OrderList list;
    fillOrders(list, {"Udo|04.03.2024 08:00|04.03.2024 10:00|A", "Udo|04.03.2024 09:00|04.03.2024 11:00|B"});
    ConflictBox box;
    checkAndHint(list, box);
    checkAndHint(list, box);
    bool found = false;
    for (int i = 0; i < Profiler::EntryCount; ++i) {
        const Profiler::Entry &e = Profiler::entry(i);
        // The name is read with its length, and a length of 0 marks an entry that was not used.
        if (QByteArray(e.sectionName, e.nameLength) == "DoConsistence") {
            found = true;
            QCOMPARE(e.startCount, 2);
        } else {
            // A stop without its start would leave an error entry behind.
            QCOMPARE(e.nameLength, 0);
        }
    }
    QVERIFY(found);
}

void TestConflictCheck::unreadableWorkersFileCountsAsEmpty()
{
    // A folder where the workers file should be cannot be read: no worker, so no conflict; the box is
    // emptied within the profiler section and the file is reported once.
    QVERIFY(QDir().mkpath(m_workersFile));

    OrderList list;
    fillOrders(list, {"Udo|04.03.2024 08:00|04.03.2024 10:00|A", "Udo|04.03.2024 09:00|04.03.2024 11:00|B"});
    ConflictBox box;
    box.setText(QStringLiteral("alt"));
    // Emptying the box happens inside the section: one hour passes there.
    Profiler::reset();
    const SerialDateTime t0 = DateTime::encode(2024, 3, 4, 8);
    Clock::setFixed(t0);
    // Measures where the box is emptied: the clock stands still except for this jump, so the
    // section lasts one hour only if the change falls between its start and stop. The time is set
    // to a fixed value and not moved on, so the second run, which begins at 09:00, adds nothing to
    // the total. Connected after "alt" was put in, so that change does not count.
    connect(&box, &ConflictBox::textChanged, this, [t0] { Clock::setFixed(t0 + DateTime::OneHour); });
    QStringList reports;
    FileProblems::setReporter([&](const QString &text) { reports << text; });
    checkAndHint(list, box);
    checkAndHint(list, box);
    // Reporter and clock are put back before the first comparison, because a failing one leaves
    // the function at once. The reporter refers to the local list of reports, and a clock left
    // fixed would reach the tests that follow.
    FileProblems::setReporter(nullptr);
    Clock::reset();

    QVERIFY(box.toPlainText().isEmpty());
    QVERIFY(m_calls.empty());
    // Two runs met the same unreadable path, but it may be reported just once.
    QCOMPARE(reports.size(), 1);
    QVERIFY(reports[0].contains(m_workersFile));
    const Profiler::Entry &e = Profiler::entry(0);
    QCOMPARE(QByteArray(e.sectionName, e.nameLength), QByteArray("DoConsistence"));
    QCOMPARE(e.startCount, 2);
    // Date-times near 2024 carry about 1e-11 days of precision.
    QVERIFY(std::abs(e.elapsed - DateTime::OneHour) < 1e-9);
    QCOMPARE(Profiler::entry(1).nameLength, 0);
}

QTEST_MAIN(TestConflictCheck)
#include "tst_conflictcheck.moc"

void TestConflictCheck::keptListFollowsEveryChange_data()
{
    // The number selects the case in the switch of keptListFollowsEveryChange(); a new row needs a
    // case there.
    QTest::addColumn<int>("change");
    QTest::newRow("start moved into an overlap") << 0;
    QTest::newRow("stop moved out of the overlap") << 1;
    QTest::newRow("worker text changed") << 2;
    QTest::newRow("work text changed") << 3;
    QTest::newRow("order hidden by its worker") << 4;
    QTest::newRow("order marked deleted") << 5;
    QTest::newRow("order added") << 6;
    QTest::newRow("worker list changed") << 7;
    QTest::newRow("addition below changed") << 8;
}

void TestConflictCheck::keptListFollowsEveryChange()
{
    // Every input of the check reaches the box of a list that keeps its last run, exactly as a fresh check
    // would show it.
    QFETCH(int, change);
    writeWorkers(m_workersFile, {QStringLiteral("Udo"), QStringLiteral("Vera")});
    OrderList list;
    fillOrders(list, {"Udo|04.03.2024 08:00|04.03.2024 10:00|A", "Udo, Vera|04.03.2024 09:00|04.03.2024 11:00|B",
                      "Vera|04.03.2024 12:00|04.03.2024 13:00|C"});
    QString below = QStringLiteral("Abwesend");
    // Takes the text by reference, so case 8 can change what stands below the conflicts without
    // touching orders or workers.
    const ConflictBoxAddition addition = [&below](const std::vector<WorkEntry> &, const QStringList &, quint64,
                                                  const ConflictRecordChanges *) { return below; };
    const auto fresh = [&] {
        ConflictBox box;
        const QString text = updateConflictList(list, m_workersFile, &box, addition);
        return std::make_pair(text, box.toPlainText());
    };
    ConflictBox box;
    const QString first = m_list->update(list, m_workersFile, &box, addition);
    QCOMPARE(first, fresh().first);
    // A run with nothing changed must return the same text, and it gives the list a kept result
    // that the change below has to overcome.
    QCOMPARE(m_list->update(list, m_workersFile, &box, addition), first);

    switch (change) {
    // C now runs from 10:00 to 13:00 and meets B, which ends at 11:00; they share Vera.
    case 0:
        list.at(2).setStart(DateTime::encode(2024, 3, 4, 10));
        break;
    case 1:
        list.at(1).setStop(DateTime::encode(2024, 3, 4, 9, 30));
        list.at(1).setStart(DateTime::encode(2024, 3, 4, 10, 0));
        break;
    case 2:
        list.at(0).setWorker(QStringLiteral("Vera"));
        break;
    case 3:
        list.at(1).setWorkToDo(QStringLiteral("Bad"));
        break;
    case 4:
        list.at(1).setTag(TagWorkerHidden);
        break;
    case 5:
        list.at(0).setTag(TagDeleted);
        break;
    case 6:
        fillOrders(list, {"Vera|04.03.2024 12:30|04.03.2024 14:00|D"});
        break;
    // A and B share just Udo, so without him in the file their block goes.
    case 7:
        writeWorkers(m_workersFile, {QStringLiteral("Vera")});
        break;
    case 8:
        below = QStringLiteral("Urlaub");
        break;
    }
    // Taken after the change. The fresh check uses its own box and does not touch the kept list,
    // whose next run is then measured against it.
    const auto [text, shown] = fresh();
    QCOMPARE(m_list->update(list, m_workersFile, &box, addition), text);
    QCOMPARE(box.toPlainText(), shown);
    // Makes sure the change had an effect, since otherwise a list that ignored it would pass. Case
    // 8 is left out because it changes the addition, which the comparison of the box covers.
    if (change != 8)
        QVERIFY(text != first);
}

void TestConflictCheck::keptListSearchingChangesEqualsFreshCheck()
{
    // A list told which orders changed searches again only for those; after every kind of change its text, and
    // the addition below mended from the changes it hands on, equal a fresh check byte for byte.
    QRandomGenerator random(1612);
    BoardMaker maker(1612);
    QStringList workers{QStringLiteral("Udo"), QStringLiteral("Hans-Udo"), QStringLiteral("Vera"),
                        QStringLiteral("Ann"), QStringLiteral("Kurt"),     QStringLiteral("do")};
    writeWorkers(m_workersFile, workers);
    OrderList list;
    int label = 0;
    const auto add = [&](const WorkEntry &r) {
        Order::Values values;
        values.worker = r.worker;
        values.start = r.start;
        values.stop = r.stop;
        values.workToDo = r.workToDo;
        values.labelNumber = ++label;
        list.create(values);
    };
    std::vector<WorkEntry> pool;
    while (pool.size() < 400) {
        const std::vector<WorkEntry> more = maker.records();
        pool.insert(pool.end(), more.begin(), more.end());
    }
    for (std::size_t i = 0; i < 80; ++i)
        add(pool[i]);

    // Below the conflicts: one line for each record, mended where the list says which records changed.
    const auto lineOf = [](const WorkEntry &r) -> QString {
        // Seventeen significant digits tell any two different doubles apart, so even the smallest
        // change of a time shows in the line.
        return r.worker + u'|' + r.workToDo + u'|' + QString::number(r.start, 'g', 17) + u'|' +
               QString::number(r.stop, 'g', 17);
    };
    // The addition's own memory between runs: the lines, and the revision of the records they were
    // made from. Revision 0 stands for nothing made yet; a run that came with it would get the
    // empty text back.
    struct Kept
    {
        quint64 revision = 0;
        QStringList lines;
        int mended = 0;
    } kept;
    const ConflictBoxAddition mending = [&](const std::vector<WorkEntry> &records, const QStringList &,
                                            quint64 revision, const ConflictRecordChanges *changes) -> QString {
        if (revision == kept.revision)
            return kept.lines.join(u'\n');
        // Mending is right only if the changes start from the revision the lines belong to and the
        // number of records is the same, since lines are replaced by position. The positions count
        // records, not orders: deleted and hidden orders are not among the records. In any other
        // case the lines are made anew.
        if (changes && changes->since == kept.revision && kept.lines.size() == qsizetype(records.size())) {
            for (const int r : changes->records)
                kept.lines[r] = lineOf(records[static_cast<std::size_t>(r)]);
            ++kept.mended;
        } else {
            kept.lines.clear();
            for (const WorkEntry &r : records)
                kept.lines << lineOf(r);
        }
        kept.revision = revision;
        return kept.lines.join(u'\n');
    };
    // The same lines without any memory, to hold the mended ones against.
    const ConflictBoxAddition whole = [&](const std::vector<WorkEntry> &records, const QStringList &, quint64,
                                          const ConflictRecordChanges *) -> QString {
        QStringList lines;
        for (const WorkEntry &r : records)
            lines << lineOf(r);
        return lines.join(u'\n');
    };

    ConflictBox box;
    m_list->update(list, m_workersFile, &box, mending);
    qsizetype blocks = 0;
    for (int step = 0; step < 600; ++step) {
        std::vector<int> changed;
        // One step in eight changes nothing; the others make one to three changes, possibly
        // several to the same order.
        const int changes = random.bounded(8) == 0 ? 0 : random.bounded(1, 4);
        QString what;
        for (int n = 0; n < changes; ++n) {
            const int i = random.bounded(static_cast<int>(list.size()));
            Order &order = list.at(i);
            changed.push_back(i);
            const WorkEntry &other = pool[static_cast<std::size_t>(random.bounded(static_cast<int>(pool.size())))];
            // mostly changes of an order's values; the others make the list search everything again
            const int kind = random.bounded(22) % 11 < 5 ? random.bounded(5) : random.bounded(11);
            what += QStringLiteral(" %1@%2").arg(kind).arg(i);
            // Kinds 0 to 4 come up in about 70 percent of the draws: 5 of 11 go straight to them,
            // and the remaining 6 of 11 pick from eleven kinds, five of which are these.
            switch (kind) {
            case 0: // moved
            {
                // Moves by up to 16 quarter hours, four hours, either way; a shift of 0 names an
                // order as changed that is not.
                const double by = (random.bounded(33) - 16) * DateTime::OneQuarterHour;
                order.setStart(order.start() + by);
                order.setStop(order.stop() + by);
                break;
            }
            case 1: // stretched or shortened
                // The start stays, so a short order can end up with its stop before its start.
                order.setStop(order.stop() + (random.bounded(33) - 16) * DateTime::OneQuarterHour);
                break;
            case 2: // other workers, or the text of a worker's name renamed
                order.setWorker(random.bounded(3) ? other.worker : QString(order.worker()).replace(u'a', u'e'));
                break;
            case 3:
                order.setWorkToDo(QStringLiteral("Kunde %1").arg(step));
                break;
            case 4: // times of another order: no length, reversed, not set, not a number
                order.setStart(other.start);
                order.setStop(other.stop);
                break;
            case 5:
                // The position is taken before adding, when the size is still the index the new
                // order will get.
                changed.push_back(static_cast<int>(list.size()));
                add(other);
                break;
            case 6:
                // Deletes in one of three cases, as no step brings a deleted order back and too
                // many would leave few conflicts to compare.
                if (random.bounded(3) == 0)
                    order.setTag(TagDeleted);
                break;
            case 7: // hidden by the worker filter, or shown again
                // Deleted orders are passed over, since switching their tag would bring them back
                // to the board.
                if (order.tag() != TagDeleted)
                    order.setTag(order.tag() == TagWorkerHidden ? TagNormal : TagWorkerHidden);
                break;
            case 8: // archived or restored: the check does not look at it
                order.setArchived(!order.archived());
                break;
            case 9: // the worker list: another order of names, one more, one less
                if (random.bounded(4) == 0) {
                    // The two positions may be equal, which leaves the order as it was. "Klaus"
                    // can be added more than once, giving repeated keys, and names are removed
                    // only while more than three remain.
                    workers.swapItemsAt(random.bounded(workers.size()), random.bounded(workers.size()));
                    if (random.bounded(2))
                        workers.append(QStringLiteral("Klaus"));
                    else if (workers.size() > 3)
                        workers.removeLast();
                    writeWorkers(m_workersFile, workers);
                }
                break;
            default: // said to have changed, but as it was
                break;
            }
        }
        // Now and then an order that did not change is named too, or the caller does not know what changed.
        if (random.bounded(4) == 0)
            changed.push_back(random.bounded(static_cast<int>(list.size())));
        // Without the list of changes, the check has to find out for itself what is different and
        // must still give the same text.
        const bool unknown = random.bounded(25) == 0;
        const QString text = m_list->update(list, m_workersFile, &box, mending, false, unknown ? nullptr : &changed);

        // New in each step, so nothing shown earlier can cover up a difference.
        ConflictBox freshBox;
        const QString fresh = updateConflictList(list, m_workersFile, &freshBox, whole);
        // On failure the message lists the step's changes as kind@position, for example "4@17" for
        // kind 4 applied to the order at position 17.
        QVERIFY2(text == fresh, qPrintable(QStringLiteral("step %1:%2").arg(step).arg(what)));
        QVERIFY2(box.toPlainText() == freshBox.toPlainText(),
                 qPrintable(QStringLiteral("box, step %1:%2").arg(step).arg(what)));
        // Each block ends in five dashes, so this counts conflicts across the steps.
        blocks += text.count(QStringLiteral("-----"));
    }
    // Most runs mended what they had, and there were conflicts to compare.
    QVERIFY(kept.mended > 250);
    QVERIFY(blocks > 5000);
}
