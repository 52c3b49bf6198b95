/*
 * Builds the right column and translates between its controls and the values the rest of the
 * program uses: button ids for the time span and the archive filter, fractions of a day for the
 * working day. Changes to the controls leave as signals, and the receivers read the new values
 * back through the getters. Setters come in two kinds: some let the signals through as if the user
 * had chosen, others block them to show a state that is already in force.
 */
#include "ViewColumn.h"

#include <algorithm>
#include <stdexcept>

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "BoardState.h"
#include "ConflictBox.h"
#include "PanelFrame.h"

ViewColumn::ViewColumn(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("pnlCalendarClientRight"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);

    auto *upper = sunkenPanel(this, QStringLiteral("pnlCalendarClientRightTop"));
    upper->setMinimumHeight(384);
    auto *upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(15, 8, 15, 8);

    auto *timeSpanBox = new QGroupBox(QStringLiteral("Zeitraum"), upper);
    timeSpanBox->setObjectName(QStringLiteral("rgrCalendarClientRightTimeSpan"));
    timeSpanBox->setMinimumHeight(183);
    auto *timeSpanLayout = new QVBoxLayout(timeSpanBox);
    timeSpanLayout->setSpacing(0);
    m_timeSpan = new QButtonGroup(this);
    m_timeSpan->setExclusive(true);
    for (int i = 0; i < ViewKindCount; ++i) {
        auto *radio = new QRadioButton(QString::fromUtf8(viewKind(i + 1).text), timeSpanBox);
        radio->setObjectName(QStringLiteral("rgrCalendarClientRightTimeSpan_%1").arg(i));
        // Ids count from 0 while viewKind counts from 1, so button 0 carries the text of
        // viewKind(1). The id is also the index that viewKindChosen and selectedViewIndex deliver.
        m_timeSpan->addButton(radio, i);
        timeSpanLayout->addWidget(radio);
    }
    connect(m_timeSpan, &QButtonGroup::idToggled, this, [this](int index, bool checked) {
        // A switch toggles two buttons, the old one off and the new one on. Reporting just the
        // checked one gives one signal per choice.
        if (checked)
            Q_EMIT viewKindChosen(index);
    });
    // 224 pixels, or as wide as the longest choice needs with a larger font.
    timeSpanBox->setFixedWidth(
        std::max(224, timeSpanBox->sizeHint().expandedTo(timeSpanBox->minimumSizeHint()).width()));
    upperLayout->addWidget(timeSpanBox);

    // Adds a caption and its time picker to the upper panel. The start time goes in through the
    // constructor, before timeChanged is connected, so building the column reports no change of
    // the working day.
    const auto addPicker = [&](const QString &labelName, const QString &label, const QString &name, const QTime &time) {
        auto *caption = new QLabel(label, upper);
        caption->setObjectName(labelName);
        upperLayout->addWidget(caption);
        auto *picker = new QTimeEdit(time, upper);
        picker->setObjectName(name);
        caption->setBuddy(picker);
        // The accessible name is the caption without its colon.
        picker->setAccessibleName(QString(label).remove(QLatin1Char(':')));
        picker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        picker->setFixedWidth(std::max(224, picker->sizeHint().width()));
        connect(picker, &QTimeEdit::timeChanged, this, &ViewColumn::workingDayChanged);
        upperLayout->addWidget(picker);
        return picker;
    };
    m_from = addPicker(QStringLiteral("lblCalendarClientRightFrom"), QStringLiteral("Arbeitszeitbeginn:"),
                       QStringLiteral("dtpCalendarClientRightFrom"), QTime(7, 0));
    m_to = addPicker(QStringLiteral("lblCalendarClientRightTo"), QStringLiteral("Arbeitszeitende:"),
                     QStringLiteral("dtpCalendarClientRightTo"), QTime(17, 0));

    auto *archivedBox = new QGroupBox(QStringLiteral("Angezeigte Aufträge"), upper);
    archivedBox->setObjectName(QStringLiteral("rgrCalendarClientRightArchived"));
    auto *archivedLayout = new QVBoxLayout(archivedBox);
    archivedLayout->setSpacing(0);
    m_archived = new QButtonGroup(this);
    const QString archivedTexts[] = {QStringLiteral("Reguläre Aufträge"), QStringLiteral("Archivierte Aufträge"),
                                     QStringLiteral("Alle Aufträge")};
    for (int i = 0; i < 3; ++i) {
        auto *radio = new QRadioButton(archivedTexts[i], archivedBox);
        radio->setObjectName(QStringLiteral("rgrCalendarClientRightArchived_%1").arg(i));
        // The id is the filter value that chosenArchiveFilter returns, so the order of the texts
        // above fixes what each value means.
        m_archived->addButton(radio, i);
        archivedLayout->addWidget(radio);
    }
    archivedBox->setFixedWidth(
        std::max(224, archivedBox->sizeHint().expandedTo(archivedBox->minimumSizeHint()).width()));
    // Checked before the connection below is made, so the first entry is chosen without a report.
    // It matches the 0 that OrderLoading starts with as its loaded filter.
    m_archived->button(0)->setChecked(true);
    connect(m_archived, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            Q_EMIT archiveFilterChosen();
    });
    upperLayout->addWidget(archivedBox);
    upperLayout->addStretch(1);
    layout->addWidget(upper);

    auto *conflictBar = sunkenPanel(this, QStringLiteral("pnlCalendarClientRightClientTop"));
    conflictBar->setFixedHeight(40);
    auto *conflictLayout = new QHBoxLayout(conflictBar);
    auto *conflictLabel = new QLabel(QStringLiteral("Konflikte"), conflictBar);
    conflictLabel->setObjectName(QStringLiteral("lblCalendarClientRightConflict"));
    conflictLayout->addWidget(conflictLabel);
    layout->addWidget(conflictBar);

    // The list is the program's report, not the user's text: it can be selected and copied, not edited. A
    // busy board lists hundreds of thousands of lines, so the box lays out only those it shows.
    m_conflicts = new ConflictBox(this);
    m_conflicts->setObjectName(QStringLiteral("memCalendarClientRightConsistence"));
    m_conflicts->setAccessibleName(conflictLabel->text());
    // The stretch factor gives the conflict list the height that the parts above leave over.
    layout->addWidget(m_conflicts, 1);

    resize(255, height());
}

