/*
 * Drives the order search through the real main window with synthetic keys and clicks, then reads
 * back what the user would see: the rows of the hit list, the count label and the marks on the
 * board's canvas. Every test builds its own Session, fills and shows it with start(), opens the
 * field with openWithKeys() and enters text with type(), in that order. The helpers in the unnamed
 * namespace turn list rows and panel positions back into order numbers and a yes or no. The tests
 * share no state except the clock, which is fixed before each run and reset after it.
 */
#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "AppSession.h"
#include "BoardCanvas.h"
#include "BoardFixture.h"
#include "BoardSearch.h"
#include "Filters.h"
#include "SearchBar.h"

// QTest stores column values by meta-type, and the "found" column of typing_data() holds lists of
// order numbers.
Q_DECLARE_METATYPE(QList<int>)

namespace {

// Returns a pointer that the list still owns, or nullptr when no live order has the number;
// entries tagged deleted are passed over. A jump can change what the list holds: order 4 is
// archived and enters it only then. So look the order up after the jump, not before.
Order *orderNumbered(OrderList &orders, int number)
{
    for (const auto &order : orders) {
        if (order->labelNumber() == number && order->tag() != TagDeleted)
            return order.get();
    }
    return nullptr;
}

// Whether the order's panel stands where the board's box shows it.
bool inSight(MainWindow &window, const Order &order)
{
    auto *box = window.findChild<QScrollArea *>(QStringLiteral("sbxCalendarClientClient"));
    // The scroll bar values are the top left corner of the visible part, in the same coordinates
    // as the panels' left() and top().
    const QRect shown(QPoint(box->horizontalScrollBar()->value(), box->verticalScrollBar()->value()),
                      box->viewport()->size());
    // A visible flag is not enough, because an order outside the time axis or of an unticked
    // worker carries another tag. Partial overlap counts as in sight, and a panel without width is
    // tested as one pixel wide.
    return order.visible() && order.tag() == TagNormal &&
           shown.intersects(QRect(order.left(), order.top(), std::max(order.width(), 1), order.height()));
}

QList<int> listedNumbers(SearchBar &bar)
{
    QList<int> numbers;
    const QAbstractItemModel *model = bar.hitList()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QString text = model->index(row, 0).data().toString();
        // Relies on rows that begin like "Nr. 4 · Di …": cut at the blanks, section 0 is "Nr." and
        // section 1 is "4". A row of another form would give 0 here.
        numbers << text.section(QLatin1Char(' '), 1, 1).toInt();
    }
    return numbers;
}

// Types the text key by key, umlauts too (which QTest::keyClicks cannot name).
void type(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, char(c.unicode()));
            continue;
        }
        // Outside ASCII the character travels as the event's text with an unknown key code, which
        // is enough for a line edit to insert it. sendEvent() delivers at once, so the events may
        // live on the stack and the letters keep their order.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

} // namespace

// The search field above the board: typing marks and lists the hits, the keys jump between them and bring
// hidden ones into sight, Escape takes it all away.
class TestSearch : public QObject
{
    Q_OBJECT

private:
    static void start(Session &s)
    {
        // The files must be written before s.start(), so that the window finds the orders when it
        // loads.
        storeOrders(s.folders.ordersFile(), s.folders.workersFile(), RoofersWorkers, roofersOrders());
        s.start();
        // Positions on the board follow from this scale, so nothing about panels can be checked
        // until it is above zero.
        QTRY_VERIFY(s.window->board().pixelsPerQuarterHour > 0.0);
        QTRY_COMPARE(s.orders.size(), 4); // the archived one stays in the file
    }

    static SearchBar &openWithKeys(Session &s)
    {
        // Window shortcuts and keyboard focus work only in the active window, so it is activated
        // before Ctrl+F is sent.
        s.window->activateWindow();
        QTest::keyClick(s.window.get(), Qt::Key_F, Qt::ControlModifier);
        SearchBar &bar = s.window->searchBar();
        // QTRY_VERIFY leaves with a plain return on failure, which would not compile in a function
        // returning a reference; the void lambda gives it a place to return from.
        [&] { QTRY_VERIFY(bar.isVisible()); }();
        return bar;
    }

    static QLineEdit *field(Session &s) { return s.window->findChild<QLineEdit *>(QStringLiteral("edtSearch")); }

private Q_SLOTS:
    // Runs before each data row too. The fixed day lies between the archived order 4 (March 2026)
    // and order 1 (21 December 2026), so the board opens on the same dates whenever the tests run.
    void init() { Clock::setFixed(DateTime::encode(2026, 12, 15, 10, 30)); }
    void cleanup() { Clock::reset(); }

