/*
 * Keeps the holiday calendar and the absence book in memory and derives the board's day shading,
 * the conflict lines and the worksheet lines from them. load() has to run before the data of the
 * files counts; until then the calendar is a default one and the book is empty. The two editing
 * windows work on a copy or a list of changes, and only an accepted, real change reaches the
 * members, the files and then the redraw callback. In a read-only session the same path is taken
 * without the writing, so edits last until the program ends.
 */
#include "AbsencePlanning.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>

#include "AbsenceConflicts.h"
#include "AbsencesDialog.h"
#include "BoardCanvas.h"
#include "BoardState.h"
#include "ConflictBox.h"
#include "ConflictCheck.h"
#include "DateTime.h"
#include "DorvelinApplication.h"
#include "FileError.h"
#include "FileProblems.h"
#include "HolidaySettingsDialog.h"
#include "HolidaySettingsFile.h"
#include "MessageDialog.h"
#include "OrderList.h"
#include "SettingsFiles.h"
#include "WorkSheetComposition.h"
#include "WorkSheetDays.h"
#include "WorkerList.h"

namespace {

// The time of day is dropped, so all calls on one day compare equal and the kept conflict text can
// stand until midnight.
QDate today()
{
    return DateTime::toQDateTime(Clock::now()).date();
}

} // namespace

// The calendar starts as a default object, never null, because holidays() and the conflict lines
// dereference it without a check. The redraw callback may be empty; the callers test it.
AbsencePlanning::AbsencePlanning(const Folders &folders, std::function<void()> redraw, QObject *parent)
    : QObject(parent), m_folders(folders), m_redraw(std::move(redraw)), m_holidays(std::make_unique<HolidayCalendar>())
{}

AbsencePlanning::~AbsencePlanning() = default;

void AbsencePlanning::load(const QStringList &workers)
{
    // Remembered so that showAbsences() can notice a worker list that has changed since.
    m_workers = workers;
    m_holidays = std::make_unique<HolidayCalendar>(HolidaySettingsFile::read(m_folders.defaultsFile()));
    m_absences = AbsenceBook::load(m_folders.absencesFile(), workers);
    reportProblems();
}

void AbsencePlanning::reportProblems()
{
    const QString report = m_absences.problemReport();
    if (!report.isEmpty())
        FileProblems::reportOnce(m_folders.absencesFile(), report);
}

void AbsencePlanning::updateBoard(BoardCanvas &canvas, const BoardState &state, const WorkerList &workers)
{
    // Both lists go to the shading: the names of all workers and, separately, those that are
    // ticked.
    QStringList shown;
    for (int i = 0; i < workers.size(); ++i) {
        if (workers.at(i).ticked)
            shown << workers.at(i).name;
    }
    // A copy taken before the rebuild, so that the board is repainted only when its shading really
    // came out different.
    const DayShading before = canvas.days();
    // load() and showHolidaySettings() replace the calendar object, so its address is handed over
    // again before every rebuild.
    canvas.days().setSources(m_holidays.get(), &m_absences);
    canvas.days().rebuild(state, canvas.picture().width(), canvas.picture().height(), workers.names(), shown);
    if (!(canvas.days() == before))
        canvas.update();
}

QString AbsencePlanning::updateConflictBox(const OrderList &orders, ConflictBox *box)
{
    // Each call makes a new addition with an empty store. Reusing kept text needs a caller that
    // holds on to one function from conflictBoxAddition().
    return updateConflictList(orders, m_folders.workersFile(), box, conflictBoxAddition());
}

