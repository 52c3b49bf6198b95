// The search as the user types: 100,000 orders with customer texts, addresses, phones, notes and workers; the
// time to build the folded index, and the time of every keystroke of a few typed texts (typing and deleting),
// which must stay within 30 ms.
//
// bench_search [--orders N]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <time.h>

#include <QRandomGenerator>
#include <QStringList>

#include "OrderSearch.h"
#include "ProcessStatus.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// Taken from the steady clock, so a change of the system time during a run cannot distort or
// reverse a figure. The result keeps fractions of a millisecond.
double msSince(SteadyClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
}

// The processor time of this thread, in ms: on a busy machine the wall clock also counts the others' work.
double cpuMs()
{
    timespec t{};
    // The clock counts the calling thread only: work handed to another thread would show in the
    // wall time but not here.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    // Seconds and nanoseconds are joined into one figure: 2 s and 500,000,000 ns give 2500.0 ms.
    // Only differences between two calls mean anything.
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

const QStringList Names{"Kurz",     "Müller",   "Schmidt",  "Schneider", "Fischer",    "Weber",  "Meyer",   "Wagner",
                        "Becker",   "Schulz",   "Hoffmann", "Schäfer",   "Koch",       "Bauer",  "Richter", "Klein",
                        "Wolf",     "Schröder", "Neumann",  "Schwarz",   "Zimmermann", "Braun",  "Krüger",  "Hofmann",
                        "Hartmann", "Lange",    "Schmitt",  "Werner",    "Schmitz",    "Krause", "Meier",   "Lehmann"};
const QStringList Trades{"Bäckerei", "Metzgerei", "Familie", "Gasthof", "Autohaus", "Praxis", "Kanzlei", "Hof"};
const QStringList Works{"Dachrinne erneuern", "Ziegel tauschen", "Gaube abdichten",      "Kamin verblechen",
                        "Flachdach prüfen",   "Sturmschaden",    "Dachfenster einbauen", "Schneefang montieren"};
const QStringList Streets{"Hauptstraße", "Am Hang",   "Kirchweg",     "Bahnhofstraße", "Schulstraße",
                          "Lindenallee", "Mühlgasse", "Gartenstraße", "Bergstraße",    "Ringstraße"};
const QStringList Towns{"Pfaffenhofen", "Rosenheim", "Ingolstadt",     "Freising", "Dachau",
                        "Erding",       "Landshut",  "Schrobenhausen", "Wolnzach", "Geisenfeld"};
const QStringList NoteParts{"Schlüssel beim Nachbarn.",        "Hund im Garten!",
                            "Leiter steht im Schuppen.",       "Bitte vorher anrufen.",
                            "Zufahrt über den Hof.",           "Material liegt bereit.",
                            "Rechnung an die Hausverwaltung.", "Kunde ist vormittags nicht da."};

// The list must not be empty, since there would be no entry to return. Each call moves the
// generator on, so adding or removing a pick changes all data drawn after it.
QString pick(QRandomGenerator &random, const QStringList &list)
{
    return list[random.bounded(int(list.size()))];
}

std::vector<SearchableOrder> makeOrders(int count)
{
    // A fixed seed gives the same orders on each run of the same program, so times can be compared
    // between runs.
    QRandomGenerator random(23);
    QStringList workers;
    // Fifty draws from 8 first names and 32 surnames; the same full name can come up twice.
    for (int i = 0; i < 50; ++i)
        workers << pick(random, {"Anna", "Bruno", "Carla", "Dieter", "Egon", "Jürgen", "Ömer", "Søren"}) +
                       QLatin1Char(' ') + pick(random, Names);
    std::vector<SearchableOrder> orders;
    orders.reserve(std::size_t(count));
    for (int id = 1; id <= count; ++id) {
        SearchableOrder o;
        o.id = id;
        o.workToDo =
            pick(random, Trades) + QLatin1Char(' ') + pick(random, Names) + QStringLiteral(", ") + pick(random, Works);
        o.details.street = pick(random, Streets) + QLatin1Char(' ') + QString::number(random.bounded(1, 120));
        // The upper bound of bounded is exclusive, here and below: postcodes run from 80000 to
        // 89998, house numbers from 1 to 119.
        o.details.postcode = QString::number(random.bounded(80000, 89999));
        o.details.town = pick(random, Towns);
        // Numbers look like "08441 / 12345". The typed text "0844112345" has neither the blanks
        // nor the slash, so it can match such a number only by its digits.
        o.details.phone = QStringLiteral("0%1 / %2").arg(random.bounded(8000, 8999)).arg(random.bounded(10000, 999999));
        // Mostly 0 to 4 sentences, but about one order in twenty gets 60 more, so the index also
        // has to cope with long notes.
        const int noteParts = random.bounded(0, 5) + (random.bounded(20) == 0 ? 60 : 0);
        // Every third sentence ends in a line break, the others in a blank: of four, the third is
        // followed by "\r\n".
        for (int i = 0; i < noteParts; ++i)
            o.details.note += pick(random, NoteParts) + (i % 3 == 2 ? QStringLiteral("\r\n") : QStringLiteral(" "));
        const int crew = random.bounded(1, 4);
        QStringList names;
        for (int i = 0; i < crew; ++i)
            names << pick(random, workers);
        // A crew of 1 to 3 is drawn with repetition, so one worker can be picked twice for an
        // order; the name must still stand there once.
        names.removeDuplicates();
        names.sort(Qt::CaseInsensitive);
        o.worker = names.join(QStringLiteral(", "));
        orders.push_back(std::move(o));
    }
    return orders;
}

// The label is a plain pointer and is not freed, so it has to be a string literal or something
// else that outlives the run.
struct Typing
{
    const char *what;
    QString text;
};

} // namespace

