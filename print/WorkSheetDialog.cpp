/*
 * Builds the modal window for choosing workers and a period, and turns the choice into printable
 * sheets. The constructor sets up the widgets once; composeWorkSheets then refills the worker
 * list, runs the window and, on OK, loads the background and composes the pages from the ticked
 * names and the two pickers. A period button only writes its dates into the pickers, and the
 * bounds are read from the pickers alone, so dates changed by hand count.
 */
#include "WorkSheetDialog.h"

#include <algorithm>

#include <QButtonGroup>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include "BusyCursor.h"
#include "LoweredPanel.h"
#include "WorkSheetBackground.h"
#include "WorkSheetPeriod.h"
#include "WorkerList.h"

namespace {

constexpr int ResultOK = 1;
// Not QDialog::Rejected, which is 0, so cancelling does not emit rejected(); ResultOK does equal
// QDialog::Accepted.
constexpr int ResultCancel = 2;
constexpr int ClientWidth = 747;
constexpr int LeftWidth = 260;

// A panel with a centred caption, as the captions above the window's two halves. A caption longer than the
// panel is wide gets a smaller font rather than losing its ends.
QLabel *captionPanel(QWidget *parent, const char *name, const QString &text, int width)
{
    auto *caption = new QLabel(text, parent);
    caption->setObjectName(QLatin1String(name));
    caption->setFixedHeight(24);
    caption->setAlignment(Qt::AlignCenter);
    caption->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    QFont font = caption->font();
    // Shrinks in half-point steps until the text fits with 8 pixels to spare, and stops at 6
    // points even if it does not fit. A font sized in pixels reports a point size of -1 and so
    // stays as it is.
    while (QFontMetrics(font).horizontalAdvance(text) > width - 8 && font.pointSizeF() > 6.0)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    caption->setFont(font);
    return caption;
}

QDateEdit *datePicker(QWidget *parent, const char *name, int x, int y)
{
    // A starting value only: the first period choice overwrites it.
    auto *picker = new QDateEdit(QDate(2025, 3, 15), parent);
    picker->setObjectName(QLatin1String(name));
    picker->setLocale(QLocale(QLocale::German, QLocale::Germany));
    picker->setDisplayFormat(QStringLiteral("dd. MMM yyyy"));
    picker->setCalendarPopup(true);
    // The hint depends on the display format, so it is asked after the format is set. It wins over
    // 124 by 23 pixels when a larger font needs more room.
    picker->setGeometry(x, y, std::max(124, picker->sizeHint().width()), std::max(23, picker->sizeHint().height()));
    return picker;
}

QLabel *label(QWidget *parent, const char *name, const QString &text, int x, int y)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->move(x, y);
    // Outside a layout nothing else fits the label to its text.
    l->resize(l->sizeHint());
    return l;
}

} // namespace

WorkSheetDialog::WorkSheetDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrintWorkSheetForm"));
    setWindowTitle(QStringLiteral("Arbeitsblätter drucken"));
    resize(ClientWidth, 380);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *upper = new QHBoxLayout;
    upper->setSpacing(0);
    upper->addWidget(buildWorkerChoice());
    upper->addWidget(buildPeriodChoice(), 1);
    layout->addLayout(upper, 1);

    auto *bottom = loweredPanel(this, "pnlPrintWorkSheetFormBottom");
    bottom->setFixedHeight(46);
    m_btnBottomOK = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), bottom);
    m_btnBottomOK->setObjectName(QStringLiteral("btnBottomOK"));
    m_btnBottomOK->setGeometry(8, 8, 100, 30);
    // An auto-default button takes over the default while it has the focus. It is switched off on
    // the window's buttons so that Enter stays with OK.
    m_btnBottomOK->setAutoDefault(false);
    m_btnBottomOK->setDefault(true);
    m_btnBottomCancel =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Abbrechen"), bottom);
    m_btnBottomCancel->setObjectName(QStringLiteral("btnBottomCancel"));
    m_btnBottomCancel->setGeometry(120, 8, 100, 30);
    m_btnBottomCancel->setAutoDefault(false);
    connect(m_btnBottomOK, &QPushButton::clicked, this, [this] { done(ResultOK); });
    connect(m_btnBottomCancel, &QPushButton::clicked, this, [this] { done(ResultCancel); });
    layout->addWidget(bottom);
}

