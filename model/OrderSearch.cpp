/*
 * Finds orders by a typed text. The fields of an order and the typed text are folded to the same
 * plain bytes, so that a search is a mere byte comparison. The index keeps the folded texts of its
 * orders end to end in one string and the digits of their phone numbers in another; an order has
 * the same place in both and in m_ids, and m_positions leads from its id to that place. A typed
 * text becomes a needle, the needle a list of ascending places, and these become ids. OrderSearch
 * remembers its last hits and looks only among them while the typed text grows and the index stays
 * unchanged.
 */
#include "OrderSearch.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

#include <QChar>

namespace {

// Ends every field of an order, and every order. Folding turns control characters into blanks, so no typed
// text holds them: a hit never reaches from one field or order into the next.
constexpr char FieldEnd = '\x1f';
constexpr char OrderEnd = '\x1e';

// Each range takes one more byte, the lead byte telling how many follow: "ø" (0xF8) becomes 0xC3
// 0xB8.
void appendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

bool isMark(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

// The letter of a character without its accents: the start of its canonical decomposition, as far down as it
// goes ("ǟ" -> "ä" -> "a"), but stopping at the umlauts, which fold to two letters.
char32_t baseLetter(char32_t c)
{
    for (int depth = 0; depth < 4; ++depth) {
        // The umlauts are tested before the decomposition, which would turn "ä" into "a". A
        // character with a mere compatibility form, such as "²", is not Canonical and stays as it
        // is.
        if (c == U'ä' || c == U'ö' || c == U'ü' || QChar::decompositionTag(c) != QChar::Canonical)
            return c;
        const QString parts = QChar::decomposition(c);
        if (parts.isEmpty())
            return c;
        // A decomposition may start with a character beyond 16 bits, which takes two code units.
        const char32_t first = parts.front().isHighSurrogate() && parts.size() > 1
                                   ? QChar::surrogateToUcs4(parts[0], parts[1])
                                   : parts.front().unicode();
        // Folded again, because the test at the top of the loop knows the umlauts in lower case
        // only.
        c = QChar::toCaseFolded(first);
    }
    return c;
}

// What one character folds to: a blank, nothing, or up to four bytes of UTF-8.
struct Folded
{
    enum Kind : char { Text, Blank, Nothing };
    Kind kind = Text;
    // Counts the bytes in use; it stays 0 for Blank and Nothing.
    char length = 0;
    std::array<char, 6> bytes{};
};

Folded foldCharacter(char32_t c)
{
    Folded f;
    const QChar::Category category = QChar::category(c);
    if (QChar::isSpace(c) || category == QChar::Other_Control) {
        f.kind = Folded::Blank;
        return f;
    }
    // soft hyphens and zero-width joiners inside a word, and accents left over by the composition
    if (category == QChar::Other_Format || isMark(c)) {
        f.kind = Folded::Nothing;
        return f;
    }
    std::string text;
    // Case goes first, so "Ä" and "ä" both end as "ae", and "Müller" is found by "mueller" as well
    // as by "MÜLLER". Typed "Muller" does not find it.
    switch (const char32_t base = baseLetter(QChar::toCaseFolded(c))) {
    case U'ä':
        text = "ae";
        break;
    case U'ö':
        text = "oe";
        break;
    case U'ü':
        text = "ue";
        break;
    case U'ß':
    case U'ẞ':
        text = "ss";
        break;
    default:
        appendUtf8(text, base);
    }
    f.length = char(text.size());
    std::copy(text.begin(), text.end(), f.bytes.begin());
    return f;
}

// The Latin letters, worked out once: German texts rarely leave them.
constexpr char32_t TableSize = 0x250;
const std::array<Folded, TableSize> &foldTable()
{
    // Filled at the first call and only once, even if several threads come here together.
    static const std::array<Folded, TableSize> table = [] {
        std::array<Folded, TableSize> t{};
        for (char32_t c = 0; c < TableSize; ++c)
            t[c] = foldCharacter(c);
        return t;
    }();
    return table;
}

class Folder
{
public:
    explicit Folder(std::string &out) : m_out(out), m_table(foldTable()) {}

    // A run of blanks gives one blank. A character that folds to nothing leaves m_blank alone, so
    // a blank, a zero-width joiner and another blank still give a single one.
    void add(char32_t c)
    {
        const Folded f = c < TableSize ? m_table[c] : foldCharacter(c);
        switch (f.kind) {
        case Folded::Blank:
            if (!m_blank)
                m_out += ' ';
            m_blank = true;
            return;
        case Folded::Nothing:
            return;
        case Folded::Text:
            m_blank = false;
            m_out.append(f.bytes.data(), std::size_t(f.length));
            return;
        }
    }

private:
    std::string &m_out;
    const std::array<Folded, TableSize> &m_table;
    bool m_blank = false;
};

void appendFolded(QStringView text, std::string &out)
{
    // Composed first where an accent stands apart, so that an "a" and a combining diaeresis are an "ä".
    QString composed;
    for (const QChar c : text) {
        // Combining marks start at 0x300, so the number test spares plain Latin text the category
        // lookup.
        if (c.unicode() >= 0x300 && isMark(c.unicode())) {
            composed = text.toString().normalized(QString::NormalizationForm_C);
            // The view now points into composed, which therefore has to live as long as the
            // function. The loop is left at once, since its iterators still belong to the old
            // text.
            text = composed;
            break;
        }
    }
    Folder folder(out);
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        // Half a pair standing alone is not joined with anything and goes through as its own code
        // unit.
        if (c.isHighSurrogate() && i + 1 < size && text[i + 1].isLowSurrogate()) {
            folder.add(QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else {
            folder.add(c.unicode());
        }
    }
}

// "0171 / 23-45" gives "01712345", so two spellings of a number compare equal.
std::string digitsOf(QStringView text)
{
    std::string digits;
    for (const QChar c : text) {
        if (c.unicode() >= '0' && c.unicode() <= '9')
            digits += char(c.unicode());
    }
    return digits;
}

// A typed text that reads as a phone number or part of one: digits and the marks numbers are written with.
bool isPhoneLike(const std::string &folded)
{
    // At least one digit is needed, so "/" alone remains a plain text search. strchr would also
    // accept a zero byte, but folding has turned control characters into blanks.
    bool digit = false;
    for (const char c : folded) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (!std::strchr(" /-()+.", c))
            return false;
    }
    return digit;
}

// Works on a length, not on a terminating zero, so it can search a stretch in the middle of the
// joined texts. The needle must not be empty, as memmem finds an empty one everywhere.
const char *search(const char *from, std::size_t length, const std::string &needle)
{
    if (needle.size() == 1)
        return static_cast<const char *>(std::memchr(from, needle.front(), length));
    return static_cast<const char *>(memmem(from, length, needle.data(), needle.size()));
}

} // namespace

namespace SearchText {

std::string fold(QStringView text)
{
    std::string out;
    out.reserve(std::size_t(text.size()) + 8);
    appendFolded(text, out);
    return out;
}

// Goes through an index of one order, so that a single order is judged by the same rules as a
// whole list.
bool matches(const QString &typed, const SearchableOrder &order)
{
    OrderSearchIndex index;
    index.set(order);
    return !index.find(typed).empty();
}

} // namespace SearchText

// Text p lies from starts[p] up to starts[p + 1], its OrderEnd included, so starts holds one entry
// more than there are texts and has to begin with 0. "ab" and "c" give starts 0, 3, 5.
void OrderSearchIndex::Texts::append(const std::string &text)
{
    bytes += text;
    bytes += OrderEnd;
    starts.push_back(bytes.size());
}

void OrderSearchIndex::Texts::replace(int place, const std::string &text)
{
    const std::size_t from = starts[std::size_t(place)];
    const std::size_t oldLength = starts[std::size_t(place) + 1] - from;
    bytes.replace(from, oldLength, text + OrderEnd);
    const std::size_t newLength = text.size() + 1;
    // The later texts have moved by the difference in length. The old length is taken off first,
    // which cannot fall below zero, as these starts lie at or behind the end of the old text.
    for (std::size_t p = std::size_t(place) + 1; p < starts.size(); ++p)
        starts[p] = starts[p] - oldLength + newLength;
}

void OrderSearchIndex::Texts::erase(int place)
{
    const std::size_t from = starts[std::size_t(place)];
    const std::size_t length = starts[std::size_t(place) + 1] - from;
    bytes.erase(from, length);
    // The end of the erased text goes, and its start becomes that of the next one. With starts 0,
    // 3, 5, erasing place 0 leaves 0, 5, and the loop makes that 0, 2.
    starts.erase(starts.begin() + place + 1);
    for (std::size_t p = std::size_t(place) + 1; p < starts.size(); ++p)
        starts[p] -= length;
}

void OrderSearchIndex::Texts::findAll(const std::string &needle, std::vector<int> &places) const
{
    // One sweep through all texts; after a hit it goes on at the next order's text.
    const char *base = bytes.data();
    const std::size_t size = bytes.size();
    std::size_t pos = 0;
    std::size_t place = 0;
    while (pos < size) {
        const char *hit = search(base + pos, size - pos, needle);
        if (!hit)
            break;
        const auto at = std::size_t(hit - base);
        // Moves on to the order whose text holds the hit. It stops in time because the last start
        // is the size of bytes, which lies behind any hit.
        while (starts[place + 1] <= at)
            ++place;
        places.push_back(int(place));
        // Skipping the rest of this order's text lists each place once, and in ascending order,
        // which the set operations in places rely on.
        ++place;
        pos = starts[place];
    }
}

// Searches each named text by itself and keeps the order of among. The places must come from the
// index as it stands now, since they are used as positions without a check.
void OrderSearchIndex::Texts::findAmong(const std::string &needle, const std::vector<int> &among,
                                        std::vector<int> &places) const
{
    const char *base = bytes.data();
    for (const int place : among) {
        const std::size_t from = starts[std::size_t(place)];
        if (search(base + from, starts[std::size_t(place) + 1] - from, needle))
            places.push_back(place);
    }
}

void OrderSearchIndex::entryOf(const SearchableOrder &order, std::string &text, std::string &digits)
{
    const CustomerDetails &d = order.details;
    text.clear();
    text.reserve(std::size_t(order.workToDo.size() + order.worker.size() + d.street.size() + d.postcode.size() +
                             d.town.size() + d.phone.size() + d.note.size()) +
                 16);
    // Each field is folded by its own Folder, so a blank at the end of one does not swallow a
    // blank at the start of the next. An empty field still leaves its FieldEnd.
    for (const QString &field : {order.workToDo, d.addressText(), d.phone, d.note, order.worker}) {
        appendFolded(field, text);
        text += FieldEnd;
    }
    // Empty without a phone number, but the callers store it all the same, so that the places in
    // m_digits match those in m_texts.
    digits = digitsOf(d.phone);
}

OrderSearchIndex::Needle OrderSearchIndex::needleOf(const QString &typed)
{
    Needle needle;
    needle.text = SearchText::fold(typed);
    // Blanks at the ends are dropped: "Kurz " is typed on the way to "Kurz Bäckerei" and finds what "Kurz" finds.
    const std::size_t first = needle.text.find_first_not_of(' ');
    if (first == std::string::npos) {
        needle.text.clear();
        return needle;
    }
    // For " kurz " the first letter is at 1 and the last at 4, which gives a length of 4.
    needle.text = needle.text.substr(first, needle.text.find_last_not_of(' ') - first + 1);
    if (isPhoneLike(needle.text))
        needle.digits = digitsOf(typed);
    return needle;
}

std::vector<int> OrderSearchIndex::places(const Needle &needle, const std::vector<int> *among) const
{
    std::vector<int> found;
    if (needle.isEmpty())
        return found;
    // Among many it is quicker to sweep through all and keep those among them.
    const bool sweep = !among || among->size() * 4 > std::size_t(size());
    // With 100 orders, up to 25 earlier hits are searched one by one, while 26 or more lead to a
    // sweep. The intersection needs both lists ascending; among is, as it comes from an earlier
    // call of places.
    const auto findIn = [&](const Texts &texts, const std::string &what, std::vector<int> &places) {
        if (!sweep) {
            texts.findAmong(what, *among, places);
            return;
        }
        if (!among) {
            texts.findAll(what, places);
            return;
        }
        std::vector<int> all;
        texts.findAll(what, all);
        std::set_intersection(all.begin(), all.end(), among->begin(), among->end(), std::back_inserter(places));
    };
    findIn(m_texts, needle.text, found);
    // A number is looked for both as written and by its digits: "0171/23" also finds the phone
    // number "0171 23". The union keeps an order found both ways from appearing twice.
    if (!needle.digits.empty()) {
        std::vector<int> byDigits;
        findIn(m_digits, needle.digits, byDigits);
        std::vector<int> both;
        both.reserve(found.size() + byDigits.size());
        std::set_union(found.begin(), found.end(), byDigits.begin(), byDigits.end(), std::back_inserter(both));
        found.swap(both);
    }
    return found;
}

// The ids should differ: of two orders with the same id both would be found, but m_positions, and
// with it set and remove, would know only the later.
void OrderSearchIndex::assign(const std::vector<SearchableOrder> &orders)
{
    m_ids.clear();
    m_texts = {};
    m_digits = {};
    m_ids.reserve(orders.size());
    m_texts.starts.reserve(orders.size() + 1);
    m_digits.starts.reserve(orders.size() + 1);
    std::string text;
    std::string digits;
    for (const SearchableOrder &order : orders) {
        entryOf(order, text, digits);
        m_ids.push_back(order.id);
        m_texts.append(text);
        m_digits.append(digits);
    }
    reindex();
}

void OrderSearchIndex::set(const SearchableOrder &order)
{
    ++m_generation;
    std::string text;
    std::string digits;
    entryOf(order, text, digits);
    const auto it = m_positions.constFind(order.id);
    if (it != m_positions.cend()) {
        // A known order keeps its place, so m_positions stays right and no reindex is needed.
        m_texts.replace(it.value(), text);
        m_digits.replace(it.value(), digits);
        return;
    }
    // Has to come before m_ids grows, while size() is still the place the new order will get.
    m_positions.insert(order.id, size());
    m_ids.push_back(order.id);
    m_texts.append(text);
    m_digits.append(digits);
}

void OrderSearchIndex::remove(int id)
{
    const auto it = m_positions.constFind(id);
    if (it == m_positions.cend())
        return;
    const int place = it.value();
    m_ids.erase(m_ids.begin() + place);
    m_texts.erase(place);
    m_digits.erase(place);
    // Every order behind the removed one has moved down by one place.
    reindex();
}

void OrderSearchIndex::clear()
{
    m_ids.clear();
    m_texts = {};
    m_digits = {};
    reindex();
}

void OrderSearchIndex::reindex()
{
    // Tells an OrderSearch that the places it remembers no longer count.
    ++m_generation;
    m_positions.clear();
    m_positions.reserve(size());
    for (int i = 0; i < size(); ++i)
        m_positions.insert(m_ids[std::size_t(i)], i);
}

std::vector<int> OrderSearchIndex::find(const QString &typed) const
{
    std::vector<int> ids;
    for (const int place : places(needleOf(typed), nullptr))
        ids.push_back(m_ids[std::size_t(place)]);
    return ids;
}

const std::vector<int> &OrderSearch::find(const QString &typed)
{
    // "Kurz" after "Kur" looks only among the earlier hits, "urz" after "Kurz" through all orders.
    // "/1" after "/" does too, because it also searches by digits, which "/" did not.
    OrderSearchIndex::Needle needle = OrderSearchIndex::needleOf(typed);
    // Every order the longer text finds, the shorter one found: its text holds the shorter one, and so do the
    // digits of a phone number where the shorter text was a number too.
    const bool narrows = m_generation == m_index.generation() && !m_needle.isEmpty() &&
                         needle.text.find(m_needle.text) != std::string::npos &&
                         (needle.digits.empty() || !m_needle.digits.empty());
    // The old hits are read while places fills a list of its own; they are replaced only once it
    // has returned.
    m_hitPlaces = m_index.places(needle, narrows ? &m_hitPlaces : nullptr);
    // Generation, needle and hit places belong together: the next call may narrow only if all
    // three stem from the same search.
    m_generation = m_index.generation();
    m_needle = std::move(needle);
    m_hits.clear();
    m_hits.reserve(m_hitPlaces.size());
    for (const int place : m_hitPlaces)
        m_hits.push_back(m_index.m_ids[std::size_t(place)]);
    // Refers to the member, so the next call of find changes what the caller holds.
    return m_hits;
}
