/*
 * Checks how HolidaySettingsDialog ties its check boxes to the chosen federal state. Choosing a
 * state in the combo box replaces the boxes for holidays that apply only in parts of it, and
 * setting() returns the state together with the switches that belong to it. The tests choose
 * states by their visible names and read the boxes by index.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QTest>

#include "HolidaySettingsDialog.h"

class TestHolidaySettingsDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsTheDefaultFirstAndEveryState()
    {
        HolidaySettingsDialog dialog{HolidaySetting{}};
        // One entry for nationwide holidays only, plus the sixteen states.
        QCOMPARE(dialog.stateBox()->count(), 17);
        QCOMPARE(dialog.stateBox()->itemText(0), QStringLiteral("nur bundesweite Feiertage"));
        QCOMPARE(dialog.stateBox()->currentIndex(), 0);
        QVERIFY(dialog.partialBoxes().empty());
        QVERIFY(dialog.stateBox()->findText(QStringLiteral("Thüringen")) > 0);
        QVERIFY(dialog.stateBox()->findText(QStringLiteral("Baden-Württemberg")) > 0);
        QCOMPARE(dialog.setting(), HolidaySetting{});
    }

    // The texts are the beginnings of the captions, in the order shown. Hessen covers a state
    // without such boxes.
    void partialHolidaysFollowTheState_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("Bayern") << QStringLiteral("Bayern")
                                << QStringList{
                                       QStringLiteral("Mariä Himmelfahrt (Gemeinden mit überwiegend katholischer "
                                                      "Bevölkerung)"),
                                       QStringLiteral("Augsburger Friedensfest (Stadt Augsburg)")};
        QTest::newRow("Sachsen") << QStringLiteral("Sachsen") << QStringList{QStringLiteral("Fronleichnam")};
        QTest::newRow("Thüringen") << QStringLiteral("Thüringen") << QStringList{QStringLiteral("Fronleichnam")};
        QTest::newRow("Hessen") << QStringLiteral("Hessen") << QStringList{};
    }
    void partialHolidaysFollowTheState()
    {
        QFETCH(QString, state);
        QFETCH(QStringList, boxes);
        HolidaySettingsDialog dialog{HolidaySetting{}};
        dialog.stateBox()->setCurrentIndex(dialog.stateBox()->findText(state));
        // Comes before the loop because a failed check leaves the test, so the index cannot run
        // past the boxes. The casts give both sizes the same type, as QCOMPARE needs.
        QCOMPARE(int(dialog.partialBoxes().size()), int(boxes.size()));
        for (int i = 0; i < boxes.size(); ++i) {
            QVERIFY2(dialog.partialBoxes()[std::size_t(i)]->text().startsWith(boxes[i]),
                     qPrintable(dialog.partialBoxes()[std::size_t(i)]->text()));
            QVERIFY(!dialog.partialBoxes()[std::size_t(i)]->isChecked());
        }
    }

    void switchesBelongToTheChosenStateOnly()
    {
        HolidaySetting bavaria;
        bavaria.state = FederalState::Bayern;
        bavaria.assumptionInBavaria = true;
        HolidaySettingsDialog dialog(bavaria);
        QCOMPARE(dialog.stateBox()->currentText(), QStringLiteral("Bayern"));
        // The order is the one in the table above: Mariä Himmelfahrt first, the Friedensfest
        // second.
        QVERIFY(dialog.partialBoxes()[0]->isChecked());
        QVERIFY(!dialog.partialBoxes()[1]->isChecked());
        dialog.partialBoxes()[1]->click();
        QVERIFY(dialog.setting().augsburgPeaceFestival);

        // Sachsen has none of Bayern's; Fronleichnam switched on there is all the setting holds.
        dialog.stateBox()->setCurrentIndex(dialog.stateBox()->findText(QStringLiteral("Sachsen")));
        // Fetched again after the switch, since index 0 now means Fronleichnam.
        dialog.partialBoxes()[0]->click();
        HolidaySetting saxony;
        saxony.state = FederalState::Sachsen;
        saxony.corpusChristiInParts = true;
        // Comparing the whole setting also catches a Bavarian switch that was carried along.
        QCOMPARE(dialog.setting(), saxony);

        // Back in Bayern, the switches made there are still as they were.
        dialog.stateBox()->setCurrentIndex(dialog.stateBox()->findText(QStringLiteral("Bayern")));
        QVERIFY(dialog.partialBoxes()[0]->isChecked());
        QVERIFY(dialog.partialBoxes()[1]->isChecked());
        // The same holds the other way round: Sachsen's switch does not show up in Bayern's
        // setting.
        QVERIFY(!dialog.setting().corpusChristiInParts);
    }
};

QTEST_MAIN(TestHolidaySettingsDialog)
#include "tst_HolidaySettingsDialog.moc"