QWidget *WorkSheetDialog::buildWorkerChoice()
{
    auto *panel = loweredPanel(this, "pnlCalendarClientLeft");
    panel->setFixedWidth(LeftWidth);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(captionPanel(panel, "pnlCalendarClientLeftTop",
                                   QStringLiteral("Für wen soll ein Arbeitsblatt erstellt werden?"), LeftWidth));

    m_workerList = new QListWidget(panel);
    m_workerList->setObjectName(QStringLiteral("clbCalendarClientLeftClient"));
    m_workerList->setAccessibleName(QStringLiteral("Mitarbeiter"));
    layout->addWidget(m_workerList, 1);

    auto *buttons = loweredPanel(panel, "pnlCalendarClientLeftBottom");
    buttons->setFixedHeight(109);
    // The buttons are placed by hand: with tops at 8, 40 and 72 and a height of 30 the last one
    // ends at 102, inside the panel's 109. Another button needs a higher panel.
    const auto addButton = [&](const QString &name, const QString &text, int top, void (WorkSheetDialog::*handler)()) {
        auto *button = new QPushButton(text, buttons);
        button->setObjectName(name);
        button->setGeometry(16, top, 227, 30);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, handler);
    };
    addButton(QStringLiteral("btnCalendarClientLeftBottomShowAll"), QStringLiteral("Alle Einblenden"), 8,
              &WorkSheetDialog::tickAllWorkers);
    addButton(QStringLiteral("btnCalendarClientLeftBottonHideAll"), QStringLiteral("Alle Ausblenden"), 40,
              &WorkSheetDialog::untickAllWorkers);
    addButton(QStringLiteral("btnCalendarClientLeftBottonInvertAll"), QStringLiteral("Auswahl umkehren"), 72,
              &WorkSheetDialog::invertWorkerTicks);
    layout->addWidget(buttons);
    return panel;
}

QWidget *WorkSheetDialog::buildPeriodChoice()
{
    auto *panel = loweredPanel(this, "pnlPrintWorkSheetFormClientClient");
    auto *caption = captionPanel(panel, "pnlPrintWorkSheetFormClientClientTop", QStringLiteral("Allgemeine Angaben"),
                                 ClientWidth - LeftWidth);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(caption);
    // The layout holds the caption alone, and the stretch keeps it at the top. The group, labels
    // and pickers below are placed by hand, unknown to the layout.
    layout->addStretch(1);

    auto *group =
        new QGroupBox(QStringLiteral("Für welchen Zeitraum sollen die Arbeitsblätter erstellt werden?"), panel);
    group->setObjectName(QStringLiteral("rgrPrintWorkSheetFormClientClientTime"));
    group->setGeometry(32, 48, 409, 153);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->setSpacing(0);
    m_period = new QButtonGroup(this);
    m_period->setExclusive(true);
    const QStringList &texts = WorkSheetPeriod::entryTexts();
    for (int i = 0; i < texts.size(); ++i) {
        auto *radio = new QRadioButton(texts[i], group);
        radio->setObjectName(QStringLiteral("rgrPrintWorkSheetFormClientClientTime_%1").arg(i));
        // The id is the entry's place in entryTexts, and applyPeriodChoice passes it on to
        // WorkSheetPeriod::bounds, so both must number the entries alike.
        m_period->addButton(radio, i);
        groupLayout->addWidget(radio);
    }
    // A new choice toggles two buttons, the old one off and the new one on, and only the latter
    // sets the dates. Clicking the chosen button again toggles nothing, so dates changed by hand
    // stay. The pickers do not exist yet at this point, so no button may be checked before they
    // are created below.
    connect(m_period, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            applyPeriodChoice();
    });

    // The design's places, unless the texts need more room (a larger font): then the group grows and the
    // pickers move down and apart.
    const QSize groupNeeds = group->sizeHint().expandedTo(group->minimumSizeHint());
    group->resize(std::max(409, groupNeeds.width()), std::max(153, groupNeeds.height()));
    // At the design's size the group ends at 200, and 200 + 1 + 16 = 217 leaves the label at 240.
    // Once the group is higher than 176 pixels, the label moves down with it.
    auto *startLabel = label(panel, "lblPrintWorkSheetFormClientClientStart", QStringLiteral("Start:"), 40,
                             std::max(240, group->geometry().bottom() + 1 + 16));
    const int pickerTop = std::max(264, startLabel->geometry().bottom() + 1 + 6);
    m_dtpStart = datePicker(panel, "dtpPrintWorkSheetFormClientClientStart", 40, pickerTop);
    startLabel->setBuddy(m_dtpStart);
    // A start picker 124 pixels wide ends at 163, and 163 + 1 + 36 gives just the design's 200;
    // each pixel more pushes the stop picker right.
    const int stopLeft = std::max(200, m_dtpStart->geometry().right() + 1 + 36);
    auto *stopLabel =
        label(panel, "lblPrintWorkSheetFormClientClientStop", QStringLiteral("Stop:"), stopLeft, startLabel->y());
    m_dtpStop = datePicker(panel, "dtpPrintWorkSheetFormClientClientStop", stopLeft, pickerTop);
    stopLabel->setBuddy(m_dtpStop);
    // The layout does not count the widgets placed by hand, so the panel must state the room they
    // need. right() and bottom() name the last pixel inside, hence the + 1. At the design's sizes
    // the group ends at 440 and the pickers at 286, which gives 473 by 311.
    panel->setMinimumSize(std::max(group->geometry().right(), m_dtpStop->geometry().right()) + 1 + 32,
                          m_dtpStop->geometry().bottom() + 1 + 24);
    return panel;
}

