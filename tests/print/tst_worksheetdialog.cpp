/*
 * Drives the worksheet window as a user would and checks both its controls and the sheets it
 * composes. runForm installs a ModalDriver, opens the window through composeWorkSheets and hands
 * the action the shown window; the action clicks, then closes it with OK or Cancel, and the
 * composed sheets come back to the test. The init slot fixes the clock, the home folder and the
 * answers to messages, because the preset periods depend on today's date. Tests that need the
 * form's memory reuse one WorkSheetDialog over several runs.
 */
#include <QApplication>
#include <QButtonGroup>
#include <QDateEdit>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "../dialogs/DialogDriver.h"
#include "FileError.h"
#include "Filters.h"
#include "Folders.h"
#include "MessageDialog.h"
#include "TestHome.h"
#include "WorkSheetDialog.h"
#include "WorkSheetFixtures.h"
#include "WorkerList.h"

namespace {

// Gives each entry as its text plus a sign for the tick, so a whole list compares as plain
// strings: a ticked Egon is "Egon+". Anything but Qt::Checked counts as "-".
QStringList listed(const QListWidget *list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? "+" : "-");
    return entries;
}

// The ticked names come first and the hidden ones after them, and that order matters where pages
// are compared with the list.
WorkerList workers(const QStringList &ticked, const QStringList &hidden = {})
{
    WorkerList list;
    for (const QString &name : ticked)
        list.add(name, true);
    for (const QString &name : hidden)
        list.add(name, false);
    return list;
}

// Runs the window once; the action gets the window while it is shown and closes it. Returns whether it was left
// with OK; sheets then gets what was composed.
bool runForm(WorkSheetDialog &form, const WorkerList &list, const OrderList &orders, WorkSheets &sheets,
             const std::function<void(WorkSheetDialog *)> &action, const CustomerDetailsOf &details = {})
{
    // The driver has to exist before the window opens, since composeWorkSheets does not return
    // until the window is closed. Holding it in a local keeps it alive for that time.
    const auto driver = ModalDriver::when<WorkSheetDialog>(action);
    std::optional<WorkSheets> composed = form.composeWorkSheets(list, orders, details);
    if (!driver->handled())
        qWarning("the worksheet window was not answered");
    // After Cancel the caller's sheets stay as they were, which lets a test check that nothing was
    // composed.
    if (composed)
        sheets = std::move(*composed);
    return composed.has_value();
}

// The texts of the lines of a style on a page.
QStringList linesOf(const WorkSheetPage &page, WorkSheetLine::Style style)
{
    QStringList list;
    for (const WorkSheetLine &line : page.lines) {
        if (line.style == style)
            list << line.text;
    }
    return list;
}

void pressOK(WorkSheetDialog *form)
{
    QTest::mouseClick(form->btnBottomOK(), Qt::LeftButton);
}

void pressCancel(WorkSheetDialog *form)
{
    QTest::mouseClick(form->btnBottomCancel(), Qt::LeftButton);
}

} // namespace

// QtTest runs init before and cleanup after each test function and each data row, also after a
// failed one, so no test sees the messages or folders of another.
class TestWorkSheetDialog : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestHome> m_home;
    QStringList m_messages;
    // While it lives, message windows are answered by the function given to it. That function
    // writes to m_messages through this, so it must not outlive the test object.
    std::unique_ptr<MessageDialogSeam::ScopedAnswerer> m_answerer;

