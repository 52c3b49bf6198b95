#include "SettingsFiles.h"

#include "IniFile.h"
#include "WorkerList.h"

namespace {
const QString WorkTime = QStringLiteral("WorkTime");
const QString Schema = QStringLiteral("Schema");
const QString Workers = QStringLiteral("Workers");
} // namespace

namespace SettingsFiles {

BoardSettings readDefaults(const QString &defaultsFile)
{
    const IniFile ini = IniFile::openOrEmpty(defaultsFile);
    BoardSettings s;
    s.workStart = ini.readTime(WorkTime, QStringLiteral("Start"), DateTime::parseTime(QStringLiteral("07:00")));
    s.workStop = ini.readTime(WorkTime, QStringLiteral("Stop"), DateTime::parseTime(QStringLiteral("17:00")));
    const QString view = ini.readString(Schema, QStringLiteral("ViewKind"));
    // Unreadable text reads as -1, which names no view either.
    const int index = view.isEmpty() ? BoardSettings::DefaultView : IniFile::toInteger(view, -1);
    if (index >= 0 && index < BoardSettings::ViewCount)
        s.viewIndex = index;
    else
        s.rejectedView = view;
    return s;
}

void writeDefaults(const QString &defaultsFile, const BoardSettings &settings)
{
    IniFile ini = IniFile::openOrEmpty(defaultsFile, IniFile::Mode::WriteThrough);
    ini.writeTime(WorkTime, QStringLiteral("Start"), settings.workStart);
    ini.writeTime(WorkTime, QStringLiteral("Stop"), settings.workStop);
    ini.writeInteger(Schema, QStringLiteral("ViewKind"), settings.viewIndex);
}

QStringList readWorkerNames(const QString &workersFile)
{
    return IniFile::openOrEmpty(workersFile).sectionKeys(Workers);
}

void writeWorkerPositions(const QString &workersFile, const QStringList &names)
{
    IniFile ini = IniFile::openOrEmpty(workersFile, IniFile::Mode::WriteThrough);
    for (int n = 0; n < names.size(); ++n)
        ini.writeInteger(Workers, names[n], n);
}

void rewriteWorkers(const QString &workersFile, const QStringList &names)
{
    // One write for the whole list, so an interrupted rewrite cannot leave half a list behind.
    IniFile ini = IniFile::openOrEmpty(workersFile);
    ini.eraseSection(Workers);
    int n = 0;
    for (const QString &name : names) {
        if (!name.trimmed().isEmpty())
            ini.writeInteger(Workers, name, n);
        ++n;
    }
    ini.close();
}

bool reloadWorkerList(WorkerList &workers, const QString &workersFile)
{
    if (!workers.isEmpty() && !WorkerList::changedFlag())
        return false;
    WorkerList::setChangedFlag(false);
    workers.setNames(readWorkerNames(workersFile));
    return true;
}

} // namespace SettingsFiles
