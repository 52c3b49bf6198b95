/*
 * Tests the order dialog from the values passed in to the values and the WORKERS.INI that come
 * out. init() builds a fresh home folder, worker file, name dialog and form for each run, and most
 * tests go through edit(), which shows the dialog, lets an action work on its widgets and copies
 * the result into an Order only after OK. Name and message dialogs are answered by callbacks or by
 * a nested driver. The rules checked throughout are that Cancel hands nothing back, that untouched
 * values return exactly as they came, and that the worker file is written on OK alone.
 */
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>

#include "DialogDriver.h"
#include "IniFile.h"
#include "MessageDialog.h"
#include "NameInputDialog.h"
#include "OrderDialog.h"
#include "SettingsFiles.h"
#include "StoredColor.h"
#include "TestHome.h"
#include "WorkerList.h"

namespace {

// The input and output of one edit() call. The members are also filled by position in
// okWithoutChangeKeepsValues, so their order matters. The defaults are times in the right order, a
// listed colour and two workers of whom both are in the file written by init().
struct Order
{
    SerialDateTime start = DateTime::encode(2024, 3, 5, 14, 37);
    SerialDateTime stop = DateTime::encode(2024, 3, 7, 16, 0);
    // Stored colours keep red in the lowest byte, then green, then blue: 0x0000FF is red and
    // 0x800000 a dark blue.
    int color = 0x0000FF; // red
    QString worker = QStringLiteral("Hans-Udo, Vera");
    QString workToDo = QStringLiteral("Müller: Dach");
    CustomerDetails details;
};

QStringList listNames(const QListWidget *list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

// The names come in list order, whatever order they were ticked or named in.
QStringList tickedNames(const QListWidget *list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            names << list->item(i)->text();
    }
    return names;
}

// Compares exactly, so "udo" and "Udo" are different here. The result is null for a name that is
// not in the list, and several tests use it without a check; they must ask for names that are
// present.
QListWidgetItem *itemNamed(const QListWidget *list, const QString &name)
{
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text() == name)
            return list->item(i);
    }
    return nullptr;
}

} // namespace

// QTest runs init() and cleanup() around each test function, and around each data row of those
// that have data, so no test sees the form or the files of another.
class TestOrderDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void layoutAndTicks();
    void okReturnsEditedValues();
    void cancelChangesNothing();
    void closeButtonIsCancel();
    void reversedTimesSwapped();
    void unknownColourIsKept();
    void workersInGermanOrder();
    void okWithoutChangeKeepsValues_data();
    void okWithoutChangeKeepsValues();
    void colourConversion_data();
    void colourConversion();
    void colourList();
    void givenTimes();
    void typedYears_data();
    void typedYears();
    void layoutFollowsResizeAndPlaceIsKept();
    void duplicateNameIgnoringCase();
    void addWorkerThroughNameDialog();
    void emptyNameNeverWritten();
    void deleteWorkerAndOk();
    void deleteWithoutSelection();
    void deletedWorkersAbsences_data();
    void deletedWorkersAbsences();
    void missingWorkersFile();
    void editorSeam();
    void unwritableWorkersFileKeepsEdit();
    void customerDetailsEdited();
    void customerDetailsInTabOrder();

private:
    // Runs editOrder on the order with an action on the shown dialog.
    int edit(Order &order, const std::function<void(OrderDialog *)> &action, bool useGivenTimes = false,
             SerialDateTime startTime = 0.0, SerialDateTime stopTime = 0.0);
    // Built from m_settings on each call, so a test that points m_settings elsewhere moves this
    // path as well. The folder must end in a slash, since the file name is simply appended.
    QString workersFile() const { return m_settings + QStringLiteral("WORKERS.INI"); }

    std::unique_ptr<TestHome> m_home;
    // The form is given a plain pointer to this dialog, so it has to outlive m_form.
    std::unique_ptr<NameInputDialog> m_names;
    std::unique_ptr<OrderDialog> m_form;
    std::unique_ptr<QSignalSpy> m_namesChanged; // the form told that its worker names changed
    QString m_settings;
};

// The home folder comes first because the settings path lies in it, and the spy comes last because
// it needs the form.
void TestOrderDialog::init()
{
    m_home = std::make_unique<TestHome>();
    m_settings = m_home->path() + QStringLiteral("/SysData/");
    // The names are neither sorted nor capitalised alike, so tests can tell a sorted list from one
    // in file order and an exact match from one that ignores case. The leading comment line shows
    // whether rewriting the file preserves it.
    writeAll(workersFile(), "; Mitarbeiter\r\n[Workers]\r\nVera=0\r\nudo=1\r\nHans-Udo=2\r\nEgon=3\r\n");
    m_names = std::make_unique<NameInputDialog>();
    m_form = std::make_unique<OrderDialog>(m_names.get());
    m_namesChanged = std::make_unique<QSignalSpy>(m_form.get(), &OrderDialog::workerNamesChanged);
}

// The editor hook is set through a static function and does not belong to the form, so it is
// cleared here or it would reach the next test. The rest goes in reverse order of creation: the
// spy before the form it watches, the form before the name dialog it points to.
void TestOrderDialog::cleanup()
{
    OrderDialogSeam::setEditor(nullptr);
    m_namesChanged.reset();
    m_form.reset();
    m_names.reset();
    m_home.reset();
}

// Returns 1 for OK and 2 for Cancel, as the dialogs' own result codes do. The given times are used
// only if useGivenTimes is set.
int TestOrderDialog::edit(Order &order, const std::function<void(OrderDialog *)> &action, bool useGivenTimes,
                          SerialDateTime startTime, SerialDateTime stopTime)
{
    auto driver = ModalDriver::when<OrderDialog>(action);
    // Filled by position: a new member in OrderDialogValues shifts everything behind it, here and
    // in editorSeam.
    const std::optional<OrderDialogValues> edited =
        m_form->editOrder({order.start, order.stop, order.color, order.worker, order.workToDo, startTime, stopTime,
                           useGivenTimes, m_settings, order.details, true});
    // A warning is used because QVERIFY leaves a function with a plain return, which does not fit
    // one that returns an int.
    if (!driver->handled())
        qWarning("the order dialog was not answered");
    // An empty optional is the cancel case. Returning here leaves the order untouched, which the
    // cancel tests depend on.
    if (!edited)
        return 2;
    order.start = edited->start;
    order.stop = edited->stop;
    order.color = edited->color;
    order.worker = edited->workerText;
    order.workToDo = edited->workToDo;
    order.details = edited->details;
    return 1;
}