ConflictBoxAddition AbsencePlanning::conflictBoxAddition() const
{
    // The lines follow the records, today, the holidays and the absences of the listed workers: while none of them
    // changes, the text made last stands, as checking every order against them again is not cheap; where only some
    // records changed, only their lines are made again.
    struct Kept
    {
        // Zero means that nothing usable is kept.
        quint64 revision = 0;
        QDate today;
        HolidaySetting holidays;
        std::vector<std::vector<Absence>> absences;
        AbsenceConflictText lines;
        QString text;
    };
    // Shared, because a std::function can be copied and all copies are to use one store. The
    // function also holds this object's pointer, so it must not be called after the object is
    // gone.
    auto kept = std::make_shared<Kept>();
    return [this, kept](const std::vector<WorkEntry> &records, const QStringList &workers, quint64 revision,
                        const ConflictRecordChanges *changes) {
        // Read once, so the comparison and the lines use the same day even when midnight passes in
        // between.
        const QDate day = today();
        std::vector<std::vector<Absence>> absences;
        absences.reserve(static_cast<std::size_t>(workers.size()));
        for (const QString &name : workers)
            absences.push_back(m_absences.absencesOf(name));
        const bool sameAround = kept->revision != 0 && day == kept->today && m_holidays->setting() == kept->holidays &&
                                absences == kept->absences;
        // Example: with revision 7 kept and the surroundings equal, a call with 7 returns the text
        // as it is, a call with 8 whose changes count since 7 mends it, and changes since 6 lead
        // to a full making. A revision of 0 also makes everything.
        if (revision != 0 && revision == kept->revision && sameAround)
            return kept->text;
        if (revision != 0 && changes && changes->since == kept->revision && sameAround) {
            // If mend() throws, the store stays marked as empty and the next call makes all lines
            // instead of trusting half-mended ones.
            kept->revision = 0;
            kept->text = kept->lines.mend(records, workers, day, *m_holidays, m_absences, changes->records);
            kept->revision = revision;
            return kept->text;
        }
        kept->revision = 0; // until the lines below are made
        kept->text = kept->lines.make(records, workers, day, *m_holidays, m_absences);
        // Only the full making stores the surroundings; for mending they were just found equal.
        kept->today = day;
        kept->holidays = m_holidays->setting();
        kept->absences = std::move(absences);
        kept->revision = revision;
        return kept->text;
    };
}

void AbsencePlanning::addMenuEntries(QMenuBar *bar, QWidget *window)
{
    auto *holidays = bar->addAction(QStringLiteral("Feiertage…"));
    holidays->setObjectName(QStringLiteral("mnuHolidays"));
    connect(holidays, &QAction::triggered, this,
            DorvelinApplication::reporting([this, window] { showHolidaySettings(window); }));
    auto *absences = bar->addAction(QStringLiteral("Abwesenheiten…"));
    absences->setObjectName(QStringLiteral("mnuAbsences"));
    connect(absences, &QAction::triggered, this,
            DorvelinApplication::reporting([this, window] { showAbsences(window, QString()); }));
}

void AbsencePlanning::addWorkerListMenu(QListWidget *list)
{
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QListWidget::customContextMenuRequested, this, [this, list](const QPoint &pos) {
        QListWidgetItem *item = list->itemAt(pos);
        // A click below the last entry falls back to the current one. Without either, the name
        // stays empty and the window chooses the worker.
        if (!item)
            item = list->currentItem();
        // The text is copied before the menu opens, since exec() runs an event loop in which the
        // list could change.
        const QString worker = item ? item->text() : QString();
        QMenu menu(list);
        menu.setObjectName(QStringLiteral("pumWorkers"));
        auto *absences = menu.addAction(QStringLiteral("Abwesenheiten…"));
        absences->setObjectName(QStringLiteral("mnuWorkersAbsences"));
        // The position is relative to the viewport, as it is for itemAt(). exec() returns null
        // when the menu is dismissed, which matches no action.
        if (menu.exec(list->viewport()->mapToGlobal(pos)) == absences)
            DorvelinApplication::reporting([this, list, worker] { showAbsences(list->window(), worker); })();
    });
}

QStringList AbsencePlanning::daysOf(const QString &worker, SerialDateTime first, SerialDateTime second) const
{
    // Only the dates of the bounds count: 14:30 on a day stands for that whole day.
    return WorkSheetDays::lines(worker, DateTime::toQDateTime(first).date(), DateTime::toQDateTime(second).date(),
                                *m_holidays, m_absences);
}

