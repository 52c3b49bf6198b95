#pragma once

#include <functional>
#include <memory>

#include <QString>

// The customer of an order beyond its one line of text: where the job is, whom to call, and a note for the
// workers ("Schlüssel beim Nachbarn"). Every field is free text; nothing typed is refused.
struct CustomerDetails
{
    QString street;
    QString postcode;
    QString town;
    QString phone;
    QString note; // may hold line breaks

    bool isEmpty() const;
    // The address on one line: "Hauptstraße 5, 85276 Pfaffenhofen"; parts left out where empty.
    QString addressText() const;

    bool operator==(const CustomerDetails &) const = default;
};

// Details that many hold alike: the orders and their stored records, most of them without any. None take no
// memory, and copies share one set.
class SharedCustomerDetails
{
public:
    const CustomerDetails &get() const;
    void set(const CustomerDetails &details);

private:
    std::shared_ptr<const CustomerDetails> m_details; // none while empty
};

// The details of an order, looked up by its label number; empty details for an order without any.
using CustomerDetailsOf = std::function<CustomerDetails(int labelNumber)>;

// How the details stand in ORDERS.INI: one key per field, named by a stem and the order's label number like
// the order's other keys ("Note_12"), its value escaped by IniEscape. An empty field has no key, so a file of
// orders without details stays as it was.
namespace CustomerDetailsKeys {

enum Field { Street, Postcode, Town, Phone, Note, FieldCount };

// "Street_", "Postcode_", "Town_", "Phone_", "Note_".
QLatin1StringView stem(Field field);
QString key(Field field, int labelNumber);

const QString &value(const CustomerDetails &details, Field field);
QString &value(CustomerDetails &details, Field field);

} // namespace CustomerDetailsKeys
