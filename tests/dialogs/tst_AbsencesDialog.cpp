/*
 * Drives AbsencesDialog through its own widgets and compares what it shows with text rows. Each
 * test builds a fresh book, opens the dialog on one worker, fills the fields and then adds,
 * changes or deletes. The list shows the result at once, while changes() collects what a caller
 * would still have to save. Questions and refusals go to an answerer set up in the test, so no
 * message window waits for a click.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "AbsenceBook.h"
#include "AbsencesDialog.h"
#include "MessageDialog.h"

namespace {

const QStringList Workers{QStringLiteral("Egon"), QStringLiteral("Klaus")};

// The fixture has one section per worker, with the fields kind, first day, last day, two half-day
// flags and note. The flags 0;1 on Egon's Urlaub show up as "17.07.2026 bis 12:00". The tests
// count on two entries for Egon and one for Klaus, so a row added here shifts their sizes and
// indexes.
AbsenceBook book()
{
    return AbsenceBook::fromBytes("[Egon]\n1=Urlaub;06.07.2026;17.07.2026;0;1;Sommer\n"
                                  "2=Krank;14.12.2026;14.12.2026;0;0;\n"
                                  "[Klaus]\n1=Berufsschule;16.12.2026;16.12.2026;0;0;\n",
                                  Workers);
}

// Only fills the fields; nothing reaches the list until addEntered() or changeSelected() is
// called. The first day goes in before the last, because moving the first day can drag the last
// one along, and the value set afterwards is the one that stays.
void enter(AbsencesDialog &dialog, AbsenceKind kind, QDate first, QDate last, bool firstHalf, bool lastHalf,
           const QString &note)
{
    dialog.kindBox()->setCurrentText(AbsenceKinds::name(kind));
    dialog.firstEdit()->setDate(first);
    dialog.lastEdit()->setDate(last);
    dialog.firstHalfBox()->setChecked(firstHalf);
    dialog.lastHalfBox()->setChecked(lastHalf);
    dialog.noteEdit()->setText(note);
}

// One string per row, the four columns joined by a bar, so an empty note leaves a bar at the end:
// "Krank|14.12.2026|14.12.2026|".
QStringList shownRows(const AbsencesDialog &dialog)
{
    QStringList rows;
    for (int i = 0; i < dialog.list()->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = dialog.list()->topLevelItem(i);
        rows << QStringList{item->text(0), item->text(1), item->text(2), item->text(3)}.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

// Qt Test runs the slots in the order declared; a slot whose name ends in _data fills the table
// for the slot of the same name.
class TestAbsencesDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsTheWorkersAbsencesByDate()
    {
        const AbsenceBook absences = book();
        // The name is passed in lower case, yet the dialog finds the worker and reports him as the
        // worker list spells him.
        AbsencesDialog dialog(absences, Workers, QStringLiteral("egon"));
        QCOMPARE(dialog.currentWorker(), QStringLiteral("Egon"));
        QCOMPARE(shownRows(dialog), (QStringList{QStringLiteral("Urlaub|06.07.2026|17.07.2026 bis 12:00|Sommer"),
                                                 QStringLiteral("Krank|14.12.2026|14.12.2026|")}));
        QCOMPARE(dialog.kindBox()->count(), 5);
        QCOMPARE(dialog.kindBox()->itemText(2), QStringLiteral("Berufsschule"));
        dialog.selectWorker(QStringLiteral("Klaus"));
        QCOMPARE(shownRows(dialog), QStringList{QStringLiteral("Berufsschule|16.12.2026|16.12.2026|")});
        // Choosing a row fills the fields with it.
        dialog.list()->setCurrentItem(dialog.list()->topLevelItem(0));
        // enteredAbsence() is built from the fields, so it equals the stored entry only if
        // choosing the row filled them all.
        QCOMPARE(dialog.enteredAbsence(), absences.absencesOf(QStringLiteral("Klaus"))[0]);
    }

    void addChangeDeleteWithUndo()
    {
        const AbsenceBook absences = book();
        AbsencesDialog dialog(absences, Workers, QStringLiteral("Egon"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        // Added in date order, whatever the order of entry.
        enter(dialog, AbsenceKind::Training, QDate(2026, 3, 2), QDate(2026, 3, 4), true, false, QStringLiteral("Kurs"));
        QVERIFY(dialog.addEntered());
        // The first half-day flag makes the absence start at noon. March sorts before July, so the
        // new row is the first.
        QCOMPARE(shownRows(dialog).first(), QStringLiteral("Fortbildung|02.03.2026 ab 12:00|04.03.2026|Kurs"));
        // The added row becomes the current one, and changeSelected() below works on it.
        QCOMPARE(dialog.list()->currentItem(), dialog.list()->topLevelItem(0));

        // The selected one changed.
        enter(dialog, AbsenceKind::Other, QDate(2026, 3, 2), QDate(2026, 3, 3), false, false, QStringLiteral("Kurs"));
        QVERIFY(dialog.changeSelected());
        QCOMPARE(shownRows(dialog).first(), QStringLiteral("Sonstiges|02.03.2026|03.03.2026|Kurs"));

        // The rows are now March, July and December, so index 2 is the Krank entry.
        dialog.list()->setCurrentItem(dialog.list()->topLevelItem(2));
        QVERIFY(dialog.deleteSelected());
        QCOMPARE(shownRows(dialog).size(), 2);
        // Three steps, but all on Egon, and they add up to a single entry in changes().
        QCOMPARE(dialog.changes().size(), std::size_t(1));

        // Ctrl+Z takes the three steps back, Ctrl+Y makes one again.
        const QStringList before = shownRows(dialog);
        // A line edit with the focus has an undo of its own on Ctrl+Z, so the focus goes to the
        // list first.
        dialog.list()->setFocus();
        QTest::keyClick(&dialog, Qt::Key_Z, Qt::ControlModifier);
        // The deleted row is back. The next undo takes back the change, the third one the adding.
        QCOMPARE(shownRows(dialog).size(), 3);
        QTest::keyClick(&dialog, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(shownRows(dialog).first(), QStringLiteral("Fortbildung|02.03.2026 ab 12:00|04.03.2026|Kurs"));
        QTest::keyClick(&dialog, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(shownRows(dialog).size(), 2);
        QVERIFY(dialog.changes().empty()); // back where the book stands: nothing to save
        QVERIFY(!dialog.undoButton()->isEnabled());
        QTest::keyClick(&dialog, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(shownRows(dialog).size(), 3);
        // Ctrl+Shift+Z redoes just like Ctrl+Y. Were it an undo or without effect, the rows could
        // not match the earlier state after the next key.
        QTest::keyClick(&dialog, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(&dialog, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(shownRows(dialog), before);
        // The window changes nothing in the book; its caller takes the changes.
        QCOMPARE(absences.absencesOf(QStringLiteral("Egon")).size(), std::size_t(2));
    }

    void undoShowsTheWorkerItChanges()
    {
        const AbsenceBook absences = book();
        AbsencesDialog dialog(absences, Workers, QStringLiteral("Klaus"));
        dialog.list()->setCurrentItem(dialog.list()->topLevelItem(0));
        QVERIFY(dialog.deleteSelected());
        dialog.selectWorker(QStringLiteral("Egon"));
        // Egon is on show when Klaus's deletion is undone; the dialog has to switch over, or the
        // step would happen out of sight.
        QVERIFY(dialog.undo());
        QCOMPARE(dialog.currentWorker(), QStringLiteral("Klaus"));
        QCOMPARE(shownRows(dialog).size(), 1);
        QVERIFY(dialog.changes().empty());
    }

    void refusesWhatIsNoAbsence_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<bool>("firstHalf");
        QTest::addColumn<bool>("lastHalf");
        QTest::newRow("end before start") << QDate(2026, 5, 4) << QDate(2026, 5, 3) << false << false;
        QTest::newRow("one day, both halves") << QDate(2026, 5, 4) << QDate(2026, 5, 4) << true << true;
    }
    void refusesWhatIsNoAbsence()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(bool, firstHalf);
        QFETCH(bool, lastHalf);
        QStringList told;
        // Stands in for the message window while it is in scope, and keeps the text it was given.
        const MessageDialogSeam::ScopedAnswerer answerer(
            [&](const QString &, const QString &text, DialogKind, DialogButtons, bool &) {
                told << text;
                return DialogResult::Ok;
            });
        const AbsenceBook absences = book();
        AbsencesDialog dialog(absences, Workers, QStringLiteral("Egon"));
        dialog.lastEdit()->setDate(last);
        dialog.firstEdit()->blockSignals(true); // the last day would follow a first day moved past it
        enter(dialog, AbsenceKind::Vacation, first, last, firstHalf, lastHalf, QString());
        QVERIFY(!dialog.addEntered());
        QCOMPARE(told.size(), 1);
        // The user is told the same text that problem() gives for the entered fields. A refused
        // entry adds neither a row nor an undo step.
        QCOMPARE(told[0], dialog.enteredAbsence().problem());
        QCOMPARE(shownRows(dialog).size(), 2);
        QVERIFY(!dialog.canUndo());
    }

    void cancelAsksBeforeChangesAreLost()
    {
        int asked = 0;
        // The answerer holds this by reference, so a new value here changes what the next question
        // gets as its answer.
        DialogResult answer = DialogResult::No;
        const MessageDialogSeam::ScopedAnswerer answerer(
            [&](const QString &, const QString &, DialogKind, DialogButtons, bool &) {
                ++asked;
                return answer;
            });
        const AbsenceBook absences = book();
        AbsencesDialog dialog(absences, Workers, QStringLiteral("Egon"));
        dialog.show();
        dialog.reject(); // nothing changed: no question
        QCOMPARE(asked, 0);
        QVERIFY(!dialog.isVisible());
        dialog.show();
        enter(dialog, AbsenceKind::Sickness, QDate(2026, 2, 2), QDate(2026, 2, 2), false, false, QString());
        QVERIFY(dialog.addEntered());
        // Answered with No: the dialog stays open with its changes.
        dialog.reject();
        QCOMPARE(asked, 1);
        QVERIFY(dialog.isVisible());
        answer = DialogResult::Yes;
        dialog.reject();
        QVERIFY(!dialog.isVisible());
    }
};

QTEST_MAIN(TestAbsencesDialog)
#include "tst_AbsencesDialog.moc"
