/*
 * Checks that Qt's German translation reaches the print, colour and folder dialogs, the menu of a
 * text field and the default locale. The translation is installed once before the tests, which all
 * depend on it. For the dialogs, a helper opens each one modally, gathers its button texts and
 * cancels it, so the tests compare plain string lists.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QTest>

#include "../dialogs/DialogDriver.h"
#include "QtTranslation.h"
#include "WorkSheetComposition.h"
#include "WorkSheetPrintJob.h"

namespace {

// The texts of a window's buttons, mnemonic marks removed.
QStringList buttonTexts(const QWidget *window)
{
    // The search goes through all nested children, so buttons inside a button box count too.
    // "&Abbrechen" is stored as "Abbrechen", and buttons without text are left out.
    QStringList texts;
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (!button->text().isEmpty())
            texts << QString(button->text()).remove(QLatin1Char('&'));
    }
    return texts;
}

// A modal Qt dialog opened by run(): the button texts it showed, read before it was cancelled.
template <class Dialog> QStringList buttonsOfModal(const std::function<void()> &run)
{
    QStringList texts;
    // The driver has to exist before run() is called, since run() blocks until reject() closes the
    // dialog.
    auto driver = ModalDriver::when<Dialog>([&texts](Dialog *dialog) {
        texts = buttonTexts(dialog);
        dialog->reject();
    });
    run();
    // Only a warning: the list stays empty, and the callers then fail because the words they
    // expect are missing.
    if (!driver->handled())
        qWarning("the dialog did not show");
    return texts;
}

} // namespace

// Qt's own dialogs and menus speak German once the program has loaded Qt's translation.
class TestQtTranslation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(installQtTranslation(*qApp)); }

    void printDialog()
    {
        const std::vector<WorkSheetPage> pages(1);
        const QStringList texts =
            buttonsOfModal<QPrintDialog>([&pages] { WorkSheetPrintJob::printWorkSheets(pages, QImage(), nullptr); });
        for (const char *text : {"Drucken", "Abbrechen", "Eigenschaften"})
            QVERIFY2(texts.contains(QLatin1String(text)), qPrintable(texts.join(QLatin1Char('|'))));
        // Matches whole entries only, so a longer text containing "Print" would not trip it.
        QVERIFY(!texts.contains(QStringLiteral("Print")));
        QVERIFY(!texts.contains(QStringLiteral("Cancel")));
    }

    void colourDialog()
    {
        const QStringList texts = buttonsOfModal<QColorDialog>([] { QColorDialog::getColor(Qt::red); });
        // The ü takes two bytes in UTF-8, so these words are decoded with fromUtf8; read as
        // Latin-1 they would never match.
        for (const char *text : {"OK", "Abbrechen", "Zu benutzerdefinierten Farben hinzufügen"})
            QVERIFY2(texts.contains(QString::fromUtf8(text)), qPrintable(texts.join(QLatin1Char('|'))));
        QVERIFY(!texts.contains(QStringLiteral("Cancel")));
    }

    // The folder choice of the backup offer.
    void fileDialog()
    {
        const QStringList texts = buttonsOfModal<QFileDialog>(
            [] { QFileDialog::getExistingDirectory(nullptr, QString(), QDir::tempPath()); });
        for (const char *text : {"Auswählen", "Abbrechen"})
            QVERIFY2(texts.contains(QString::fromUtf8(text)), qPrintable(texts.join(QLatin1Char('|'))));
        QVERIFY(!texts.contains(QStringLiteral("Choose")));
    }

    void textFieldMenu()
    {
        QLineEdit field(QStringLiteral("Müller"));
        // The caller owns the menu Qt creates here, and it is destroyed before the field it
        // belongs to.
        const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        QStringList texts;
        for (const QAction *action : menu->actions()) {
            // Cuts off the shortcut after the tab: "&Kopieren\tCtrl+C" becomes "Kopieren".
            if (!action->isSeparator())
                texts << action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
        }
        QCOMPARE(texts, (QStringList{"Rückgängig", "Wiederherstellen", "Ausschneiden", "Kopieren", "Einfügen",
                                     "Löschen", "Alles auswählen"}));
    }

    // Month names of the calendars and the like follow German regional settings.
    void germanRegionalSettings() { QCOMPARE(QLocale().monthName(3), QStringLiteral("März")); }
};

QTEST_MAIN(TestQtTranslation)
#include "tst_qttranslation.moc"
