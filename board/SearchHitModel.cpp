/*
 * Presents the search's hits to a list view as read-only lines of text, composed anew from the hit
 * at each request, so after a change of the hits a reset is all the view needs.
 */
#include "SearchHitModel.h"

#include <QDateTime>

#include "DateTime.h"

SearchHitModel::SearchHitModel(const std::vector<SearchHit> &hits, QObject *parent)
    : QAbstractListModel(parent), m_hits(hits)
{}

// Called once the hits have already changed. The reset drops the view's current row, so the caller
// has to set it again.
void SearchHitModel::hitsChanged()
{
    beginResetModel();
    endResetModel();
}

// A flat list: rows have no children.
int SearchHitModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_hits.size());
}

QVariant SearchHitModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_hits.size()))
        return {};
    const SearchHit &hit = m_hits[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        return text(hit);
    default:
        return {};
    }
}

QString SearchHitModel::dateTimeText(SerialDateTime t)
{
    // 0.0 marks a missing time.
    if (t == 0.0)
        return QStringLiteral("ohne Zeit");
    // Qt counts weekdays from Monday = 1, hence the - 1 below.
    static const char *const days[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
    const DateTime::Parts p = DateTime::decode(t);
    const QDate &date = p.date;
    QString text = QStringLiteral("%1 %2").arg(QLatin1String(days[date.dayOfWeek() - 1]),
                                               date.toString(QStringLiteral("dd.MM.yyyy")));
    // Midnight shows the date alone; 8:05:00 adds 08:05, and 8:05:30 adds 08:05:30.
    if (p.hour == 0 && p.minute == 0 && p.second == 0)
        return text;
    text += QStringLiteral(" %1:%2").arg(p.hour, 2, 10, QLatin1Char('0')).arg(p.minute, 2, 10, QLatin1Char('0'));
    if (p.second != 0)
        text += QStringLiteral(":%1").arg(p.second, 2, 10, QLatin1Char('0'));
    return text;
}

QString SearchHitModel::text(const SearchHit &hit)
{
    // The customer's one line: the first line of a text that has more.
    QString line = hit.workToDo().section(QLatin1Char('\n'), 0, 0).trimmed();
    // 80 characters stay whole; 81 become 79 and the ellipsis, again 80.
    if (line.size() > 80)
        line = line.left(79) + QChar(0x2026);
    QString text = QStringLiteral("Nr. %1 · %2 – %3")
                       .arg(hit.labelNumber())
                       .arg(dateTimeText(hit.start()), dateTimeText(hit.stop()));
    if (!line.isEmpty())
        text += QStringLiteral(" · ") + line;
    if (hit.archived())
        text += QStringLiteral(" · archiviert");
    return text;
}