// The base class would end with QDialog::Rejected; this way these exits give the same code as the
// Cancel button.
void WorkSheetDialog::reject()
{
    // Escape and the window's close button.
    done(ResultCancel);
}

SerialDateTime WorkSheetDialog::firstBound() const
{
    // Both bounds carry the same time of day, so with equal dates they are one instant, and
    // collect then takes only orders running across it. An order that ends at 12:00 on the start
    // date lies before the period.
    return DateTime::fromDate(m_dtpStart->date()) + BoundTimeOfDay;
}

SerialDateTime WorkSheetDialog::secondBound() const
{
    return DateTime::fromDate(m_dtpStop->date()) + BoundTimeOfDay;
}

void WorkSheetDialog::applyPeriodChoice()
{
    const int entry = m_period->checkedId();
    // checkedId is -1 while no button is checked; the pickers then keep their dates.
    if (entry < 0)
        return;
    const WorkSheetPeriod::Bounds bounds =
        WorkSheetPeriod::bounds(entry, DateTime::decode(DateTime::wholeDays(Clock::now())).date);
    m_dtpStart->setDate(bounds.first);
    m_dtpStop->setDate(bounds.second);
}

// tick receives an item's present state and returns the new one, so one loop serves all three
// buttons.
void WorkSheetDialog::setAllTicks(const std::function<bool(bool)> &tick)
{
    for (int i = 0; i < m_workerList->count(); ++i) {
        QListWidgetItem *item = m_workerList->item(i);
        item->setCheckState(tick(item->checkState() == Qt::Checked) ? Qt::Checked : Qt::Unchecked);
    }
}

void WorkSheetDialog::tickAllWorkers()
{
    setAllTicks([](bool) { return true; });
}

void WorkSheetDialog::untickAllWorkers()
{
    setAllTicks([](bool) { return false; });
}

void WorkSheetDialog::invertWorkerTicks()
{
    setAllTicks([](bool ticked) { return !ticked; });
}

void WorkSheetDialog::fillWorkerList(const WorkerList &workers)
{
    // The list is rebuilt for each run: ticks from an earlier use are gone, and every worker
    // offered starts ticked.
    m_workerList->clear();
    for (int i = 0; i < workers.size(); ++i) {
        if (!workers.at(i).ticked)
            continue;
        // Naming the list as parent appends the item and hands over its ownership; clear() deletes
        // it.
        auto *item = new QListWidgetItem(workers.at(i).name, m_workerList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
}

QStringList WorkSheetDialog::tickedWorkers() const
{
    QStringList names;
    for (int i = 0; i < m_workerList->count(); ++i) {
        if (m_workerList->item(i)->checkState() == Qt::Checked)
            names << m_workerList->item(i)->text();
    }
    return names;
}

std::optional<WorkSheets> WorkSheetDialog::composeWorkSheets(const WorkerList &workers, const OrderList &orders,
                                                             const CustomerDetailsOf &details,
                                                             const WorkSheetDaysOf &days)
{
    // On the first use no button is checked yet. setChecked sets off idToggled, which fills the
    // pickers; later uses skip this and keep their dates.
    if (m_period->checkedId() < 0)
        m_period->button(WorkSheetPeriod::NextWeek)->setChecked(true);
    fillWorkerList(workers);

    if (const QWidget *over = parentWidget() ? parentWidget()->window() : nullptr)
        move(over->geometry().center() - QPoint(width() / 2, height() / 2));
    // Any code but ResultOK ends here, so a cancelled run neither loads the picture nor lays out
    // pages.
    if (exec() != ResultOK)
        return std::nullopt;

    // Created after the window has closed, and destroyed on leaving the function, also when load()
    // throws.
    const BusyCursor busy;
    WorkSheets sheets;
    // Loaded first, so a missing picture ends the run before any page is laid out.
    sheets.background = WorkSheetBackground::load();
    sheets.pages = WorkSheetComposition::pages(orders, tickedWorkers(), firstBound(), secondBound(), details, days);
    return sheets;
}
