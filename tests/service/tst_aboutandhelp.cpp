/*
 * Tests the about window, the quick help window and the memory figures shown in the former. Before
 * each test, init() points the about window to a prepared meminfo file and replaces the link
 * opener with one that records addresses, so results depend neither on the machine nor on a
 * browser. Windows are built after that, examined through their children's object names and
 * operated by simulated clicks.
 */
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "../dialogs/DialogDriver.h"
#include "AboutDialog.h"
#include "LinkLabel.h"
#include "LinkOpener.h"
#include "MemoryStatus.h"
#include "QuickHelpWindow.h"

class TestAboutAndHelp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // A static path that the about window reads while it is being built, so it has to be set
        // before the constructor runs.
        AboutDialog::meminfoPath = QStringLiteral(DORVELIN_TEST_DATA "/meminfo");
        // The function captures this test object; cleanup() takes it out again so that it is not
        // left behind in the seam.
        LinkOpenerSeam::setOpener([this](const QUrl &url) { m_opened.append(url); });
        m_opened.clear();
    }
    void cleanup()
    {
        AboutDialog::meminfoPath = QStringLiteral("/proc/meminfo");
        LinkOpenerSeam::setOpener(nullptr);
    }

    // The load is the part of the total that is not available. In the first row 16777216 -
    // 10569646 = 6207570 kB are in use, just over 37 percent; one kB less in use would fall just
    // below it.
    void memoryFigures_data()
    {
        QTest::addColumn<QByteArray>("meminfo");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("load");
        QTest::addColumn<QString>("available");
        // clang-format off
        QTest::newRow("16 GiB")          << QByteArray("MemTotal: 16777216 kB\nMemAvailable: 10569646 kB\n")
                                         << true << "16.777.216 KB" << "37 %" << "10.569.646 KB";
        // Reversed order and wider spacing must not matter to the parser, and numbers below 1000
        // get no separator.
        QTest::newRow("small, all free") << QByteArray("MemAvailable:   999 kB\nMemTotal:   999 kB\n")
                                         << true << "999 KB" << "0 %" << "999 KB";
        QTest::newRow("all in use")      << QByteArray("MemTotal: 1048576 kB\nMemAvailable: 0 kB\n")
                                         << true << "1.048.576 KB" << "100 %" << "0 KB";
        // MemFree is no substitute for MemAvailable: without the latter there is no status at all,
        // and the three texts stay unused.
        QTest::newRow("no MemAvailable") << QByteArray("MemTotal: 1048576 kB\nMemFree: 1000 kB\n")
                                         << false << "" << "" << "";
        QTest::newRow("unreadable")      << QByteArray() << false << "" << "" << "";
        // clang-format on
    }
    void memoryFigures()
    {
        QFETCH(QByteArray, meminfo);
        QFETCH(bool, valid);
        QFETCH(QString, total);
        QFETCH(QString, load);
        QFETCH(QString, available);
        const std::optional<MemoryStatus> status = MemoryStatus::fromMeminfo(meminfo);
        QCOMPARE(status.has_value(), valid);
        // Ends the rows without a status here, since reading an empty optional would be undefined.
        if (!status)
            return;
        QCOMPARE(MemoryStatus::kbText(status->totalKb), total);
        QCOMPARE(MemoryStatus::loadText(status->loadPercent), load);
        QCOMPARE(MemoryStatus::kbText(status->availableKb), available);
    }

    void aboutWindow()
    {
        AboutDialog about;
        QCOMPARE(about.size(), QSize(505, 216));
        QVERIFY(about.findChild<QLabel *>(QStringLiteral("Label2"))->text().endsWith(QStringLiteral("; V1.0.3.1")));
        QCOMPARE(about.findChild<QLabel *>(QStringLiteral("PhysMem"))->text(), QStringLiteral("16.777.216 KB"));
        QCOMPARE(about.findChild<QLabel *>(QStringLiteral("FreeRes"))->text(), QStringLiteral("37 %"));
        QCOMPARE(about.findChild<QLabel *>(QStringLiteral("lblFreeForApp"))->text(), QStringLiteral("10.569.646 KB"));
        QCOMPARE(about.findChild<QLabel *>(QStringLiteral("Label3"))->text(),
                 QStringLiteral("Physical Memory Available to Windows:"));
        QCOMPARE(about.findChild<QLabel *>(QStringLiteral("Image1"))->size(), QSize(32, 32));

        auto *link = about.findChild<LinkLabel *>(QStringLiteral("lblVelnox"));
        QCOMPARE(link->text(), QStringLiteral("www.kavrin.example"));
        QCOMPARE(link->palette().color(link->foregroundRole()), QColor(Qt::blue));
        QVERIFY(link->font().bold() && link->font().underline());
        about.show();
        QTest::mouseClick(link, Qt::LeftButton);
        // Comparing the whole list also catches a second opening from one click. The address has a
        // scheme and a query that the label's text leaves out.
        QCOMPARE(m_opened, (QList<QUrl>{QUrl(QStringLiteral("https://www.kavrin.example?Kavrin"))}));
        // the link keeps clear of its caption
        const auto *visit = about.findChild<QLabel *>(QStringLiteral("lblVisit"));
        QVERIFY(visit->geometry().right() < link->geometry().left());
        // 505 is the window width checked at the start, so the link must end inside the window.
        QVERIFY(link->geometry().right() < 505);

        auto *ok = about.findChild<QPushButton *>(QStringLiteral("BitBtn1"));
        QCOMPARE(ok->text(), QStringLiteral("Ok"));
        ok->click();
        // 1 is the value of QDialog::Accepted.
        QCOMPARE(about.result(), 1);
    }

    // Opened twice, the text is there once, with its lines as lines.
    void helpWindowShownTwice()
    {
        // One window object serves both showings; text appended on each showing would turn up
        // twice in the second round.
        QuickHelpWindow help;
        QCOMPARE(help.windowTitle(), QStringLiteral("Soforthilfe..."));
        QCOMPARE(help.size(), QSize(651, 448));
        const QString text = QuickHelpWindow::helpText();
        QVERIFY(text.startsWith(QStringLiteral("Sie brauchen Hilfe? \r\n\r\nIch habe mich dazu entschlossen")));
        QVERIFY(text.endsWith(QString(55, QLatin1Char('-')) + QStringLiteral("\r\n")));
        QCOMPARE(text.count(QStringLiteral("\r\n")), 15);
        QVERIFY(text.contains(QStringLiteral("\r\nTEL: ")));

        for (int showing = 0; showing < 2; ++showing) {
            QString memo;
            // Has to be in place before showHelp(), which returns only once the window is closed.
            // The handler therefore copies the text first and then clicks the button that ends the
            // showing.
            auto driver = ModalDriver::when<QuickHelpWindow>([&memo](QuickHelpWindow *form) {
                memo = form->findChild<QPlainTextEdit *>(QStringLiteral("memClientClientRight"))->toPlainText();
                form->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
            });
            help.showHelp();
            // Without this, a handler that never ran would show up only as an unexplained empty
            // text.
            QVERIFY(driver->handled());
            QCOMPARE(memo.count(QStringLiteral("Sie brauchen Hilfe?")), 1);
            // QPlainTextEdit returns its lines separated by a bare \n, so the expected text is
            // converted from \r\n before comparing.
            QCOMPARE(memo, QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            QCOMPARE(help.result(), 1);
        }

        auto *link = help.findChild<LinkLabel *>(QStringLiteral("lblVelnox"));
        // The modal showings have ended, so the window is shown again, this time without blocking,
        // to let the click reach the link.
        help.show();
        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(m_opened, (QList<QUrl>{QUrl(QStringLiteral("https://www.kavrin.example"))}));
        const auto *picture = help.findChild<QLabel *>(QStringLiteral("imgClientClientClient"));
        QCOMPARE(picture->size(), QSize(307, 400));
        // The pixmap keeps its 600 by 800 pixels although the label is only 307 by 400, so storing
        // a reduced copy would fail here.
        QCOMPARE(picture->pixmap().size(), QSize(600, 800));
    }

private:
    // Addresses in the order they were opened, emptied by init() so that no test sees the clicks
    // of another.
    QList<QUrl> m_opened;
};

QTEST_MAIN(TestAboutAndHelp)
#include "tst_aboutandhelp.moc"
