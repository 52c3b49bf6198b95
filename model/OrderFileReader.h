#pragma once

#include <deque>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringView>

#include "CustomerDetails.h"
#include "Order.h"

// The entries of section "Orders" of an order file, read in one pass over its bytes. Reads every key exactly as
// IniFile would (names without regard to case, values trimmed, the first of equal keys), but keeps no line:
// an ASCII key is matched byte-wise, a number or date-time in the form a save writes is read straight from its
// digits, and only the texts become strings. Lines that hold other than ASCII characters before their value go
// through QString, where the Unicode rules of trimming and lowering apply.
//
// It also notes whether the keys stand exactly as a save of the orders would write them, so that a save right
// after the load knows the file would not change without building it.
class OrderFileReader
{
public:
    static constexpr int OlderVersionMax = 8191;

    explicit OrderFileReader(const QByteArray &bytes);

    struct Entry;

    // "MaxLabelNumber" as the file gives it, or OlderVersionMax.
    int maxLabelNumber() const { return m_maxSeen ? m_max : OlderVersionMax; }
    // A file of an older version has no bound of its own; there the search limit is the rule.
    bool hasBound() const { return m_maxSeen; }
    // Whether any entry, within the bound or beyond it, would make an order.
    bool hasPresentEntry() const;
    // The highest number beyond max with a key that makes an entry present.
    int highestNumberBeyond(int max) const;

    // The numbers that have keys, ascending, with their entries.
    std::vector<std::pair<int, Entry *>> byNumber();
    // The values of an entry as the key table reads them; its texts move out.
    Order::Values takeValues(Entry &entry);
    static bool isPresent(const Entry &entry);

    // Whether a save of an order made of entry n, with these values (Top and Height snapped), would leave
    // every key of the entry as it stands.
    bool inWrittenForm(const Entry &entry, int n, const Order::Values &values) const;
    // Whether a save with this MaxLabelNumber would leave that key and every line that is no key of a taken
    // entry as they stand: the file holds the key in written form and no line the save would read
    // character-wise.
    bool restInWrittenForm(int maxLabelNumber) const;

private:
    void scan(QByteArrayView text);
    void line(QByteArrayView raw);
    void lineThroughQString(QByteArrayView raw);
    void asciiKey(QByteArrayView key, QByteArrayView value);
    void unicodeKey(QStringView key, QString value);
    Entry *entryFor(int stem, int n);
    QString workerText(QByteArrayView value);
    Entry &entryOf(int n);
    void readText(Entry &entry, int stem, QString value);
    void readAscii(Entry &entry, int stem, QByteArrayView value, int n);

    enum { Before, Inside, After } m_where = Before;
    std::deque<Entry> m_entries;
    std::vector<int> m_dense;               // number -> position in m_entries, for the usual numbers from 0 up
    QHash<int, int> m_sparse;               // the same for numbers far beyond them
    std::vector<CustomerDetails> m_details; // of the entries that have any
    bool m_maxSeen = false;
    int m_max = OlderVersionMax;
    bool m_maxWritten = false; // the key reads as a number in written form
    bool m_byteWise = true;    // every line of the file reads the same byte-wise
    // Worker texts read so far, by their bytes in the file, while it is read; a bounded number.
    static constexpr std::size_t MaxSharedWorkerTexts = 4096;
    std::unordered_map<std::string_view, QString> m_workerTexts;
};

struct OrderFileReader::Entry
{
    QString worker;
    QString workToDo;
    SerialDateTime start = 0.0;
    SerialDateTime stop = 0.0;
    int color = 0;
    int top = 0;
    int height = 80;
    int labelNumber = 0;
    int details = -1; // position in m_details
    bool archived = false;
    quint16 seen = 0;    // the stems already read: of two equal keys only the first counts
    quint16 written = 0; // the stems whose value stands as a save writes it
};
