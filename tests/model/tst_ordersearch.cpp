/*
 * Checks the text search over orders at three levels: a direct match of typed text against one
 * order, an index that answers with the ids of its hits, and a search object built on that index
 * and asked again after each keystroke. A table of spellings goes through all three and expects
 * the same answer from each. Later tests edit the index and check the sequence of ids, then use
 * random text to compare the keystroke search with the index's own full search. Edits go to the
 * index alone, so the search object has to take them into account by itself.
 */
#include <QRandomGenerator>
#include <QTest>

#include "OrderSearch.h"

namespace {

// Fills the one named field and leaves the other texts empty, so a hit can come from that field
// alone. A misspelt field name in a table row ends the whole run through qFatal instead of passing
// as an order without text.
SearchableOrder orderWith(const QString &field, const QString &content)
{
    SearchableOrder order;
    // matchingRules expects exactly this id back from the index.
    order.id = 7;
    if (field == "work")
        order.workToDo = content;
    else if (field == "worker")
        order.worker = content;
    else if (field == "street")
        order.details.street = content;
    else if (field == "postcode")
        order.details.postcode = content;
    else if (field == "town")
        order.details.town = content;
    else if (field == "phone")
        order.details.phone = content;
    else if (field == "note")
        order.details.note = content;
    else
        qFatal("unknown field %s", qPrintable(field));
    return order;
}

// The worker comes last here but third in the aggregate, before the details. All the texts are
// QStrings, so a swapped pair would still compile and put text into the wrong field.
SearchableOrder customer(int id, const QString &work, const QString &street, const QString &postcode,
                         const QString &town, const QString &phone, const QString &note, const QString &worker)
{
    return {id, work, worker, {street, postcode, town, phone, note}};
}

} // namespace

class TestOrderSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matchingRules_data()
    {
        // QFETCH looks the columns up by these names and types, so both functions have to change
        // together.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("found");
        // clang-format off
        QTest::newRow("as written")                << "work"     << "Bäckerei Kurz"           << "Bäckerei"        << true;
        QTest::newRow("any case")                  << "work"     << "Bäckerei Kurz"           << "bÄCKEREI kURZ"   << true;
        QTest::newRow("part of a word")            << "work"     << "Bäckerei Kurz"           << "ckere"           << true;
        QTest::newRow("ae finds ä")                << "work"     << "Bäckerei Kurz"           << "baeckerei"       << true;
        QTest::newRow("AE finds ä")                << "work"     << "Bäckerei Kurz"           << "BAECKEREI"       << true;
        QTest::newRow("ä finds ae")                << "work"     << "Baeckerei Kurz"          << "bäckerei"        << true;
        QTest::newRow("ä finds Ä")                 << "work"     << "ÄRGER"                   << "ärger"           << true;
        // Umlauts are stricter than accents: ä is found as ä or ae but not as a bare a, while é
        // further down is found as a plain e.
        QTest::newRow("a is not ä")                << "work"     << "Bäckerei Kurz"           << "backerei"        << false;
        QTest::newRow("oe finds ö")                << "town"     << "Schönberg"               << "schoenberg"      << true;
        QTest::newRow("ö finds oe")                << "town"     << "Schoenberg"              << "schön"           << true;
        QTest::newRow("ue finds ü")                << "worker"   << "Anna, Jürgen Müller"     << "juergen mueller" << true;
        QTest::newRow("Ü finds ü")                 << "worker"   << "Anna, Jürgen Müller"     << "MÜLLER"          << true;
        QTest::newRow("ss finds ß")                << "street"   << "Hauptstraße 5"           << "hauptstrasse"    << true;
        QTest::newRow("ß finds ss")                << "street"   << "Hauptstrasse 5"          << "hauptstraße"     << true;
        QTest::newRow("ss finds capital ẞ")        << "street"   << "HAUPTSTRAẞE"             << "strasse"         << true;
        QTest::newRow("ß finds SS")                << "work"     << "SCHLOSS"                 << "schloß"          << true;
        QTest::newRow("ä typed finds ä")           << "note"     << "Käse im Keller"          << "kä"              << true;
        // The content holds a plain a followed by the combining mark U+0308. Were marks dropped
        // before the pair is read as ä, the text would become "kase" and the typed word would miss
        // it.
        QTest::newRow("composed of a and ¨")       << "note"     << "Ka\u0308se im Keller"    << "käse"            << true;
        QTest::newRow("accent left out")           << "worker"   << "René Dubois"             << "rene"            << true;
        QTest::newRow("accent typed")              << "worker"   << "Rene Dubois"             << "rené"            << true;
        // The soft hyphen has to vanish rather than count as a blank, or the content would read
        // "dach rinne".
        QTest::newRow("soft hyphen")               << "work"     << "Dach\u00adrinne"         << "dachrinne"       << true;
        // Carriage return and line feed together count as one blank, since one blank is typed.
        QTest::newRow("line break is a blank")     << "note"     << "Schlüssel\r\nbeim Nachbarn" << "schlüssel beim" << true;
        QTest::newRow("blanks typed twice")        << "note"     << "Schlüssel beim Nachbarn" << "schlüssel  beim" << true;
        QTest::newRow("tab is a blank")            << "note"     << "Tor\tlinks"              << "tor links"       << true;
        // The content ends right after "Kurz", so this matches only if the typed text loses its
        // outer blanks first.
        QTest::newRow("blank at the end")          << "work"     << "Bäckerei Kurz"           << "kurz "           << true;
        QTest::newRow("blank at the start")        << "work"     << "Bäckerei Kurz"           << " bäck"           << true;
        // An empty text is contained in every string, so a plain substring test would report a hit
        // here. Blanks alone, in the next row, must end the same way.
        QTest::newRow("nothing typed")             << "work"     << "Bäckerei Kurz"           << ""                << false;
        QTest::newRow("blanks typed")              << "work"     << "Bäckerei Kurz"           << "   "             << false;
        QTest::newRow("not there")                 << "work"     << "Bäckerei Kurz"           << "Metzgerei"       << false;
        QTest::newRow("dot is no wildcard")        << "work"     << "a.b"                     << "a.b"             << true;
        QTest::newRow("dot is a dot")              << "work"     << "axb"                     << "a.b"             << false;
        QTest::newRow("street")                    << "street"   << "Am Hang 3"               << "hang"            << true;
        QTest::newRow("postcode")                  << "postcode" << "85276"                   << "852"             << true;
        QTest::newRow("town")                      << "town"     << "Pfaffenhofen"            << "pfaffen"         << true;
        QTest::newRow("phone as written")          << "phone"    << "08441 / 123 45"          << "08441 / 123"     << true;
        QTest::newRow("phone by its digits")       << "phone"    << "08441 / 123 45"          << "0844112345"      << true;
        // Here the separators are in the typed text and not in the content, so both sides have to
        // be reduced to digits: 08441-123 45 becomes 0844112345.
        QTest::newRow("phone, other spacing")      << "phone"    << "0844112345"              << "08441-123 45"    << true;
        QTest::newRow("phone, other number")       << "phone"    << "08441 / 123 45"          << "0844112346"      << false;
        // Comparing by digits alone is limited to the phone field; in other fields the blank
        // between 123 and 45 still counts.
        QTest::newRow("digits elsewhere as written") << "work"   << "Rechnung 123 45"         << "12345"           << false;
        QTest::newRow("note")                      << "note"     << "Schlüssel beim Nachbarn" << "nachbar"         << true;
        QTest::newRow("worker")                    << "worker"   << "Anna Bär, Bruno"         << "baer"            << true;
        // clang-format on
    }

    void matchingRules()
    {
        QFETCH(QString, field);
        QFETCH(QString, content);
        QFETCH(QString, typed);
        QFETCH(bool, found);
        const SearchableOrder order = orderWith(field, content);
        QCOMPARE(SearchText::matches(typed, order), found);
        // the index and the search as typed agree
        OrderSearchIndex index;
        index.assign({order});
        // Compares the ids themselves, so a hit under a wrong id fails too.
        QCOMPARE(index.find(typed), found ? std::vector<int>{7} : std::vector<int>{});
        OrderSearch search(index);
        QCOMPARE(search.find(typed).size(), std::size_t(found ? 1 : 0));
    }

    // Street, postcode and town read as one run of text, so a query may cross from one into the
    // next. The rows with false pin the borders where the end of one field must not join the start
    // of another.
    void acrossFields_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("found");
        // clang-format off
        QTest::newRow("postcode and town")         << "85276 pfaff"           << true;
        QTest::newRow("street, postcode")          << "hauptstraße 5, 85276"  << true;
        QTest::newRow("work text into the street") << "kurz hauptstr"         << false;
        QTest::newRow("note into the workers")     << "nachbarn anna"         << false;
        QTest::newRow("town into the phone")       << "pfaffenhofen 08441"    << false;
        // clang-format on
    }

    void acrossFields()
    {
        QFETCH(QString, typed);
        QFETCH(bool, found);
        const SearchableOrder order = customer(1, "Bäckerei Kurz", "Hauptstraße 5", "85276", "Pfaffenhofen",
                                               "08441 12345", "Schlüssel beim Nachbarn", "Anna, Bruno");
        QCOMPARE(SearchText::matches(typed, order), found);
    }

    // Hits come in the sequence in which orders entered the index, not sorted by id. Each step
    // builds on the state the one before it left.
    void indexKeepsItsOrder()
    {
        OrderSearchIndex index;
        index.assign({customer(5, "Dach Kurz", "", "", "", "", "", "Anna"),
                      customer(2, "Gaube", "", "", "", "", "", "Bruno"),
                      customer(9, "Kurz, Rinne", "", "", "", "", "", "Anna")});
        QCOMPARE(index.find("kurz"), (std::vector<int>{5, 9}));
        QCOMPARE(index.find("anna"), (std::vector<int>{5, 9}));
        // replaced in its place
        index.set(customer(5, "Gaube", "", "", "", "", "", "Bruno"));
        // Order 5 no longer contains "Kurz", so its former text must be gone from the index.
        QCOMPARE(index.find("kurz"), (std::vector<int>{9}));
        // Order 5 keeps its first place after being replaced; sorting by id would give 2, 5.
        QCOMPARE(index.find("gaube"), (std::vector<int>{5, 2}));
        // a new one at the end
        index.set(customer(1, "Kurz", "", "", "", "", "", ""));
        QCOMPARE(index.find("kurz"), (std::vector<int>{9, 1}));
        index.remove(9);
        // Removing an id the index does not hold must change nothing.
        index.remove(42);
        QCOMPARE(index.find("kurz"), (std::vector<int>{1}));
        // Orders 5, 2 and 1 remain.
        QCOMPARE(index.size(), 3);
        QVERIFY(!index.contains(9));
        index.set(customer(9, "Kurz", "", "", "", "", "", ""));
        // Order 9 had been removed, so it returns at the end and not in its old place.
        QCOMPARE(index.find("kurz"), (std::vector<int>{1, 9}));
        index.clear();
        QCOMPARE(index.find("kurz"), std::vector<int>{});
    }

    // Keystroke by keystroke, the search that narrows the last hits finds what a search of every order finds,
    // also when the index changes between two keystrokes and when the text turns into a phone number.
    void typingFindsWhatAFullSearchFinds()
    {
        const QStringList words{"Bäckerei", "Baeckerei", "Kurz", "Straße", "strasse", "Müller", "0844", "112",
                                "-",        "/",         " ",    "Öfen",   "oe",      "ss",     "ß",    "1"};
        // The fixed seed repeats the same sequence of random numbers on each run.
        QRandomGenerator random(23);
        const auto text = [&](int parts) {
            QString t;
            for (int i = 0; i < parts; ++i)
                t += words[random.bounded(int(words.size()))];
            return t;
        };
        std::vector<SearchableOrder> orders;
        for (int id = 0; id < 400; ++id)
            orders.push_back(customer(id, text(3), text(2), text(1), text(1), text(2), text(4), text(2)));
        OrderSearchIndex index;
        index.assign(orders);
        // One search object serves all rounds, so the hits of a finished text are still behind it
        // when the next round starts with a new, short one. Narrowing those would lose orders.
        OrderSearch search(index);
        for (int round = 0; round < 300; ++round) {
            QString typed;
            const QString goal = text(4);
            for (const QChar c : goal) {
                typed += c;
                // About one keystroke in ten is preceded by an edit. Ids run up to 419 while the
                // index starts with 0 to 399, so most edits replace an order and a few add one. A
                // replaced order may start to match although it was not among the last hits.
                if (random.bounded(10) == 0)
                    index.set(
                        customer(random.bounded(420), text(3), text(2), text(1), text(1), text(2), text(4), text(2)));
                // Takes back the character just added, so the previous text is asked again,
                // possibly after an edit to the index. Hits remembered for the same text must not
                // be returned stale.
                if (random.bounded(8) == 0)
                    typed.chop(1);
                QCOMPARE(search.find(typed), index.find(typed));
            }
        }
    }

    void longNotes()
    {
        QString note;
        // The sentence has 30 characters, so 3414 copies bring the note to 102420, just past the
        // limit of 102400. The phrase searched for stands behind them, and an index that cut long
        // notes short would miss it.
        while (note.size() < 100 * 1024)
            note += QStringLiteral("Ziegel über der Gaube prüfen. ");
        OrderSearchIndex index;
        index.assign({customer(1, "Dach", "", "", "", "", note + "Schlüssel beim Nachbarn", "")});
        QCOMPARE(index.find("schluessel beim"), std::vector<int>{1});
    }
};

// Runs the tests without a GUI application, so no display is needed. The moc include below has to
// stay because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestOrderSearch)
#include "tst_ordersearch.moc"
