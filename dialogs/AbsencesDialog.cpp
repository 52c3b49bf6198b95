/*
 * Lets the user edit absences worker by worker on a working copy, with undo and redo across all
 * workers. The book is only read: a worker's list is copied into m_edited at its first edit, and
 * changes() later picks out the lists that really differ. Adding, changing and deleting each build
 * a complete new list and hand it to apply(), which records a step with the list before and after.
 * Undo and redo put one of those two lists back through applyStep(). Both paths end in fillList(),
 * which rebuilds the rows in list order, so a row number is also the index into the worker's list.
 */
#include "AbsencesDialog.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "AbsenceBook.h"
#include "DateTime.h"
#include "MessageDialog.h"

namespace {

QString dayText(const QDate &day)
{
    return day.toString(QStringLiteral("dd.MM.yyyy"));
}

// Starts at today's date and takes the name as object name.
QDateEdit *dateEdit(QWidget *parent, const QString &name)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    edit->setCalendarPopup(true);
    edit->setDate(DateTime::toQDateTime(Clock::now()).date());
    return edit;
}

} // namespace

AbsencesDialog::AbsencesDialog(const AbsenceBook &book, const QStringList &workers, const QString &worker,
                               QWidget *parent)
    : QDialog(parent), m_book(book)
{
    setObjectName(QStringLiteral("frmAbsences"));
    setWindowTitle(QStringLiteral("Abwesenheiten"));
    auto *layout = new QVBoxLayout(this);

    auto *top = new QFormLayout;
    m_worker = new QComboBox(this);
    m_worker->setObjectName(QStringLiteral("cbxAbsencesWorker"));
    m_worker->addItems(workers);
    auto *workerLabel = new QLabel(QStringLiteral("&Mitarbeiter:"), this);
    // A form row given a ready-made label sets no buddy itself, and without one the label's
    // shortcut key would not reach the box.
    workerLabel->setBuddy(m_worker);
    top->addRow(workerLabel, m_worker);
    layout->addLayout(top);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lstAbsences"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setHeaderLabels(
        {QStringLiteral("Art"), QStringLiteral("Erster Tag"), QStringLiteral("Letzter Tag"), QStringLiteral("Notiz")});
    m_list->setAccessibleName(QStringLiteral("Abwesenheiten"));
    m_list->header()->setStretchLastSection(true);
    m_list->setMinimumHeight(200);
    layout->addWidget(m_list, 1);

    auto *fields = new QFormLayout;
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("cbxAbsencesKind"));
    // The enum value travels as item data, so enteredAbsence() and showSelected() don't depend on
    // the order or wording of the names.
    for (const AbsenceKind kind : AbsenceKinds::all())
        m_kind->addItem(AbsenceKinds::name(kind), static_cast<int>(kind));
    fields->addRow(QStringLiteral("&Art:"), m_kind);

    auto *firstRow = new QHBoxLayout;
    m_first = dateEdit(this, QStringLiteral("dtpAbsencesFirst"));
    m_firstHalf = new QCheckBox(QStringLiteral("erst ab 12:00 (halber Tag)"), this);
    m_firstHalf->setObjectName(QStringLiteral("chkAbsencesFirstHalf"));
    firstRow->addWidget(m_first);
    firstRow->addWidget(m_firstHalf);
    firstRow->addStretch(1);
    fields->addRow(QStringLiteral("&Erster Tag:"), firstRow);

    auto *lastRow = new QHBoxLayout;
    m_last = dateEdit(this, QStringLiteral("dtpAbsencesLast"));
    m_lastHalf = new QCheckBox(QStringLiteral("nur bis 12:00 (halber Tag)"), this);
    m_lastHalf->setObjectName(QStringLiteral("chkAbsencesLastHalf"));
    lastRow->addWidget(m_last);
    lastRow->addWidget(m_lastHalf);
    lastRow->addStretch(1);
    fields->addRow(QStringLiteral("&Letzter Tag:"), lastRow);

    m_note = new QLineEdit(this);
    m_note->setObjectName(QStringLiteral("edtAbsencesNote"));
    fields->addRow(QStringLiteral("&Notiz:"), m_note);
    layout->addLayout(fields);

    auto *actions = new QHBoxLayout;
    const auto button = [&](const QString &name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        // Otherwise Enter in one of the fields could press one of these buttons instead of OK.
        b->setAutoDefault(false);
        actions->addWidget(b);
        return b;
    };
    m_add = button(QStringLiteral("btnAbsencesAdd"), QStringLiteral("&Hinzufügen"));
    m_change = button(QStringLiteral("btnAbsencesChange"), QStringLiteral("Ä&ndern"));
    m_delete = button(QStringLiteral("btnAbsencesDelete"), QStringLiteral("&Löschen"));
    actions->addStretch(1);
    m_undoButton = button(QStringLiteral("btnAbsencesUndo"), QStringLiteral("Rückgängig"));
    m_redoButton = button(QStringLiteral("btnAbsencesRedo"), QStringLiteral("Wiederholen"));
    layout->addLayout(actions);

    auto *bottom = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    bottom->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    bottom->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnAbsencesOK"));
    bottom->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    bottom->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnAbsencesCancel"));
    connect(bottom, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(bottom, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(bottom);

    connect(m_add, &QPushButton::clicked, this, [this] { addEntered(); });
    connect(m_change, &QPushButton::clicked, this, [this] { changeSelected(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { deleteSelected(); });
    connect(m_undoButton, &QPushButton::clicked, this, [this] { undo(); });
    connect(m_redoButton, &QPushButton::clicked, this, [this] { redo(); });
    // The window's own history; a text field takes the keys first for its own text.
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_Z)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [this] { undo(); });
    for (const QKeySequence &keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [this] { redo(); });
    // Connected only after the names were added and the list was built, because adding the first
    // name already changes the index and fillList() needs m_list.
    connect(m_worker, &QComboBox::currentIndexChanged, this, [this] { fillList(nullptr); });
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] {
        showSelected();
        updateButtons();
    });
    // The row is already current by then and its values are in the fields, so editing can begin at
    // once.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { m_kind->setFocus(); });
    // The last day follows a first day moved past it, as a date range picker does.
    connect(m_first, &QDateEdit::dateChanged, this, [this](const QDate &day) {
        // With the 10th to the 12th entered, moving the first day to the 15th makes the last day
        // the 15th too; moving it to the 8th leaves the 12th alone.
        if (m_last->date() < day)
            m_last->setDate(day);
    });

    // The match ignores case; a name not in the list falls back to the first worker.
    const int start = m_worker->findText(worker, Qt::MatchFixedString);
    m_worker->setCurrentIndex(start >= 0 ? start : 0);
    // Needed even after the line above, which signals nothing when the index was already the
    // wanted one.
    fillList(nullptr);
    resize(640, 480);
}

