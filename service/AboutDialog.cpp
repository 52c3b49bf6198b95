/*
 * Builds a fixed-size modal window by hand from nested panels and fills it with the maker's
 * details, the version and the memory figures. The constructor makes the widgets first, the
 * figures starting as "0", and then calls showVersionAndMemory, which writes into the labels kept
 * as members. Positions count from the parent panel, and Qt's parent chain owns and deletes the
 * widgets.
 */
#include "AboutDialog.h"

#include <QLabel>

#include "DialogFrame.h"
#include "Identity.h"
#include "LinkLabel.h"
#include "MemoryStatus.h"
#include "VersionInfo.h"

// Read while the constructor runs, so another path must be set before the dialog is made.
QString AboutDialog::meminfoPath = QStringLiteral("/proc/meminfo");

namespace {

// Sizes the label to the text it gets here; code that changes the text later must call adjustSize
// again, or a longer text is cut off.
QLabel *label(QWidget *parent, const char *name, const QString &text, int x, int y, bool bold = false)
{
    auto *item = new QLabel(text, parent);
    item->setObjectName(QLatin1String(name));
    item->setTextFormat(Qt::PlainText);
    if (bold) {
        QFont boldFont(QStringLiteral("MS Sans Serif"));
        boldFont.setPixelSize(13);
        boldFont.setBold(true);
        item->setFont(boldFont);
    }
    item->move(x, y);
    item->adjustSize();
    return item;
}

} // namespace

AboutDialog::AboutDialog(QWidget *parent) : QDialog(parent)
{
    DialogFrame::setUp(this, "frmAbout", 505, 216);
    setWindowTitle(QStringLiteral("About"));

    auto *panel1 = DialogFrame::panel(this, "Panel1", QRect(0, 0, 505, 216), 2);
    auto *panel2 = DialogFrame::panel(panel1, "Panel2", QRect(2, 182, 501, 32));
    DialogFrame::okButton(this, panel2, "BitBtn1", QRect(4, 4, 75, 25));
    auto *visit = label(panel2, "lblVisit", QStringLiteral("Please Visit :"), 304, 8);
    m_link = new LinkLabel(Identity::maker().web, Identity::webUrl(QStringLiteral("Kavrin")), 11, true, panel2);
    m_link->setObjectName(QStringLiteral("lblVelnox"));
    // If the text needs 119 pixels instead of 99, place puts the left edge at 372, and the caption
    // then moves 20 to the left, from 304 to 284.
    m_link->place(392, 12, 99, 13);
    // An address longer than the design's grows to the left; its caption moves along.
    visit->move(visit->x() - (392 - m_link->x()), visit->y());

    // Panel3 and Panel2 fill panel1 inside its 2-pixel bevel: 2 + 180 + 32 + 2 = 216 in height.
    auto *panel3 = DialogFrame::panel(panel1, "Panel3", QRect(2, 2, 501, 180));
    auto *panel4 = DialogFrame::panel(panel3, "Panel4", QRect(1, 1, 499, 178));
    auto *image = new QLabel(panel4);
    image->setObjectName(QStringLiteral("Image1"));
    image->setGeometry(8, 8, 32, 32);
    image->setScaledContents(true);
    image->setPixmap(Identity::programPicture());
    label(panel4, "Label1", Identity::maker().company, 48, 6, true);
    label(panel4, "Label5", Identity::maker().name, 48, 24, true);
    m_label2 = label(panel4, "Label2", Identity::maker().rights, 8, 45);
    auto *bevel = new QFrame(panel4);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(13, 86, 480, 2);
    label(panel4, "Label3", QStringLiteral("Physical Memory Available to Windows:"), 12, 97);
    m_physMem = label(panel4, "PhysMem", QStringLiteral("0"), 280, 97);
    label(panel4, "Label4", QStringLiteral("Memory in Use:"), 12, 119);
    m_freeRes = label(panel4, "FreeRes", QStringLiteral("0"), 280, 119);
    label(panel4, "Label6", QStringLiteral("Application Memory:"), 12, 140);
    m_freeForApp = label(panel4, "lblFreeForApp", QStringLiteral("0"), 280, 140);

    showVersionAndMemory();
}

// Appends to the text already in m_label2, so it must run just once per window.
void AboutDialog::showVersionAndMemory()
{
    m_label2->setText(m_label2->text() + QStringLiteral("; V") + versionInfo().FileVersion);
    m_label2->adjustSize();
    // Without readable figures the labels keep their "0".
    if (const auto memory = MemoryStatus::read(meminfoPath)) {
        // The member names don't tell what is shown: m_freeRes holds the load in percent,
        // m_freeForApp the available memory.
        m_physMem->setText(MemoryStatus::kbText(memory->totalKb));
        m_freeRes->setText(MemoryStatus::loadText(memory->loadPercent));
        m_freeForApp->setText(MemoryStatus::kbText(memory->availableKb));
        for (QLabel *value : {m_physMem, m_freeRes, m_freeForApp})
            value->adjustSize();
    }
}

void AboutDialog::showEvent(QShowEvent *event)
{
    DialogFrame::centreOnScreen(this);
    QDialog::showEvent(event);
}
