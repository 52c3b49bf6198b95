// The holidays and absences as the user meets them in the main window: shaded days on the board, the lines
// below the conflicts, the marks and their hints, the windows behind the menu bar and the worker list.

#include <QListWidget>
#include <QMenuBar>
#include <QRadioButton>
#include <QTest>

#include "../dialogs/DialogDriver.h"
#include "AppSession.h"
#include "BoardCanvas.h"
#include "ConflictBox.h"
#include "ConflictCheck.h"
#include "DateTime.h"
#include "HolidayCalendar.h"
#include "MenuBarStyle.h"
#include "OrderEditing.h"

namespace {

// Monday 21 December 2026, 10:00.
const SerialDateTime Today = DateTime::encode(2026, 12, 21, 10, 0);

const QByteArray Orders = "[Orders]\n"
                          "MaxLabelNumber=4\n"
                          // across Christmas and into Egon's week of leave
                          "Worker_1=Egon\nWorkToDo_1=Müller, Dach\nAColor_1=255\nTop_1=65\nHeight_1=79\n"
                          "Start_1=23.12.2026 07:00:00\nStop_1=29.12.2026 17:00:00\nArchived_1=0\nLabelNumber_1=1\n"
                          // Heilige Drei Könige, a holiday of Bayern only
                          "Worker_2=Klaus\nWorkToDo_2=Schulz, Gaube\nAColor_2=65280\nTop_2=145\nHeight_2=79\n"
                          "Start_2=05.01.2027 07:00:00\nStop_2=07.01.2027 17:00:00\nArchived_2=0\nLabelNumber_2=2\n"
                          // over, so no warning for Kurt's sick day
                          "Worker_3=Kurt\nWorkToDo_3=Alt, Rinne\nAColor_3=16711680\nTop_3=225\nHeight_3=79\n"
                          "Start_3=18.12.2026 07:00:00\nStop_3=18.12.2026 17:00:00\nArchived_3=0\nLabelNumber_3=3\n"
                          // Kurt works while Egon is away: nothing to tell
                          "Worker_4=Kurt\nWorkToDo_4=Berg, Kamin\nAColor_4=16776960\nTop_4=305\nHeight_4=79\n"
                          "Start_4=28.12.2026 07:00:00\nStop_4=30.12.2026 17:00:00\nArchived_4=0\nLabelNumber_4=4\n";

struct PlanningSession : Session
{
    PlanningSession(const QByteArray &absences = "[Egon]\n1=Urlaub;28.12.2026;01.01.2027;0;0;Winterurlaub\n"
                                                 "[Kurt]\n1=Krank;18.12.2026;18.12.2026;0;0;\n")
    {
        Clock::setFixed(Today);
        writeAll(folders.ordersFile(), Orders);
        writeAll(folders.workersFile(), "[Workers]\nEgon=0\nKlaus=1\nKurt=2\n");
        writeAll(folders.defaultsFile(), "[Schema]\nViewKind=5\n[Holidays]\nState=BY\n");
        if (!absences.isEmpty())
            writeAll(folders.absencesFile(), absences);
    }
    ~PlanningSession() { Clock::reset(); }

    ConflictBox *box() const
    {
        return window->findChild<ConflictBox *>(QStringLiteral("memCalendarClientRightConsistence"));
    }
    BoardCanvas *canvas() const { return window->findChild<BoardCanvas *>(); }
    QListWidget *workerList() const
    {
        return window->findChild<QListWidget *>(QStringLiteral("clbCalendarClientLeftClient"));
    }
    // Shows only the named worker.
    void filterTo(const QString &worker)
    {
        window->untickAllWorkers();
        const auto items = workerList()->findItems(worker, Qt::MatchExactly);
        QVERIFY(!items.isEmpty());
        items.first()->setCheckState(Qt::Checked);
    }
};

} // namespace

