/*
 * Measures contrast in widgets drawn under Fusion with a dark palette, in two ways. For indicators
 * and the board picture it grabs a widget as an image and compares pixel lightness; for texts it
 * compares the palette colours behind the widget's roles. Style and palette are set once for the
 * whole run, the clock before each test. Each test then builds its own Session and fills it
 * through start(), whose workers and single order the tests rely on by index.
 */
#include <cmath>

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QStyleFactory>
#include <QTest>

#include "../dialogs/DialogDriver.h"
#include "AboutDialog.h"
#include "AppSession.h"
#include "BoardCanvas.h"
#include "ContrastStyle.h"
#include "PanelView.h"
#include "SettingsFiles.h"

namespace {

// A dark desktop as many set it up: Fusion with a dark palette.
QPalette darkPalette()
{
    // setColor without a colour group sets active, inactive and disabled alike, so disabled
    // controls get no dimmed text here.
    QPalette p;
    p.setColor(QPalette::Window, QColor(53, 53, 53));
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, QColor(42, 42, 42));
    p.setColor(QPalette::AlternateBase, QColor(66, 66, 66));
    p.setColor(QPalette::ToolTipBase, QColor(53, 53, 53));
    p.setColor(QPalette::ToolTipText, Qt::white);
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, QColor(53, 53, 53));
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Link, QColor(42, 130, 218));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::Light, QColor(80, 80, 80));
    p.setColor(QPalette::Midlight, QColor(70, 70, 70));
    p.setColor(QPalette::Mid, QColor(45, 45, 45));
    p.setColor(QPalette::Dark, QColor(35, 35, 35));
    p.setColor(QPalette::Shadow, Qt::black);
    return p;
}

// Undoes the sRGB curve per channel, then weights the channels by how bright the eye sees them.
// The window grey of 53 is 0.208 as a fraction and gives about 0.036.
double luminance(const QColor &color)
{
    const auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

// The contrast ratio of the web's rules: 4.5 is what normal text needs.
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // Taking the larger value first makes the order of the arguments irrelevant. The result runs
    // from 1 for equal colours to 1.05 / 0.05 = 21 for black and white; white on the window grey
    // gives about 12.3.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The largest difference in lightness between the pixels of an area and a background colour.
int strongestEdge(const QImage &image, const QRect &area, const QColor &background)
{
    int strongest = 0;
    // bottom() and right() are the last row and column inside a QRect, hence <=. An empty area
    // gives 0.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            strongest = std::max(strongest, std::abs(image.pixelColor(x, y).lightness() - background.lightness()));
    }
    return strongest;
}

// Every text of a window whose colour does not stand out from its background.
QStringList unreadable(QWidget *window)
{
    QStringList found;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // findChildren also descends into child dialogs; their widgets belong to another window()
        // and are not reported under this one.
        if (!w->isVisible() || w->window() != window)
            continue;
        QPalette::ColorRole fg = w->foregroundRole();
        QPalette::ColorRole bg = w->backgroundRole();
        if (auto *label = qobject_cast<QLabel *>(w)) {
            if (label->text().isEmpty())
                continue;
        } else if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QGroupBox *>(w)) {
            // A button without text, such as one with just an icon, has nothing to read.
            if (qobject_cast<QAbstractButton *>(w) && static_cast<QAbstractButton *>(w)->text().isEmpty())
                continue;
            if (qobject_cast<QPushButton *>(w)) {
                fg = QPalette::ButtonText;
                bg = QPalette::Button;
            }
        } else if (qobject_cast<QAbstractScrollArea *>(w) && !qobject_cast<QScrollArea *>(w)) {
            // Lists and text fields write on Base. A QScrollArea is excluded because it merely
            // holds other widgets, which the loop meets by themselves.
            fg = QPalette::Text;
            bg = QPalette::Base;
        } else {
            // Other classes, line edits for example, are not measured, so an empty result speaks
            // just for the kinds above.
            continue;
        }
        // color() with a role alone uses the palette's current group, so a disabled widget is
        // judged by its disabled colours.
        const double ratio = contrast(w->palette().color(fg), w->palette().color(bg));
        if (ratio < 4.5)
            found << QStringLiteral("%1 in %2: %3").arg(w->objectName(), window->objectName()).arg(ratio, 0, 'f', 2);
    }
    return found;
}

} // namespace

