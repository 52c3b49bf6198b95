/*
 * Loads orders from the INI file and saves them back while touching as little of the file as
 * possible. Loading parses the bytes once, filters and snaps the entries and hands them on one by
 * one. Saving has three routes: saveChanges patches single lines if the file still has a known
 * stamp, save rewrites through OrderFileWriter, and saveThroughIniFile edits key by key where that
 * writer gives no result. File stamps link the two directions: load returns one if the file
 * already stands as a save would write it.
 */
#include "OrderFile.h"

#include <algorithm>
#include <optional>

#include <QFileInfo>

#include "AtomicWrite.h"
#include "CustomerDetails.h"
#include "FileError.h"
#include "IniEscape.h"
#include "IniFile.h"
#include "OrderFileChanges.h"
#include "OrderFileReader.h"
#include "OrderFileWriter.h"
#include "OrderList.h"
#include "StoredOrders.h"

namespace {

const QString Orders = QStringLiteral("Orders");
const QString MaxLabelNumberKey = QStringLiteral("MaxLabelNumber");

// The number is the suffix that ties an order's keys together: key("Top_", 12) gives "Top_12".
QString key(const char *stem, int n)
{
    return QLatin1String(stem) + QString::number(n);
}

// A filter value other than 0, 1 or 2 takes no order at all.
bool taken(int filter, bool archived)
{
    return (filter == 0 && !archived) || (filter == 1 && archived) || filter == 2;
}

// What a save writes, through the general INI engine, one key at a time.
void writeOrders(IniFile &ini, const StoredOrders &stored)
{
    ini.writeInteger(Orders, MaxLabelNumberKey, stored.maxLabelNumber());
    for (int i = 0; i < stored.size(); ++i) {
        const StoredOrder &order = stored.at(i);
        // The label number is both the key suffix and the value of "LabelNumber_", so the two
        // agree after a save.
        const int n = order.labelNumber;
        // A deleted order must be removed by name, detail keys included, because lines that are
        // not mentioned stay in the file and would bring it back at the next load.
        if (order.deleted) {
            for (const char *stem :
                 {"Worker_", "WorkToDo_", "AColor_", "Top_", "Height_", "Start_", "Stop_", "Archived_", "LabelNumber_"})
                ini.deleteKey(Orders, key(stem, n));
            for (int field = 0; field < CustomerDetailsKeys::FieldCount; ++field)
                ini.deleteKey(Orders, CustomerDetailsKeys::key(CustomerDetailsKeys::Field(field), n));
            continue;
        }
        ini.writeString(Orders, key("Worker_", n), order.worker);
        ini.writeString(Orders, key("WorkToDo_", n), order.workToDo);
        ini.writeInteger(Orders, key("AColor_", n), order.color);
        ini.writeInteger(Orders, key("Top_", n), order.top);
        ini.writeInteger(Orders, key("Height_", n), order.height);
        ini.writeDateTime(Orders, key("Start_", n), order.start);
        ini.writeDateTime(Orders, key("Stop_", n), order.stop);
        ini.writeBool(Orders, key("Archived_", n), order.archived);
        ini.writeInteger(Orders, key("LabelNumber_", n), n);
        for (int f = 0; f < CustomerDetailsKeys::FieldCount; ++f) {
            const auto field = CustomerDetailsKeys::Field(f);
            const QString &value = CustomerDetailsKeys::value(order.details(), field);
            // An empty detail removes its key instead of leaving an empty line, which also clears
            // a value the user has emptied. Only the details are escaped; worker and work text are
            // written as they are.
            if (value.isEmpty())
                ini.deleteKey(Orders, CustomerDetailsKeys::key(field, n));
            else
                ini.writeString(Orders, CustomerDetailsKeys::key(field, n), IniEscape::escape(value));
        }
    }
}

} // namespace