namespace {

// Turns a clock time into a fraction of a day: 07:00 is 25,200,000 of 86,400,000 milliseconds,
// about 0.2917.
SerialDateTime timeFraction(const QTime &time)
{
    return time.msecsSinceStartOfDay() / double(DateTime::MSecsPerDay);
}

// Goes the other way, from a fraction to a clock time: 0.5 gives 12:00:00. Parts of a second are
// dropped, in line with the pickers' display format.
QTime timeOf(SerialDateTime t)
{
    const DateTime::Parts p = DateTime::decode(DateTime::timeOfDay(t));
    return QTime(p.hour, p.minute, p.second);
}

} // namespace

SerialDateTime ViewColumn::workStart() const
{
    return timeFraction(m_from->time());
}

SerialDateTime ViewColumn::workStop() const
{
    return timeFraction(m_to->time());
}

void ViewColumn::showWorkingDay(SerialDateTime start, SerialDateTime stop)
{
    // With both pickers blocked, workingDayChanged stays silent, so a caller must pass the new
    // times on itself, as ViewSettings::read does with setWorkingDay.
    const QSignalBlocker blockFrom(m_from);
    const QSignalBlocker blockTo(m_to);
    m_from->setTime(timeOf(start));
    m_to->setTime(timeOf(stop));
}

int ViewColumn::selectedViewIndex() const
{
    return m_timeSpan->checkedId();
}

void ViewColumn::selectViewIndex(int index)
{
    // Checked before the button is looked up, because the group returns a null pointer for an id
    // it does not have.
    if (index < -1 || index >= ViewKindCount)
        throw std::out_of_range(
            QStringLiteral("Die gespeicherte Ansicht %1 gibt es nicht. Bitte wählen Sie einen Zeitraum.")
                .arg(index)
                .toLocal8Bit()
                .toStdString());
    // Leaves the buttons alone, so a span that is already chosen stays chosen.
    if (index == -1)
        return;
    // Emits viewKindChosen through the toggle, but not when this button was checked already.
    m_timeSpan->button(index)->setChecked(true);
}

int ViewColumn::chosenArchiveFilter() const
{
    return m_archived->checkedId();
}

// Choosing the entry that is already checked toggles nothing and so reports nothing. The filter
// must be one of the ids 0 to 2.
void ViewColumn::chooseArchiveFilter(int filter)
{
    m_archived->button(filter)->setChecked(true);
}

void ViewColumn::showArchiveFilter(int filter)
{
    // Blocks the group, not the buttons: the old entry is still unchecked, but idToggled is held
    // back. OrderLoading needs this when it restores the entry after a failed save, since a report
    // would ask for another switch.
    const QSignalBlocker block(m_archived);
    m_archived->button(filter)->setChecked(true);
}