QString AbsencesDialog::currentWorker() const
{
    return m_worker->currentText();
}

// For writing: the first call for a worker copies the book's list into m_edited, later calls
// return that copy.
std::vector<Absence> &AbsencesDialog::absencesOf(const QString &worker)
{
    auto it = m_edited.find(worker);
    if (it == m_edited.end())
        it = m_edited.emplace(worker, m_book.absencesOf(worker)).first;
    return it->second;
}

// For reading: falls back to the book without making a copy, so merely looking through the workers
// leaves m_edited as it was.
const std::vector<Absence> &AbsencesDialog::currentAbsences() const
{
    const auto it = m_edited.find(currentWorker());
    return it != m_edited.end() ? it->second : m_book.absencesOf(currentWorker());
}

// Having an entry in m_edited is not enough: a worker whose edits were all undone compares equal
// to the book and is left out. Order counts in the comparison as well as content.
std::map<QString, std::vector<Absence>> AbsencesDialog::changes() const
{
    std::map<QString, std::vector<Absence>> changed;
    for (const auto &[worker, absences] : m_edited) {
        if (absences != m_book.absencesOf(worker))
            changed.emplace(worker, absences);
    }
    return changed;
}

// An unknown name leaves the selection as it is. A real change of worker refills the list through
// the signal, unless the caller blocks it.
void AbsencesDialog::selectWorker(const QString &worker)
{
    const int index = m_worker->findText(worker, Qt::MatchFixedString);
    if (index >= 0)
        m_worker->setCurrentIndex(index);
}

