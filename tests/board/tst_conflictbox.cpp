// The box of the conflict list: what it gives back, selecting and copying by keyboard and mouse, and a text of
// hundreds of thousands of lines.
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QtTest>

#include "ConflictBox.h"

namespace {

// A text of many lines with every kind of line end, so that lines lie on both sides of the box's kept starts.
QString mixedLines(int count)
{
    const QString ends[] = {QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r"), QString(QChar(0x2029))};
    QString text;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += ends[i % 4];
        text += QStringLiteral("Zeile %1").arg(i);
        if (i % 7 == 0)
            text += QStringLiteral(" und Anhang ä");
    }
    return text;
}

void key(QWidget *w, Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(w, k, modifiers);
}

QString copied(ConflictBox &box)
{
    QApplication::clipboard()->clear();
    key(&box, Qt::Key_C, Qt::ControlModifier);
    return QApplication::clipboard()->text();
}

void mouse(ConflictBox &box, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, box.viewport()->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(box.viewport(), &event);
}

} // namespace

class TestConflictBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void givesBackWhatAPlainTextBoxGivesBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("one line") << QStringLiteral("Mitarbeiter: Udo");
        QTest::newRow("carriage return and line feed") << QStringLiteral("a\r\nb\r\n-----");
        QTest::newRow("line feed at the end") << QStringLiteral("a\nb\n");
        QTest::newRow("carriage return alone") << QStringLiteral("a\rb\r\rc");
        QTest::newRow("empty lines") << QStringLiteral("\r\n\r\n\n\n");
        QTest::newRow("paragraph separator") << QStringLiteral("a") + QChar(0x2029) + QStringLiteral("b");
        QTest::newRow("no-break space") << QStringLiteral("Hans") + QChar(QChar::Nbsp) + QStringLiteral("Udo\r\nx");
        QTest::newRow("many lines, every kind of end") << mixedLines(300);
    }

    void givesBackWhatAPlainTextBoxGivesBack()
    {
        QFETCH(QString, text);
        QPlainTextEdit reference;
        reference.setPlainText(text);
        ConflictBox box;
        box.setText(text);
        QCOMPARE(box.toPlainText(), reference.toPlainText());
        QCOMPARE(box.lineCount(), reference.document()->blockCount());

        // all of it selected and copied
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        key(&box, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(copied(box), text.isEmpty() ? QString() : reference.toPlainText());
    }

    void selectsLinesByKeyboard_data()
    {
        QTest::addColumn<int>("line");
        QTest::newRow("first") << 0;
        QTest::newRow("before a kept start") << 63;
        QTest::newRow("at a kept start") << 64;
        QTest::newRow("after a kept start") << 65;
        QTest::newRow("far on") << 201;
        QTest::newRow("last") << 299;
    }

    void selectsLinesByKeyboard()
    {
        QFETCH(int, line);
        const QStringList lines = QPlainTextEdit(mixedLines(300)).toPlainText().split(QLatin1Char('\n'));
        ConflictBox box;
        box.resize(600, 300);
        box.setText(mixedLines(300));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        for (int i = 0; i < line; ++i)
            key(&box, Qt::Key_Down);
        key(&box, Qt::Key_End, Qt::ShiftModifier);
        QCOMPARE(copied(box), lines[line]);
        // the line the cursor stands on is in view
        QVERIFY(box.topLine() <= line);
        QVERIFY(box.topLine() > line - 20);

        // with its line end and the next line's first character
        key(&box, Qt::Key_Home);
        key(&box, Qt::Key_Down, Qt::ShiftModifier);
        key(&box, Qt::Key_Right, Qt::ShiftModifier);
        if (line < lines.size() - 1)
            QCOMPARE(copied(box), lines[line] + QLatin1Char('\n') + lines[line + 1].left(1));
        else // no line below the last: the cursor goes to its end
            QCOMPARE(copied(box), lines[line]);

        // the whole text from the cursor to its end
        key(&box, Qt::Key_Left);
        key(&box, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(copied(box), QStringList(lines.mid(line)).join(QLatin1Char('\n')));
    }

    void nothingCanBeTyped()
    {
        ConflictBox box;
        const QString text = QStringLiteral("Mitarbeiter: Udo\r\nAufträge: A,");
        box.setText(text);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QApplication::clipboard()->setText(QStringLiteral("Fremdtext"));
        QTest::keyClicks(&box, QStringLiteral("xyz"));
        key(&box, Qt::Key_V, Qt::ControlModifier);
        key(&box, Qt::Key_Backspace);
        key(&box, Qt::Key_Delete);
        key(&box, Qt::Key_Return);
        QCOMPARE(box.toPlainText(), QStringLiteral("Mitarbeiter: Udo\nAufträge: A,"));
        QVERIFY(box.isReadOnly());
    }

    void selectsByMouse()
    {
        ConflictBox box;
        box.resize(600, 300);
        box.setText(QStringLiteral("Mitarbeiter: Udo\r\nAufträge: A,\r\nStart: 04.03.2024 08:00:00"));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // from the left of the first line to the far right of the second
        const int lineHeight = box.fontMetrics().height();
        mouse(box, QEvent::MouseButtonPress, QPoint(2, 4 + lineHeight / 2), Qt::LeftButton);
        mouse(box, QEvent::MouseMove, QPoint(500, 4 + lineHeight * 3 / 2), Qt::LeftButton);
        mouse(box, QEvent::MouseButtonRelease, QPoint(500, 4 + lineHeight * 3 / 2), Qt::NoButton);
        QCOMPARE(box.selectedText(), QStringLiteral("Mitarbeiter: Udo\nAufträge: A,"));
        QCOMPARE(copied(box), QStringLiteral("Mitarbeiter: Udo\nAufträge: A,"));

        // a double click takes the word under the mouse
        const QPoint onStart(box.fontMetrics().horizontalAdvance(QStringLiteral("St")), 4 + lineHeight * 5 / 2);
        QTest::mouseDClick(box.viewport(), Qt::LeftButton, Qt::NoModifier, onStart);
        QCOMPARE(box.selectedText(), QStringLiteral("Start"));
    }

    void wrapsLongLinesAndStepsThroughThem()
    {
        // a line much wider than the box wraps; Down goes on within it before it reaches the next line
        const QString longLine =
            QStringLiteral("Aufträge: ") + QStringLiteral("Dach decken bei Familie Müller ").repeated(8);
        ConflictBox box;
        box.resize(160, 300);
        box.setText(longLine + QStringLiteral("\r\nStart: 04.03.2024"));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        key(&box, Qt::Key_Down, Qt::ShiftModifier);
        const QString firstRow = copied(box);
        QVERIFY(!firstRow.isEmpty());
        QVERIFY2(longLine.startsWith(firstRow) && firstRow.size() < longLine.size() / 2, qPrintable(firstRow));
    }

    void holdsManyLinesAndKeepsItsPlace()
    {
        // as many lines as the conflict list of a dense board of 10,000 orders
        const QString block = QStringLiteral("Mitarbeiter: Mitarbeiter 12\r\nAufträge: Dach,\r\nStart: 16.12.2026 "
                                             "08:00:00\r\nund Rinne,\r\nStart: 16.12.2026 09:00:00\r\n-----");
        QStringList blocks;
        for (int i = 0; i < 110000; ++i)
            blocks << block;
        const QString text = blocks.join(QLatin1Char('\n'));
        ConflictBox box;
        box.resize(255, 400);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QSignalSpy changed(&box, &ConflictBox::textChanged);
        box.setText(text);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(box.lineCount(), 6 * 110000);
        QVERIFY(box.verticalScrollBar()->maximum() > 6 * 110000 - 40);

        // the last line, reached by keyboard
        key(&box, Qt::Key_End, Qt::ControlModifier);
        key(&box, Qt::Key_Home, Qt::ShiftModifier);
        QCOMPARE(copied(box), QStringLiteral("-----"));
        QCOMPARE(box.topLine(), box.verticalScrollBar()->maximum());

        // a line in the middle, reached by the scroll bar and the mouse
        box.verticalScrollBar()->setValue(6 * 54321 + 1);
        const int lineHeight = box.fontMetrics().height();
        mouse(box, QEvent::MouseButtonPress, QPoint(2, 4 + lineHeight / 2), Qt::LeftButton);
        mouse(box, QEvent::MouseMove, QPoint(250, 4 + lineHeight / 2), Qt::LeftButton);
        mouse(box, QEvent::MouseButtonRelease, QPoint(250, 4 + lineHeight / 2), Qt::NoButton);
        QCOMPARE(box.selectedText(), QStringLiteral("Aufträge: Dach,"));

        // the same text again, though a copy of it, leaves the place and the selection
        box.setText(QString(text.constData(), text.size()));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(box.topLine(), 6 * 54321 + 1);
        QCOMPARE(box.selectedText(), QStringLiteral("Aufträge: Dach,"));

        // another text starts at its top with nothing selected
        box.setText(text + QStringLiteral("\nMitarbeiter: Udo"));
        QCOMPARE(changed.size(), 2);
        QCOMPARE(box.topLine(), 0);
        QVERIFY(!box.hasSelection());
        box.clear();
        QCOMPARE(box.toPlainText(), QString());
        QCOMPARE(box.lineCount(), 1);
        QCOMPARE(box.verticalScrollBar()->maximum(), 0);
    }
};

QTEST_MAIN(TestConflictBox)
#include "tst_conflictbox.moc"
