#pragma once

#include <vector>

#include <QAbstractListModel>

#include "BoardSearch.h"

// The hits of the search as rows of a list: made only for the rows the list shows, so a search that finds
// every order of a large board costs no more than one that finds a few.
class SearchHitModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit SearchHitModel(const std::vector<SearchHit> &hits, QObject *parent = nullptr);

    // The hits were found anew.
    void hitsChanged();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // "Nr. 12 · Mo 21.12.2026 07:00 – Mi 23.12.2026 12:00 · Bäckerei Kurz · archiviert"
    static QString text(const SearchHit &hit);
    // "Mo 21.12.2026 07:00": the time left out at midnight, seconds only where set; "ohne Zeit" where unset.
    static QString dateTimeText(SerialDateTime t);

private:
    const std::vector<SearchHit> &m_hits;
};
