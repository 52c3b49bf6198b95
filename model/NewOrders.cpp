/*
 * Supplies what a new order needs: a free vertical position below the existing ones, and randomly
 * drawn demo content. newTop scans the order list it is given, while drawDemoOrder fills a
 * DemoOrder from three constant tables and the clock. Both leave storing to the caller; the only
 * state that passes between calls is the caller's generator, which each draw advances.
 */
#include "NewOrders.h"

#include "OrderList.h"

namespace {

const char *const DemoWorkers[] = {"Wilfried", "Egon",      "Stephan", "Hermann", "Ulrich", "Klaus",
                                   "Norbert",  "Michael",   "Dirk",    "Gerd",    "Helmut", "Kurt",
                                   "Andreas",  "Gottfried", "Rudolf",  "Wilhelm", "Rober"};

// 24-bit values with red in the low byte; silver and grey occur twice.
const int DemoColors[] = {0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080, 0xC0C0C0, 0x0000FF,
                          0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xC0C0C0, 0x808080, 0xFFFFFF};

const char *const DemoWorks[] = {"Bergmann, Dach eindecken",        "Hoffmann, Balkonsanierung",
                                 "Schäfer, Reparatur Schuppendach", "Krüger, Kamin neu bekleiden",
                                 "Wagner, Gaube eindecken",         "Becker, Dachfenster einbauen",
                                 "Schulz, Schiefervordach",         "Köhler, Abdichtung Balkonaufhängung",
                                 "Richter, Ortsbegehung",           "Neumann, Aufmaß Vordach",
                                 "Zimmermann, Flachdach abdichten", "Braun, Garagendach eindecken",
                                 "Hartmann, Dachstuhl begutachten", "Lange, Flachdach abdecken",
                                 "Weißmann, Wintergarten sanieren", "Fuchs, Silikonfuge erneuern",
                                 "Vogel, Carport aufstellen"};

// Taking the array by reference keeps its length N in the type, so a table can grow without a
// count to adjust. The distribution includes both ends, hence N - 1.
template <typename T, std::size_t N> const T &pick(std::mt19937 &random, const T (&list)[N])
{
    std::uniform_int_distribution<std::size_t> index(0, N - 1);
    return list[index(random)];
}

} // namespace

namespace NewOrders {

int newTop(const OrderList &orders)
{
    // The start value is also a floor: an order ending above 80 does not lower the result. An
    // order with top 145 and height 79 gives 224, which snapToRows would turn into 225, the next
    // row.
    int top = 80;
    for (const auto &order : orders) {
        if (order->tag() != TagDeleted && order->top() + order->height() > top)
            top = order->top() + order->height();
    }
    return top;
}

DemoOrder drawDemoOrder(std::mt19937 &random)
{
    std::uniform_int_distribution<int> day(0, 9);
    DemoOrder demo;
    // Start (7:00) and stop (17:00) draw their days independently from the ten days after today,
    // so the stop can fall before the start. Such pairs are drawn again: days 3 and 3 give ten
    // hours and pass, days 5 and 2 are rejected.
    do {
        demo.start = DateTime::wholeDays(Clock::now()) + 1 + day(random) + 7.0 / 24.0;
        demo.stop = DateTime::wholeDays(Clock::now()) + 1 + day(random) + 17.0 / 24.0;
    } while (!(demo.start + 4.0 / 24.0 < demo.stop));
    demo.color = pick(random, DemoColors);
    demo.worker = QString::fromUtf8(pick(random, DemoWorkers));
    demo.workToDo = QString::fromUtf8(pick(random, DemoWorks));
    return demo;
}

} // namespace NewOrders
