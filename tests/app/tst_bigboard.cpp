// A board of 2,000 orders from load to save, pinned byte for byte: the whole saved ORDERS.INI and the
// conflict box. Any speed-up of loading, placing, checking or saving must leave both exactly as they are.

#include <QCryptographicHash>
#include <QDir>
#include <QRadioButton>

#include "AbsencePlanning.h"
#include "AppSession.h"
#include "BoardCanvas.h"
#include "BoardFiles.h"
#include "ConflictBox.h"
#include "PanelView.h"

namespace {

// Entries that take the unusual paths: times derived from the panel, rows snapped, an archived order, a
// hand-edited label number, an entry that is not present, and lines the program must keep.
const char *const Extras =
    "WorkToDo_2001=ohne Zeiten\r\nTop_2001=100\r\nHeight_2001=30\r\n"
    "Worker_2002=Mitarbeiter 3, Mitarbeiter 30\r\nWorkToDo_2002=ohne Ende\r\n"
    "Start_2002=16.12.2026 09:00:00\r\nTop_2002=105\r\nHeight_2002=200\r\n"
    "Worker_2003=Mitarbeiter 7\r\nStart_2003=14.12.2026\r\nStop_2003=18.12.2026\r\n"
    "Archived_2003=1\r\n"
    "Worker_2004=Mitarbeiter 1\r\nWorkToDo_2004=Nummer von Hand\r\n"
    "Start_2004=17.12.2026 08:00:00\r\nStop_2004=17.12.2026 12:00:00\r\nLabelNumber_2004=2010\r\n"
    "Archived_2005=1\r\n"
    "; Kommentar bleibt\r\n"
    "[Fremd]\r\nSchluessel=Wert\r\n";

// The output of the board as it stood before the load, the placement and the check were made faster.
const QByteArray ExpectedConflicts = "ae2e412e4673cdf02b44fae16d8d6be66ffebe6ebbe8b4c2f377512b587032f2";
const QByteArray ExpectedSaved = "9d3aa1b0e3f9b3b5fbfc6c20ca1d2850e804a433ede7ad231b6c069617af942f";

QByteArray sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

} // namespace