Absence AbsencesDialog::enteredAbsence() const
{
    Absence absence;
    absence.kind = static_cast<AbsenceKind>(m_kind->currentData().toInt());
    absence.first = m_first->date();
    absence.last = m_last->date();
    absence.firstDayHalf = m_firstHalf->isChecked();
    absence.lastDayHalf = m_lastHalf->isChecked();
    // Trims the ends and turns each run of white space into one space, so "  Arzt   früh " becomes
    // "Arzt früh".
    absence.note = m_note->text().simplified();
    return absence;
}

// An empty problem() means the entry is acceptable. Otherwise the user has seen the message when
// this returns false, and callers just stop without touching the list.
bool AbsencesDialog::checkEntered(const Absence &absence)
{
    if (currentWorker().isEmpty()) {
        showMessageDialog(QStringLiteral("Es ist kein Mitarbeiter gewählt."), DialogKind::Warning, DialogButton::Ok);
        return false;
    }
    const QString problem = absence.problem();
    if (problem.isEmpty())
        return true;
    showMessageDialog(problem, DialogKind::Warning, DialogButton::Ok);
    return false;
}

bool AbsencesDialog::addEntered()
{
    const Absence absence = enteredAbsence();
    if (!checkEntered(absence))
        return false;
    std::vector<Absence> after = currentAbsences();
    after.push_back(absence);
    apply(std::move(after), absence);
    return true;
}

bool AbsencesDialog::changeSelected()
{
    const int row = m_list->currentItem() ? m_list->indexOfTopLevelItem(m_list->currentItem()) : -1;
    if (row < 0 || row >= static_cast<int>(currentAbsences().size()))
        return false;
    const Absence absence = enteredAbsence();
    if (!checkEntered(absence))
        return false;
    std::vector<Absence> after = currentAbsences();
    // An entry equal to the stored one would only add an undo step that does nothing.
    if (after[static_cast<std::size_t>(row)] == absence)
        return false;
    after[static_cast<std::size_t>(row)] = absence;
    apply(std::move(after), absence);
    return true;
}

bool AbsencesDialog::deleteSelected()
{
    const int row = m_list->currentItem() ? m_list->indexOfTopLevelItem(m_list->currentItem()) : -1;
    if (row < 0 || row >= static_cast<int>(currentAbsences().size()))
        return false;
    std::vector<Absence> after = currentAbsences();
    after.erase(after.begin() + row);
    // Nothing is to be selected afterwards; fillList() marks only a row equal to the absence
    // passed here.
    apply(std::move(after), Absence{});
    return true;
}

// The single way in for new edits. It sorts the list, records the step and shows the result with
// the given absence selected.
void AbsencesDialog::apply(std::vector<Absence> after, const Absence &select)
{
    std::stable_sort(after.begin(), after.end(), absenceLess);
    // The step must take its copy of the current list before the next line overwrites it.
    Step step{currentWorker(), currentAbsences(), std::move(after)};
    absencesOf(step.worker) = step.after;
    m_undo.push_back(std::move(step));
    // Steps carry whole lists, so redoing an older one after this edit would wipe the edit out.
    m_redo.clear();
    fillList(&select);
}

// Replaces the worker's whole list. This fits because steps are taken back strictly in reverse
// order, so the current list is the one the step left behind.
void AbsencesDialog::applyStep(const Step &step, bool forward)
{
    absencesOf(step.worker) = forward ? step.after : step.before;
    // The change is shown where it happened.
    if (currentWorker() != step.worker) {
        // Keeps the change of worker from filling the list too; the call below does it once,
        // whether or not the worker changed.
        const QSignalBlocker blocker(m_worker);
        selectWorker(step.worker);
    }
    fillList(nullptr);
}

