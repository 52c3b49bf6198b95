// The order file load on any file, with a fixed clock: no crash, every order it takes is at least a row
// high, and a file is refused only when it is not readable text. Then the orders go back into the same file
// both ways: byte-wise and through the INI engine key by key, which must give the same bytes. A load that
// finds the file in the form a save writes is right: that save would not change it. And on the file as a save
// of the loaded orders leaves it, a save of changed values alone writes what the whole writer writes.
#include "DateTime.h"
#include "FileError.h"
#include "FuzzInput.h"
#include "IniFile.h"
#include "OrderFile.h"
#include "OrderFileChanges.h"
#include "OrderFileWriter.h"
#include "OrderList.h"
#include "StoredOrders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static FuzzFile file("ORDERS.INI");
    static FuzzFile byteWise("A.INI");
    static FuzzFile literal("B.INI");
    Clock::setFixed(DateTime::encode(2026, 12, 15, 10, 30));
    SerialDateTime axisStart = DateTime::encode(2026, 12, 14);
    OrderList orders;
    for (const int filter : {0, 1, 2}) {
        try {
            OrderList taken;
            const QString &path = file.write(data, size);
            const OrderFile::LoadResult result = OrderFile::load(path, filter, axisStart, [&](const Order::Values &v) {
                fuzzCheck(v.left == 1);
                fuzzCheck(v.height >= 79);
                taken.create(v);
                if (filter == 2)
                    orders.create(v);
            });
            // a file noted as written so is one that a save of what was taken leaves as it is
            if (result.inWrittenForm)
                fuzzCheck(!OrderFile::wouldChange(path, StoredOrders(taken.stored(), result.maxLabelNumber)));
        } catch (const FileError &) {
            fuzzCheck(!IniFile::isReadableText(
                QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size))));
            return 0;
        }
    }
    const QByteArray text = QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const StoredOrders earlier(orders.stored(), orders.size());
    if (const auto first = OrderFileWriter::write(text, earlier)) {
        const QByteArray form = first->changed ? first->bytes : text;
        const auto again = OrderFileWriter::write(form, earlier);
        // doubled numbers write a file that a save changes again
        if (again && !again->changed && !orders.isEmpty()) {
            Order &changed = orders.at(static_cast<int>(size % static_cast<size_t>(orders.size())));
            changed.setWorkToDo(changed.workToDo() + QStringLiteral(" \u00A0geändert "));
            changed.setStop(changed.stop() + 1.0);
            const StoredOrders now(orders.stored(), orders.size() + static_cast<int>(size % 2));
            auto changes = OrderFileChanges::between(earlier, now);
            const QByteArray plain = IniFile::plainText(form);
            if (changes && (changes->nothingToLookUp() || changes->findIn(plain))) {
                const auto expected = OrderFileWriter::write(form, now);
                const bool changedFile = !changes->nothingToLookUp() && changes->changed();
                fuzzCheck(expected && expected->changed == changedFile);
                fuzzCheck(!changedFile || changes->bytes(plain) == expected->bytes);
            }
        }
    }

    // a changed, a deleted and a new order beside the loaded ones
    if (!orders.isEmpty()) {
        Order &first = orders.at(0);
        first.setWorker(first.worker() + QStringLiteral(" \n neu"));
        orders.at(orders.size() - 1).setTag(TagDeleted);
    }
    Order::Values added;
    added.labelNumber = orders.size() + 1;
    added.workToDo = QStringLiteral("Dach");
    orders.create(added);

    const QString &a = byteWise.write(data, size);
    const QString &b = literal.write(data, size);
    OrderFile::save(a, orders.size(), orders);
    OrderFile::saveThroughIniFile(b, orders.size(), orders);
    QFile fa(a);
    QFile fb(b);
    fuzzCheck(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly) && fa.readAll() == fb.readAll());
    return 0;
}
