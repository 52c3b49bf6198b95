// The order file's byte-wise save against the general INI engine, key by key: on generated files full of
// the odd things hand edits leave (key spellings, doubled keys, other sections, blanks, comments, marks,
// line ends, characters outside ASCII), both must leave the same bytes and touch the file alike.
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>

#include "DateTime.h"
#include "IniFile.h"
#include "OrderFile.h"
#include "OrderFileChanges.h"
#include "OrderFileWriter.h"
#include "OrderList.h"
#include "StoredOrders.h"
#include "TestHome.h"

namespace {

template <typename T> const T &pick(QRandomGenerator &random, const std::vector<T> &from)
{
    return from[random.bounded(static_cast<quint32>(from.size()))];
}

// details: also the keys of the customer details, and values escaped as they write them
QByteArray keyLine(QRandomGenerator &random, bool details)
{
    static const std::vector<QByteArray> plainStems = {"Worker_",      "WorkToDo_", "AColor_", "Top_",
                                                       "Height_",      "Start_",    "Stop_",   "Archived_",
                                                       "LabelNumber_", "worker_",   "STOP_",   "labelnumber_"};
    static const std::vector<QByteArray> detailStems = {"Worker_", "Street_", "Postcode_", "Town_", "Phone_",
                                                        "Note_",   "NOTE_",   "town_",     "Stop_"};
    const std::vector<QByteArray> &stems = details ? detailStems : plainStems;
    static const std::vector<QByteArray> numbers = {"0", "1", "2", "3", "-1", "-0", "01", "+2", "2x", "4294967297"};
    static const std::vector<QByteArray> values = {
        "",         "1",   "Müller",           "  Dach decken  ", "x\xC2\xA0", "\xFF\xFE broken", "15.12.2026 07:00:00",
        "16711680", "a=b", "zwei\\r\\nZeilen", "C:\\Daten"};
    if (random.bounded(12) == 0)
        return (random.bounded(2) ? "MaxLabelNumber=" : " maxlabelnumber = ") + pick(random, values);
    QByteArray key = pick(random, stems) + pick(random, numbers);
    if (random.bounded(6) == 0)
        key = "  " + key + " ";
    return key + "=" + pick(random, values);
}

QByteArray otherLine(QRandomGenerator &random)
{
    static const std::vector<QByteArray> ascii = {
        "", "   ",    "[Orders]", " [ orders ] ", "[Other]",   "[]", "[Orders", ";Worker_1=comment",
        "", "no key", "=no key",  "Foreign=Wert", "[Orders]\t"};
    // lines whose reading needs Unicode rules; they send the save to the general engine, so they stay rare
    static const std::vector<QByteArray> unicode = {"Wörker_1=x", "\xC2\xA0Worker_2=y", "\xC2\xA0[Orders]",
                                                    "Bemerkung für später", "[Orders]\xC2\xA0"};
    return random.bounded(40) ? pick(random, ascii) : pick(random, unicode);
}

QByteArray fileText(QRandomGenerator &random, bool details = false)
{
    QByteArray text;
    if (random.bounded(10) == 0)
        text += "\xEF\xBB\xBF";
    if (random.bounded(8) == 0)
        return text; // an empty file
    const int lines = static_cast<int>(random.bounded(40));
    for (int i = 0; i < lines; ++i) {
        text += random.bounded(3) ? keyLine(random, details) : otherLine(random);
        if (i + 1 < lines || random.bounded(2))
            text += random.bounded(3) ? "\r\n" : "\n";
    }
    return text;
}

void fillOrders(QRandomGenerator &random, OrderList &orders, bool details = false)
{
    static const std::vector<QString> texts = {QString(),
                                               QStringLiteral("Müller"),
                                               QStringLiteral("  Dach decken  "),
                                               QStringLiteral("zwei\r\nZeilen"),
                                               QStringLiteral("1"),
                                               QStringLiteral("x\u00A0"),
                                               QStringLiteral("a=b")};
    const int count = static_cast<int>(random.bounded(8));
    for (int i = 0; i < count; ++i) {
        Order::Values v;
        v.labelNumber = static_cast<int>(random.bounded(6)) - 1; // doubled numbers happen
        v.worker = pick(random, texts);
        v.workToDo = pick(random, texts);
        v.color = random.bounded(2) ? 16711680 : 1;
        v.top = static_cast<int>(random.bounded(3)) * 80;
        v.height = random.bounded(2) ? 80 : 160;
        v.start = random.bounded(3) ? DateTime::encode(2026, 12, 15, 7, 0) : 0.0;
        v.stop = random.bounded(3) ? DateTime::encode(2026, 12, 17, 17, 0) : 0.0;
        v.archived = random.bounded(4) == 0;
        if (details) {
            for (int f = 0; f < CustomerDetailsKeys::FieldCount; ++f) {
                if (random.bounded(2))
                    CustomerDetailsKeys::value(v.details, CustomerDetailsKeys::Field(f)) = pick(random, texts);
            }
        }
        Order &order = orders.create(v);
        if (random.bounded(3) == 0)
            order.setTag(TagDeleted);
    }
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The file as it was, dated long ago, so a write shows in its time.
void place(const QString &path, const QByteArray &text, bool exists)
{
    QFile::remove(path);
    if (!exists)
        return;
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    QVERIFY(file.setFileTime(QDateTime(QDate(2000, 1, 1), QTime(0, 0)), QFileDevice::FileModificationTime));
}

bool touched(const QString &path)
{
    const QFileInfo info(path);
    return !info.exists() || info.lastModified() != QDateTime(QDate(2000, 1, 1), QTime(0, 0));
}

// The file as a save of orders leaves it; nullopt where the byte-wise writer leaves it to IniFile.
std::optional<QByteArray> writtenForm(const QByteArray &text, const StoredOrders &orders)
{
    const auto written = OrderFileWriter::write(text, orders);
    if (!written)
        return std::nullopt;
    QByteArray form = written->changed ? written->bytes : text;
    // a save of the same orders must find nothing more to write
    const auto again = OrderFileWriter::write(form, orders);
    if (!again || again->changed)
        return std::nullopt;
    return form;
}

// Changes some orders in values alone, as a save after an edit finds them; now and then more than values.
void changeOrders(QRandomGenerator &random, OrderList &orders, bool onlyValues)
{
    static const std::vector<QString> texts = {QStringLiteral("Müller"),
                                               QStringLiteral("  Dach decken  "),
                                               QStringLiteral("zwei\r\nZeilen"),
                                               QStringLiteral("1"),
                                               QStringLiteral("x\u00A0"),
                                               QStringLiteral("a=b"),
                                               QString()};
    for (int i = 0; i < orders.size(); ++i) {
        if (random.bounded(3) != 0)
            continue;
        Order &order = orders.at(i);
        switch (random.bounded(8)) {
        case 0:
            order.setWorker(pick(random, texts));
            break;
        case 1:
            order.setWorkToDo(pick(random, texts));
            break;
        case 2:
            order.setColor(order.color() + 1);
            break;
        case 3:
            order.setStart(order.start() + 1.0 / 24);
            break;
        case 4:
            order.setStop(0.0);
            break;
        case 5:
            order.setArchived(!order.archived());
            break;
        case 6:
            order.setTop(order.top() + 80);
            break;
        default: {
            // a detail changed where set, or (rarely wanted) set or cleared
            CustomerDetails details = order.details();
            for (int f = 0; f < CustomerDetailsKeys::FieldCount; ++f) {
                QString &value = CustomerDetailsKeys::value(details, CustomerDetailsKeys::Field(f));
                if (!value.isEmpty() || !onlyValues)
                    value = random.bounded(2) ? QStringLiteral("Neu\\Wert") : QString();
            }
            if (onlyValues) {
                for (int f = 0; f < CustomerDetailsKeys::FieldCount; ++f) {
                    QString &value = CustomerDetailsKeys::value(details, CustomerDetailsKeys::Field(f));
                    if (value.isEmpty() !=
                        CustomerDetailsKeys::value(order.details(), CustomerDetailsKeys::Field(f)).isEmpty())
                        value = CustomerDetailsKeys::value(order.details(), CustomerDetailsKeys::Field(f));
                }
            }
            order.setDetails(details);
            break;
        }
        }
    }
    if (onlyValues)
        return;
    if (random.bounded(2) && orders.size() > 0)
        orders.at(static_cast<int>(random.bounded(orders.size()))).setTag(TagDeleted);
    else
        orders.create(Order::Values{});
}

// What the save of changes gives for the file form, written by a save of earlier: the same as the byte-wise
// writer's, or (false) a report. taken: whether it took the file at all.
bool changesAsTheWriter(const QByteArray &form, const StoredOrders &earlier, const StoredOrders &orders, bool &taken)
{
    taken = false;
    auto changes = OrderFileChanges::between(earlier, orders);
    if (!changes)
        return true;
    const QByteArray text = IniFile::plainText(form);
    if (!changes->nothingToLookUp() && !changes->findIn(text))
        return true;
    taken = true;
    const auto expected = OrderFileWriter::write(form, orders);
    if (!expected)
        return false; // the file reads byte-wise, so the writer takes it too
    const bool changed = !changes->nothingToLookUp() && changes->changed();
    if (changed == expected->changed && (!changed || changes->bytes(text) == expected->bytes))
        return true;
    const QByteArray keep = " =[];_-.:";
    qWarning().noquote() << "file" << form.toPercentEncoding(keep) << "\nexpected" << expected->changed
                         << expected->bytes.toPercentEncoding(keep) << "\ngot" << changed
                         << changes->bytes(text).toPercentEncoding(keep);
    return false;
}

} // namespace

// Saves the same orders both ways on the same file; false with a report when they differ.
bool sameBothWays(const TestHome &home, const QByteArray &text, bool exists, int max, const OrderList &orders)
{
    const QString byteWise = home.filePath(QStringLiteral("A.INI"));
    const QString literal = home.filePath(QStringLiteral("B.INI"));
    place(byteWise, text, exists);
    place(literal, text, exists);
    OrderFile::save(byteWise, max, orders);
    OrderFile::saveThroughIniFile(literal, max, orders);
    const QByteArray expected = contents(literal);
    if (contents(byteWise) == expected && touched(byteWise) == touched(literal))
        return true;
    const QByteArray keep = " =[];_-.:";
    qWarning().noquote() << "file" << text.toPercentEncoding(keep) << "\nexpected" << expected.toPercentEncoding(keep)
                         << "\ngot" << contents(byteWise).toPercentEncoding(keep);
    return false;
}

class TestOrderFileWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A deleted order's keys at the end of the section, behind a blank line: a key written after them goes
    // before the blank line, not after the removed lines.
    void newKeyAfterRemovedLastLines()
    {
        TestHome home;
        OrderList orders;
        Order::Values v;
        v.labelNumber = 1;
        orders.create(v).setTag(TagDeleted);
        v.labelNumber = 2;
        v.worker = QStringLiteral("Müller");
        orders.create(v);
        QVERIFY(sameBothWays(home, "[Orders]\r\nMaxLabelNumber=2\r\n\r\nWorker_1=x\r\nTop_1=0\r\n\r\n[Other]\r\n", true,
                             2, orders));
    }