// Checks what the form shows before anything is edited: sorted names, ticks, texts, positions,
// date limits and the context menu of the worker list.
void TestOrderDialog::layoutAndTicks()
{
    Order order;
    QStringList names, ticked;
    QString from, title, text;
    edit(order, [&](OrderDialog *dlg) {
        names = listNames(dlg->cbxClientWorker());
        ticked = tickedNames(dlg->cbxClientWorker());
        from = dlg->dtpFrom()->text();
        title = dlg->windowTitle();
        text = dlg->edtWorkToDo()->text();
        dlg->close();
    });
    QCOMPARE(title, QStringLiteral("Auftrag anlegen/bearbeiten"));
    // The file has Vera first. The list is sorted without regard to case, which puts "udo" before
    // "Vera"; a plain comparison of character codes would put it last.
    QCOMPARE(names, (QStringList{"Egon", "Hans-Udo", "udo", "Vera"}));
    // "udo" is no member of "Hans-Udo, Vera" (case-sensitive), "Hans-Udo" and "Vera" are.
    QCOMPARE(ticked, (QStringList{"Hans-Udo", "Vera"}));
    QCOMPARE(from, QStringLiteral("05.03.2024 14:37:00"));
    QCOMPARE(text, QStringLiteral("Müller: Dach"));
    QCOMPARE(m_form->dtpFrom()->geometry(), QRect(24, 34, 160, 23));
    // The worker list stands right of the colour box, which is as wide as its longest colour name needs.
    const QRect colorBox = m_form->cbxColor()->geometry();
    QCOMPARE(colorBox.topLeft(), QPoint(200, 34));
    QVERIFY(colorBox.width() >= std::max(140, m_form->cbxColor()->sizeHint().width()));
    // QRect::right() is left + width - 1, so adding 21 leaves a gap of 20 pixels. With the least
    // width of 140 the box starting at 200 has its right edge at 339, and the list starts at 360.
    QCOMPARE(m_form->cbxClientWorker()->geometry(), QRect(std::max(360, colorBox.right() + 21), 34, 348, 94));
    QCOMPARE(m_form->btnBottomOK()->geometry(), QRect(8, 8, 100, 30));
    QCOMPARE(m_form->btnBottomCancel()->geometry(), QRect(120, 8, 100, 30));
    QVERIFY(m_form->dtpFrom()->calendarPopup());
    QCOMPARE(m_form->dtpFrom()->minimumDate(), QDate(1752, 10, 1));
    QCOMPARE(m_form->dtpTo()->maximumDate(), QDate(9999, 12, 31));
    // The separator counts as an action, which makes three.
    QCOMPARE(m_form->pumWorker()->actions().size(), 3);
    QCOMPARE(m_form->pumWorker()->actions().at(0)->text(), QStringLiteral("Neuer Mitarbeiter"));
    QVERIFY(m_form->pumWorker()->actions().at(1)->isSeparator());
    QCOMPARE(m_form->pumWorker()->actions().at(2)->text(), QStringLiteral("Mitarbeiter löschen"));

    // The entry Udo is not ticked for Hans-Udo: a worker belongs to an order only by a whole name.
    writeAll(workersFile(), "[Workers]\r\nHans-Udo=0\r\nUdo=1\r\nVera=2\r\n");
    // The file was rewritten after the form was built, so this also shows that the names are read
    // again for each call of editOrder.
    edit(order, [&](OrderDialog *dlg) {
        ticked = tickedNames(dlg->cbxClientWorker());
        dlg->close();
    });
    QCOMPARE(ticked, (QStringList{"Hans-Udo", "Vera"}));
}

// Changes a value of each kind and ends with Enter in the work field. The order must carry the new
// values, while the worker file is merely put in order.
void TestOrderDialog::okReturnsEditedValues()
{
    Order order;
    const int result = edit(order, [](OrderDialog *dlg) {
        dlg->dtpFrom()->setFocus();
        // UTC gives each wall time exactly one meaning, so no change to summer time can shift the
        // expected value.
        dlg->dtpFrom()->setDateTime(QDateTime(QDate(2024, 4, 1), QTime(8, 15, 30), Qt::UTC));
        dlg->dtpTo()->setDateTime(QDateTime(QDate(2024, 4, 2), QTime(12, 0), Qt::UTC));
        dlg->cbxColor()->setCurrentIndex(dlg->cbxColor()->findText(QStringLiteral("Marineblau")));
        // Hans-Udo stays ticked from the start. With Egon added and Vera removed, the text is
        // built from the ticks in list order as "Egon, Hans-Udo".
        itemNamed(dlg->cbxClientWorker(), QStringLiteral("Egon"))->setCheckState(Qt::Checked);
        itemNamed(dlg->cbxClientWorker(), QStringLiteral("Vera"))->setCheckState(Qt::Unchecked);
        dlg->edtWorkToDo()->selectAll();
        QTest::keyClicks(dlg->edtWorkToDo(), QStringLiteral("Schmidt, Fenster "));
        QTest::keyClick(dlg->edtWorkToDo(), Qt::Key_Return); // Enter is OK
    });
    QCOMPARE(result, 1);
    QCOMPARE(order.start, DateTime::encode(2024, 4, 1, 8, 15, 30));
    QCOMPARE(order.stop, DateTime::encode(2024, 4, 2, 12, 0));
    QCOMPARE(order.color, 0x800000);
    QCOMPARE(order.worker, QStringLiteral("Egon, Hans-Udo"));
    QCOMPARE(order.workToDo, QStringLiteral("Schmidt, Fenster ")); // unchanged, trailing blank kept
    // The file is rewritten although no name changed: the names are sorted and renumbered from 0,
    // and the comment line above the section survives.
    QCOMPARE(readAll(workersFile()),
             QByteArray("; Mitarbeiter\r\n[Workers]\r\nEgon=0\r\nHans-Udo=1\r\nudo=2\r\nVera=3\r\n"));
    // Ticking a worker changes the order, not the list of names, so no signal is due.
    QVERIFY(m_namesChanged->isEmpty());
}

// Touches the worker list, a time, the colour, the work text and a tick, then cancels. Neither the
// order nor the file may show a trace of it.
void TestOrderDialog::cancelChangesNothing()
{
    const QByteArray before = readAll(workersFile());
    Order order;
    const Order original = order;
    // Stands in for the name dialog: the callback fills in the name and returns 1, the code for
    // OK, so nothing has to be answered on screen.
    m_form->setNameAsker([](QString &name) {
        name = QStringLiteral("Zora");
        return 1;
    });
    const int result = edit(order, [](OrderDialog *dlg) {
        dlg->mnuAddWorker()->trigger();
        // Row 0 is Egon, since Zora is sorted to the end. The list therefore has both gained and
        // lost a name when Cancel is clicked.
        dlg->cbxClientWorker()->setCurrentRow(0);
        dlg->mnuDelWorker()->trigger();
        dlg->dtpFrom()->setDateTime(QDateTime(QDate(2030, 1, 1), QTime(1, 0), Qt::UTC));
        dlg->cbxColor()->setCurrentIndex(0);
        dlg->edtWorkToDo()->setText(QStringLiteral("anders"));
        itemNamed(dlg->cbxClientWorker(), QStringLiteral("udo"))->setCheckState(Qt::Checked);
        QTest::mouseClick(dlg->btnBottomCancel(), Qt::LeftButton);
    });
    QCOMPARE(result, 2);
    QCOMPARE(order.start, original.start);
    QCOMPARE(order.stop, original.stop);
    QCOMPARE(order.color, original.color);
    QCOMPARE(order.worker, original.worker);
    QCOMPARE(order.workToDo, original.workToDo);
    QCOMPARE(readAll(workersFile()), before);
    QVERIFY(!m_namesChanged->isEmpty()); // the list did change, whatever the result
}

