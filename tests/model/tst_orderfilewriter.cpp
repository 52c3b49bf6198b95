// The order file's byte-wise save against the general INI engine, key by key: on generated files full of
// the odd things hand edits leave (key spellings, doubled keys, other sections, blanks, comments, marks,
// line ends, characters outside ASCII), both must leave the same bytes and touch the file alike.
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>

#include "DateTime.h"
#include "OrderFile.h"
#include "OrderFileWriter.h"
#include "OrderList.h"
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
};
QTEST_GUILESS_MAIN(TestOrderFileWriter)
#include "tst_orderfilewriter.moc"