    void sameAsTheIniEngine()
    {
        TestHome home;
        int takenByteWise = 0;
        for (quint32 seed = 1; seed <= 2000; ++seed) {
            QRandomGenerator random(seed);
            const QByteArray text = fileText(random);
            const bool exists = random.bounded(10) != 0;
            OrderList orders;
            fillOrders(random, orders);
            const int max = static_cast<int>(random.bounded(8));
            if (!sameBothWays(home, text, exists, max, orders))
                QFAIL(qPrintable(QStringLiteral("the byte-wise save differs from the INI engine, seed %1").arg(seed)));
            if (OrderFileWriter::write(exists ? text : QByteArray(), max, orders))
                ++takenByteWise;
        }
        // the generator must mostly reach the byte-wise path, or the comparison says little
        QVERIFY2(takenByteWise > 1300, qPrintable(QString::number(takenByteWise)));
    }

    // The same with customer details in memory and their keys in the file: written where set, removed where
    // cleared or deleted, the same way by both writers.
    void detailsSameAsTheIniEngine()
    {
        TestHome home;
        int takenByteWise = 0;
        for (quint32 seed = 1; seed <= 1000; ++seed) {
            QRandomGenerator random(seed);
            const QByteArray text = fileText(random, true);
            const bool exists = random.bounded(10) != 0;
            OrderList orders;
            fillOrders(random, orders, true);
            const int max = static_cast<int>(random.bounded(8));
            if (!sameBothWays(home, text, exists, max, orders))
                QFAIL(qPrintable(QStringLiteral("details: the byte-wise save differs, seed %1").arg(seed)));
            if (OrderFileWriter::write(exists ? text : QByteArray(), max, orders))
                ++takenByteWise;
        }
        QVERIFY2(takenByteWise > 650, qPrintable(QString::number(takenByteWise)));
    }

