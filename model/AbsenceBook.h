#pragma once

#include <vector>

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include "Absence.h"

// The workers' absences and the file that keeps them, ABSENCES.INI beside WORKERS.INI: UTF-8, one section
// per worker named like the worker, one line per absence ("1=Urlaub;06.07.2026;17.07.2026;0;1;Sommer", see
// AbsenceLine).
//
// A load takes what it can. A line that does not read as an absence (no date, end before start, unknown
// kind), or a section of a name not in the worker list, is left out, told once in problems(), and written
// back as it was; so are comments and lines of keys this version does not know. A save rewrites only the
// absence lines of the workers it knows, in one atomic write, after the day's backup copy.
//
// Changes go through value types, so an undo step can hold the absences before and after.
class AbsenceBook
{
public:
    struct Problem
    {
        int line = 0; // counted from 1; 0 for the file as a whole
        QString text; // the line as it stands in the file
        QString why;
    };

    // What happens to a deleted worker's absences.
    enum class OnDelete { DropAbsences, KeepAbsences };

    // An empty book without a file.
    AbsenceBook() = default;
    // workers: the names of the worker list. A missing file gives an empty book; one that exists but cannot
    // be read too, with a problem, and it is never overwritten.
    static AbsenceBook load(const QString &path, const QStringList &workers);
    // The same from bytes, without a file (tests, fuzzing).
    static AbsenceBook fromBytes(const QByteArray &bytes, const QStringList &workers);

    const QString &path() const { return m_path; }
    const std::vector<Problem> &problems() const { return m_problems; }
    // The problems as one German message, each with its line; empty without problems.
    QString problemReport() const;

    // The workers with a section or absences, in file order, then as added.
    QStringList workers() const;
    // A worker's absences by date; names are matched without regard to case, as in the worker list.
    const std::vector<Absence> &absencesOf(const QString &worker) const;
    int count() const;

    // Replaces a worker's absences (the undo step's before or after). False, and nothing changed, when one
    // of them is not valid.
    bool setAbsencesOf(const QString &worker, std::vector<Absence> absences);
    bool add(const QString &worker, const Absence &absence);
    // Replaces the first absence equal to before; false when there is none or after is not valid.
    bool replace(const QString &worker, const Absence &before, const Absence &after);
    bool remove(const QString &worker, const Absence &absence);
    // The absences go with the name; into a name that has absences already, they are added to them. A
    // section of the new name that the load left alone, as the name was not in the worker list then, now
    // belongs to the worker, as it will at the next load; the same holds for a worker added.
    void renameWorker(const QString &from, const QString &to);
    // Returns the absences dropped (none when kept), for an undo to set them again. Kept ones stay in the
    // book and the file; the check looks only at the workers of the worker list.
    std::vector<Absence> deleteWorker(const QString &worker, OnDelete what);

    bool isModified() const { return m_modified; }
    // The file as a save writes it.
    QByteArray toBytes() const;
    // Writes the file when anything changed since the load or the last save, first taking the day's copy
    // into the backup folder. A failed copy does not stop the save: its German text is returned for the
    // caller to tell. A failed write throws FileError, and the book keeps its changes.
    QString save(const QString &backupFolder, const QDate &today);

private:
    struct Line
    {
        QByteArray raw;
        bool absence = false; // an absence line the book read: the save writes the book's lines in its place
    };
    struct Section
    {
        QByteArray header; // as read, so an untouched section stays byte for byte
        bool hasHeader = false;
        int headerLine = 0;
        QString name;
        int worker = -1; // the worker whose absences it holds; -1 for one the book does not know
        std::vector<Line> lines;
    };
    struct Worker
    {
        QString name;
        std::vector<Absence> absences;
    };

    void parse(const QByteArray &bytes, const QStringList &workers);
    int workerAt(const QString &name) const;
    Worker &workerNamed(const QString &name);
    void adoptSections(int worker);
    void appendSection(QByteArray &out, const Section &section, std::vector<bool> &written) const;

    QString m_path;
    QString m_readError;
    std::vector<Section> m_sections;
    std::vector<Worker> m_workers;
    QHash<QString, int> m_workerIndex; // lower-case name -> position in m_workers
    std::vector<Problem> m_problems;
    bool m_modified = false;
};