    void opensAboveTheBoard()
    {
        Session s(DialogResult::No);
        start(s);
        auto *bar = s.window->findChild<QWidget *>(QStringLiteral("searchBar"));
        QVERIFY(bar);
        QVERIFY(!bar->isVisible());
        openWithKeys(s);
        QVERIFY(field(s)->hasFocus());
        auto *box = s.window->findChild<QWidget *>(QStringLiteral("sbxCalendarClientClient"));
        // Both edges are mapped into the window, since y values relative to different widgets
        // cannot be compared: the bar's lower edge must not reach below the board's upper one.
        QVERIFY(bar->mapTo(s.window.get(), QPoint(0, bar->height())).y() <=
                box->mapTo(s.window.get(), QPoint(0, 0)).y());
        QCOMPARE(field(s)->accessibleName(), QStringLiteral("Suchen"));
        QCOMPARE(s.window->findChild<QListView *>(QStringLiteral("lstSearchHits"))->accessibleName(),
                 QStringLiteral("Suchtreffer"));
        // Tab reaches the field after the print button, and the list of hits after it, before the board
        auto *print =
            s.window->findChild<QPushButton *>(QStringLiteral("btnCalendarClientLeftDownBottomPrintWorkSheet"));
        print->setFocus();
        QTest::keyClick(print, Qt::Key_Tab);
        QVERIFY(field(s)->hasFocus());
        QTest::keyClick(field(s), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), s.window->findChild<QListView *>(QStringLiteral("lstSearchHits")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), box);
        // the menu entry does the same
        auto *menuEntry = s.window->findChild<QAction *>(QStringLiteral("mnuSearch"));
        QVERIFY(menuEntry);
        QCOMPARE(menuEntry->text(), QStringLiteral("&Suchen…"));
        QCOMPARE(menuEntry->shortcut(), QKeySequence(QKeySequence::Find));
    }

    void typing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("found"); // by start
        QTest::addColumn<QString>("count");
        // Hits come in order of start, not of number: order 4 starts on 10.03.2026 and order 1 on
        // 21.12.2026, hence 4 before 1.
        QTest::newRow("customer, the archived one first") << "Bäckerei Kurz" << QList<int>{4, 1} << "2 Treffer";
        QTest::newRow("ae for ä, any case") << "BAECKEREI" << QList<int>{4, 1} << "2 Treffer";
        QTest::newRow("address with ss for ß") << "hauptstrasse 5" << QList<int>{4, 1} << "2 Treffer";
        QTest::newRow("postcode and town") << "83022 rosenheim" << QList<int>{2} << "1 Treffer";
        QTest::newRow("phone as written") << "08441 / 123" << QList<int>{1} << "1 Treffer";
        QTest::newRow("phone by its digits") << "0844112345" << QList<int>{1} << "1 Treffer";
        QTest::newRow("note") << "schlüssel beim" << QList<int>{1} << "1 Treffer";
        QTest::newRow("note, second line") << "bitte klingeln" << QList<int>{2} << "1 Treffer";
        QTest::newRow("worker with ß typed as ss") << "jürgen gross" << QList<int>{3} << "1 Treffer";
        QTest::newRow("worker of a crew") << "bruno bär" << QList<int>{1, 2} << "2 Treffer";
        QTest::newRow("ß in the text, typed ss") << "strasse" << QList<int>{4, 1, 5} << "3 Treffer";
        QTest::newRow("nothing") << "Dachdeckerei Xaver" << QList<int>{} << "Keine Treffer";
        // Blanks count as no search at all, so the label stays empty instead of saying "Keine
        // Treffer" as in the row above.
        QTest::newRow("blanks only") << "   " << QList<int>{} << "";
    }

    void typing()
    {
        QFETCH(QString, typed);
        QFETCH(QList<int>, found);
        QFETCH(QString, count);
        Session s(DialogResult::No);
        start(s);
        SearchBar &bar = openWithKeys(s);
        type(field(s), typed);
        // Compared without waiting: the list has to be up to date as soon as the last key is
        // handled.
        QCOMPARE(listedNumbers(bar), found);
        QCOMPARE(bar.countLabel()->text(), count);

        // The panels of the hits in memory are marked, no other.
        auto *canvas = s.window->findChild<BoardCanvas *>();
        // Checks both directions, so a missing mark and a surplus one both fail. For {4, 1} order
        // 1 must be marked and the others in memory not; order 4 is still only in the file and is
        // not visited.
        for (const auto &order : s.orders)
            QCOMPARE(canvas->searchMark(*order) == SearchMark::Hit, found.contains(order->labelNumber()));
        // each hit listed with its dates, German, the archived one marked
        const QAbstractItemModel *model = bar.hitList()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QString text = model->index(row, 0).data().toString();
            // Indexing found by row is in range because the listed numbers were compared with it
            // above.
            if (found[row] == 4)
                QCOMPARE(text, QStringLiteral("Nr. 4 · Di 10.03.2026 07:00 – Mi 11.03.2026 16:00 · Bäckerei Kurz, "
                                              "Kamin verblechen · archiviert"));
            if (found[row] == 1)
                QCOMPARE(text, QStringLiteral("Nr. 1 · Mo 21.12.2026 07:00 – Di 22.12.2026 16:00 · Bäckerei Kurz, "
                                              "Dachrinne erneuern"));
        }
        // Deleting letters widens the search again.
        QTest::keyClick(field(s), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field(s), Qt::Key_Backspace);
        // An empty field lists nothing and marks nothing, rather than matching every order.
        QCOMPARE(listedNumbers(bar), QList<int>{});
        for (const auto &order : s.orders)
            QCOMPARE(canvas->searchMark(*order), SearchMark::None);
    }

    // Return and F3 go on to the next hit, Shift+F3 back; each jump brings its hit into sight, changing what
    // hides it.
    void jumping_data()
    {
        // The "before" column names the state that jumping() sets up to hide the order; empty
        // means the board is left as it started.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("number");
        QTest::newRow("archived: the filter shows all") << "Kamin"
                                                        << "" << 4;
        QTest::newRow("far right on the board") << "Flachdach"
                                                << "" << 5;
        QTest::newRow("before the time axis") << "Gaube"
                                              << "later" << 2;
        QTest::newRow("its worker unticked") << "Gaube"
                                             << "untick" << 2;
        QTest::newRow("the archive alone shown") << "Ziegel"
                                                 << "archive" << 3;
    }

    void jumping()
    {
        QFETCH(QString, typed);
        QFETCH(QString, before);
        QFETCH(int, number);
        Session s(DialogResult::No);
        start(s);
        if (before == "later") {
            auto *later = s.window->findChild<QPushButton *>(QStringLiteral("btnCalendarClientBottomClientLeft"));
            for (int i = 0; i < 3; ++i)
                QTest::mouseClick(later, Qt::LeftButton);
            // Proves that the three clicks really moved the order off the time axis; otherwise the
            // jump would have nothing to undo and the row would pass for no reason.
            QCOMPARE(orderNumbered(s.orders, number)->tag(), TagOutOfView);
        } else if (before == "untick") {
            s.window->untickAllWorkers();
            QCOMPARE(orderNumbered(s.orders, number)->tag(), TagWorkerHidden);
        } else if (before == "archive") {
            s.window->findChild<QAbstractButton *>(QStringLiteral("rgrCalendarClientRightArchived_1"))->click();
            // Waits, as the filter's orders may be loaded only after the click has returned.
            QTRY_COMPARE(s.window->loadedArchiveFilter(), ArchiveFilterArchived);
        }
        SearchBar &bar = openWithKeys(s);
        type(field(s), typed);
        QCOMPARE(listedNumbers(bar), QList<int>{number});
        QTest::keyClick(field(s), Qt::Key_Return);
        // Each row's text matches exactly one order, so the first Return must land on index 0.
        QCOMPARE(bar.currentHit(), 0);
        Order *order = orderNumbered(s.orders, number);
        QVERIFY(order);
        QVERIFY(inSight(*s.window, *order));
        auto *canvas = s.window->findChild<BoardCanvas *>();
        QCOMPARE(canvas->searchMark(*order), SearchMark::Current);
        QVERIFY(field(s)->hasFocus());
        // Order 4 is hidden by the filter at start and order 3 by "archived only"; in both cases
        // the jump has to widen the filter to all.
        if (before == "archive" || number == 4)
            QCOMPARE(s.window->loadedArchiveFilter(), ArchiveFilterAll);
        // Bruno Bär works on order 2, so the jump must tick him again to show it.
        if (before == "untick")
            QVERIFY(s.window->workers().at(s.window->workers().names().indexOf("Bruno Bär")).ticked);
    }

    void keysRunThroughTheHits()
    {
        Session s(DialogResult::No);
        start(s);
        SearchBar &bar = openWithKeys(s);
        type(field(s), QStringLiteral("strasse"));
        QCOMPARE(listedNumbers(bar), (QList<int>{4, 1, 5}));
        // Typing alone chooses no hit; the index stays -1 until the first jump.
        QCOMPARE(bar.currentHit(), -1);
        auto *canvas = s.window->findChild<BoardCanvas *>();
        // Gives the number of the order marked as current, 0 for none and -1 for more than one, so
        // each comparison below also proves that there is just one.
        const auto current = [&] {
            int number = 0;
            for (const auto &order : s.orders) {
                if (canvas->searchMark(*order) == SearchMark::Current) {
                    if (number)
                        return -1; // two current ones
                    number = order->labelNumber();
                }
            }
            return number;
        };
        // Return, F3, F3 (around to the first), Shift+F3, Shift+Return: 4, 1, 5, 4, 5, 1
        const QList<QPair<int, Qt::KeyboardModifiers>> keys{
            {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_F3, Qt::NoModifier},    {Qt::Key_F3, Qt::NoModifier},
            {Qt::Key_F3, Qt::NoModifier},     {Qt::Key_F3, Qt::ShiftModifier}, {Qt::Key_Return, Qt::ShiftModifier}};
        // As indexes into {4, 1, 5} the steps are 0, 1, 2, then 0 by wrapping forward, 2 by
        // wrapping backward, and 1.
        const QList<int> expected{4, 1, 5, 4, 5, 1};
        for (int i = 0; i < keys.size(); ++i) {
            QTest::keyClick(field(s), Qt::Key(keys[i].first), keys[i].second);
            QCOMPARE(current(), expected[i]);
            // The lookup cannot give nullptr here, since the comparison above has just found this
            // order in memory.
            QVERIFY(inSight(*s.window, *orderNumbered(s.orders, expected[i])));
            QCOMPARE(bar.hitList()->currentIndex().row(), listedNumbers(bar).indexOf(expected[i]));
        }
        // F3 also from the board, while the field is open
        s.window->findChild<QWidget *>(QStringLiteral("sbxCalendarClientClient"))->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        // The keys above ended on order 1, so one step forward is 5.
        QCOMPARE(current(), 5);
        // a row of the list chosen with the keyboard
        bar.hitList()->setFocus();
        bar.hitList()->setCurrentIndex(bar.hitList()->model()->index(0, 0));
        QTest::keyClick(bar.hitList(), Qt::Key_Return);
        QCOMPARE(current(), 4);
        QVERIFY(inSight(*s.window, *orderNumbered(s.orders, 4)));
    }

    void escapeCloses_data()
    {
        QTest::addColumn<bool>("fromList");
        QTest::newRow("from the field") << false;
        QTest::newRow("from the list of hits") << true;
    }

    void escapeCloses()
    {
        QFETCH(bool, fromList);
        Session s(DialogResult::No);
        start(s);
        SearchBar &bar = openWithKeys(s);
        type(field(s), QStringLiteral("Bäckerei"));
        QTest::keyClick(field(s), Qt::Key_Return);
        auto *canvas = s.window->findChild<BoardCanvas *>();
        // The hits are 4 and 1, and Return made 4 the current one, so 1 keeps the plain mark.
        QCOMPARE(canvas->searchMark(*orderNumbered(s.orders, 1)), SearchMark::Hit);
        QWidget *target = field(s);
        if (fromList) {
            // Down in the field hands the focus to the list, so Escape is then tried from there.
            QTest::keyClick(field(s), Qt::Key_Down);
            QVERIFY(bar.hitList()->hasFocus());
            target = bar.hitList();
        }
        QTest::keyClick(target, Qt::Key_Escape);
        QVERIFY(!bar.isVisible());
        for (const auto &order : s.orders)
            QCOMPARE(canvas->searchMark(*order), SearchMark::None);
        // F3 does nothing now; Ctrl+F opens the field again with the text selected to type over
        QTest::keyClick(s.window.get(), Qt::Key_F3);
        for (const auto &order : s.orders)
            QCOMPARE(canvas->searchMark(*order), SearchMark::None);
        openWithKeys(s);
        // Closing removes the marks but keeps the text.
        QCOMPARE(field(s)->selectedText(), QStringLiteral("Bäckerei"));
    }

    // An order changed while the field is open is found by what it says now.
    void followsChanges()
    {
        Session s(DialogResult::No);
        start(s);
        SearchBar &bar = openWithKeys(s);
        type(field(s), QStringLiteral("Nachbarn"));
        QCOMPARE(listedNumbers(bar), QList<int>{1});
        // The note is changed in a local copy and handed back through setDetails(); changing the
        // copy alone would leave the order as it was.
        CustomerDetails details = orderNumbered(s.orders, 2)->details();
        details.note = QStringLiteral("Schlüssel beim Nachbarn links");
        orderNumbered(s.orders, 2)->setDetails(details);
        // Waits, unlike the checks after typing, because the list may catch up with a changed
        // order only once events are processed. The inner parentheses keep the comma in the braces
        // from splitting the macro's arguments.
        QTRY_COMPARE(listedNumbers(bar), (QList<int>{1, 2}));
    }
};

QTEST_MAIN(TestSearch)
#include "tst_search.moc"
