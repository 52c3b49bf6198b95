#include "PlanContent.h"

#include "Filters.h"
#include "WorkerList.h"

namespace PlanText {

QString filterText(const WorkerList &workers, int archiveFilter)
{
    QString shown = QStringLiteral("Alle Mitarbeiter");
    const QStringList ticked = shownWorkers(workers);
    if (ticked.size() < workers.size())
        shown = ticked.isEmpty() ? QStringLiteral("Keine Mitarbeiter")
                                 : QStringLiteral("Mitarbeiter: ") + ticked.join(QStringLiteral(", "));
    QString archive;
    switch (archiveFilter) {
    case ArchiveFilterArchived:
        archive = QStringLiteral("Archivierte Aufträge");
        break;
    case ArchiveFilterAll:
        archive = QStringLiteral("Alle Aufträge");
        break;
    default:
        archive = QStringLiteral("Reguläre Aufträge");
        break;
    }
    return shown + QStringLiteral(" \u00b7 ") + archive;
}

QStringList shownWorkers(const WorkerList &workers)
{
    QStringList names;
    for (int i = 0; i < workers.size(); ++i) {
        if (workers.at(i).ticked)
            names << workers.at(i).name;
    }
    return names;
}

} // namespace PlanText
