/*
 * Asks for workers, a period and a target folder, and hands them over only once they are complete.
 * chooseExport rebuilds the worker list and runs the window; the OK button leads to tryAccept,
 * which either shows the first problem and leaves the window open, or remembers the unticked names
 * and ends the run. chooseExport then reads the choice from the widgets. Dates and folder last
 * from one use to the next because their widgets are not reset, while the ticks are carried over
 * in m_unticked, since the list is cleared each time.
 */
#include "CalendarExportDialog.h"

#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QVBoxLayout>

#include "BottomButtons.h"
#include "DateTime.h"
#include "MessageDialog.h"

// Gets the trimmed text of the folder field and returns the folder, or an empty string to leave
// the field as it is. Being static, it holds for all instances.
std::function<QString(const QString &)> CalendarExportDialog::selectFolderOverride;

namespace {

// Results passed to done() and returned by exec(). Cancel is 2 and not the 0 of QDialog::Rejected,
// so the paths that cancel have to call done() themselves.
constexpr int ResultOK = 1;
constexpr int ResultCancel = 2;

QDateEdit *datePicker(QWidget *parent, const char *name)
{
    auto *picker = new QDateEdit(parent);
    picker->setObjectName(QLatin1String(name));
    // Fixes the language of the popup calendar, whatever locale the system has.
    picker->setLocale(QLocale(QLocale::German, QLocale::Germany));
    picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    picker->setCalendarPopup(true);
    return picker;
}

} // namespace

CalendarExportDialog::CalendarExportDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCalendarExportForm"));
    setWindowTitle(QStringLiteral("Kalender exportieren"));

    auto *layout = new QVBoxLayout(this);
    auto *upper = new QHBoxLayout;
    layout->addLayout(upper, 1);

    auto *workerBox = new QGroupBox(QStringLiteral("Für welche Mitarbeiter?"), this);
    workerBox->setObjectName(QStringLiteral("grpCalendarExportWorkers"));
    auto *workerLayout = new QVBoxLayout(workerBox);
    m_workerList = new QListWidget(workerBox);
    m_workerList->setObjectName(QStringLiteral("clbCalendarExportWorkers"));
    m_workerList->setAccessibleName(QStringLiteral("Mitarbeiter"));
    workerLayout->addWidget(m_workerList, 1);
    auto *tickButtons = new QHBoxLayout;
    // The outer lambda may capture by reference because it is called only within the constructor.
    // The click handler outlives the constructor and therefore copies ticked.
    const auto tickButton = [&](const char *name, const QString &text, bool ticked) {
        auto *button = new QPushButton(text, workerBox);
        button->setObjectName(QLatin1String(name));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, ticked] { tickAll(ticked); });
        tickButtons->addWidget(button);
    };
    tickButton("btnCalendarExportAll", QStringLiteral("Alle"), true);
    tickButton("btnCalendarExportNone", QStringLiteral("Keinen"), false);
    workerLayout->addLayout(tickButtons);
    upper->addWidget(workerBox, 1);

    auto *right = new QVBoxLayout;
    auto *periodBox = new QGroupBox(QStringLiteral("Für welchen Zeitraum?"), this);
    periodBox->setObjectName(QStringLiteral("grpCalendarExportPeriod"));
    auto *periodLayout = new QFormLayout(periodBox);
    m_dtpFrom = datePicker(periodBox, "dtpCalendarExportFrom");
    m_dtpTo = datePicker(periodBox, "dtpCalendarExportTo");
    periodLayout->addRow(QStringLiteral("&Von:"), m_dtpFrom);
    periodLayout->addRow(QStringLiteral("&Bis:"), m_dtpTo);
    right->addWidget(periodBox);

    auto *folderBox = new QGroupBox(QStringLiteral("Wohin sollen die Dateien?"), this);
    folderBox->setObjectName(QStringLiteral("grpCalendarExportFolder"));
    auto *folderLayout = new QVBoxLayout(folderBox);
    auto *folderRow = new QHBoxLayout;
    m_edtFolder = new QLineEdit(folderBox);
    m_edtFolder->setObjectName(QStringLiteral("edtCalendarExportFolder"));
    m_edtFolder->setAccessibleName(QStringLiteral("Zielordner"));
    m_edtFolder->setMinimumWidth(280);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // writableLocation() returns an empty string where the platform has no documents folder; the
    // home folder then stands in. The field shows native separators, and chooseExport turns them
    // back.
    m_edtFolder->setText(QDir::toNativeSeparators(documents.isEmpty() ? QDir::homePath() : documents));
    folderRow->addWidget(m_edtFolder, 1);
    auto *browse = new QPushButton(QStringLiteral("Auswählen…"), folderBox);
    browse->setObjectName(QStringLiteral("btnCalendarExportFolder"));
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &CalendarExportDialog::chooseFolder);
    folderRow->addWidget(browse);
    folderLayout->addLayout(folderRow);
    auto *hint = new QLabel(QStringLiteral("Je Mitarbeiter eine Datei „<Name>.ics“; eine gleichnamige Datei wird "
                                           "ersetzt."),
                            folderBox);
    hint->setObjectName(QStringLiteral("lblCalendarExportHint"));
    hint->setTextFormat(Qt::PlainText);
    hint->setWordWrap(true);
    folderLayout->addWidget(hint);
    right->addWidget(folderBox);
    right->addStretch(1);
    upper->addLayout(right, 2);

    const BottomButtons buttons = addBottomButtons(this, layout, style()->standardIcon(QStyle::SP_DialogSaveButton),
                                                   QStringLiteral("Exportieren"));
    m_btnOK = buttons.ok;
    m_btnCancel = buttons.cancel;
    connect(m_btnOK, &QPushButton::clicked, this, &CalendarExportDialog::tryAccept);
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { done(ResultCancel); });

    // From today for three months, until the user picks another period.
    const QDate today = DateTime::decode(Clock::now()).date;
    m_dtpFrom->setDate(today);
    // addMonths() keeps to the last day of a shorter month: from 30 November the period ends on 28
    // or 29 February.
    m_dtpTo->setDate(today.addMonths(3));
    resize(sizeHint().expandedTo(QSize(640, 360)));
}