    // Odd files as a save leaves them, then a change of values: the save of the changes alone writes what the
    // whole writer writes, byte for byte, and writes nothing where it writes nothing.
    void changesSameAsTheWriter_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("max");
        QTest::newRow("missing section") << QByteArray() << 3;
        QTest::newRow("keys in other case, spaces")
            << QByteArray("[orders]\r\n  maxlabelnumber = 2\r\n WORKER_1 = alt \r\nworktodo_1=x\r\n") << 2;
        QTest::newRow("doubled keys, the first counts")
            << QByteArray("[Orders]\r\nWorker_1=a\r\nWorker_1=b\r\nMaxLabelNumber=1\r\nMaxLabelNumber=9\r\n") << 1;
        QTest::newRow("comments, other sections, blanks")
            << QByteArray(";Kopf\r\n[Other]\r\nWorker_1=fremd\r\n\r\n[Orders]\r\n;Worker_1=Kommentar\r\n\r\n"
                          "Worker_1=x\r\n\r\n\r\n[Orders]\r\nWorker_1=zweite\r\n[Tail]\r\nA=1\r\n")
            << 2;
        QTest::newRow("line feeds only") << QByteArray("[Orders]\nWorker_1=x\n\nStop_1=\n") << 2;
        QTest::newRow("carriage returns only") << QByteArray("[Orders]\rWorker_1=x\rTop_1=0\r") << 1;
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[Orders]\r\nWorker_1=x\r\n") << 1;
        QTest::newRow("UTF-16 with mark")
            << QByteArray("\xFF\xFE[\0O\0r\0d\0e\0r\0s\0]\0\r\0\n\0W\0o\0r\0k\0e\0r\0_\0001\0=\0x\0\r\0\n\0", 46) << 1;
        QTest::newRow("values outside ASCII")
            << QByteArray("[Orders]\r\nWorker_1=M\xC3\xBCller\r\nNote_1=\xC2\xA0x\r\nWorkToDo_2=a=b\r\n") << 2;
        QTest::newRow("numbers in other forms")
            << QByteArray("[Orders]\r\nWorker_01=a\r\nWorker_+1=b\r\nWorker_-0=c\r\nWorker_4294967297=d\r\n") << 1;
        QTest::newRow("no line end at the end") << QByteArray("[Orders]\r\nWorker_1=x") << 1;
    }

    void changesSameAsTheWriter()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, max);
        int taken = 0;
        for (quint32 seed = 1; seed <= 300; ++seed) {
            QRandomGenerator random(seed);
            OrderList orders;
            fillOrders(random, orders, random.bounded(2));
            const StoredOrders earlier(orders.stored(), max);
            // doubled numbers: no save leaves such a file unchanged
            const auto form = writtenForm(text, earlier);
            if (!form)
                continue;
            changeOrders(random, orders, true);
            const StoredOrders now(orders.stored(), random.bounded(4) ? max : max + 1);
            bool took = false;
            if (!changesAsTheWriter(*form, earlier, now, took))
                QFAIL(qPrintable(QStringLiteral("the save of changes differs, seed %1").arg(seed)));
            taken += took ? 1 : 0;
        }
        // doubled numbers and deleted orders send some to the whole writer, but most are taken
        QVERIFY2(taken > 100, qPrintable(QString::number(taken)));
    }

    // A value that reads as the order's through Unicode rules (a no-break space at its end) stays as it stands
    // when another key of the order changes; the changed key keeps its spelling.
    void changesKeepValuesThatReadTheSame()
    {
        OrderList orders;
        Order::Values v;
        v.labelNumber = 1;
        v.worker = QStringLiteral("x");
        v.workToDo = QStringLiteral("alt");
        Order &order = orders.create(v);
        const StoredOrders earlier(orders.stored(), 1);
        const auto form =
            writtenForm("[Orders]\r\nMaxLabelNumber=1\r\nWorker_1= x\xC2\xA0\r\n wORKtODO_1 =alt\r\n", earlier);
        QVERIFY(form);
        QVERIFY(form->contains("Worker_1= x\xC2\xA0\r\n"));
        order.setWorkToDo(QStringLiteral("neu"));
        const StoredOrders now(orders.stored(), 1);
        bool taken = false;
        QVERIFY(changesAsTheWriter(*form, earlier, now, taken));
        QVERIFY(taken);
        auto changes = OrderFileChanges::between(earlier, now);
        QVERIFY(changes && changes->findIn(*form));
        QVERIFY(changes->bytes(*form).contains("Worker_1= x\xC2\xA0\r\nwORKtODO_1=neu\r\n"));
    }

    // The same on generated files; orders added, deleted or with details set or cleared are left to the writer.
    void changesSameAsTheWriterOnGeneratedFiles()
    {
        int taken = 0;
        for (quint32 seed = 1; seed <= 2000; ++seed) {
            QRandomGenerator random(seed);
            const bool details = random.bounded(2);
            const QByteArray text = fileText(random, details);
            OrderList orders;
            fillOrders(random, orders, details);
            const int max = static_cast<int>(random.bounded(8));
            const StoredOrders earlier(orders.stored(), max);
            const auto form = writtenForm(text, earlier);
            if (!form)
                continue;
            const bool onlyValues = random.bounded(4) != 0;
            changeOrders(random, orders, onlyValues);
            const StoredOrders now(orders.stored(), random.bounded(4) ? max : max + 1);
            bool took = false;
            if (!changesAsTheWriter(*form, earlier, now, took))
                QFAIL(qPrintable(QStringLiteral("generated: the save of changes differs, seed %1").arg(seed)));
            if (took && !onlyValues && now.size() != earlier.size())
                QFAIL(qPrintable(QStringLiteral("an added order was taken, seed %1").arg(seed)));
            taken += took ? 1 : 0;
        }
        QVERIFY2(taken > 600, qPrintable(QString::number(taken)));
    }
};
QTEST_GUILESS_MAIN(TestOrderFileWriter)
#include "tst_orderfilewriter.moc"
