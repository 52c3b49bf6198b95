/*
 * Runs printing and exporting from the main window the way a user would and checks the results
 * with programs that share no code with the application: pdftotext for the printed pages and
 * Python's csv module for the spreadsheet. A test loads the roofers' orders into a Session, sets
 * the board to four weeks, puts callbacks in place of the printer or file dialog, and triggers the
 * menu entry. Callbacks and modal drivers have to be in place before the trigger, because the
 * output is read as soon as the trigger returns. The callbacks are global and outlive a test
 * unless cleanup() removes them, and the clock is fixed so that dates in the output can be
 * compared as plain text.
 */
#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QMenuBar>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include "../dialogs/DialogDriver.h"
#include "../print/WorkSheetFixtures.h"
#include "AppSession.h"
#include "BoardController.h"
#include "BoardFixture.h"
#include "BoardOutput.h"
#include "ExportChoiceDialog.h"
#include "PlanPrintJob.h"
#include "PrintDialogSeam.h"
#include "WorkSheetDialog.h"

namespace {

// The text of a PDF as pdftotext gives it; the test fails where the tool does not run, as deps.sh installs it.
QString pdfText(const QString &pdf)
{
    QProcess process;
    // The "-" sends the text to standard output, so no second file has to be named or removed.
    process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // A tool that is not installed makes waitForFinished() return false. The exit status is tested
    // before the exit code because the code means nothing after a crash.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning("pdftotext failed: %s %s", qPrintable(process.errorString()),
                 process.readAllStandardError().constData());
        // An empty string stands for failure here, so callers test for it before they search the
        // text. Otherwise the checks that an order is left out would pass on no text at all.
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The rows of a CSV file as Python's csv module reads them (tests/data/csv/read.py), with the problems the
// script finds beyond them (byte-order mark, record ends).
QList<QStringList> readWithPython(const QString &path, QStringList &problems)
{
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral(DORVELIN_TEST_DATA "/csv/read.py"), path});
    // When python3 cannot be started its error output is empty, but the empty string appended here
    // still makes the list of problems non-empty, and the caller's isEmpty() check fails as it
    // should.
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        problems << QString::fromUtf8(python.readAllStandardError());
        return {};
    }
    // Output that is not JSON gives an empty object, hence no rows and no problems. The caller
    // notices that by its row count, which is at least the header and three orders.
    const QJsonObject answer = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    QList<QStringList> rows;
    for (const QJsonValue &row : answer.value(QStringLiteral("rows")).toArray()) {
        QStringList cells;
        for (const QJsonValue &cell : row.toArray())
            cells << cell.toString();
        rows << cells;
    }
    for (const QJsonValue &problem : answer.value(QStringLiteral("problems")).toArray())
        problems << problem.toString();
    return rows;
}

// Every cell of the fixture's orders as a spreadsheet must read them back (working day 07:00 to 17:00).
const QMap<int, QStringList> ExpectedRows{
    {1,
     {"1", "21.12.2026 07:00", "22.12.2026 16:00", "Anna, Bruno Bär", "Bäckerei Kurz, Dachrinne erneuern",
      "Hauptstraße 5, 85276 Pfaffenhofen", "08441 / 123 45", "Schlüssel beim Nachbarn", "19,00", "nein"}},
    {2,
     {"2", "22.12.2026 07:00", "23.12.2026 16:00", "Bruno Bär", "Müller, Gaube abdichten", "Am Hang 3, 83022 Rosenheim",
      "08031 999", "Hund im Garten;\nbitte klingeln", "19,00", "nein"}},
    {3,
     {"3", "28.12.2026 07:00", "29.12.2026 12:00", "Jürgen Groß", "Schäfer, Ziegel tauschen", "", "", "", "15,00",
      "nein"}},
    {4,
     {"4", "10.03.2026 07:00", "11.03.2026 16:00", "Anna", "Bäckerei Kurz, Kamin verblechen",
      "Hauptstraße 5, 85276 Pfaffenhofen", "", "\"Altbau\" – vorsichtig", "19,00", "ja"}},
    {5,
     {"5", "01.02.2027 07:00", "03.02.2027 16:00", "Carla", "Straßenbau Weiß, Flachdach", "", "", "", "29,00", "nein"}},
};

} // namespace