int main(int argc, char **argv)
{
    int count = 100000;
    // Options come in pairs of name and value; a last name without a value is ignored. A value
    // that is no number becomes 0 through atoi and is raised to 1, which also keeps the average
    // below from dividing by zero.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--orders")
            count = std::max(1, std::atoi(argv[i + 1]));
    }
    const std::vector<SearchableOrder> orders = makeOrders(count);
    std::size_t chars = 0;
    for (const SearchableOrder &o : orders)
        chars += std::size_t(o.workToDo.size() + o.worker.size() + o.details.street.size() + o.details.postcode.size() +
                             o.details.town.size() + o.details.phone.size() + o.details.note.size());

    // Read after the orders exist and before the index is filled, so the difference printed later
    // leaves out the memory of the orders themselves.
    const long before = statusKiB("VmRSS");
    OrderSearchIndex index;
    const auto t0 = SteadyClock::now();
    const double c0 = cpuMs();
    index.assign(orders);
    std::printf("%d orders, %.1f characters each on average: index built in %.1f ms (%.1f ms processor time), "
                "%ld KiB resident for it\n",
                count, double(chars) / count, msSince(t0), cpuMs() - c0, statusKiB("VmRSS") - before);

    // The first two texts are one customer in two spellings. "xyzzy" occurs in none of the lists
    // above, so it shows the cost of a search without a hit. No text may be empty, or the median
    // below would read from an empty array.
    const std::vector<Typing> typings{
        {"customer", QStringLiteral("Bäckerei Kurz")},        {"customer spelt ae", QStringLiteral("baeckerei kurz")},
        {"phone by digits", QStringLiteral("0844112345")},    {"note", QStringLiteral("schlüssel beim nachbarn")},
        {"street with ss", QStringLiteral("hauptstrasse 7")}, {"worker", QStringLiteral("Jürgen Schäfer")},
        {"nothing there", QStringLiteral("xyzzy")},
    };
    std::vector<double> allWall;
    std::vector<double> allCpu;
    for (const Typing &typing : typings) {
        // A new search for each text, so nothing remembered from the previous text can help;
        // within one text the same object sees all keystrokes in turn.
        OrderSearch search(index);
        std::vector<double> wall;
        std::vector<double> cpu;
        std::size_t firstHits = 0;
        std::size_t lastHits = 0;
        QString typed;
        // Captures by reference, so it searches for whatever typed holds at the call. The
        // processor time is read inside the wall clock's stretch, and the vectors stay in step,
        // one entry each per keystroke.
        const auto keystroke = [&] {
            const auto t = SteadyClock::now();
            const double c = cpuMs();
            const std::size_t hits = search.find(typed).size();
            cpu.push_back(cpuMs() - c);
            wall.push_back(msSince(t));
            return hits;
        };
        // type it letter by letter, then delete it letter by letter
        for (const QChar c : typing.text) {
            typed += c;
            lastHits = keystroke();
            if (typed.size() == 1)
                firstHits = lastHits;
        }
        const std::size_t fullHits = lastHits;
        // The last step searches for the empty text, which is timed too. "Bäckerei Kurz" has 13
        // characters, so it gives 26 keystrokes.
        while (!typed.isEmpty()) {
            typed.chop(1);
            keystroke();
        }
        allWall.insert(allWall.end(), wall.begin(), wall.end());
        allCpu.insert(allCpu.end(), cpu.begin(), cpu.end());
        // Sorting makes the middle entry the median and the last one the slowest. The number of
        // keystrokes is even, so the median is the upper of the two middle values: entry 13 of 0
        // to 25 for 26 keystrokes.
        std::sort(wall.begin(), wall.end());
        std::sort(cpu.begin(), cpu.end());
        std::printf("%-18s \"%s\": %zu keystrokes, hits %zu after the first letter, %zu in the end; "
                    "median %.2f ms, slowest %.2f ms (processor: %.2f, %.2f)\n",
                    typing.what, qPrintable(typing.text), wall.size(), firstHits, fullHits, wall[wall.size() / 2],
                    wall.back(), cpu[cpu.size() / 2], cpu.back());
    }
    std::sort(allWall.begin(), allWall.end());
    // The exit status reads the last entry as the slowest, so this must stay sorted up to the end:
    // a single keystroke above 30 ms of processor time makes the program return 1.
    std::sort(allCpu.begin(), allCpu.end());
    // Expects a sorted array that is not empty. The seven texts give 186 keystrokes, so the 95th
    // percentile is entry 186 * 95 / 100 = 176, with nine entries behind it.
    const auto figures = [](const char *what, const std::vector<double> &v) {
        std::printf("all %zu keystrokes, %s: median %.2f ms, 95th percentile %.2f ms, slowest %.2f ms (goal: 30 ms)\n",
                    v.size(), what, v[v.size() / 2], v[v.size() * 95 / 100], v.back());
    };
    figures("wall clock", allWall);
    figures("processor time", allCpu);
    // On a machine shared with other work the wall clock waits for them too; the processor time is ours.
    return allCpu.back() <= 30.0 ? 0 : 1;
}