// Under a dark palette every control stays readable, and an unticked box does not vanish into its list.
class TestDarkPalette : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test, so every window built later starts with this style and
    // palette.
    void initTestCase()
    {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(darkPalette());
        installContrastStyle();
    }
    void init() { Clock::setFixed(DateTime::encode(2026, 12, 15, 10, 30)); }
    // Runs after a failed test too, so the fixed time does not leak into the next one.
    void cleanup() { Clock::reset(); }

    // The screenshot check: the unticked box of the worker list differs plainly from the list behind it.
    void untickedBoxStandsOut()
    {
        Session s;
        start(s);
        auto *list = s.window->findChild<QListWidget *>(QStringLiteral("clbCalendarClientLeftClient"));
        // Third in the list start() writes; the comparison below guards against another order.
        QListWidgetItem *zoe = list->item(2);
        QCOMPARE(zoe->text(), QStringLiteral("Zoe"));
        zoe->setCheckState(Qt::Unchecked);
        // A selected or current row could be drawn with a highlight or focus frame, which would
        // count as contrast of the box.
        list->clearSelection();
        list->setCurrentItem(nullptr);
        // The viewport is grabbed, not the list, because visualItemRect() gives viewport
        // coordinates.
        const QImage picture = list->viewport()->grab().toImage();
        const QRect row = list->visualItemRect(zoe);
        const QColor behind = picture.pixelColor(row.right() - 2, row.center().y());
        // The box lies left of the name; the name itself is left out.
        const int boxWidth = list->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, list) +
                             2 * list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list);
        const QRect box(row.left(), row.top(), boxWidth, row.height());
        // If the Base grey of 42 lies behind, a pixel needs a lightness of at least 122 to pass,
        // as nothing can be 80 darker.
        QVERIFY2(strongestEdge(picture, box, behind) >= 80,
                 qPrintable(QString::number(strongestEdge(picture, box, behind))));
    }

    void uncheckedRadioStandsOut()
    {
        Session s;
        start(s);
        auto *radio = s.window->findChild<QRadioButton *>(QStringLiteral("rgrCalendarClientRightTimeSpan_0"));
        // A ticked button would be measured by its dot instead of its empty ring.
        QVERIFY(!radio->isChecked());
        const QImage picture = radio->grab().toImage();
        const QColor behind = picture.pixelColor(picture.width() - 2, picture.height() / 2);
        // Limits the measurement to the strip of the indicator, so the white caption cannot pass
        // the check in its place.
        const int indicator = radio->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, radio);
        QVERIFY2(strongestEdge(picture, QRect(0, 0, indicator, picture.height()), behind) >= 80,
                 qPrintable(QString::number(strongestEdge(picture, QRect(0, 0, indicator, picture.height()), behind))));
    }

    void everyTextReadable()
    {
        Session s;
        start(s);
        QStringList found = unreadable(s.window.get());
        // Has to be set up before exec(), which blocks until the dialog is closed from in here.
        auto driver = ModalDriver::when<AboutDialog>([&found](AboutDialog *about) {
            found << unreadable(about);
            about->close();
        });
        AboutDialog about;
        about.exec();
        // Without this, a dialog that was never examined would pass as readable.
        QVERIFY(driver->handled());
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    // The order panels write white on a dark order colour and black on a light one.
    void panelTextReadable_data()
    {
        // The lowest byte is red: 0x0000FF is red and 0x800000 navy. Mid tones are the tight
        // cases: grey reaches 5.3 with black text but just 3.9 with white, green 5.1 with white
        // but 4.1 with black.
        QTest::addColumn<int>("color");
        QTest::newRow("black") << 0x000000;
        QTest::newRow("maroon") << 0x000080;
        QTest::newRow("navy") << 0x800000;
        QTest::newRow("red") << 0x0000FF;
        QTest::newRow("green") << 0x008000;
        QTest::newRow("grey") << 0x808080;
        QTest::newRow("yellow") << 0x00FFFF;
        QTest::newRow("white") << 0xFFFFFF;
    }
    void panelTextReadable()
    {
        QFETCH(int, color);
        Session s;
        start(s);
        Order &order = s.orders.at(0);
        order.setColor(color);
        auto *panel = dynamic_cast<PanelView *>(order.view());
        const QLabel *caption = panel->findChild<QLabel *>();
        // The panel's Window colour is taken as the background, since the caption lies on the
        // panel.
        const double ratio =
            contrast(caption->palette().color(caption->foregroundRole()), panel->palette().color(QPalette::Window));
        QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio)));
    }

    // The date labels of the board picture keep black on white.
    void boardLabelsReadable()
    {
        Session s;
        start(s);
        auto *canvas = s.window->findChild<BoardCanvas *>();
        const QImage picture = canvas->grab(QRect(0, 0, canvas->width(), 64)).toImage();
        int white = 0;
        int dark = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                // Dark pixels count just where the left neighbour is light, so a dark run counts
                // once, at its left edge, and dark areas away from the labels add nothing. The
                // test x > 0 must come first, as column 0 has no left neighbour.
                if (c == Qt::white)
                    ++white;
                else if (c.lightness() < 60 && x > 0 && picture.pixelColor(x - 1, y).lightness() > 200)
                    ++dark; // text against the white of a label
            }
        }
        // Shows that labels are in the strip at all; the dark count then shows that they carry
        // text.
        QVERIFY(white > 100);
        QVERIFY(dark > 10);
    }

private:
    static void start(Session &s)
    {
        // Both files are written before s.start() so that the window finds them. The order of the
        // names fixes the list rows, and the one order is the one read as orders.at(0).
        SettingsFiles::rewriteWorkers(s.folders.workersFile(), {"Egon", "Klaus", "Zoe"});
        writeAll(s.folders.ordersFile(), "[Orders]\r\nMaxLabelNumber=1\r\nWorker_1=Egon\r\nWorkToDo_1=Meier, Dach\r\n"
                                         "Start_1=16.12.2026 08:00:00\r\nStop_1=17.12.2026 12:00:00\r\n");
        s.start();
    }
};

// Widgets and their palette need a QApplication, which this macro creates, unlike the guiless
// variant.
QTEST_MAIN(TestDarkPalette)
#include "tst_darkpalette.moc"