private Q_SLOTS:
    void init()
    {
        // Tuesday 16 December 2025
        Clock::setFixed(DateTime::encode(2025, 12, 16, 10, 30));
        m_home = std::make_unique<TestHome>();
        // The folders point into the temporary home, which therefore has to be made first.
        Folders::setCurrent(Folders{m_home->path(), m_home->path() + QStringLiteral("/SysData/")});
        m_messages.clear();
        m_answerer = std::make_unique<MessageDialogSeam::ScopedAnswerer>(
            [this](const QString &, const QString &text, DialogKind, DialogButtons, bool &) {
                m_messages << text;
                return DialogResult::Ok;
            });
    }

    void cleanup()
    {
        // Taken down in the reverse order of init; the clock is released last so that later code
        // sees the real time again.
        m_answerer.reset();
        m_home.reset();
        Clock::reset();
    }

    void windowAsBuilt()
    {
        WorkSheetDialog form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Arbeitsblätter drucken"));
        QCOMPARE(form.size(), QSize(747, 380));
        // Before the first use no period is chosen, so the dates below are the ones the window is
        // built with, not ones worked out from the clock.
        QCOMPARE(form.period()->checkedId(), -1);
        QCOMPARE(form.dtpStart()->date(), QDate(2025, 3, 15));
        // The bounds carry a time of day as well as a date. The date fields show only the day, and
        // this odd time stays on in the bounds after a period is chosen.
        QCOMPARE(form.firstBound(), DateTime::encode(2025, 3, 15, 13, 8, 48, 742));
        // The position in this list is the button's id in the group: 1 is "Nächste Woche" and 4 is
        // "Aktueller Monat", the ids used by the tests below.
        const QStringList periods{"Aktuelle Woche",       "Nächste Woche",   "Aktuelle zwei Wochen",
                                  "Nächsten zwei Wochen", "Aktueller Monat", "Nächsten Monat"};
        for (int i = 0; i < periods.size(); ++i)
            QCOMPARE(form.period()->button(i)->text(), periods[i]);
        // findChild compares object names exactly, so the spelling here, "Botton" included, must
        // match the one in the window; tickButtons finds its buttons by the same names.
        for (const char *name : {"btnCalendarClientLeftBottomShowAll", "btnCalendarClientLeftBottonHideAll",
                                 "btnCalendarClientLeftBottonInvertAll", "rgrPrintWorkSheetFormClientClientTime",
                                 "dtpPrintWorkSheetFormClientClientStart", "dtpPrintWorkSheetFormClientClientStop",
                                 "pnlPrintWorkSheetFormBottom", "clbCalendarClientLeftClient"})
            QVERIFY2(form.findChild<QWidget *>(QLatin1String(name)), name);
    }

    void firstUseSelectsNextWeekAndLaterUsesKeepTheChoice()
    {
        // One form serves all three runs, because the chosen period is remembered in the form
        // itself.
        WorkSheetDialog form;
        OrderList orders;
        WorkSheets sheets;
        QVERIFY(!runForm(form, workers({"Egon"}), orders, sheets, pressCancel));
        QCOMPARE(form.period()->checkedId(), 1);
        // Today is Tuesday 16 December, so next week is 22 to 28 December. The start lies on the
        // Sunday before, as the bounds fall in the early afternoon and not at midnight.
        QCOMPARE(form.dtpStart()->date(), QDate(2025, 12, 21));
        QCOMPARE(form.dtpStop()->date(), QDate(2025, 12, 28));
        QCOMPARE(form.secondBound(), DateTime::encode(2025, 12, 28, 13, 8, 48, 742));

        // The user picks "Aktueller Monat" and moves the end by hand; the next use keeps both.
        QVERIFY(!runForm(form, workers({"Egon"}), orders, sheets, [](WorkSheetDialog *f) {
            f->period()->button(4)->click();
            QCOMPARE(f->dtpStart()->date(), QDate(2025, 12, 1));
            f->dtpStop()->setDate(QDate(2025, 12, 24));
            pressCancel(f);
        }));
        // Moving the clock to February shows that the dates are kept and not worked out anew: a
        // fresh "Aktueller Monat" would start in February 2026.
        Clock::setFixed(DateTime::encode(2026, 2, 3, 9, 0));
        QVERIFY(!runForm(form, workers({"Egon"}), orders, sheets, pressCancel));
        QCOMPARE(form.period()->checkedId(), 4);
        QCOMPARE(form.dtpStart()->date(), QDate(2025, 12, 1));
        QCOMPARE(form.secondBound(), DateTime::encode(2025, 12, 24, 13, 8, 48, 742));
        QVERIFY(sheets.pages.empty());
    }

    void tickButtons()
    {
        WorkSheetDialog form;
        OrderList orders;
        WorkSheets sheets;
        // The states are gathered while the window is open and compared after it has closed, so a
        // difference cannot keep the window from being cancelled.
        QStringList seen;
        runForm(form, workers({"Egon", "Klaus", "Kurt"}), orders, sheets, [&](WorkSheetDialog *f) {
            const auto click = [f](const char *name) {
                QTest::mouseClick(f->findChild<QPushButton *>(QLatin1String(name)), Qt::LeftButton);
            };
            seen << listed(f->workerList()).join(' ');
            // Unticking Klaus first makes the list uneven. Inverting a list that is ticked
            // throughout would look the same as clearing it.
            f->workerList()->item(1)->setCheckState(Qt::Unchecked);
            click("btnCalendarClientLeftBottonInvertAll");
            seen << listed(f->workerList()).join(' ');
            click("btnCalendarClientLeftBottonHideAll");
            seen << listed(f->workerList()).join(' ');
            click("btnCalendarClientLeftBottomShowAll");
            seen << listed(f->workerList()).join(' ');
            pressCancel(f);
        });
        QCOMPARE(seen,
                 (QStringList{"Egon+ Klaus+ Kurt+", "Egon- Klaus+ Kurt-", "Egon- Klaus- Kurt-", "Egon+ Klaus+ Kurt+"}));
    }

    void hiddenWorkersAreNotOffered()
    {
        TestBackground background;
        WorkSheetDialog form;
        WorkSheetOrders o;
        // Both orders lie in next week, the period preselected on first use, so the action only
        // has to press OK.
        o.add("Klaus, Kurt", DateTime::encode(2025, 12, 22, 8), DateTime::encode(2025, 12, 22, 12), "Dach Meyer");
        o.add("Kurt", DateTime::encode(2025, 12, 23, 8), DateTime::encode(2025, 12, 23, 12), "Kurt allein");
        const WorkerList list = workers({"Klaus"}, {"Kurt"});
        // The filter is applied to the orders before the window sees them; the window takes its
        // names from the same list.
        applyWorkerFilter(o.orders, list);
        WorkSheets sheets;
        QStringList offered;
        QVERIFY(runForm(form, list, o.orders, sheets, [&](WorkSheetDialog *f) {
            offered = listed(f->workerList());
            pressOK(f);
        }));
        QCOMPARE(offered, QStringList{"Klaus+"});
        // The order of Kurt alone yields no page, as he is not offered.
        QCOMPARE(sheets.pages.size(), std::size_t(1));
        QCOMPARE(sheets.pages[0].worker, QStringLiteral("Klaus"));
        QCOMPARE(linesOf(sheets.pages[0], WorkSheetLine::Work), QStringList{QStringLiteral("Nr. 1: Dach Meyer")});
        // a co-worker hidden on the board is still named on the sheet
        QVERIFY(linesOf(sheets.pages[0], WorkSheetLine::Detail).contains(QStringLiteral("Kurt")));
        // The picture comes back with the composed sheets, so whoever prints them need not load it
        // again.
        QCOMPARE(sheets.background.pixel(0, 0), TestBackground::Color);
    }

    // No page is full any more: a worker's jobs go on to further pages, without a hint; the details of each
    // order come from the lookup given.
    void pagesInListOrderWithoutPageFullHints()
    {
        TestBackground background;
        WorkSheetDialog form;
        WorkSheetOrders o;
        // daily orders from 1 December after the bounds' time of day; "Aktueller Monat" holds them all
        const SerialDateTime first = DateTime::encode(2025, 12, 1, 14);
        // The workers are added in another order than the list names them, so pages in the order
        // of the orders would be told from pages in the order of the list. Otto has no orders and
        // must get no page.
        o.addSeries("Kurt", first, 30);
        o.addSeries("Egon", first, 3);
        o.addSeries("Anna", first, 16);
        WorkSheets sheets;
        QVERIFY(runForm(
            form, workers({"Anna", "Egon", "Kurt", "Otto"}), o.orders, sheets,
            [](WorkSheetDialog *f) {
                f->period()->button(4)->click();
                pressOK(f);
            },
            [](int labelNumber) {
                return CustomerDetails{QStringLiteral("Weg %1").arg(labelNumber), "", "", "", ""};
            }));
        QMap<QString, int> jobs;
        QMap<QString, int> pages;
        QStringList order;
        for (const WorkSheetPage &page : sheets.pages) {
            // A name is noted when the worker changes from one page to the next. Were the pages of
            // a worker not together, he would appear twice and the comparison below would fail.
            if (order.isEmpty() || order.back() != page.worker)
                order << page.worker;
            // Page numbers start at 1 for each worker; the counter is raised before it is
            // compared.
            QCOMPARE(page.number, ++pages[page.worker]);
            for (const QString &work : linesOf(page, WorkSheetLine::Work)) {
                ++jobs[page.worker];
                // Takes the number out of the heading: from "Nr. 12: Dach" the part before the
                // colon is "Nr. 12", and without its first four characters "12". The lookup put
                // that number into the street, so the details must belong to this very order.
                const int number = work.section(QLatin1Char(':'), 0, 0).mid(4).toInt();
                QVERIFY(linesOf(page, WorkSheetLine::Detail).contains(QStringLiteral("Weg %1").arg(number)));
            }
        }
        QCOMPARE(order, (QStringList{"Anna", "Egon", "Kurt"}));
        QCOMPARE(jobs, (QMap<QString, int>{{"Anna", 16}, {"Egon", 3}, {"Kurt", 30}}));
        QVERIFY(pages["Kurt"] > 1);
        QVERIFY(m_messages.isEmpty());
        // A wait cursor set during composing must be gone again when the call returns.
        QVERIFY(!QApplication::overrideCursor());
    }

    void backgroundBesideTheProgramThenInstalled()
    {
        const QString programFolder = QCoreApplication::applicationDirPath();
        const QStringList places = WorkSheetBackground::candidates();
        QVERIFY(places.size() >= 2);
        QCOMPARE(places[0], programFolder + "/background.png");
        // cleanPath resolves the "..": for a program in /usr/bin the folder is the one below
        // /usr/share.
        QCOMPARE(places[1], QDir::cleanPath(programFolder + "/../share/dorvelin/background.png"));
    }

    void missingOrBrokenBackground_data()
    {
        QTest::addColumn<bool>("fileThere");
        QTest::newRow("missing") << false;
        QTest::newRow("not a picture") << true;
    }

    void missingOrBrokenBackground()
    {
        QFETCH(bool, fileThere);
        // With false the fixture supplies the path but no picture; the second row then puts a file
        // there that is no image.
        TestBackground background(false);
        if (fileThere)
            writeAll(background.path(), "kein Bild");
        WorkSheetDialog form;
        WorkSheetOrders o;
        o.addSeries("Egon", DateTime::encode(2025, 12, 22, 7), 2);
        WorkSheets sheets;
        QString error;
        // The error passes out of composeWorkSheets through runForm to this place, so sheets is
        // never assigned. If nothing is thrown, error stays empty and the check for the path
        // fails.
        try {
            runForm(form, workers({"Egon"}), o.orders, sheets, pressOK);
        } catch (const FileError &e) {
            error = e.text();
        }
        QVERIFY2(error.contains(background.path()), qPrintable(error));
        QVERIFY(error.startsWith(QStringLiteral("Das Hintergrundbild der Arbeitsblätter")));
        QVERIFY(sheets.pages.empty());
        // The cursor has to be restored on the way out by an exception too.
        QVERIFY(!QApplication::overrideCursor());
    }
};

QTEST_MAIN(TestWorkSheetDialog)
#include "tst_worksheetdialog.moc"
