#pragma once

#include <string>
#include <vector>

#include <QHash>
#include <QString>
#include <QStringView>

#include "CustomerDetails.h"

// What the search looks at of one order.
struct SearchableOrder
{
    int id = 0; // how the caller names the order, its label number for one
    QString workToDo;
    QString worker;
    CustomerDetails details;
};

// The rules of the search: a typed text matches an order when its customer and work text, address, phone, note
// or worker text contains it, without regard to case, with "ae", "oe", "ue" and "ss" standing for "ä", "ö",
// "ü" and "ß" either way round, accents left out ("Rene" finds "René"), every run of blanks and line breaks
// one blank and the blanks at the typed text's ends dropped. A phone number is also found by its digits alone
// ("0844112345" finds "08441 / 123 45").
namespace SearchText {

// The folded form in which texts are compared, as UTF-8.
std::string fold(QStringView text);

// Whether a typed text finds the order; a text of blanks only finds nothing.
bool matches(const QString &typed, const SearchableOrder &order);

} // namespace SearchText

// The folded texts of all orders in one piece of memory, so that a keystroke runs through them in one sweep
// without folding them again.
class OrderSearchIndex
{
public:
    // Replaces the whole index; the orders keep the order given.
    void assign(const std::vector<SearchableOrder> &orders);
    // Adds an order at the end, or replaces the one with the same id in its place.
    void set(const SearchableOrder &order);
    void remove(int id);
    void clear();

    int size() const { return static_cast<int>(m_ids.size()); }
    bool contains(int id) const { return m_positions.contains(id); }

    // The ids of the orders that the typed text finds, in the index's order.
    std::vector<int> find(const QString &typed) const;

    // Counts every change, so a search can tell whether its last hits still hold.
    quint64 generation() const { return m_generation; }

private:
    friend class OrderSearch;

    struct Needle
    {
        std::string text;
        std::string digits; // empty unless the typed text is a phone number or a piece of one
        bool isEmpty() const { return text.empty(); }
    };
    // Texts of all orders back to back, each ended by a mark that no typed text holds; starts[i] is where the
    // text of the order at place i begins, and starts[size()] the end.
    struct Texts
    {
        std::string bytes;
        std::vector<std::size_t> starts{0};

        void append(const std::string &text);
        void replace(int place, const std::string &text);
        void erase(int place);
        // The places, ascending, whose text holds needle: among all places, or among the given ones.
        void findAll(const std::string &needle, std::vector<int> &places) const;
        void findAmong(const std::string &needle, const std::vector<int> &among, std::vector<int> &places) const;
    };

    static void entryOf(const SearchableOrder &order, std::string &text, std::string &digits);
    static Needle needleOf(const QString &typed);
    // The places that the needle finds, among the given ones or, with among null, among all.
    std::vector<int> places(const Needle &needle, const std::vector<int> *among) const;
    void reindex();

    std::vector<int> m_ids;      // by place
    Texts m_texts;               // the folded fields of each order
    Texts m_digits;              // the digits of each order's phone number
    QHash<int, int> m_positions; // id -> place
    quint64 m_generation = 0;
};

// The search as the user types: a text that extends the last one is looked for only among the last hits.
class OrderSearch
{
public:
    explicit OrderSearch(const OrderSearchIndex &index) : m_index(index) {}

    // The ids of the orders that the typed text finds, in the index's order; none for a blank text.
    const std::vector<int> &find(const QString &typed);

private:
    const OrderSearchIndex &m_index;
    quint64 m_generation = ~quint64(0);
    OrderSearchIndex::Needle m_needle;
    std::vector<int> m_hitPlaces;
    std::vector<int> m_hits;
};