// Escape and the window's close button must both give the cancel result and leave the file alone.
void TestOrderDialog::closeButtonIsCancel()
{
    Order order;
    const QByteArray before = readAll(workersFile());
    QCOMPARE(edit(order,
                  [](OrderDialog *dlg) {
                      dlg->edtWorkToDo()->setText(QStringLiteral("anders"));
                      QTest::keyClick(dlg->edtWorkToDo(), Qt::Key_Escape);
                  }),
             2);
    QCOMPARE(order.workToDo, QStringLiteral("Müller: Dach"));
    QCOMPARE(edit(order, [](OrderDialog *dlg) { dlg->close(); }), 2);
    QCOMPARE(readAll(workersFile()), before);
}

// Swapping depends on an edit: reversed times that nobody touched are stored data and stay as they
// are, while a pair changed in the dialog is put in order on OK.
void TestOrderDialog::reversedTimesSwapped()
{
    Order order;
    order.start = DateTime::encode(2024, 3, 9, 10, 0);
    order.stop = DateTime::encode(2024, 3, 5, 8, 0);
    // OK without a change leaves the times as they are
    QCOMPARE(edit(order, [](OrderDialog *dlg) { QTest::mouseClick(dlg->btnBottomOK(), Qt::LeftButton); }), 1);
    QCOMPARE(order.start, DateTime::encode(2024, 3, 9, 10, 0));
    QCOMPARE(order.stop, DateTime::encode(2024, 3, 5, 8, 0));
    // times entered the wrong way round are swapped
    QCOMPARE(edit(order,
                  [](OrderDialog *dlg) {
                      // The start stays at 9 March 10:00 and the end becomes 5 March 9:00, which
                      // is still earlier. On OK the two trade places, so the new value ends up as
                      // the start.
                      dlg->dtpTo()->setDateTime(QDateTime(QDate(2024, 3, 5), QTime(9, 0), Qt::UTC));
                      QTest::mouseClick(dlg->btnBottomOK(), Qt::LeftButton);
                  }),
             1);
    QCOMPARE(order.start, DateTime::encode(2024, 3, 5, 9, 0));
    QCOMPARE(order.stop, DateTime::encode(2024, 3, 9, 10, 0));

    // Changing one picker never moves the other, also when it passes it.
    QDateTime to;
    edit(order, [&](OrderDialog *dlg) {
        // The new start lies behind the end of 9 March 2024. The end picker must not follow it;
        // the exchange happens on OK, which makes 1 January 2025 the end.
        dlg->dtpFrom()->setDateTime(QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC));
        to = dlg->dtpTo()->dateTime();
        QTest::mouseClick(dlg->btnBottomOK(), Qt::LeftButton);
    });
    QCOMPARE(to, QDateTime(QDate(2024, 3, 9), QTime(10, 0), Qt::UTC));
    QCOMPARE(order.start, DateTime::encode(2024, 3, 9, 10, 0));
    QCOMPARE(order.stop, DateTime::encode(2025, 1, 1));
}

// An order written by another program keeps its colour: the list shows it first as "Eigene Farbe", with its
// swatch, and OK without a change stores it again. The entry is gone for the next order.
void TestOrderDialog::unknownColourIsKept()
{
    Order order;
    // No entry of the list has this value, so the dialog has to add one of its own.
    order.color = 0x123456;
    QString shown;
    QColor swatchColor;
    QCOMPARE(edit(order,
                  [&](OrderDialog *dlg) {
                      shown = dlg->cbxColor()->currentText();
                      const QImage swatch =
                          dlg->cbxColor()->itemIcon(dlg->cbxColor()->currentIndex()).pixmap(QSize(16, 14)).toImage();
                      // The pixel in the middle is read, so a frame drawn around the swatch would
                      // not disturb the comparison.
                      swatchColor = swatch.pixelColor(swatch.width() / 2, swatch.height() / 2);
                      QTest::mouseClick(dlg->btnBottomOK(), Qt::LeftButton);
                  }),
             1);
    QCOMPARE(shown, QStringLiteral("Eigene Farbe"));
    // Still there after the dialog has closed: the extra entry stays at the top until the next
    // order is loaded.
    QCOMPARE(m_form->cbxColor()->findText(shown), 0);
    // The stored bytes run blue, green, red: 0x123456 has red 0x56, green 0x34 and blue 0x12.
    QCOMPARE(swatchColor, QColor(0x56, 0x34, 0x12));
    QCOMPARE(order.color, 0x123456);

    // A listed colour: no extra entry, and the list is as before.
    const int listed = OrderDialog::colorEntries().size();
    Order red;
    QStringList first;
    edit(red, [&](OrderDialog *dlg) {
        first << dlg->cbxColor()->currentText() << dlg->cbxColor()->itemText(0);
        first << QString::number(dlg->cbxColor()->count());
        QTest::mouseClick(dlg->btnBottomOK(), Qt::LeftButton);
    });
    // "Schwarz" is at index 0 again and the count equals the fixed list, so the extra entry of the
    // previous order has been removed.
    QCOMPARE(first, (QStringList{"Rot", "Schwarz", QString::number(listed)}));
    QCOMPARE(red.color, 0x0000FF);

    // Another colour of its own replaces the first one's entry, and a choice from the list is taken.
    order.color = 0x010203;
    edit(order, [&](OrderDialog *dlg) {
        // One more than the fixed list and not two: the entry for 0x010203 must not pile up on the
        // one for 0x123456.
        QCOMPARE(dlg->cbxColor()->count(), listed + 1);
        QCOMPARE(dlg->cbxColor()->itemData(0).toInt(), 0x010203);
        dlg->cbxColor()->setCurrentIndex(dlg->cbxColor()->findText(QStringLiteral("Gelb")));
        QTest::mouseClick(dlg->btnBottomOK(), Qt::LeftButton);
    });
    QCOMPARE(order.color, 0x00FFFF);
}

// A worker file in any order shows its names as the main window's list does: Ö with O, ß with ss.
void TestOrderDialog::workersInGermanOrder()
{
    // Written as UTF-8 bytes, in an order that fits neither the alphabet nor the expected list.
    writeAll(workersFile(), "[Workers]\r\nZoe=0\r\n\xc3\x96mer=1\r\nKurt=2\r\nStrau\xc3\x9f=3\r\nstraub=4\r\n"
                            "Strauter=5\r\nOtto=6\r\n");
    QStringList names;
    Order order;
    edit(order, [&](OrderDialog *dlg) {
        names = listNames(dlg->cbxClientWorker());
        dlg->close();
    });
    // Ö counts as O, so "Ömer" comes before "Otto" because m precedes t. ß counts as ss, which
    // puts "Strauß" between "straub" and "Strauter": b, s, t. Case plays no part, or "straub"
    // would follow "Zoe".
    QCOMPARE(names, (QStringList{"Kurt", "Ömer", "Otto", "straub", "Strauß", "Strauter", "Zoe"}));
    WorkerList main;
    main.setNames(SettingsFiles::readWorkerNames(workersFile()));
    QCOMPARE(main.names(), names);
}