class TestBigBoard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { Clock::setFixed(DateTime::encode(2026, 12, 15, 10, 30)); }
    void cleanup() { Clock::reset(); }

    void loadCheckAndSaveKeepTheirOutput()
    {
        Session s(DialogResult::No);
        QByteArray orders = BoardFiles::realisticOrders(2000, Clock::now());
        orders.replace("MaxLabelNumber=2000", "MaxLabelNumber=2005");
        writeAll(s.folders.ordersFile(), orders + Extras);
        writeAll(s.folders.workersFile(), BoardFiles::realisticWorkers());
        s.start();
        QCOMPARE(s.orders.size(), 2003);

        // the view of a whole quarter, so that the derived times depend on a coarse scale
        s.window->findChild<QRadioButton *>(QStringLiteral("rgrCalendarClientRightTimeSpan_2"))->click();
        const QString box =
            s.window->findChild<ConflictBox *>(QStringLiteral("memCalendarClientRightConsistence"))->toPlainText();
        // Below the conflicts, after a blank line, the orders on holidays: the conflict text itself is as before.
        const qsizetype below = box.indexOf(QStringLiteral("\n\nAbwesenheiten und Feiertage\n"));
        QVERIFY(below > 0);
        const QString conflicts = box.left(below);
        const QStringList holidayLines = box.mid(below + 2).split(QLatin1Char('\n'));
        QVERIFY(holidayLines.size() > 1);
        for (const QString &line : holidayLines.mid(1))
            QVERIFY2(line.contains(QStringLiteral(") – ")), qPrintable(line));
        QVERIFY(s.window->close());
        const QByteArray saved = readAll(s.folders.ordersFile());

        // The holidays below the conflicts depend on today's date; the digest pins the conflicts alone.
        const QString holidays = QStringLiteral("\n\nAbwesenheiten und Feiertage\n");
        const QString conflictsAlone = conflicts.left(conflicts.indexOf(holidays));
        const QByteArray conflictDigest = sha256(conflictsAlone.toUtf8());
        const QByteArray savedDigest = sha256(saved);
        if (conflictDigest != ExpectedConflicts || savedDigest != ExpectedSaved) {
            // keep what came out, so that it can be compared line by line with the output of an older build
            const QString kept = QDir::temp().filePath(QStringLiteral("tst_bigboard"));
            QDir().mkpath(kept);
            writeAll(kept + QStringLiteral("/conflicts.txt"), conflicts.toUtf8());
            writeAll(kept + QStringLiteral("/ORDERS.INI"), saved);
            qWarning("output kept in %s: conflicts %s, ORDERS.INI %s", qPrintable(kept), conflictDigest.constData(),
                     savedDigest.constData());
        }
        QCOMPARE(conflicts.count(QStringLiteral("-----")), 41);
        QVERIFY(conflicts.startsWith(QStringLiteral("Mitarbeiter: ")));
        QCOMPARE(conflictDigest, ExpectedConflicts);
        QCOMPARE(savedDigest, ExpectedSaved);
    }

    void redrawOfChangesEqualsWholeRedraw()
    {
        // A redraw places only what changed since the last one; a change of the working hours places every
        // order anew. Both must leave the orders, the panels, the board and the conflict box alike, and the
        // box as a fresh check fills it: the redraw searches conflicts and absences only for what changed.
        Session s(DialogResult::No);
        QByteArray orders = BoardFiles::realisticOrders(2000, Clock::now());
        orders.replace("MaxLabelNumber=2000", "MaxLabelNumber=2005");
        writeAll(s.folders.ordersFile(), orders + Extras);
        writeAll(s.folders.workersFile(), BoardFiles::realisticWorkers());
        writeAll(s.folders.absencesFile(), "[Mitarbeiter 5]\r\n1=Urlaub;16.12.2026;31.12.2026;0;1;\r\n"
                                           "[Mitarbeiter 6]\r\n1=Krank;15.12.2026;18.12.2026;1;0;\r\n"
                                           "2=Schule;04.01.2027;08.01.2027;0;0;\r\n");
        s.start();
        MainWindow &window = *s.window;
        const auto *box = window.findChild<ConflictBox *>(QStringLiteral("memCalendarClientRightConsistence"));
        const auto *canvas = window.findChild<BoardCanvas *>(QStringLiteral("imgCalendarClientClient"));
        const auto state = [&] {
            QStringList lines;
            for (const auto &o : s.orders)
                lines << QStringLiteral("%1 tag %2 shown %3 x %4 w %5 y %6 h %7 from %8 to %9")
                             .arg(o->labelNumber())
                             .arg(o->tag())
                             .arg(o->visible())
                             .arg(o->left())
                             .arg(o->width())
                             .arg(o->top())
                             .arg(o->height())
                             .arg(o->start(), 0, 'g', 17)
                             .arg(o->stop(), 0, 'g', 17);
            QStringList panels;
            for (const PanelView *p : canvas->findChildren<PanelView *>())
                panels
                    << QStringLiteral("panel %1 %2 %3")
                           .arg(p->order().labelNumber())
                           .arg(p->isVisibleTo(canvas))
                           .arg(QStringLiteral("%1,%2 %3x%4").arg(p->x()).arg(p->y()).arg(p->width()).arg(p->height()));
            panels.sort();
            lines << panels;
            lines << QStringLiteral("board %1, canvas %2x%3, today %4")
                         .arg(window.board().boardWidth)
                         .arg(canvas->width())
                         .arg(canvas->height())
                         .arg(window.board().todayScrollPos);
            lines << box->toPlainText();
            return lines;
        };
        const auto alike = [&](const char *change) {
            window.redrawBoard(MainWindow::RedrawCause::Change);
            const QStringList ofChanges = state();
            AbsencePlanning planning(s.folders, [] {});
            planning.load(window.boardController().workers().names());
            ConflictBox fresh;
            planning.updateConflictBox(s.orders, &fresh);
            QVERIFY2(box->toPlainText() == fresh.toPlainText(), change);
            QVERIFY2(fresh.toPlainText().contains(QStringLiteral("(Urlaub)")), change);
            window.redrawBoard(MainWindow::RedrawCause::WorkingHours);
            const QStringList whole = state();
            QCOMPARE(ofChanges.size(), whole.size());
            for (qsizetype i = 0; i < whole.size(); ++i)
                QVERIFY2(ofChanges[i] == whole[i],
                         qPrintable(QStringLiteral("%1: %2 | %3").arg(change, ofChanges[i], whole[i])));
        };
        Order &moved = s.orders.at(10);
        const auto shift = [](Order &o, double days) {
            o.setStart(o.start() + days);
            o.setStop(o.stop() + days);
        };
        alike("nothing");
        shift(moved, 1.0 / 24);
        alike("times moved an hour");
        shift(s.orders.at(1990), 400);
        alike("an order moved far to the right");
        s.orders.at(20).setWorker(QStringLiteral("Mitarbeiter 5, Mitarbeiter 6"));
        alike("workers changed");
        s.orders.at(25).setWorkToDo(QStringLiteral("Kunde neu"));
        alike("work text changed");
        window.boardController().setWorkerTicked(3, false);
        alike("a worker unticked");
        s.orders.at(30).setTag(TagDeleted);
        alike("an order deleted");
        s.orders.at(40).setStop(0.0);
        alike("a stop cleared");
        s.orders.at(41).setStart(0.0);
        s.orders.at(41).setStop(0.0);
        alike("both times cleared");
        s.orders.at(50).setTop(s.orders.at(50).top() + 160);
        alike("moved two rows down");
        s.orders.at(60).setArchived(true);
        alike("an order archived");
        window.boardController().showLaterPeriod();
        alike("the period shifted");
        shift(s.orders.at(70), -3);
        alike("times moved three days back");
        window.boardController().setWorkerTicked(3, true);
        shift(moved, -1.0 / 24);
        alike("worker ticked again, times moved back");
        Order &later = s.orders.at(1500);
        const Order &earlier = s.orders.at(5);
        later.setWorker(earlier.worker() + QStringLiteral(", Mitarbeiter 5"));
        later.setStart(earlier.start());
        later.setStop(DateTime::encode(2026, 12, 21, 12, 0));
        alike("a later order on an earlier one's workers and time, and on an absence");
        shift(later, 30);
        alike("the later order moved away");
    }
};

QTEST_MAIN(TestBigBoard)
#include "tst_bigboard.moc"