// Leaves choice untouched unless the window ends with OK. The widgets can be read after exec()
// because the window is only hidden then, and tryAccept has already checked their contents.
int CalendarExportDialog::chooseExport(const QStringList &workers, CalendarExportChoice &choice)
{
    m_workerList->clear();
    for (const QString &name : workers) {
        auto *item = new QListWidgetItem(name, m_workerList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Ticks are remembered by name, so a worker who is new to the list starts ticked. After
        // Cancel, m_unticked still holds the state of the last OK, and ticks changed in the
        // cancelled run are not kept.
        item->setCheckState(m_unticked.contains(name) ? Qt::Unchecked : Qt::Checked);
    }
    m_workerList->setCurrentRow(0);
    m_workerList->setFocus();
    if (exec() != ResultOK)
        return ResultCancel;
    choice.workers = tickedWorkers();
    choice.from = m_dtpFrom->date();
    choice.to = m_dtpTo->date();
    choice.folder = QDir::fromNativeSeparators(m_edtFolder->text().trimmed());
    return ResultOK;
}

void CalendarExportDialog::tickAll(bool ticked)
{
    for (int i = 0; i < m_workerList->count(); ++i)
        m_workerList->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

// The base class would end with 0; this keeps the promise of chooseExport that a cancelled run
// gives 2.
void CalendarExportDialog::reject()
{
    // Escape and the window's close button.
    done(ResultCancel);
}

void CalendarExportDialog::chooseFolder()
{
    const QString start = m_edtFolder->text().trimmed();
    const QString folder = selectFolderOverride
                               ? selectFolderOverride(start)
                               : QFileDialog::getExistingDirectory(this, QStringLiteral("Zielordner wählen"), start);
    // An empty result means the selection was cancelled, and the folder entered before stays.
    if (!folder.isEmpty())
        m_edtFolder->setText(QDir::toNativeSeparators(folder));
}

// Gives the names in list order. With an empty list the result is empty too, so tryAccept refuses
// to go on.
QStringList CalendarExportDialog::tickedWorkers() const
{
    QStringList ticked;
    for (int i = 0; i < m_workerList->count(); ++i) {
        if (m_workerList->item(i)->checkState() == Qt::Checked)
            ticked << m_workerList->item(i)->text();
    }
    return ticked;
}

// Checks in the order workers, period, folder and reports only the first problem. Equal dates
// pass: 1 May to 1 May is a period of one day, while 1 May to 30 April is refused. Whether the
// folder exists is not checked here.
void CalendarExportDialog::tryAccept()
{
    QString problem;
    if (tickedWorkers().isEmpty())
        problem = QStringLiteral("Bitte wählen Sie mindestens einen Mitarbeiter.");
    else if (m_dtpTo->date() < m_dtpFrom->date())
        problem = QStringLiteral("Das Ende des Zeitraums liegt vor seinem Anfang. Bitte wählen Sie den Zeitraum neu.");
    else if (m_edtFolder->text().trimmed().isEmpty())
        problem = QStringLiteral("Bitte wählen Sie einen Zielordner.");
    if (!problem.isEmpty()) {
        showMessageDialog(problem, DialogKind::Warning, DialogButton::Ok);
        return;
    }
    // Rebuilt from the current list only after all checks have passed. A name unticked earlier but
    // absent from this list is dropped, and would come back ticked.
    m_unticked.clear();
    for (int i = 0; i < m_workerList->count(); ++i) {
        if (m_workerList->item(i)->checkState() != Qt::Checked)
            m_unticked.insert(m_workerList->item(i)->text());
    }
    done(ResultOK);
}