// Each row holds a value that the widgets cannot show exactly or that would change if it were
// rebuilt from them. Pressing OK must give it back unaltered.
void TestOrderDialog::okWithoutChangeKeepsValues_data()
{
    QTest::addColumn<QByteArray>("workers"); // WORKERS.INI
    QTest::addColumn<QString>("worker");
    QTest::addColumn<int>("color");
    QTest::addColumn<SerialDateTime>("start");
    QTest::addColumn<SerialDateTime>("stop");
    QTest::addColumn<QString>("workToDo");
    QTest::addColumn<QStringList>("details"); // street, postcode, town, phone, note

    const QByteArray list = "[Workers]\r\nHans-Udo=0\r\nUdo=1\r\nVera=2\r\n";
    const SerialDateTime start = DateTime::encode(2024, 3, 5, 8, 30);
    const SerialDateTime stop = DateTime::encode(2024, 3, 5, 16, 0);
    const QString work = QStringLiteral("Müller: Dach");
    // clang-format off
    QTest::newRow("Hans-Udo beside Udo") << list << "Hans-Udo, Vera" << 0x0000FF << start << stop << work << QStringList();
    // Rebuilt from the ticks, the text would become "Hans-Udo, Vera".
    QTest::newRow("names not in list order") << list << "Vera, Hans-Udo" << 0x0000FF << start << stop << work << QStringList();
    // The list has no entry to tick for Zoe, so a text rebuilt from the ticks would lose her.
    QTest::newRow("a name not in the list") << list << "Udo, Zoe" << 0x0000FF << start << stop << work << QStringList();
    QTest::newRow("other separators") << list << "Udo,Vera" << 0x0000FF << start << stop << work << QStringList();
    QTest::newRow("a name twice") << list << "Udo, Udo" << 0x0000FF << start << stop << work << QStringList();
    // An empty byte array makes the test run without a worker file instead of with an empty one.
    QTest::newRow("no list at all") << QByteArray() << "Udo" << 0x0000FF << start << stop << work << QStringList();
    QTest::newRow("colour not in the list") << list << "Udo" << 0x123456 << start << stop << work << QStringList();
    QTest::newRow("times reversed") << list << "Udo" << 0x0000FF << stop << start << work << QStringList();
    QTest::newRow("times not set") << list << "Udo" << 0x0000FF << 0.0 << 0.0 << work << QStringList();
    // Times are counted in days, so 0.25 / 86400 is a quarter of a second. The pickers show whole
    // seconds and would drop it.
    QTest::newRow("milliseconds") << list << "Udo" << 0x0000FF << start + 0.25 / 86400 << stop << work << QStringList();
    // The pickers start at 1 October 1752 and cannot hold this date.
    QTest::newRow("before the pickers' range") << list << "Udo" << 0x0000FF << DateTime::encode(1700, 1, 1) << stop << work << QStringList();
    // A tab and a line separator inside a one-line field; what the field shows need not be what
    // the order holds.
    QTest::newRow("line breaks in the work") << list << "Udo" << 0x0000FF << start << stop << QStringLiteral("a\tb\u2028c") << QStringList();
    const QStringList some{QStringLiteral("Hauptstraße 5"), QStringLiteral("85276"), QStringLiteral("Pfaffenhofen"),
                           QStringLiteral("08441 / 12 34"), QStringLiteral("Schlüssel beim Nachbarn")};
    QTest::newRow("customer details") << list << "Udo" << 0x0000FF << start << stop << work << some;
    // The note field reports its line ends as a plain line feed, so reading it back would lose the
    // two kinds of carriage return used here.
    QTest::newRow("note with CR LF") << list << "Udo" << 0x0000FF << start << stop << work
                                     << QStringList{"", "", "", "", "eins\r\nzwei\rdrei"};
    QTest::newRow("line break in the street") << list << "Udo" << 0x0000FF << start << stop << work
                                              << QStringList{"Haupt-\nstraße", " 85276", "Ort ", "\t", ""};
    // clang-format on
}

// Three rounds on one order, each starting from the result of the one before: OK without a change,
// a new work text, then a new phone number. An edit may alter its own field and must leave the
// awkward values of the row alone.
void TestOrderDialog::okWithoutChangeKeepsValues()
{
    QFETCH(QByteArray, workers);
    QFETCH(QString, worker);
    QFETCH(int, color);
    QFETCH(SerialDateTime, start);
    QFETCH(SerialDateTime, stop);
    QFETCH(QString, workToDo);
    QFETCH(QStringList, details);
    // init() has already written a worker file, which has to go for the row that wants none.
    QFile::remove(workersFile());
    if (!workers.isEmpty())
        writeAll(workersFile(), workers);

    CustomerDetails given;
    if (!details.isEmpty())
        given = {details[0], details[1], details[2], details[3], details[4]};
    // The row's values go in by position, in the order in which Order declares its members.
    Order order{start, stop, color, worker, workToDo, given};
    QCOMPARE(edit(order, [](OrderDialog *dlg) { QTest::mouseClick(dlg->btnBottomOK(), Qt::LeftButton); }), 1);
    QCOMPARE(order.worker, worker);
    QCOMPARE(order.color, color);
    QCOMPARE(order.start, start);
    QCOMPARE(order.stop, stop);
    QCOMPARE(order.workToDo, workToDo);
    QCOMPARE(order.details, given);

    // a change of one value changes that value only
    QCOMPARE(edit(order,
                  [](OrderDialog *dlg) {
                      dlg->edtWorkToDo()->setText(QStringLiteral("neu"));
                      QTest::mouseClick(dlg->btnBottomOK(), Qt::LeftButton);
                  }),
             1);
    QCOMPARE(order.workToDo, QStringLiteral("neu"));
    QCOMPARE(order.worker, worker);
    QCOMPARE(order.color, color);
    QCOMPARE(order.start, start);
    QCOMPARE(order.stop, stop);
    QCOMPARE(order.details, given);

    // and a change of the phone the phone only
    QCOMPARE(edit(order,
                  [](OrderDialog *dlg) {
                      dlg->edtPhone()->setText(QStringLiteral("0171 1234567"));
                      QTest::mouseClick(dlg->btnBottomOK(), Qt::LeftButton);
                  }),
             1);
    // Start from the given details and replace the phone alone, so a street with a line break or a
    // town with a trailing blank must still be intact in the third round.
    CustomerDetails expected = given;
    expected.phone = QStringLiteral("0171 1234567");
    QCOMPARE(order.details, expected);
    QCOMPARE(order.workToDo, QStringLiteral("neu"));
}

// Pairs of stored value and visible colour. The bytes are in opposite order: 0x00A5FF has FF as
// red, A5 as green and 00 as blue, which is QColor(255, 165, 0).
void TestOrderDialog::colourConversion_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("color");

    QTest::newRow("maroon") << 0x000080 << "Kastanienbraun" << QColor(128, 0, 0);
    QTest::newRow("navy") << 0x800000 << "Marineblau" << QColor(0, 0, 128);
    QTest::newRow("sky blue") << 0xF0CAA6 << "Himmelblau" << QColor(0xA6, 0xCA, 0xF0);
    QTest::newRow("named orange") << 0x00A5FF << "Orange" << QColor(255, 165, 0);
    QTest::newRow("named alice blue") << 0xFFF8F0 << "Eisblau" << QColor(0xF0, 0xF8, 0xFF);
    // A second sky blue with another value. It needs a name of its own, because a colour is looked
    // up by its text in these tests.
    QTest::newRow("named sky blue") << 0xEBCE87 << "Himmelblau (Web)" << QColor(0x87, 0xCE, 0xEB);
}