// The menu "Datei": the plan on paper as the board shows it, and the orders as a spreadsheet.
class TestBoardOutput : public QObject
{
    Q_OBJECT

private:
    static void start(Session &s)
    {
        // The files have to be written before the session starts, as the window gets its orders
        // from them.
        storeOrders(s.folders.ordersFile(), s.folders.workersFile(), RoofersWorkers, roofersOrders());
        s.start();
        // The file holds five orders but the list gets four, because the archived order 4 stays in
        // the file. The macro keeps the event loop running until the count is right.
        QTRY_COMPARE(s.orders.size(), 4);
        // "Wochenansicht (4 Wochen)" from the day before the first order
        s.window->findChild<QAbstractButton *>(QStringLiteral("rgrCalendarClientRightTimeSpan_4"))->click();
        // The later steps depend on the period the board shows, so the new span must have arrived
        // before start() returns.
        QTRY_COMPARE(s.window->board().timeSpanKind, 5);
    }

    static QAction *entry(Session &s, const char *name)
    {
        auto *action = s.window->findChild<QAction *>(QString::fromLatin1(name));
        // in the menu "Datei", the first of the bar
        auto *file = s.window->findChild<QMenu *>(QStringLiteral("popFile"));
        // Gives the action only when it exists inside "Datei" and that menu comes first. value(0)
        // yields null on an empty bar where an index would assert, and a missing menu ends the
        // condition before it is dereferenced.
        return file && file->actions().contains(action) && s.window->menuBar()->actions().value(0) == file->menuAction()
                   ? action
                   : nullptr;
    }

    static void untick(Session &s, const QString &worker)
    {
        auto *list = s.window->findChild<QListWidget *>(QStringLiteral("clbCalendarClientLeftClient"));
        const auto items = list->findItems(worker, Qt::MatchExactly);
        QVERIFY(!items.isEmpty());
        // Setting the state in code emits the list's itemChanged signal, just as a click on the
        // box does.
        items.first()->setCheckState(Qt::Unchecked);
    }

private Q_SLOTS:
    // Runs before every data row. With Tuesday 15.12.2026 as today, next week is 21.12. to 27.12.,
    // which the worksheet test expects in print along with the print date.
    void init() { Clock::setFixed(DateTime::encode(2026, 12, 15, 10, 30)); }
    void cleanup()
    {
        Clock::reset();
        // The chooser and the file override hold references to local variables of the test that
        // set them. Left in place, they would point to dead objects when the next test prints or
        // exports.
        PrintDialogSeam::setChooser({});
        BoardOutput::saveFileOverride = {};
    }

    // The order for Straßenbau Weiß starts on 01.02.2027, after the four weeks, and Kamin
    // verblechen is archived, so neither may be printed. Unticking Bruno removes order 2, which is
    // his alone, but not order 1, which Anna shares with him.
    void printPlan_data()
    {
        QTest::addColumn<QString>("unticked");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("leftOut");
        QTest::addColumn<QString>("filter");
        QTest::newRow("all workers") << ""
                                     << QStringList{"Bäckerei Kurz, Dachrinne erneuern", "Müller, Gaube abdichten",
                                                    "Schäfer, Ziegel tauschen"}
                                     << QStringList{"Straßenbau Weiß", "Kamin verblechen"}
                                     << "Alle Mitarbeiter · Reguläre Aufträge";
        QTest::newRow("Bruno unticked") << "Bruno Bär"
                                        << QStringList{"Bäckerei Kurz, Dachrinne erneuern", "Schäfer, Ziegel tauschen"}
                                        << QStringList{"Müller, Gaube", "Straßenbau Weiß", "Kamin verblechen"}
                                        << "Mitarbeiter: Anna, Carla, Jürgen Groß · Reguläre Aufträge";
    }