bool AbsencesDialog::undo()
{
    if (m_undo.empty())
        return false;
    Step step = std::move(m_undo.back());
    m_undo.pop_back();
    applyStep(step, false);
    m_redo.push_back(std::move(step));
    // fillList() has already set the buttons, but while the step was on neither stack. After
    // undoing the only step, Redo would stay disabled without this second call.
    updateButtons();
    return true;
}

// Mirror of undo(): the step goes back onto m_undo, and m_redo keeps its remaining steps, so
// several can be redone in a row.
bool AbsencesDialog::redo()
{
    if (m_redo.empty())
        return false;
    Step step = std::move(m_redo.back());
    m_redo.pop_back();
    applyStep(step, true);
    m_undo.push_back(std::move(step));
    updateButtons();
    return true;
}

// Rebuilds the rows for the current worker. With nullptr, or when no row equals the given absence,
// no row is selected and Change and Delete are disabled.
void AbsencesDialog::fillList(const Absence *select)
{
    // Clearing and selecting would otherwise run showSelected() and overwrite the entry fields.
    // They keep their values instead, so a deleted absence can be added again straight away.
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    QTreeWidgetItem *selected = nullptr;
    for (const Absence &absence : currentAbsences()) {
        QString first = dayText(absence.first);
        if (absence.firstDayHalf)
            first += QStringLiteral(" ab 12:00");
        QString last = dayText(absence.last);
        if (absence.lastDayHalf)
            last += QStringLiteral(" bis 12:00");
        auto *item = new QTreeWidgetItem(m_list, {AbsenceKinds::name(absence.kind), first, last, absence.note});
        // Of several equal absences the first one is selected.
        if (select && absence == *select && !selected)
            selected = item;
    }
    m_list->resizeColumnToContents(0);
    m_list->resizeColumnToContents(1);
    m_list->resizeColumnToContents(2);
    if (selected)
        m_list->setCurrentItem(selected);
    // The blocked signal would have done this.
    updateButtons();
}

void AbsencesDialog::showSelected()
{
    const int row = m_list->currentItem() ? m_list->indexOfTopLevelItem(m_list->currentItem()) : -1;
    // Without a current row the fields stay as they are.
    if (row < 0 || row >= static_cast<int>(currentAbsences().size()))
        return;
    const Absence &absence = currentAbsences()[static_cast<std::size_t>(row)];
    m_kind->setCurrentIndex(m_kind->findData(static_cast<int>(absence.kind)));
    // This may drag the last day along through the dateChanged handler; the next line then sets
    // the stored last day.
    m_first->setDate(absence.first);
    m_last->setDate(absence.last);
    m_firstHalf->setChecked(absence.firstDayHalf);
    m_lastHalf->setChecked(absence.lastDayHalf);
    m_note->setText(absence.note);
}

// Has to run after each change to the selection or to the undo and redo stacks. Adding needs only
// a worker to exist, not a selected row.
void AbsencesDialog::updateButtons()
{
    const bool selected = m_list->currentItem() != nullptr;
    m_change->setEnabled(selected);
    m_delete->setEnabled(selected);
    m_undoButton->setEnabled(canUndo());
    m_redoButton->setEnabled(canRedo());
    m_add->setEnabled(m_worker->count() > 0);
}

// Cancel, Escape and closing the window all come through here. The question appears only if
// changes() finds a real difference, so edits that were fully undone are dropped silently. Any
// answer but Yes keeps the dialog open with its edits.
void AbsencesDialog::reject()
{
    if (!changes().empty() &&
        showMessageDialog(QStringLiteral("Die Änderungen an den Abwesenheiten verwerfen?"), DialogKind::Question,
                          DialogButton::Yes | DialogButton::No, DialogButton::No) != DialogResult::Yes)
        return;
    QDialog::reject();
}