// Checks a colour in three ways: the conversion function, the entry with its swatch, and the
// selection when an order carries the value.
void TestOrderDialog::colourConversion()
{
    QFETCH(int, value);
    QFETCH(QString, name);
    QFETCH(QColor, color);

    QCOMPARE(QColor::fromRgb(rgbFromStoredColor(value)), color);
    const int index = m_form->cbxColor()->findText(name);
    // findText gives -1 for a missing name, so this has to hold before the index is used below.
    QVERIFY(index >= 0);
    QCOMPARE(m_form->cbxColor()->itemData(index).toInt(), value);
    const QImage swatch = m_form->cbxColor()->itemIcon(index).pixmap(QSize(16, 14)).toImage();
    QCOMPARE(QColor(swatch.pixel(swatch.width() / 2, swatch.height() / 2)), color);

    // The colour is found again when an order carries it.
    Order order;
    order.color = value;
    QString shown;
    edit(order, [&](OrderDialog *dlg) {
        shown = dlg->cbxColor()->currentText();
        dlg->close();
    });
    // Going back from the shown text to a value is reliable only while no two entries share a
    // name, which colourList checks.
    QCOMPARE(m_form->cbxColor()->itemData(m_form->cbxColor()->findText(shown)).toInt(), value);
}

// Reads the box as the constructor filled it; no order has been opened, so there is no extra entry
// at the top.
void TestOrderDialog::colourList()
{
    const QComboBox *box = m_form->cbxColor();
    QStringList names;
    QSet<int> values;
    for (int i = 0; i < box->count(); ++i) {
        names << box->itemText(i);
        values.insert(box->itemData(i).toInt());
    }
    QCOMPARE(names.mid(0, 20), (QStringList{"Schwarz",      "Kastanienbraun", "Grün",       "Olivgrün", "Marineblau",
                                            "Purpur",       "Blaugrün",       "Grau",       "Silber",   "Rot",
                                            "Limettengrün", "Gelb",           "Blau",       "Fuchsia",  "Cyan",
                                            "Weiß",         "Dollargrün",     "Himmelblau", "Creme",    "Mittelgrau"}));
    // A repeated value would make the entry chosen for a stored colour ambiguous. The sets drop
    // duplicates, so equal sizes prove there are none.
    QCOMPARE(values.size(), box->count());                                    // every colour once
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), box->count()); // and every name
    // Every name German: none of Qt's English names is left, and the named colours keep Qt's order.
    const QStringList english = QColor::colorNames();
    // Compared one by one so that a failure prints the name that was left in English.
    for (const QString &name : names)
        QVERIFY2(!english.contains(name), qPrintable(name));
    QVERIFY(names.contains(QStringLiteral("Eisblau")));
    QVERIFY(names.contains(QStringLiteral("Orange")));
    QVERIFY(names.indexOf(QStringLiteral("Eisblau")) < names.indexOf(QStringLiteral("Gelbgrün")));
    QVERIFY(box->count() > 20 + 100);
    // The first and the last row are measured, as the fixed colours and the named ones must have
    // the same height.
    QCOMPARE(box->view()->sizeHintForRow(0), 16);
    QCOMPARE(box->view()->sizeHintForRow(box->count() - 1), 16);
}

// Given times replace the time of day and keep the dates of the order: 5 March 14:37 is shown as
// 7:00 and 7 March 16:00 as 17:00. The second time is passed with the date 30 December 1899, which
// must not reach the picker.
void TestOrderDialog::givenTimes()
{
    Order order;
    QDateTime from, to;
    edit(
        order,
        [&](OrderDialog *dlg) {
            from = dlg->dtpFrom()->dateTime();
            to = dlg->dtpTo()->dateTime();
            QTest::mouseClick(dlg->btnBottomOK(), Qt::LeftButton);
        },
        true, DateTime::encodeTime(7, 0), DateTime::encode(1899, 12, 30, 17, 0));
    QCOMPARE(from, QDateTime(QDate(2024, 3, 5), QTime(7, 0), Qt::UTC));
    QCOMPARE(to, QDateTime(QDate(2024, 3, 7), QTime(17, 0), Qt::UTC));
    // No field was edited, yet the given time is stored on OK; the rule that untouched values stay
    // does not hold the old 14:37 back.
    QCOMPARE(order.start, DateTime::encode(2024, 3, 5, 7, 0));
}

// The ways in which half-typed text in a picker gets read: Enter, leaving the section with Tab, or
// OK while the cursor is still in the field.
enum class Commit { Enter, NextSection, OkButton };
// Needed to carry the enum in a test data column, and it has to stand before the first use of
// addColumn or QFETCH with this type.
Q_DECLARE_METATYPE(Commit)

void TestOrderDialog::typedYears_data()
{
    // "shown" is the date in the picker before typing and "read" the one expected afterwards.
    QTest::addColumn<QDate>("shown");
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Commit>("commit");
    QTest::addColumn<QDate>("read");

    const QDate march5(2024, 3, 5);
    const int year = QDateTimeEdit::YearSection;
    // Two digits up to 40 mean 20xx and from 41 on 19xx. The rows for 40 and 41 fix the border on
    // both sides.
    QTest::newRow("30 is 2030") << march5 << year << "30" << Commit::Enter << QDate(2030, 3, 5);
    QTest::newRow("45 is 1945") << march5 << year << "45" << Commit::NextSection << QDate(1945, 3, 5);
    QTest::newRow("40 is 2040") << march5 << year << "40" << Commit::OkButton << QDate(2040, 3, 5);
    QTest::newRow("41 is 1941") << march5 << year << "41" << Commit::Enter << QDate(1941, 3, 5);
    QTest::newRow("00 is 2000") << march5 << year << "00" << Commit::OkButton << QDate(2000, 3, 5);
    QTest::newRow("10 is 2010") << march5 << year << "10" << Commit::NextSection << QDate(2010, 3, 5);
    QTest::newRow("one digit") << march5 << year << "7" << Commit::Enter << QDate(2007, 3, 5);
    QTest::newRow("four digits as typed") << march5 << year << "2031" << Commit::Enter << QDate(2031, 3, 5);
    // Text that cannot be read keeps the last valid value.
    QTest::newRow("29 February of 2030") << QDate(2024, 2, 29) << year << "30" << Commit::Enter << QDate(2024, 2, 29);
    // Three digits are neither a short year nor a full one, so the old date comes back.
    QTest::newRow("three digits") << march5 << year << "203" << Commit::Enter << march5;
    // The backspace clears the selected day and leaves a date without one, which cannot be read.
    QTest::newRow("day deleted") << march5 << int(QDateTimeEdit::DaySection) << "\b" << Commit::Enter << march5;
    QTest::newRow("day deleted, OK") << march5 << int(QDateTimeEdit::DaySection) << "\b" << Commit::OkButton << march5;
}