class TestAbsencePlanning : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { Clock::reset(); }

    void conflictBoxListsHolidaysAndAbsencesBelowTheConflicts()
    {
        PlanningSession s;
        s.start();
        const QString expected = QStringLiteral("Abwesenheiten und Feiertage\n"
                                                "Egon: 25.12.2026 (1. Weihnachtstag) – Müller, Dach\n"
                                                "Egon: 26.12.2026 (2. Weihnachtstag) – Müller, Dach\n"
                                                "Egon: 28.12.2026 bis 29.12.2026 (Urlaub) – Müller, Dach\n"
                                                "Klaus: 06.01.2027 (Heilige Drei Könige) – Schulz, Gaube");
        QTRY_COMPARE(s.box()->toPlainText(), expected);
        // These lines alone raise no message: only the welcome text was shown.
        for (const Shown &shown : s.shown)
            QVERIFY2(shown.text != conflictMessage(), qPrintable(s.texts().join(QLatin1Char('|'))));
    }

    void conflictsStayAboveUnchanged()
    {
        PlanningSession s;
        // Kurt's second order overlaps a new one of his.
        QByteArray orders = Orders;
        orders.replace("MaxLabelNumber=4", "MaxLabelNumber=5");
        orders += "Worker_5=Kurt\nWorkToDo_5=Eck, Rinne\nAColor_5=255\nTop_5=385\nHeight_5=79\n"
                  "Start_5=29.12.2026 07:00:00\nStop_5=29.12.2026 17:00:00\nArchived_5=0\nLabelNumber_5=5\n";
        writeAll(s.folders.ordersFile(), orders);
        s.start();
        QTRY_VERIFY(s.box()->toPlainText().contains(QStringLiteral("Abwesenheiten und Feiertage")));
        const QString text = s.box()->toPlainText();
        const QString conflicts = conflictText(conflictRecords(s.orders), {"Egon", "Klaus", "Kurt"});
        QVERIFY(!conflicts.isEmpty());
        // The conflict text first, exactly as before, then a blank line and the new part.
        QVERIFY(text.startsWith(QString(conflicts).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) +
                                QStringLiteral("\n\nAbwesenheiten und Feiertage\n")));
    }

    void filterLimitsTheCheckToShownOrders()
    {
        PlanningSession s;
        s.start();
        QTRY_VERIFY(s.box()->toPlainText().contains(QStringLiteral("Klaus")));
        s.filterTo(QStringLiteral("Egon"));
        QTRY_VERIFY(!s.box()->toPlainText().contains(QStringLiteral("Klaus")));
        QVERIFY(s.box()->toPlainText().contains(QStringLiteral("Egon: 28.12.2026")));
    }

    void boardShadesHolidaysAndTheFilteredWorkersLeave()
    {
        PlanningSession s;
        s.start();
        BoardCanvas *canvas = s.canvas();
        QTRY_VERIFY(canvas->days().dayLeft(QDate(2026, 12, 25)) > 0);
        QVERIFY(canvas->days().filteredWorkers().isEmpty());
        const auto columnColour = [&](const QDate &day, int y) {
            const int x = (canvas->days().dayLeft(day) + canvas->days().dayRight(day)) / 2;
            const QImage image = canvas->grab(QRect(x, y, 1, 1)).toImage();
            if (image.isNull())
                qFatal("day %s is not on the board", qPrintable(day.toString()));
            return image.pixel(0, 0);
        };
        // Thursday 24 and Friday 25 December at 03:00 (outside working hours): the same grey but for the holiday.
        const int rowY = 400;
        const QDate christmasEve(2026, 12, 24);
        const QDate christmas(2026, 12, 25);
        QVERIFY(columnColour(christmasEve, rowY) != columnColour(christmas, rowY));
        QCOMPARE(qGray(columnColour(christmasEve, rowY)) > qGray(columnColour(christmas, rowY)), true);
        // No filter: a thin mark on Egon's days of leave, with his name in the hint.
        QVERIFY(columnColour(QDate(2026, 12, 28), DayShading::MarkTop + 1) !=
                columnColour(christmasEve, DayShading::MarkTop + 1));
        const QPoint onMark(canvas->days().dayLeft(QDate(2026, 12, 28)) + 2, DayShading::MarkTop + 1);
        QCOMPARE(canvas->days().toolTipAt(onMark),
                 QStringLiteral("Abwesend am 28.12.2026: Egon (Urlaub: Winterurlaub)"));
        QCOMPARE(canvas->days().toolTipAt(QPoint(canvas->days().dayLeft(christmas) + 2, rowY)),
                 QStringLiteral("25.12.2026: 1. Weihnachtstag"));

        // Filtered to Egon: his leave in a pattern over the rows.
        const QRgb beforeFilter = columnColour(QDate(2026, 12, 28), rowY);
        s.filterTo(QStringLiteral("Egon"));
        QTRY_COMPARE(canvas->days().filteredWorkers(), QStringList{QStringLiteral("Egon")});
        if (!qEnvironmentVariableIsEmpty("DORVELIN_SCREENSHOT")) {
            QTest::qWait(200);
            s.window->grab().save(qEnvironmentVariable("DORVELIN_SCREENSHOT"));
        }
        const int left = canvas->days().dayLeft(QDate(2026, 12, 28)) + 4;
        const QImage leave = canvas->grab(QRect(left, rowY, 8, 8)).toImage();
        QCOMPARE(leave.size(), QSize(8, 8) * leave.devicePixelRatio());
        bool patterned = false;
        for (int x = 0; x < 8; ++x)
            patterned |= leave.pixel(x, 0) != beforeFilter;
        QVERIFY(patterned);
    }

    void menuBarAndWorkerListReachTheWindows()
    {
        PlanningSession s;
        s.start();
        QAction *holidays = s.window->menuBar()->findChild<QAction *>(QStringLiteral("mnuHolidays"));
        QAction *absences = s.window->menuBar()->findChild<QAction *>(QStringLiteral("mnuAbsences"));
        QVERIFY(holidays && absences);
        QCOMPARE(holidays->text(), QStringLiteral("Feiertage…"));
        QCOMPARE(absences->text(), QStringLiteral("Abwesenheiten…"));
        // Both stand before "Über Dorvelin", which keeps its place at the right end.
        const QList<QAction *> actions = s.window->menuBar()->actions();
        QVERIFY(actions.indexOf(absences) <
                actions.indexOf(s.window->menuBar()->findChild<QAction *>(QStringLiteral("mnuAbout"))));
        QCOMPARE(s.workerList()->contextMenuPolicy(), Qt::CustomContextMenu);
    }

    // Deleting a worker in the order dialog asks about the absences; they go only with "Ja" and the dialog's OK.
    void deletedWorkerTakesAbsencesOnlyWhenAsked_data()
    {
        QTest::addColumn<DialogResult>("answer");
        QTest::addColumn<bool>("workerKept");
        QTest::addColumn<bool>("absencesKept");
        QTest::newRow("Ja") << DialogResult::Yes << false << false;
        QTest::newRow("Nein") << DialogResult::No << false << true;
        QTest::newRow("Abbrechen") << DialogResult::Cancel << true << true;
    }

    void deletedWorkerTakesAbsencesOnlyWhenAsked()
    {
        QFETCH(DialogResult, answer);
        QFETCH(bool, workerKept);
        QFETCH(bool, absencesKept);
        PlanningSession s;
        s.questionAnswer = answer;
        s.start();
        QTRY_VERIFY(s.box()->toPlainText().contains(QStringLiteral("(Urlaub)")));
        s.shown.clear();
        auto driver = ModalDriver::when<OrderDialog>([](OrderDialog *dialog) {
            QListWidget *list = dialog->cbxClientWorker();
            list->setCurrentItem(list->findItems(QStringLiteral("Egon"), Qt::MatchExactly).value(0));
            dialog->mnuDelWorker()->trigger();
            QTest::mouseClick(dialog->btnBottomOK(), Qt::LeftButton);
        });
        s.window->editing().newOrderFromDialog();
        QVERIFY(driver->handled());
        QCOMPARE(s.shown.size(), 1);
        QCOMPARE(s.shown.first().text.section(QLatin1Char('\r'), 0, 0),
                 QStringLiteral("Für „Egon“ ist eine Abwesenheit eingetragen."));
        QCOMPARE(readAll(s.folders.workersFile()).contains("Egon="), workerKept);
        const QByteArray absences = readAll(s.folders.absencesFile());
        QCOMPARE(absences.contains("1=Urlaub;28.12.2026;01.01.2027;0;0;Winterurlaub"), absencesKept);
        QVERIFY(absences.contains("1=Krank;18.12.2026;18.12.2026;0;0;"));
        // The board follows at once: a deleted worker's days are no longer told, kept in the file or not.
        QTRY_COMPARE(s.box()->toPlainText().contains(QStringLiteral("(Urlaub)")), workerKept);
    }
};

QTEST_MAIN(TestAbsencePlanning)
#include "tst_absenceplanning.moc"