namespace OrderFile {

LoadResult load(const QString &ordersFile, int filter, SerialDateTime &axisStart,
                const std::function<void(const Order::Values &)> &create)
{
    // The stamps around the read tell whether the bytes read are those the file still holds.
    const FileStamp before = FileStamp::of(ordersFile);
    std::optional<OrderFileReader> reader;
    {
        // The buffer lives only in this block, so it is released before orders are created; the
        // reader is declared outside because the loop still needs it.
        const QByteArray bytes = IniFile::readFile(ordersFile, RegularFile::OrderFileLimit);
        reader.emplace(bytes);
        // A file without a single order that is not even text is no empty order file: taken as empty, the
        // demo orders would be offered and saved into it.
        if (!reader->hasPresentEntry() && !IniFile::isReadableText(bytes))
            throw FileError(
                QStringLiteral("%1 konnte nicht gelesen werden (kein lesbarer Text): „%2“. Dorvelin zeigt keine "
                               "Aufträge daraus an, legt keine Beispielaufträge an und überschreibt die Datei nicht. "
                               "Bitte prüfen Sie die Datei oder ersetzen Sie sie durch eine Sicherung aus dem Ordner "
                               "„SysData/Sicherung“, und starten Sie Dorvelin dann neu.")
                    .arg(QFileInfo(ordersFile).fileName(), ordersFile));
    }
    LoadResult result;
    bool writtenForm = true;
    const int m = reader->maxLabelNumber();
    // Stopping at the first number beyond the bound relies on byNumber running upwards. With a
    // maximum of 12, entry 15 is not loaded, but highestNumberBeyond below still makes its number
    // count as used.
    for (const auto &[i, entry] : reader->byNumber()) {
        if (i > std::max(m, 0))
            break;
        if (!OrderFileReader::isPresent(*entry))
            continue;
        // Counted before the filter is applied, so loading only regular orders still respects the
        // numbers of archived ones.
        result.maxLabelNumber = std::max(result.maxLabelNumber, entry->labelNumber);
        if (!taken(filter, entry->archived))
            continue;
        Order::Values v = reader->takeValues(*entry);
        // An unset start is 0.0 and would otherwise drag the axis back to the beginning of the
        // calendar. With the axis at 100, a start of 99.3 moves it to 98.
        if (axisStart > v.start && v.start != 0.0)
            axisStart = DateTime::wholeDays(v.start) - 1.0;
        snapToRows(v.top, v.height);
        v.left = 1;
        // Checked against the snapped values, as those are what a save would write: a Top of 150
        // in the file is held as 145. After the first mismatch the remaining entries are not
        // compared.
        writtenForm = writtenForm && reader->inWrittenForm(*entry, i, v);
        if (create)
            create(v);
        // Set even if no create function was given, so a caller can find out whether the filter
        // matches anything without building orders.
        result.created = true;
    }
    if (reader->hasBound())
        result.maxLabelNumber = std::max(result.maxLabelNumber, reader->highestNumberBeyond(m));
    result.offerBackup = m == OrderFileReader::OlderVersionMax && result.created;
    // A missing file has equal stamps before and after too, so existence is tested separately. Any
    // write during the read makes the stamps differ, and the result then carries none.
    if (writtenForm && reader->restInWrittenForm(result.maxLabelNumber)) {
        const FileStamp after = FileStamp::of(ordersFile);
        if (after.exists && after == before)
            result.inWrittenForm = after;
    }
    return result;
}

void save(const QString &ordersFile, int maxLabelNumber, const OrderList &orders)
{
    save(ordersFile, StoredOrders(orders.stored(), maxLabelNumber));
}

void save(const QString &ordersFile, const StoredOrders &orders)
{
    // An empty result means the writer could not handle this file, which sends the save down the
    // slower route. An unchanged file is left alone and so keeps its stamp.
    if (const auto written =
            OrderFileWriter::write(IniFile::readFile(ordersFile, RegularFile::OrderFileLimit), orders)) {
        if (written->changed)
            writeAtomically(ordersFile, written->bytes);
        return;
    }
    saveThroughIniFile(ordersFile, orders);
}

bool saveChanges(const QString &ordersFile, const FileStamp &stamp, const StoredOrders &earlier,
                 const StoredOrders &orders)
{
    // The cheap tests come first: the comparison needs only memory and the stamp no reading of
    // contents. If nothing differs, the file is not even opened for its text.
    std::optional<OrderFileChanges> changes = OrderFileChanges::between(earlier, orders);
    if (!changes || FileStamp::of(ordersFile) != stamp)
        return false;
    if (changes->nothingToLookUp())
        return true;
    // findIn and produce must get this same text, since the places found in it are the ones
    // replaced while the pieces are written.
    const QByteArray text = IniFile::plainText(IniFile::readFile(ordersFile, RegularFile::OrderFileLimit));
    // written meanwhile: what was read may be neither the old file nor the new one
    if (FileStamp::of(ordersFile) != stamp || !changes->findIn(text))
        return false;
    if (changes->changed())
        writeAtomically(ordersFile,
                        [&](const std::function<void(QByteArrayView piece)> &write) { changes->produce(text, write); });
    return true;
}

void saveThroughIniFile(const QString &ordersFile, int maxLabelNumber, const OrderList &orders)
{
    saveThroughIniFile(ordersFile, StoredOrders(orders.stored(), maxLabelNumber));
}

void saveThroughIniFile(const QString &ordersFile, const StoredOrders &stored)
{
    // Applies the same size limit as the other routes. All edits have to be made before close,
    // which ends the work on the file.
    IniFile ini(ordersFile, IniFile::Mode::Cached, RegularFile::OrderFileLimit);
    writeOrders(ini, stored);
    ini.close();
}

// Follows the same two routes as save, so its answer matches what save would do; a change to one
// has to be made in the other. The fallback edits a copy built from the bytes and only asks
// whether it became dirty, leaving the file untouched.
bool wouldChange(const QString &ordersFile, const StoredOrders &stored)
{
    const QByteArray bytes = IniFile::readFile(ordersFile, RegularFile::OrderFileLimit);
    if (const auto written = OrderFileWriter::write(bytes, stored))
        return written->changed;
    IniFile ini = IniFile::fromBytes(bytes);
    writeOrders(ini, stored);
    return ini.isDirty();
}

} // namespace OrderFile