// Types into one selected section of the start picker, commits in the way the row asks for, and
// expects the new date with the time of day unchanged.
void TestOrderDialog::typedYears()
{
    QFETCH(QDate, shown);
    QFETCH(int, section);
    QFETCH(QString, typed);
    QFETCH(Commit, commit);
    QFETCH(QDate, read);

    Order order;
    order.start = DateTime::encode(shown.year(), shown.month(), shown.day(), 14, 37);
    // Far behind every year typed in the rows, so the start never passes the end and the two are
    // not swapped on OK.
    order.stop = DateTime::encode(9000, 1, 1);
    QCOMPARE(edit(order,
                  [&](OrderDialog *dlg) {
                      QDateTimeEdit *picker = dlg->dtpFrom();
                      picker->setFocus();
                      // Selecting the section makes the typed digits replace it instead of being
                      // added to it.
                      picker->setSelectedSection(QDateTimeEdit::Section(section));
                      QTest::keyClicks(picker, typed);
                      switch (commit) {
                      case Commit::Enter:
                          QTest::keyClick(picker, Qt::Key_Return);
                          break;
                      case Commit::NextSection:
                          QTest::keyClick(picker, Qt::Key_Tab);
                          // The date must be right as soon as the section is left, before OK has a
                          // chance to read it.
                          QCOMPARE(picker->date(), read);
                          dlg->btnBottomOK()->click();
                          break;
                      case Commit::OkButton:
                          // click() triggers the button without giving it the focus, unlike a
                          // mouse click. The picker never sees the focus leave, so the pending
                          // text has to be read as part of OK.
                          dlg->btnBottomOK()->click();
                          break;
                      }
                  }),
             1);
    QCOMPARE(order.start, DateTime::encode(read.year(), read.month(), read.day(), 14, 37));
}

// Resizes the window in the open dialog and reads the panels straight after, then checks that a
// second call reopens it as it was left.
void TestOrderDialog::layoutFollowsResizeAndPlaceIsKept()
{
    Order order;
    QRect larger, largerBottom, smaller, smallerBottom, okButton;
    QPoint firstPlace;
    edit(order, [&](OrderDialog *dlg) {
        firstPlace = dlg->pos();
        const auto *client = dlg->findChild<QFrame *>(QStringLiteral("pnlClient"));
        const auto *bottom = dlg->findChild<QFrame *>(QStringLiteral("pnlBottom"));
        dlg->resize(900, 400);
        larger = client->geometry();
        largerBottom = bottom->geometry();
        dlg->resize(700, 150);
        smaller = client->geometry();
        smallerBottom = bottom->geometry();
        okButton = QRect(dlg->btnBottomOK()->mapTo(dlg, QPoint(0, 0)), dlg->btnBottomOK()->size());
        // Moved and resized last, because this state, and not the sizes tried above, is what the
        // next call has to restore.
        dlg->move(firstPlace + QPoint(20, 30));
        dlg->resize(740, 260);
        dlg->close();
    });
    // The bottom panel keeps its height of 46 and the client panel takes the rest: 400 - 46 = 354,
    // and 150 - 46 = 104 for the small window.
    QCOMPARE(larger, QRect(0, 0, 900, 354));
    QCOMPARE(largerBottom, QRect(0, 354, 900, 46));
    QCOMPARE(smaller, QRect(0, 0, 700, 104));
    QCOMPARE(smallerBottom, QRect(0, 104, 700, 46));
    // The button sits at (8, 8) in the bottom panel, which starts at 104, so it is found at y =
    // 112 in the window.
    QCOMPARE(okButton, QRect(8, 112, 100, 30));

    // The next call shows the window where and as large as it was left.
    QPoint place;
    QSize size;
    edit(order, [&](OrderDialog *dlg) {
        place = dlg->pos();
        size = dlg->size();
        dlg->close();
    });
    QCOMPARE(place, firstPlace + QPoint(20, 30));
    QCOMPARE(size, QSize(740, 260));
}

// The list already has "udo". Adding "Udo" must neither create a second entry nor change the
// spelling of the first, and no change of names is reported.
void TestOrderDialog::duplicateNameIgnoringCase()
{
    Order order;
    m_form->setNameAsker([](QString &name) {
        name = QStringLiteral("Udo");
        return 1;
    });
    QStringList names;
    edit(order, [&](OrderDialog *dlg) {
        dlg->mnuAddWorker()->trigger();
        names = listNames(dlg->cbxClientWorker());
        QTest::mouseClick(dlg->btnBottomOK(), Qt::LeftButton);
    });
    QCOMPARE(names, (QStringList{"Egon", "Hans-Udo", "udo", "Vera"}));
    QVERIFY(m_namesChanged->isEmpty());
    QCOMPARE(IniFile(workersFile()).sectionKeys(QStringLiteral("Workers")),
             (QStringList{"Egon", "Hans-Udo", "udo", "Vera"}));
}

// Uses the real name dialog, as no name asker is set, so two modal dialogs are open, one inside
// the other.
void TestOrderDialog::addWorkerThroughNameDialog()
{
    Order order;
    QStringList names;
    QString title, prompt;
    edit(order, [&](OrderDialog *dlg) {
        // Registered before the menu action is triggered, because trigger() does not return until
        // the name dialog has been answered.
        auto inner = ModalDriver::when<NameInputDialog>([&](NameInputDialog *ask) {
            title = ask->windowTitle();
            prompt = ask->lblString()->text();
            // The full stop is typed on purpose: "Franz" in the list shows that the order dialog
            // asks with a restricted set of characters.
            QTest::keyClicks(ask->edtString(), QStringLiteral("Fr.anz"));
            QTest::keyClick(ask->edtString(), Qt::Key_Return);
        });
        dlg->mnuAddWorker()->trigger();
        QVERIFY(inner->handled());
        names = listNames(dlg->cbxClientWorker());
        QTest::mouseClick(dlg->btnBottomOK(), Qt::LeftButton);
    });
    QCOMPARE(title, QStringLiteral("Der Name..."));
    QCOMPARE(prompt, QStringLiteral("Der Name des Mitarbeiters:"));
    // Read from the name dialog after it has closed; the limit set for the question is still in
    // place.
    QCOMPARE(m_names->edtString()->maxLength(), 64);
    QCOMPARE(names, (QStringList{"Egon", "Franz", "Hans-Udo", "udo", "Vera"}));
    QVERIFY(!m_namesChanged->isEmpty());
    QCOMPARE(readAll(workersFile()),
             QByteArray("; Mitarbeiter\r\n[Workers]\r\nEgon=0\r\nFranz=1\r\nHans-Udo=2\r\nudo=3\r\nVera=4\r\n"));
    QCOMPARE(order.worker, QStringLiteral("Hans-Udo, Vera")); // the new worker is not ticked
}

// The asker returns OK with an empty name. The entry appears in the list but must not become a key
// in the file.
void TestOrderDialog::emptyNameNeverWritten()
{
    Order order;
    m_form->setNameAsker([](QString &name) {
        name.clear();
        return 1;
    });
    int count = 0;
    edit(order, [&](OrderDialog *dlg) {
        dlg->mnuAddWorker()->trigger();
        count = dlg->cbxClientWorker()->count();
        QTest::mouseClick(dlg->btnBottomOK(), Qt::LeftButton);
    });
    QCOMPARE(count, 5); // the empty entry shows in the list
    const IniFile ini(workersFile());
    QCOMPARE(ini.sectionKeys(QStringLiteral("Workers")), (QStringList{"Egon", "Hans-Udo", "udo", "Vera"}));
    // The empty entry is sorted to the top and uses up number 0 without being written, so Egon
    // gets 1.
    QCOMPARE(ini.readString(QStringLiteral("Workers"), QStringLiteral("Egon")), QStringLiteral("1"));
}

