/*
 * Clicks the main window's print button and follows the run through to a PDF file or an error
 * message. Orders and workers are written to disk before the session starts, the modal worksheet
 * window is answered by a driver, and a chooser hook takes the place of the print dialog. The
 * chooser points the printer at a temporary PDF whose pages are then counted with an outside tool.
 * The second test covers the runs that must end in a message before the chooser is reached.
 */
#include <QApplication>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "../dialogs/DialogDriver.h"
#include "../print/WorkSheetFixtures.h"
#include "AppSession.h"
#include "OrderFile.h"
#include "SettingsFiles.h"
#include "WorkSheetDialog.h"
#include "WorkSheetPrintJob.h"

namespace {

// Relies on the pdfinfo command being installed. A line such as "Pages:           3" gives 3. If
// the tool is missing, runs out of time or prints no page count, the result is -1, which fails the
// caller's comparison.
int pdfPages(const QString &pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished(60000);
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromUtf8(info.readAll()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

} // namespace

// The print button of the main window: the worksheet window, the composition and the print dialog together.
class TestPrintWorkSheets : public QObject
{
    Q_OBJECT

private:
    // Four workers with two orders each next week (20 to 27 December 2026), and one order of Anna's this week.
    static void storeOrders(const Session &s)
    {
        // The order of the names matters: the test unticks row 3 of the board's list and expects
        // that to be Dieter.
        const QStringList names{"Anna", "Bruno", "Carla", "Dieter"};
        SettingsFiles::rewriteWorkers(s.folders.workersFile(), names);
        WorkSheetOrders o;
        for (const QString &worker : names) {
            o.add(worker, DateTime::encode(2026, 12, 21, 7), DateTime::encode(2026, 12, 21, 16), worker + " Montag");
            o.add(worker, DateTime::encode(2026, 12, 22, 7), DateTime::encode(2026, 12, 23, 12), worker + " Dienstag");
        }
        o.add("Anna", DateTime::encode(2026, 12, 16, 7), DateTime::encode(2026, 12, 16, 12), "diese Woche");
        OrderFile::save(s.folders.ordersFile(), o.orders.size(), o.orders);
    }

    static QPushButton *printButton(const Session &s)
    {
        return s.window->findChild<QPushButton *>(QStringLiteral("btnCalendarClientLeftDownBottomPrintWorkSheet"));
    }

private Q_SLOTS:
    // Next week is reckoned from this fixed Tuesday, so the stored dates stay valid whenever the
    // tests run.
    void init() { Clock::setFixed(DateTime::encode(2026, 12, 15, 10, 30)); }
    void cleanup()
    {
        // The chooser may hold references to locals of the test that has just ended. Cleanup also
        // runs after a failed check, so the next test never meets a stale one.
        PrintDialogSeam::setChooser({});
        Clock::reset();
    }

    void threeTickedWorkersNextWeek()
    {
        TestBackground background;
        Session s(DialogResult::No);
        storeOrders(s);
        s.start();
        WorkSheetDialog form(s.window.get());
        // Handing in a dialog owned by the test lets it read firstBound() after the click has
        // returned.
        s.window->setWorkSheetDialog(&form);

        // Dieter is hidden on the board and so not offered.
        auto *workers = s.window->findChild<QListWidget *>(QStringLiteral("clbCalendarClientLeftClient"));
        QCOMPARE(workers->count(), 4);
        workers->item(3)->setCheckState(Qt::Unchecked);

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("woche.pdf"));
        int chosen = 0;
        // Each call is counted, so a print dialog asked for twice would show up as well as one
        // left out.
        PrintDialogSeam::setChooser([&](QPrinter &printer) {
            ++chosen;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        QStringList offered;
        // Set up before the click, because the click does not return until the modal window is
        // closed. The names are collected while that window is still open.
        const auto driver = ModalDriver::when<WorkSheetDialog>([&](WorkSheetDialog *f) {
            for (int i = 0; i < f->workerList()->count(); ++i)
                offered << f->workerList()->item(i)->text();
            QTest::mouseClick(f->btnBottomOK(), Qt::LeftButton);
        });
        QTest::mouseClick(printButton(s), Qt::LeftButton);
        QVERIFY(driver->handled());
        QCOMPARE(offered, (QStringList{"Anna", "Bruno", "Carla"}));
        QCOMPARE(form.firstBound(), DateTime::encode(2026, 12, 20, 13, 8, 48, 742));
        QCOMPARE(chosen, 1);
        // One page for each ticked worker: the three have six orders next week, yet three pages
        // are expected.
        QCOMPARE(pdfPages(pdf), 3);
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(s.texts().filter("Keine").isEmpty());
    }

    void nothingToPrintOrNoBackground_data()
    {
        QTest::addColumn<bool>("withOrders");
        QTest::addColumn<bool>("withBackground");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("message");
        QTest::newRow("no order in the period") << false << true << "Information"
                                                << "Keine Arbeitsblätter zu drucken!";
        QTest::newRow("background missing") << true << false << "Fehler!"
                                            << "Das Hintergrundbild der Arbeitsblätter wurde nicht gefunden";
    }

    void nothingToPrintOrNoBackground()
    {
        QFETCH(bool, withOrders);
        QFETCH(bool, withBackground);
        QFETCH(QString, caption);
        QFETCH(QString, message);
        TestBackground background(withBackground);
        Session s(DialogResult::No);
        if (withOrders)
            storeOrders(s);
        s.start();
        WorkSheetDialog form(s.window.get());
        s.window->setWorkSheetDialog(&form);
        bool chosen = false;
        // An assignment on purpose: it records the call and returns true in one expression.
        PrintDialogSeam::setChooser([&](QPrinter &) { return chosen = true; });
        const auto driver = ModalDriver::when<WorkSheetDialog>(
            [](WorkSheetDialog *f) { QTest::mouseClick(f->btnBottomOK(), Qt::LeftButton); });
        // Counted just before the click, so messages shown while starting do not matter; exactly
        // one more must follow.
        const int before = s.shown.size();
        QTest::mouseClick(printButton(s), Qt::LeftButton);
        QVERIFY(driver->handled());
        QVERIFY(!chosen);
        QCOMPARE(s.shown.size(), before + 1);
        QCOMPARE(s.shown.last().caption, caption);
        // Only the beginning is compared, as the message may go on after it; a failure prints the
        // whole text.
        QVERIFY2(s.shown.last().text.startsWith(message), qPrintable(s.shown.last().text));
        QVERIFY(!QApplication::overrideCursor());
    }
};

QTEST_MAIN(TestPrintWorkSheets)
#include "tst_printworksheets.moc"
