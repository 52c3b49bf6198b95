#include "AbsenceBook.h"

#include <algorithm>
#include <set>

#include <QFileInfo>

#include "AtomicWrite.h"
#include "DailyBackup.h"
#include "FileError.h"
#include "IniFile.h"

namespace {

// Written at the top of a new file, for whoever opens it in an editor.
const char *const NewFileComment[] = {
    "; Abwesenheiten: ein Abschnitt je Mitarbeiter, eine Zeile je Abwesenheit:",
    "; Nr=Art;erster Tag;letzter Tag;erster Tag halb (ab 12:00);letzter Tag halb (bis 12:00);Notiz"};

QString lower(const QString &name)
{
    return name.trimmed().toLower();
}

bool isSectionLine(QStringView trimmed)
{
    return trimmed.size() >= 2 && trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'));
}

bool isCommentOrBlank(QStringView trimmed)
{
    return trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

// The number of an absence key: decimal digits only. -1 for any other key.
int keyNumber(QStringView key)
{
    if (key.isEmpty() || key.size() > 9)
        return -1;
    int n = 0;
    for (const QChar c : key) {
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

// The key of a line that has one ("key=value"), trimmed; empty otherwise.
QStringView keyOf(QStringView trimmed)
{
    const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
    return eq > 0 ? trimmed.first(eq).trimmed() : QStringView();
}

} // namespace

AbsenceBook AbsenceBook::load(const QString &path, const QStringList &workers)
{
    AbsenceBook book;
    book.m_path = path;
    QByteArray bytes;
    try {
        bytes = IniFile::readFile(path);
    } catch (const FileError &error) {
        book.m_readError = error.text();
        book.m_problems.push_back({0, QString(), error.text()});
    }
    book.parse(bytes, workers);
    if (book.m_readError.isEmpty() && !QFileInfo::exists(path)) {
        for (const char *comment : NewFileComment)
            book.m_sections.front().lines.push_back({QByteArray(comment), false});
    }
    return book;
}

AbsenceBook AbsenceBook::fromBytes(const QByteArray &bytes, const QStringList &workers)
{
    AbsenceBook book;
    book.parse(bytes, workers);
    return book;
}

void AbsenceBook::parse(const QByteArray &bytes, const QStringList &workers)
{
    QHash<QString, QString> listed; // lower-case name -> the name as the worker list spells it
    for (const QString &name : workers)
        listed.insert(lower(name), name.trimmed());

    const QByteArray text = IniFile::plainText(bytes);
    m_sections.push_back(Section{}); // the lines before the first section
    int number = 0;
    bool orphanTold = false;
    for (const QByteArrayView raw : IniFile::lines(text)) {
        ++number;
        const QString line = QString::fromUtf8(raw);
        const QStringView trimmed = QStringView(line).trimmed();
        if (isSectionLine(trimmed)) {
            Section section;
            section.header = raw.toByteArray();
            section.hasHeader = true;
            section.headerLine = number;
            section.name = trimmed.sliced(1, trimmed.size() - 2).trimmed().toString();
            const auto found = listed.constFind(lower(section.name));
            if (found != listed.cend())
                section.worker = workerAt(workerNamed(*found).name);
            m_sections.push_back(std::move(section));
            orphanTold = false;
            continue;
        }
        Section &section = m_sections.back();
        section.lines.push_back({raw.toByteArray(), false});
        if (isCommentOrBlank(trimmed))
            continue;
        if (section.worker < 0) {
            // a worker no longer in the list, or lines before any worker's section: kept, told once per section
            if (!orphanTold) {
                if (section.hasHeader)
                    m_problems.push_back(
                        {section.headerLine, QString::fromUtf8(section.header),
                         QStringLiteral("„%1“ steht nicht in der Mitarbeiterliste.").arg(section.name)});
                else
                    m_problems.push_back(
                        {number, line, QStringLiteral("Die Zeile steht vor dem ersten Abschnitt eines Mitarbeiters.")});
                orphanTold = true;
            }
            continue;
        }
        const QStringView key = keyOf(trimmed);
        if (key.isEmpty()) {
            m_problems.push_back({number, line, QStringLiteral("Die Zeile hat nicht die Form Nr=Abwesenheit.")});
            continue;
        }
        if (keyNumber(key) < 0)
            continue; // a key of a later version: kept as it is
        QString why;
        const std::optional<Absence> absence =
            AbsenceLine::parse(trimmed.sliced(trimmed.indexOf(QLatin1Char('=')) + 1), &why);
        if (!absence) {
            m_problems.push_back({number, line, why});
            continue;
        }
        section.lines.back().absence = true;
        std::vector<Absence> &list = m_workers[static_cast<std::size_t>(section.worker)].absences;
        list.insert(std::upper_bound(list.begin(), list.end(), *absence, absenceLess), *absence);
    }
}

int AbsenceBook::workerAt(const QString &name) const
{
    return m_workerIndex.value(lower(name), -1);
}

AbsenceBook::Worker &AbsenceBook::workerNamed(const QString &name)
{
    const int at = workerAt(name);
    if (at >= 0)
        return m_workers[static_cast<std::size_t>(at)];
    const int added = static_cast<int>(m_workers.size());
    m_workerIndex.insert(lower(name), added);
    m_workers.push_back(Worker{name.trimmed(), {}});
    adoptSections(added);
    return m_workers.back();
}

// Sections of a name that was not in the worker list when the file was read belong to the worker who now
// has that name: their absences count again, as they will at the next load.
void AbsenceBook::adoptSections(int worker)
{
    Worker &w = m_workers[static_cast<std::size_t>(worker)];
    for (Section &section : m_sections) {
        if (section.worker >= 0 || !section.hasHeader || lower(section.name) != lower(w.name))
            continue;
        section.worker = worker;
        for (Line &line : section.lines) {
            const QString text = QString::fromUtf8(line.raw);
            const QStringView trimmed = QStringView(text).trimmed();
            if (isCommentOrBlank(trimmed) || keyNumber(keyOf(trimmed)) < 0)
                continue;
            const std::optional<Absence> absence =
                AbsenceLine::parse(trimmed.sliced(trimmed.indexOf(QLatin1Char('=')) + 1));
            if (!absence)
                continue;
            line.absence = true;
            w.absences.insert(std::upper_bound(w.absences.begin(), w.absences.end(), *absence, absenceLess), *absence);
        }
    }
}

QString AbsenceBook::problemReport() const
{
    if (m_problems.empty())
        return {};
    QString text = QStringLiteral("Aus der Datei „%1“ konnten nicht alle Abwesenheiten gelesen werden. Die "
                                  "folgenden Zeilen bleiben unverändert in der Datei:")
                       .arg(m_path);
    for (const Problem &p : m_problems) {
        text += QStringLiteral("\r\n");
        if (p.line > 0)
            text += QStringLiteral("Zeile %1: %2 – ").arg(p.line).arg(p.text.trimmed());
        text += p.why;
    }
    return text;
}

QStringList AbsenceBook::workers() const
{
    QStringList names;
    for (const Worker &w : m_workers)
        names.append(w.name);
    return names;
}

const std::vector<Absence> &AbsenceBook::absencesOf(const QString &worker) const
{
    static const std::vector<Absence> none;
    const int at = workerAt(worker);
    return at < 0 ? none : m_workers[static_cast<std::size_t>(at)].absences;
}

int AbsenceBook::count() const
{
    int n = 0;
    for (const Worker &w : m_workers)
        n += static_cast<int>(w.absences.size());
    return n;
}

bool AbsenceBook::setAbsencesOf(const QString &worker, std::vector<Absence> absences)
{
    if (worker.trimmed().isEmpty() ||
        !std::all_of(absences.begin(), absences.end(), [](const Absence &a) { return a.isValid(); }))
        return false;
    std::stable_sort(absences.begin(), absences.end(), absenceLess);
    Worker &w = workerNamed(worker);
    if (w.absences == absences)
        return true;
    w.absences = std::move(absences);
    m_modified = true;
    return true;
}

bool AbsenceBook::add(const QString &worker, const Absence &absence)
{
    if (worker.trimmed().isEmpty() || !absence.isValid())
        return false;
    std::vector<Absence> list = workerNamed(worker).absences; // a section left at the load comes first
    list.push_back(absence);
    return setAbsencesOf(worker, std::move(list));
}

bool AbsenceBook::replace(const QString &worker, const Absence &before, const Absence &after)
{
    std::vector<Absence> list = absencesOf(worker);
    const auto it = std::find(list.begin(), list.end(), before);
    if (it == list.end())
        return false;
    *it = after;
    return setAbsencesOf(worker, std::move(list));
}

bool AbsenceBook::remove(const QString &worker, const Absence &absence)
{
    std::vector<Absence> list = absencesOf(worker);
    const auto it = std::find(list.begin(), list.end(), absence);
    if (it == list.end())
        return false;
    list.erase(it);
    return setAbsencesOf(worker, std::move(list));
}

void AbsenceBook::renameWorker(const QString &from, const QString &to)
{
    const int source = workerAt(from);
    if (source < 0 || to.trimmed().isEmpty())
        return;
    const int target = workerAt(to);
    Worker &w = m_workers[static_cast<std::size_t>(source)];
    if (target == source) { // only the letter case changes
        if (w.name != to.trimmed()) {
            w.name = to.trimmed();
            m_modified = true;
        }
        return;
    }
    if (target < 0) {
        m_workerIndex.remove(lower(from));
        m_workerIndex.insert(lower(to), source);
        w.name = to.trimmed();
        adoptSections(source);
        m_modified = true;
        return;
    }
    // Into a worker that has absences: the lines of the old name's sections go with the worker.
    std::vector<Absence> merged = m_workers[static_cast<std::size_t>(target)].absences;
    merged.insert(merged.end(), w.absences.begin(), w.absences.end());
    std::stable_sort(merged.begin(), merged.end(), absenceLess);
    m_workers[static_cast<std::size_t>(target)].absences = std::move(merged);
    w.absences.clear();
    for (Section &section : m_sections) {
        if (section.worker == source)
            section.worker = target;
    }
    m_modified = true;
}

std::vector<Absence> AbsenceBook::deleteWorker(const QString &worker, OnDelete what)
{
    const int at = workerAt(worker);
    if (at < 0 || what == OnDelete::KeepAbsences)
        return {};
    std::vector<Absence> dropped = std::exchange(m_workers[static_cast<std::size_t>(at)].absences, {});
    if (!dropped.empty())
        m_modified = true;
    return dropped;
}

QByteArray AbsenceBook::toBytes() const
{
    QByteArray out;
    std::vector<bool> written(m_workers.size(), false);
    for (const Section &section : m_sections)
        appendSection(out, section, written);
    // workers new to the file get a section at its end
    for (std::size_t i = 0; i < m_workers.size(); ++i) {
        if (written[i] || m_workers[i].absences.empty())
            continue;
        Section added;
        added.hasHeader = true;
        added.header = '[' + m_workers[i].name.toUtf8() + ']';
        added.name = m_workers[i].name;
        added.worker = static_cast<int>(i);
        appendSection(out, added, written);
    }
    return out;
}

// Writes one section: its header, named after the worker when the worker was renamed, and its lines, with
// the worker's absences in place of the absence lines read, in the worker's first section only.
void AbsenceBook::appendSection(QByteArray &out, const Section &section, std::vector<bool> &written) const
{
    if (section.worker < 0) {
        if (section.hasHeader)
            out += section.header + "\r\n";
        for (const Line &line : section.lines)
            out += line.raw + "\r\n";
        return;
    }
    const std::size_t w = static_cast<std::size_t>(section.worker);
    const Worker &worker = m_workers[w];
    const bool first = !written[w];
    written[w] = true;

    std::vector<const QByteArray *> kept;
    std::size_t blockAt = std::string::npos; // where the absences go: the first absence line read
    for (const Line &line : section.lines) {
        if (line.absence) {
            if (blockAt == std::string::npos)
                blockAt = kept.size();
            continue;
        }
        kept.push_back(&line.raw);
    }
    if (blockAt == std::string::npos) { // none read: after the last line that is not blank
        blockAt = kept.size();
        while (blockAt > 0 && kept[blockAt - 1]->trimmed().isEmpty())
            --blockAt;
    }
    const bool block = first && !worker.absences.empty();
    if (!block && std::all_of(kept.begin(), kept.end(), [](const QByteArray *raw) { return raw->trimmed().isEmpty(); }))
        return; // nothing left of a worker whose absences went

    if (section.name.compare(worker.name, Qt::CaseInsensitive) == 0)
        out += section.header + "\r\n";
    else
        out += '[' + worker.name.toUtf8() + "]\r\n";

    // numbers that the kept lines of the worker's sections use stay theirs
    std::set<int> taken;
    if (block) {
        for (const Section &s : m_sections) {
            if (s.worker != section.worker)
                continue;
            for (const Line &line : s.lines) {
                if (!line.absence) {
                    const QString text = QString::fromUtf8(line.raw).trimmed();
                    const int n = keyNumber(keyOf(text));
                    if (n >= 0)
                        taken.insert(n);
                }
            }
        }
    }
    for (std::size_t i = 0; i <= kept.size(); ++i) {
        if (i == blockAt && block) {
            int n = 0;
            for (const Absence &absence : worker.absences) {
                do
                    ++n;
                while (taken.count(n));
                out += QByteArray::number(n) + '=' + AbsenceLine::format(absence).toUtf8() + "\r\n";
            }
        }
        if (i < kept.size())
            out += *kept[i] + "\r\n";
    }
}

QString AbsenceBook::save(const QString &backupFolder, const QDate &today)
{
    if (!m_modified || m_path.isEmpty())
        return {};
    if (!m_readError.isEmpty())
        throw FileError(QStringLiteral("Die Datei „%1“ wird nicht überschrieben, weil sie nicht gelesen werden konnte.")
                            .arg(m_path));
    // Without the day's copy the save still goes on, as for the orders: the file itself is written whole or
    // not at all. The caller tells the copy's failure.
    QString backupProblem;
    try {
        DailyBackup::takeDailyCopyOf(m_path, backupFolder, today, QStringLiteral("der Abwesenheiten"));
    } catch (const FileError &error) {
        backupProblem = error.text();
    }
    writeAtomically(m_path, toBytes());
    m_modified = false;
    return backupProblem;
}