// Deleting a worker takes the name out of the list, the file and the edited order, with the
// remaining keys numbered afresh.
void TestOrderDialog::deleteWorkerAndOk()
{
    Order order;
    QCOMPARE(edit(order,
                  [](OrderDialog *dlg) {
                      QListWidget *list = dlg->cbxClientWorker();
                      const QRect rect = list->visualItemRect(itemNamed(list, QStringLiteral("Hans-Udo")));
                      // The click lands right of the middle, away from the check box at the left
                      // edge, so it selects the row without changing the tick.
                      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center() + QPoint(20, 0));
                      dlg->mnuDelWorker()->trigger();
                      QTest::mouseClick(dlg->btnBottomOK(), Qt::LeftButton);
                  }),
             1);
    QVERIFY(!m_namesChanged->isEmpty());
    QCOMPARE(readAll(workersFile()), QByteArray("; Mitarbeiter\r\n[Workers]\r\nEgon=0\r\nudo=1\r\nVera=2\r\n"));
    QCOMPARE(order.worker, QStringLiteral("Vera")); // the deleted worker leaves the edited order
}

// Only a worker with absences raises the question; the absences go with "Ja" once OK has written the list,
// and not when the same name comes back or the dialog is cancelled.
void TestOrderDialog::deletedWorkersAbsences_data()
{
    QTest::addColumn<QString>("deleted");
    // Whether the name is entered again before the dialog ends.
    QTest::addColumn<bool>("addedBack");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QStringList>("dropped");
    QTest::newRow("with absences") << "Egon" << false << true << 1 << QStringList{"Egon"};
    QTest::newRow("without absences") << "Vera" << false << true << 0 << QStringList();
    QTest::newRow("added back") << "Egon" << true << true << 1 << QStringList();
    QTest::newRow("cancelled") << "Egon" << false << false << 1 << QStringList();
}

// Runs the real delete action with counted questions and a spy on the signal that names the
// workers whose absences are to go.
void TestOrderDialog::deletedWorkersAbsences()
{
    QFETCH(QString, deleted);
    QFETCH(bool, addedBack);
    QFETCH(bool, confirmed);
    QFETCH(int, questions);
    QFETCH(QStringList, dropped);
    int asked = 0;
    MessageDialogSeam::ScopedAnswerer answerer(
        [&](const QString &, const QString &, DialogKind, DialogButtons, bool &) {
            ++asked;
            // The answer is "Ja" in each row, so where nothing is dropped it is not because the
            // user refused.
            return DialogResult::Yes;
        });
    // Egon has two absences and the others none, which is why deleting Vera raises no question.
    m_form->setAbsenceCounter([](const QString &worker) { return worker == QLatin1String("Egon") ? 2 : 0; });
    m_form->setNameAsker([](QString &name) {
        // Spelt differently from "Egon" on purpose: the name counts as come back even if its case
        // differs, and then nothing is dropped.
        name = QStringLiteral("egon");
        return 1;
    });
    QSignalSpy drops(m_form.get(), &OrderDialog::absencesOfDeletedWorkersDropped);
    Order order;
    edit(order, [&](OrderDialog *dlg) {
        QListWidget *list = dlg->cbxClientWorker();
        list->setCurrentItem(itemNamed(list, deleted));
        dlg->mnuDelWorker()->trigger();
        if (addedBack)
            dlg->mnuAddWorker()->trigger();
        if (confirmed)
            QTest::mouseClick(dlg->btnBottomOK(), Qt::LeftButton);
        else
            dlg->close();
    });
    QCOMPARE(asked, questions);
    // Compared as empty or not first, so that drops.first() below is reached only when a signal
    // has been recorded.
    QCOMPARE(drops.isEmpty(), dropped.isEmpty());
    if (!dropped.isEmpty())
        QCOMPARE(drops.first().first().toStringList(), dropped);
}

// With nothing selected the delete action must do nothing: all four names stay and no change is
// reported.
void TestOrderDialog::deleteWithoutSelection()
{
    Order order;
    int count = 0;
    edit(order, [&](OrderDialog *dlg) {
        dlg->cbxClientWorker()->clearSelection();
        dlg->mnuDelWorker()->trigger();
        count = dlg->cbxClientWorker()->count();
        dlg->close();
    });
    QCOMPARE(count, 4);
    QVERIFY(m_namesChanged->isEmpty());
}

// Without a worker file the dialog opens with an empty list, and OK creates the file with the
// added name.
void TestOrderDialog::missingWorkersFile()
{
    QFile::remove(workersFile());
    Order order;
    m_form->setNameAsker([](QString &name) {
        name = QStringLiteral("Kurt");
        return 1;
    });
    // Zero is the expected count, so the start value has to differ from it.
    int count = -1;
    edit(order, [&](OrderDialog *dlg) {
        count = dlg->cbxClientWorker()->count();
        dlg->mnuAddWorker()->trigger();
        QTest::mouseClick(dlg->btnBottomOK(), Qt::LeftButton);
    });
    QCOMPARE(count, 0);
    QCOMPARE(readAll(workersFile()), QByteArray("[Workers]\r\nKurt=0\r\n"));
    // no tick was changed: the order keeps its workers, though the list does not know them
    QCOMPARE(order.worker, QStringLiteral("Hans-Udo, Vera"));
}

// A function set as editor takes the place of the dialog, so no driver is needed. It gets the
// values to change, and its return value decides whether editOrder hands them back.
void TestOrderDialog::editorSeam()
{
    Order order;
    OrderDialogValues seen;
    OrderDialogSeam::setEditor([&](OrderDialogValues &values) {
        seen = values;
        values.workToDo = QStringLiteral("geändert");
        values.color = 0;
        // The values were changed above, but the cancel code makes editOrder return an empty
        // optional, so the changes are lost.
        return 2;
    });
    QVERIFY(!m_form->editOrder(
        {order.start, order.stop, order.color, order.worker, order.workToDo, 0.25, 0.5, true, m_settings, {}, false}));
    QCOMPARE(seen.workerText, QStringLiteral("Hans-Udo, Vera"));
    // The given times reach the editor as passed, not yet merged with the dates of the order: 0.25
    // of a day is 6:00.
    QCOMPARE(seen.startTime, 0.25);
    QVERIFY(seen.useGivenTimes);
    QCOMPARE(seen.settingsFolder, m_settings);
    QCOMPARE(order.workToDo, QStringLiteral("Müller: Dach"));

    OrderDialogSeam::setEditor([](OrderDialogValues &values) {
        values.workToDo = QStringLiteral("geändert");
        values.color = 0;
        return 1;
    });
    // The same call with an editor that returns 1; now the changed values come back.
    const std::optional<OrderDialogValues> edited = m_form->editOrder(
        {order.start, order.stop, order.color, order.worker, order.workToDo, 0.0, 0.0, false, m_settings, {}, false});
    QVERIFY(edited);
    QCOMPARE(edited->workToDo, QStringLiteral("geändert"));
    QCOMPARE(edited->color, 0);
}

