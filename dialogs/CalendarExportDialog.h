#pragma once

#include <functional>

#include <QDate>
#include <QDialog>
#include <QSet>
#include <QStringList>

class QDateEdit;
class QLineEdit;
class QListWidget;
class QPushButton;

// What "Kalender exportieren…" is to write: the workers' calendars for the days from and to (both included)
// into the folder.
struct CalendarExportChoice
{
    QStringList workers;
    QDate from;
    QDate to;
    QString folder;
};

// The window of "Kalender exportieren…": the workers, the period and the target folder. Kept for the run:
// the choice stays from one use to the next.
class CalendarExportDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CalendarExportDialog(QWidget *parent = nullptr);

    // Offers the workers (all ticked, but those the user unticked last time), shows the window modally and
    // fills choice on OK. Returns 1 for OK and 2 for Cancel.
    int chooseExport(const QStringList &workers, CalendarExportChoice &choice);

    // Test seam for the folder selection; unset means the real dialog.
    static std::function<QString(const QString &start)> selectFolderOverride;

    QListWidget *workerList() const { return m_workerList; }
    QDateEdit *dtpFrom() const { return m_dtpFrom; }
    QDateEdit *dtpTo() const { return m_dtpTo; }
    QLineEdit *edtFolder() const { return m_edtFolder; }
    QPushButton *btnOK() const { return m_btnOK; }
    QPushButton *btnCancel() const { return m_btnCancel; }

    void tickAll(bool ticked);

protected:
    void reject() override;

private:
    void chooseFolder();
    void tryAccept();
    QStringList tickedWorkers() const;

    QListWidget *m_workerList = nullptr;
    QDateEdit *m_dtpFrom = nullptr;
    QDateEdit *m_dtpTo = nullptr;
    QLineEdit *m_edtFolder = nullptr;
    QPushButton *m_btnOK = nullptr;
    QPushButton *m_btnCancel = nullptr;
    QSet<QString> m_unticked; // by the user, remembered for the next use
};