int AbsencePlanning::absenceCount(const QString &worker) const
{
    return static_cast<int>(m_absences.absencesOf(worker).size());
}

void AbsencePlanning::dropAbsencesOf(const QStringList &workers)
{
    bool dropped = false;
    // The deletion stands left of the || so that it runs for every worker; the other way round it
    // would stop after the first one that had absences.
    for (const QString &worker : workers)
        dropped = !m_absences.deleteWorker(worker, AbsenceBook::OnDelete::DropAbsences).empty() || dropped;
    if (!dropped)
        return;
    saveAbsences();
    if (m_redraw)
        m_redraw();
}

void AbsencePlanning::showHolidaySettings(QWidget *parent)
{
    HolidaySettingsDialog dialog(m_holidays->setting(), parent);
    if (dialog.exec() != QDialog::Accepted || dialog.setting() == m_holidays->setting())
        return;
    const HolidaySetting setting = dialog.setting();
    if (m_readOnly) {
        showMessageDialog(QStringLiteral("Die Daten sind nur zum Lesen geöffnet: Die Einstellung gilt bis zum Ende "
                                         "dieser Sitzung und wird nicht gespeichert."),
                          DialogKind::Information, DialogButton::Ok);
    } else {
        // A failed write is only told. The setting is still applied below and holds for this
        // session.
        try {
            HolidaySettingsFile::write(m_folders.defaultsFile(), setting);
        } catch (const FileError &error) {
            showMessageDialog(QStringLiteral("Die Einstellung der Feiertage konnte nicht gespeichert werden:\n") +
                                  error.text(),
                              DialogKind::Error, DialogButton::Ok);
        }
    }
    m_holidays = std::make_unique<HolidayCalendar>(setting);
    if (m_redraw)
        m_redraw();
}

void AbsencePlanning::showAbsences(QWidget *parent, const QString &worker)
{
    // The names as the worker list has them now.
    const QStringList workers = SettingsFiles::readWorkerNames(m_folders.workersFile());
    // Absences are read again for the new names, but not over unsaved edits, which a read-only
    // session or a failed save leaves behind and a reload would lose.
    if (workers != m_workers) {
        m_workers = workers;
        if (!m_absences.isModified()) {
            m_absences = AbsenceBook::load(m_folders.absencesFile(), workers);
            reportProblems();
        }
    }
    AbsencesDialog dialog(m_absences, workers, worker, parent);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const auto changes = dialog.changes();
    if (changes.empty())
        return;
    for (const auto &[name, absences] : changes)
        m_absences.setAbsencesOf(name, absences);
    saveAbsences();
    if (m_redraw)
        m_redraw();
}

void AbsencePlanning::saveAbsences()
{
    if (m_readOnly) {
        showMessageDialog(QStringLiteral("Die Daten sind nur zum Lesen geöffnet: Die Abwesenheiten gelten bis zum "
                                         "Ende dieser Sitzung und werden nicht gespeichert."),
                          DialogKind::Information, DialogButton::Ok);
        return;
    }
    try {
        // A returned text concerns the backup and is told through reportOnce(); a FileError means
        // that the saving failed, and the edits then stay in the book.
        const QString backupProblem = m_absences.save(m_folders.backupFolder(), today());
        if (!backupProblem.isEmpty())
            FileProblems::reportOnce(m_folders.backupFolder(), backupProblem);
    } catch (const FileError &error) {
        showMessageDialog(QStringLiteral("Die Abwesenheiten konnten nicht gespeichert werden:\n") + error.text() +
                              QStringLiteral("\n\nSie bleiben bis zum Ende dieser Sitzung erhalten; die nächste "
                                             "Änderung versucht es erneut."),
                          DialogKind::Error, DialogButton::Ok);
    }
}
