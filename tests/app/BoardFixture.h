/*
 * Test data for the board: storeOrders() turns short fixture records into full orders, with
 * colour, position and number filled in, and saves them and the workers to the given files.
 * roofersOrders() and RoofersWorkers are a ready-made set to pass to it. The files have to be
 * written before the window that reads them starts.
 */
#pragma once

// Orders with customer details in the order file of a session, before its window starts.

#include "CustomerDetails.h"
#include "DateTime.h"
#include "OrderFile.h"
#include "OrderList.h"
#include "SettingsFiles.h"

struct FixtureOrder
{
    SerialDateTime start;
    SerialDateTime stop;
    QString worker;
    QString workToDo;
    CustomerDetails details;
    bool archived = false;
};

// Writes the orders, numbered 1, 2, ... in the order given, and the workers.
inline void storeOrders(const QString &ordersFile, const QString &workersFile, const QStringList &workers,
                        const QList<FixtureOrder> &fixture)
{
    // The names are written as given; nothing here checks that the workers named in the orders
    // occur among them.
    SettingsFiles::rewriteWorkers(workersFile, workers);
    OrderList orders;
    for (const FixtureOrder &f : fixture) {
        Order::Values values;
        values.start = f.start;
        values.stop = f.stop;
        values.worker = f.worker;
        values.workToDo = f.workToDo;
        values.details = f.details;
        values.archived = f.archived;
        values.color = 0x00FFFF;
        // size() still counts only the orders before this one, so the tops are 65, 145, 225 and so
        // on; a height of 79 leaves one pixel between neighbours.
        values.top = 65 + 80 * orders.size();
        values.height = 79;
        values.labelNumber = orders.size() + 1;
        orders.create(values);
    }
    // The count is also the highest label number given above: five orders are numbered 1 to 5.
    OrderFile::save(ordersFile, orders.size(), orders);
}

// Five orders of a roofer's December; the fourth, last spring's, is archived.
inline QList<FixtureOrder> roofersOrders()
{
    using DateTime::encode;
    // The set is mixed on purpose of coverage: the first two orders overlap on 22 December and
    // share a worker, the first and fourth share a customer, and the third and fifth have no
    // details. Semicolon, line break, quotes, dash and umlauts exercise the file format. The list
    // is not in order of time, and the last order lies in the next year.
    return {
        {encode(2026, 12, 21, 7),
         encode(2026, 12, 22, 16),
         "Anna, Bruno Bär",
         "Bäckerei Kurz, Dachrinne erneuern",
         {"Hauptstraße 5", "85276", "Pfaffenhofen", "08441 / 123 45", "Schlüssel beim Nachbarn"}},
        {encode(2026, 12, 22, 7),
         encode(2026, 12, 23, 16),
         "Bruno Bär",
         "Müller, Gaube abdichten",
         {"Am Hang 3", "83022", "Rosenheim", "08031 999", "Hund im Garten;\nbitte klingeln"}},
        {encode(2026, 12, 28, 7), encode(2026, 12, 29, 12), "Jürgen Groß", "Schäfer, Ziegel tauschen", {}},
        {encode(2026, 3, 10, 7),
         encode(2026, 3, 11, 16),
         "Anna",
         "Bäckerei Kurz, Kamin verblechen",
         {"Hauptstraße 5", "85276", "Pfaffenhofen", "", "\"Altbau\" – vorsichtig"},
         true},
        {encode(2027, 2, 1, 7), encode(2027, 2, 3, 16), "Carla", "Straßenbau Weiß, Flachdach", {}},
    };
}

// Single names, whereas an order may name several in one text, as the first does with "Anna, Bruno
// Bär".
inline const QStringList RoofersWorkers{"Anna", "Bruno Bär", "Carla", "Jürgen Groß"};