// The details are shown as the order holds them and handed back as typed, free text of any kind; Cancel keeps
// the order's own.
void TestOrderDialog::customerDetailsEdited()
{
    Order order;
    order.details = {QStringLiteral("Hauptstraße 5"), QStringLiteral("85276"), QStringLiteral("Pfaffenhofen"),
                     QStringLiteral("08441 / 12 34"), QStringLiteral("Schlüssel beim Nachbarn\nHund!")};
    QStringList shown;
    QString labels;
    QCOMPARE(edit(order,
                  [&](OrderDialog *dlg) {
                      shown = QStringList{dlg->edtStreet()->text(), dlg->edtPostcode()->text(), dlg->edtTown()->text(),
                                          dlg->edtPhone()->text(), dlg->memNote()->toPlainText()};
                      // Joined into one string, so a single comparison checks the five texts and
                      // which label carries which.
                      for (const char *name : {"lblStreet", "lblPostcode", "lblTown", "lblPhone", "lblNote"})
                          labels += dlg->findChild<QLabel *>(QLatin1String(name))->text();
                      dlg->edtTown()->setText(QStringLiteral("Pfaffenhofen a. d. Ilm"));
                      // Not a postcode at all: the field takes free text and must not refuse it.
                      dlg->edtPostcode()->setText(QStringLiteral("keine!"));
                      dlg->memNote()->setFocus();
                      dlg->memNote()->moveCursor(QTextCursor::End);
                      QTest::keyClick(dlg->memNote(), Qt::Key_Return);
                      QTest::keyClicks(dlg->memNote(), QStringLiteral("Leiter im Hof"));
                      dlg->close(); // Cancel
                  }),
             2);
    QCOMPARE(shown, (QStringList{"Hauptstraße 5", "85276", "Pfaffenhofen", "08441 / 12 34",
                                 "Schlüssel beim Nachbarn\nHund!"}));
    QCOMPARE(labels, QStringLiteral("Straße:PLZ:Ort:Telefon:Notiz:"));
    // Cancel left the order alone, so the second round below starts from the same details as the
    // first.
    QCOMPARE(order.details.town, QStringLiteral("Pfaffenhofen"));

    QCOMPARE(edit(order,
                  [&](OrderDialog *dlg) {
                      dlg->edtTown()->setText(QStringLiteral("Pfaffenhofen a. d. Ilm"));
                      dlg->edtPostcode()->setText(QStringLiteral("keine!"));
                      dlg->memNote()->setFocus();
                      dlg->memNote()->moveCursor(QTextCursor::End);
                      QTest::keyClick(dlg->memNote(), Qt::Key_Return); // a line break, not OK
                      QTest::keyClicks(dlg->memNote(), QStringLiteral("Leiter im Hof"));
                      // Enter in the other fields ends the dialog; here it must still be open.
                      QVERIFY(dlg->isVisible());
                      QTest::mouseClick(dlg->btnBottomOK(), Qt::LeftButton);
                  }),
             1);
    QCOMPARE(order.details.street, QStringLiteral("Hauptstraße 5"));
    QCOMPARE(order.details.postcode, QStringLiteral("keine!"));
    QCOMPARE(order.details.town, QStringLiteral("Pfaffenhofen a. d. Ilm"));
    // The two old lines and the typed one, separated by single line feeds.
    QCOMPARE(order.details.note, QStringLiteral("Schlüssel beim Nachbarn\nHund!\nLeiter im Hof"));
}

// Tab goes from the work text through street, postcode, town, phone and note, and from the note on to OK; every
// field lies below the work text and inside the window.
void TestOrderDialog::customerDetailsInTabOrder()
{
    Order order;
    QStringList visited;
    QRect work;
    QList<QRect> fields;
    QSize client;
    edit(order, [&](OrderDialog *dlg) {
        dlg->edtWorkToDo()->setFocus();
        // Six steps: the five detail fields and then OK. The note has to pass Tab on instead of
        // inserting it, or the last step would stay there.
        for (int i = 0; i < 6; ++i) {
            // Each key goes to the widget that has the focus at that moment, so the chain is
            // followed as the user would meet it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        work = dlg->edtWorkToDo()->geometry();
        // The element type is spelt out because the list mixes line edits with a plain text edit.
        for (QWidget *w : std::initializer_list<QWidget *>{dlg->edtStreet(), dlg->edtPostcode(), dlg->edtTown(),
                                                           dlg->edtPhone(), dlg->memNote()})
            fields << w->geometry();
        // The size of the parent is used because geometry() is relative to it.
        client = dlg->edtWorkToDo()->parentWidget()->size();
        dlg->close();
    });
    QCOMPARE(visited, (QStringList{"edtStreet", "edtPostcode", "edtTown", "edtPhone", "memNote", "btnBottomOK"}));
    for (const QRect &field : fields) {
        QVERIFY(field.top() > work.bottom());
        QVERIFY(QRect(QPoint(0, 0), client).contains(field));
        QVERIFY(field.width() >= 60);
    }
    // The note is the last field in the list and has to show at least three lines.
    QVERIFY(fields.last().height() >= 3 * QFontMetrics(m_form->memNote()->font()).lineSpacing());
}

// Further test functions may be defined below this line, since their slots are already declared in
// the class.
QTEST_MAIN(TestOrderDialog)
#include "tst_OrderDialog.moc"

// OK hands the values back even when the worker list cannot be written; the user is told.
void TestOrderDialog::unwritableWorkersFileKeepsEdit()
{
    // A file takes the place of the folder, so WORKERS.INI can neither be read nor created beneath
    // it.
    writeAll(m_home->filePath(QStringLiteral("blocker")), "a file where the settings folder should be");
    // edit() passes this folder on to the dialog, so the change is enough to make the write fail.
    m_settings = m_home->filePath(QStringLiteral("blocker/"));
    QStringList errors;
    MessageDialogSeam::ScopedAnswerer answerer(
        [&](const QString &, const QString &text, DialogKind kind, DialogButtons, bool &) {
            // Other kinds of message are answered as well but not collected, so they do not count
            // in the check for a single error.
            if (kind == DialogKind::Error)
                errors << text;
            return DialogResult::Ok;
        });
    m_form->setNameAsker([](QString &name) {
        // The name is new here, although init() uses it too, because the list starts empty without
        // a readable file.
        name = QStringLiteral("Vera");
        return 1;
    });
    Order order;
    const int result = edit(order, [](OrderDialog *dlg) {
        dlg->mnuAddWorker()->trigger();
        dlg->edtWorkToDo()->setText(QStringLiteral("Neu"));
        QTest::keyClick(dlg->edtWorkToDo(), Qt::Key_Return);
    });
    QCOMPARE(result, 1);
    QCOMPARE(order.workToDo, QStringLiteral("Neu"));
    QCOMPARE(errors.size(), 1);
    // The message has to name the path, so that the user can tell which place could not be
    // written.
    QVERIFY(errors.first().contains(QStringLiteral("blocker")));
}
