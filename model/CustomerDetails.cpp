#include "CustomerDetails.h"

#include <array>

bool CustomerDetails::isEmpty() const
{
    return street.isEmpty() && postcode.isEmpty() && town.isEmpty() && phone.isEmpty() && note.isEmpty();
}

QString CustomerDetails::addressText() const
{
    QString place = postcode;
    if (!place.isEmpty() && !town.isEmpty())
        place += QLatin1Char(' ');
    place += town;
    if (street.isEmpty())
        return place;
    if (place.isEmpty())
        return street;
    return street + QLatin1String(", ") + place;
}

const CustomerDetails &SharedCustomerDetails::get() const
{
    static const CustomerDetails none;
    return m_details ? *m_details : none;
}

void SharedCustomerDetails::set(const CustomerDetails &details)
{
    if (details.isEmpty())
        m_details.reset();
    else
        m_details = std::make_shared<const CustomerDetails>(details);
}

namespace CustomerDetailsKeys {

namespace {

constexpr std::array<QLatin1StringView, FieldCount> Stems = {QLatin1StringView("Street_"),
                                                             QLatin1StringView("Postcode_"), QLatin1StringView("Town_"),
                                                             QLatin1StringView("Phone_"), QLatin1StringView("Note_")};

} // namespace

QLatin1StringView stem(Field field)
{
    return Stems[field];
}

QString key(Field field, int labelNumber)
{
    return stem(field) + QString::number(labelNumber);
}

const QString &value(const CustomerDetails &details, Field field)
{
    switch (field) {
    case Street:
        return details.street;
    case Postcode:
        return details.postcode;
    case Town:
        return details.town;
    case Phone:
        return details.phone;
    case Note:
    case FieldCount:
        break;
    }
    return details.note;
}

QString &value(CustomerDetails &details, Field field)
{
    return const_cast<QString &>(value(std::as_const(details), field));
}

} // namespace CustomerDetailsKeys