    // "Plan drucken…" prints the time range the board shows, with its filters, A3 landscape unless chosen else.
    void printPlan()
    {
        QFETCH(QString, unticked);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, leftOut);
        QFETCH(QString, filter);
        Session s(DialogResult::No);
        start(s);
        if (!unticked.isEmpty())
            untick(s, unticked);
        QAction *print = entry(s, "mnuPrintPlan");
        QVERIFY(print);
        QCOMPARE(print->text(), QStringLiteral("Plan &drucken…"));

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("plan.pdf"));
        QPageLayout offered;
        PrintDialogSeam::setChooser([&](QPrinter &printer) {
            // The layout is copied before the printer is changed, so it is what the user would be
            // offered. If the chooser is never called it stays a default layout, and the A3 check
            // below fails.
            offered = printer.pageLayout();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        print->trigger();
        QCOMPARE(offered.pageSize().id(), QPageSize::A3);
        QCOMPARE(offered.orientation(), QPageLayout::Landscape);
        // simplified() turns line breaks and runs of blanks into single blanks, so a text that
        // wraps in the PDF can still be found as one string.
        const QString text = pdfText(pdf).simplified();
        QVERIFY2(!text.isEmpty(), "no text in the plan");
        // The expected dates come from the controller, which ties the printed heading to the
        // period on the board and not to dates written down here.
        const auto [from, to] = s.window->boardController().shownPeriod();
        QVERIFY2(text.contains(QStringLiteral("Plan ") + DateTime::dateText(from)), qPrintable(text.left(400)));
        QVERIFY2(text.contains(DateTime::dateText(to)), qPrintable(text.left(400)));
        QVERIFY2(text.contains(filter), qPrintable(text.left(400)));
        for (const QString &customer : shown)
            QVERIFY2(text.contains(customer), qPrintable(customer));
        for (const QString &customer : leftOut)
            QVERIFY2(!text.contains(customer), qPrintable(customer));
    }

    // "Shown" in the export follows the workers' ticks and not the time span: order 5 is expected
    // although it starts after the four weeks. The archived order 4 comes only with "all", and
    // there the ticks have no effect.
    void exportOrders_data()
    {
        QTest::addColumn<QString>("unticked");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QList<int>>("numbers");
        QTest::newRow("all, the archived one from the file too") << "" << true << QList<int>{1, 2, 3, 4, 5};
        QTest::newRow("those shown") << "" << false << QList<int>{1, 2, 3, 5};
        QTest::newRow("those shown, Bruno unticked") << "Bruno Bär" << false << QList<int>{1, 3, 5};
        QTest::newRow("all, Bruno unticked") << "Bruno Bär" << true << QList<int>{1, 2, 3, 4, 5};
    }

    // "Exportieren…": the choice, the file dialog, and a file that Python's csv module reads back cell by cell.
    void exportOrders()
    {
        QFETCH(QString, unticked);
        QFETCH(bool, all);
        QFETCH(QList<int>, numbers);
        Session s(DialogResult::No);
        start(s);
        if (!unticked.isEmpty())
            untick(s, unticked);
        QAction *exportAction = entry(s, "mnuExport");
        QVERIFY(exportAction);
        QCOMPARE(exportAction->text(), QStringLiteral("&Exportieren…"));

        QTemporaryDir dir;
        QString offered;
        // Stands in for the file dialog: it records the suggested name and returns the path a user
        // would have typed.
        BoardOutput::saveFileOverride = [&](const QString &name) {
            offered = name;
            return dir.filePath(QStringLiteral("Steuerberater")); // no suffix: .csv is added
        };
        QString choices;
        // The choice window is modal and blocks inside trigger(), so the driver that answers it
        // has to exist beforehand. handled() tells afterwards whether the window came up.
        const auto driver = ModalDriver::when<ExportChoiceDialog>([&](ExportChoiceDialog *d) {
            choices = d->rbnAll()->text() + " | " + d->rbnShown()->text();
            (all ? d->rbnAll() : d->rbnShown())->setChecked(true);
            QTest::mouseClick(d->btnOK(), Qt::LeftButton);
        });
        exportAction->trigger();
        QVERIFY(driver->handled());
        // The comparison stops at the bracket of the second choice because the number behind it
        // changes with the ticked workers. The first number is five in every row, as it counts the
        // archived order.
        QVERIFY2(choices.startsWith("&Alle Aufträge (5 Aufträge) | Nur die &angezeigten Aufträge ("),
                 qPrintable(choices));
        // Only the end is compared, since the suggested folder is not set by this test.
        QVERIFY(offered.endsWith(QStringLiteral("/Auftraege.csv")));

        QStringList problems;
        const QList<QStringList> rows = readWithPython(dir.filePath(QStringLiteral("Steuerberater.csv")), problems);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        // The extra row is the header. A wrong count ends the test here, before the rows are
        // indexed.
        QCOMPARE(rows.size(), numbers.size() + 1);
        QCOMPARE(rows[0], (QStringList{"Nr.", "Beginn", "Ende", "Mitarbeiter", "Kunde und Tätigkeit", "Adresse",
                                       "Telefon", "Notiz", "Stunden", "Archiviert"}));
        // Rows must come in the order of the numbers. The hours count only the working day: order
        // 1 has 10 on its first day and 9 until 16:00 on the second, giving 19,00, and order 5 has
        // 10, 10 and 9, giving 29,00.
        for (int i = 0; i < numbers.size(); ++i)
            QCOMPARE(rows[i + 1], ExpectedRows.value(numbers[i]));
        QVERIFY(s.window->statusBar()->currentMessage().contains(
            QStringLiteral("%1 Aufträge exportiert").arg(numbers.size())));
    }

    void exportCancelled_data()
    {
        QTest::addColumn<bool>("atChoice");
        QTest::newRow("the choice cancelled") << true;
        QTest::newRow("the file dialog cancelled") << false;
    }

    void exportCancelled()
    {
        QFETCH(bool, atChoice);
        Session s(DialogResult::No);
        start(s);
        QTemporaryDir dir;
        bool asked = false;
        // An empty name is how a cancelled file dialog answers. The flag shows whether the export
        // got as far as asking.
        BoardOutput::saveFileOverride = [&](const QString &) {
            asked = true;
            return QString();
        };
        const auto driver = ModalDriver::when<ExportChoiceDialog>(
            [&](ExportChoiceDialog *d) { QTest::mouseClick(atChoice ? d->btnCancel() : d->btnOK(), Qt::LeftButton); });
        // Counted after the start, so that only messages from the export itself would make a
        // difference.
        const int messages = s.shown.size();
        entry(s, "mnuExport")->trigger();
        QVERIFY(driver->handled());
        // Cancelling the choice must end the export before a file name is asked for, while OK must
        // lead on to that question. Neither way may bring up a message.
        QCOMPARE(asked, !atChoice);
        QCOMPARE(s.shown.size(), messages);
    }

    // The worksheet and the plan of the same board, printed to PDF from the window: their text holds every field
    // of the orders they show.
    void everyFieldInThePdfText()
    {
        TestBackground background;
        Session s(DialogResult::No);
        start(s);
        // Declared after the session, so it is destroyed before the window it is given to.
        WorkSheetDialog form(s.window.get());
        s.window->setWorkSheetDialog(&form);
        QTemporaryDir dir;
        QString pdf;
        // The path is captured by reference, so this one chooser serves both prints, and each
        // print needs its own path assigned first.
        PrintDialogSeam::setChooser([&](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });

        // next week's sheets of Anna and Bruno Bär, of the default period "Nächste Woche"
        pdf = dir.filePath(QStringLiteral("blaetter.pdf"));
        const auto driver = ModalDriver::when<WorkSheetDialog>(
            [](WorkSheetDialog *f) { QTest::mouseClick(f->btnBottomOK(), Qt::LeftButton); });
        QTest::mouseClick(
            s.window->findChild<QPushButton *>(QStringLiteral("btnCalendarClientLeftDownBottomPrintWorkSheet")),
            Qt::LeftButton);
        QVERIFY(driver->handled());
        const QString sheets = pdfText(pdf).simplified();
        QVERIFY2(!sheets.isEmpty(), "no text in the worksheets");
        // Order 1 belongs to two workers, and each sheet names the other one: "mit: Bruno Bär" for
        // Anna and "mit: Anna" for Bruno.
        for (const char *field :
             {"Woche 52 · 21.12.–27.12.2026", "Gedruckt am 15.12.2026", "Seite 1 von",
              "Nr. 1: Bäckerei Kurz, Dachrinne erneuern", "Mo 21.12.2026 07:00 – Di 22.12.2026 16:00",
              "Hauptstraße 5, 85276 Pfaffenhofen", "08441 / 123 45", "Schlüssel beim Nachbarn", "mit: Bruno Bär",
              "mit: Anna", "Nr. 2: Müller, Gaube abdichten", "Am Hang 3, 83022 Rosenheim", "08031 999",
              "Hund im Garten;", "bitte klingeln"})
            QVERIFY2(sheets.contains(QString::fromUtf8(field)), field);

        // the plan of the four weeks shown
        pdf = dir.filePath(QStringLiteral("plan.pdf"));
        // The path was changed just before, so the text read next cannot be that of the
        // worksheets.
        entry(s, "mnuPrintPlan")->trigger();
        const QString plan = pdfText(pdf).simplified();
        QVERIFY2(!plan.isEmpty(), "no text in the plan");
        const auto [from, to] = s.window->boardController().shownPeriod();
        for (const QString &field :
             QStringList{QStringLiteral("Plan ") + DateTime::dateText(from), DateTime::dateText(to),
                         QStringLiteral("Alle Mitarbeiter · Reguläre Aufträge"),
                         QStringLiteral("Bäckerei Kurz, Dachrinne erneuern"), QStringLiteral("Anna, Bruno Bär"),
                         QStringLiteral("Müller, Gaube abdichten"), QStringLiteral("Jürgen Groß"),
                         QStringLiteral("Start: 21.12.2026 07:00:00"), QStringLiteral("Stop: 22.12.2026 16:00:00")})
            QVERIFY2(plan.contains(field), qPrintable(field + "\n" + plan.left(600)));
    }
};

// Supplies main() with the QApplication that widgets need. The moc file is included because the
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestBoardOutput)
#include "tst_boardoutput.moc"
