#pragma once

// Shared by the calendar tests: the Python readers that check what the program wrote, a delaying proxy, and a
// board of orders with what its calendars must show, worked out here from the orders alone.

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QTimeZone>

#include "OrderEvents.h"

namespace CalendarTestTools {

inline QString script(const QString &name)
{
    return QStringLiteral(DORVELIN_CALENDAR_SCRIPTS "/") + name;
}

// Runs one of the Python helpers and returns what it printed as JSON; a failure fails the test.
inline QJsonObject runPython(const QString &name, const QStringList &arguments)
{
    QProcess python;
    python.start(QStringLiteral(DORVELIN_CALENDAR_PYTHON), QStringList{script(name)} + arguments);
    if (!python.waitForFinished(120000)) {
        python.kill();
        python.waitForFinished();
        qWarning("%s did not finish", qPrintable(name));
        return {};
    }
    const QByteArray out = python.readAllStandardOutput();
    if (python.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(name), python.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(out).object();
}

// Runs a Python helper for its effect; true when it succeeded.
inline bool runPythonAction(const QString &name, const QStringList &arguments)
{
    QProcess python;
    python.start(QStringLiteral(DORVELIN_CALENDAR_PYTHON), QStringList{script(name)} + arguments);
    const bool finished = python.waitForFinished(120000);
    if (!finished || python.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(name), python.readAllStandardError().constData());
        return false;
    }
    return true;
}

// slow_proxy.py in front of a server: counts the requests and holds the answers back as long as it is told.
class SlowProxy
{
public:
    explicit SlowProxy(int targetPort)
    {
        m_process.start(QStringLiteral(DORVELIN_CALENDAR_PYTHON),
                        {script(QStringLiteral("slow_proxy.py")), QString::number(targetPort)});
        m_process.waitForStarted(30000);
        while (m_port == 0 && m_process.state() == QProcess::Running && m_process.waitForReadyRead(60000))
            readLines();
    }
    ~SlowProxy()
    {
        m_process.closeWriteChannel(); // the proxy ends when its input ends
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    int port() const { return m_port; }
    // Holds every answer (to requests of that method only, when one is named) back by ms from now on.
    void setDelay(int ms, const QString &method = {})
    {
        const QByteArray confirmation = QStringLiteral("DELAY %1 %2").arg(ms).arg(method).trimmed().toUtf8();
        m_process.write(confirmation + '\n');
        while (!m_confirmed.contains(confirmation) && m_process.waitForReadyRead(30000))
            readLines();
    }
    // The requests forwarded so far, "PUT /office/..." each.
    QStringList requests()
    {
        // Lines written while the test's event loop ran are waiting in the pipe.
        while (m_process.waitForReadyRead(200))
            readLines();
        readLines();
        return m_requests;
    }
    void clearRequests()
    {
        requests();
        m_requests.clear();
    }

private:
    void readLines()
    {
        while (m_process.canReadLine()) {
            const QByteArray line = m_process.readLine().trimmed();
            if (line.startsWith("PORT "))
                m_port = line.mid(5).toInt();
            else if (line.startsWith("REQ "))
                m_requests << QString::fromUtf8(line.mid(4));
            else if (line.startsWith("DELAY "))
                m_confirmed << line;
        }
    }

    QProcess m_process;
    int m_port = 0;
    QStringList m_requests;
    QList<QByteArray> m_confirmed;
};

// An order of a test board; its customer details travel in the values, as the board hands them over.
struct TestOrder
{
    Order::Values values;
};

inline QStringList testWorkers()
{
    return {QStringLiteral("Anna Berger"), QStringLiteral("Bernd Müller"), QStringLiteral("Carla Weiß"),
            QStringLiteral("Dieter Özdemir"), QStringLiteral("Eva Schmidt")};
}

inline QString berlinIso(SerialDateTime t)
{
    const DateTime::Parts p = DateTime::decode(t);
    return QDateTime(p.date, QTime(p.hour, p.minute, p.second), QTimeZone("Europe/Berlin")).toString(Qt::ISODate);
}

inline bool atMidnight(SerialDateTime t)
{
    const DateTime::Parts p = DateTime::decode(t);
    return p.hour == 0 && p.minute == 0 && p.second == 0;
}

// The names of a worker text, split as the board writes it.
inline QStringList namesOf(const QString &workerText)
{
    return workerText.split(QStringLiteral(", "), Qt::SkipEmptyParts);
}

// What the worker's calendar must hold for the order, in the fields the Python readers print; an empty object
// for an order the calendars leave out.
inline QJsonObject expectedEvent(const TestOrder &order, const QString &worker, const QString &folderId)
{
    const Order::Values &v = order.values;
    if (v.archived || v.start == 0.0 || v.stop == 0.0 || v.stop <= v.start || !namesOf(v.worker).contains(worker))
        return {};
    const CustomerDetails &d = v.details;
    // The note's line ends as the calendars carry them.
    QString note = d.note;
    note.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    note = note.trimmed(); // a line break at either end says nothing
    QStringList lines;
    if (!note.isEmpty())
        lines << note;
    if (!d.phone.isEmpty())
        lines << QStringLiteral("Telefon: ") + d.phone;
    QStringList place;
    if (!d.street.isEmpty())
        place << d.street;
    if (!d.postcode.isEmpty() || !d.town.isEmpty())
        place << QStringList{d.postcode, d.town}.join(u' ').trimmed();
    QStringList others = namesOf(v.worker);
    others.removeAll(worker);
    if (!others.isEmpty())
        lines << QStringLiteral("Zusammen mit: ") + others.join(QStringLiteral(", "));
    const bool allDay = atMidnight(v.start) && atMidnight(v.stop);
    return QJsonObject{
        {QStringLiteral("uid"), QStringLiteral("dorvelin-%1-%2").arg(folderId).arg(v.labelNumber)},
        {QStringLiteral("summary"), v.workToDo},
        {QStringLiteral("location"), place.join(QStringLiteral(", "))},
        {QStringLiteral("description"), lines.join(QLatin1Char('\n'))},
        {QStringLiteral("allDay"), allDay},
        {QStringLiteral("start"), allDay ? DateTime::decode(v.start).date.toString(Qt::ISODate) : berlinIso(v.start)},
        {QStringLiteral("end"), allDay ? DateTime::decode(v.stop).date.toString(Qt::ISODate) : berlinIso(v.stop)},
        {QStringLiteral("startZone"), allDay ? QString() : QStringLiteral("Europe/Berlin")},
        {QStringLiteral("endZone"), allDay ? QString() : QStringLiteral("Europe/Berlin")},
    };
}

// The fields of a read event that expectedEvent speaks of (the reader also tells the resource and SEQUENCE).
inline QJsonObject comparable(QJsonObject event)
{
    event.remove(QStringLiteral("resource"));
    event.remove(QStringLiteral("sequence"));
    return event;
}

// A board of count orders for the test workers, the same for the same seed: timed orders in quarter hours,
// whole-day orders, orders of two workers, jobs across the change to summer time, texts with the characters
// iCalendar escapes, a few archived orders and orders without a stop.
inline std::vector<TestOrder> makeBoard(int count, quint32 seed, const QStringList &workers = testWorkers())
{
    QRandomGenerator random(seed);
    const QStringList works{QStringLiteral("Dach decken, Müller"), QStringLiteral("Rinne; Straße 5"),
                            QStringLiteral("Gaube \\ Fenster"), QStringLiteral("Schornstein „Weiß“"),
                            QStringLiteral("Flachdach abdichten beim Kunden Öztürk an der langen Allee hinter dem "
                                           "Bahnhof, zweiter Hof links")};
    std::vector<TestOrder> board;
    const SerialDateTime first = DateTime::encode(2025, 3, 10);
    for (int n = 1; n <= count; ++n) {
        TestOrder order;
        Order::Values &v = order.values;
        v.labelNumber = n;
        v.worker = workers.at(random.bounded(workers.size()));
        if (random.bounded(6) == 0) {
            const QString second = workers.at(random.bounded(workers.size()));
            if (second != v.worker)
                v.worker += QStringLiteral(", ") + second;
        }
        v.workToDo = works.at(random.bounded(works.size())) + QStringLiteral(" #%1").arg(n);
        const int day = random.bounded(50);
        if (random.bounded(5) == 0) {
            v.start = first + day;
            v.stop = v.start + 1 + random.bounded(3);
        } else {
            v.start = first + day + DateTime::encodeTime(6 + random.bounded(6), 15 * random.bounded(4));
            v.stop = v.start + random.bounded(1, 40) * DateTime::OneQuarterHour + random.bounded(3);
        }
        if (n % 40 == 7)
            v.archived = true;
        if (n % 67 == 3)
            v.stop = 0.0;
        // Customer details with the characters iCalendar escapes (comma, semicolon, backslash, line ends) and
        // umlauts, sometimes only a part of the address.
        CustomerDetails &d = v.details;
        if (n % 3 == 0) {
            d.street = QStringLiteral("Hauptstraße %1; Hinterhaus").arg(n);
            d.postcode = QStringLiteral("10115");
            d.town = QStringLiteral("Berlin, Mitte");
        } else if (n % 11 == 1) {
            d.town = QStringLiteral("Großröhrsdorf");
        } else if (n % 13 == 2) {
            d.street = QStringLiteral("Ölmühlenweg 7 \\ Eingang hinten");
        }
        if (n % 4 == 0)
            d.phone = QStringLiteral("030 1234-%1; mobil 0171, abends").arg(n);
        if (n % 5 == 0)
            d.note = QStringLiteral("Schlüssel beim Nachbarn;\nLeiter mitbringen, 8 m");
        else if (n % 7 == 1)
            d.note = QStringLiteral("Hund „Bärli“ im Hof\r\nTor schließen; danke,\r\nFrau Weiß");
        board.push_back(order);
    }
    // A job across the change to summer time in the night to 30 March 2025.
    TestOrder acrossTheChange;
    acrossTheChange.values.labelNumber = count + 1;
    acrossTheChange.values.worker = workers.first();
    acrossTheChange.values.workToDo = QStringLiteral("Über die Zeitumstellung");
    acrossTheChange.values.start = DateTime::encode(2025, 3, 29, 8);
    acrossTheChange.values.stop = DateTime::encode(2025, 3, 31, 16);
    board.push_back(acrossTheChange);
    return board;
}

// The first order that is one worker's and shows in the calendars.
inline TestOrder &singleWorkerOrder(std::vector<TestOrder> &board, const QString &folderId)
{
    for (TestOrder &order : board) {
        if (namesOf(order.values.worker).size() == 1 && !expectedEvent(order, order.values.worker, folderId).isEmpty())
            return order;
    }
    return board.front();
}

inline std::vector<Order::Values> valuesOf(const std::vector<TestOrder> &board)
{
    std::vector<Order::Values> values;
    for (const TestOrder &order : board)
        values.push_back(order.values);
    return values;
}

// Every worker's expected events by UID.
inline QHash<QString, QHash<QString, QJsonObject>>
expectedCalendars(const std::vector<TestOrder> &board, const QStringList &workers, const QString &folderId)
{
    QHash<QString, QHash<QString, QJsonObject>> calendars;
    for (const QString &worker : workers) {
        QHash<QString, QJsonObject> &events = calendars[worker];
        for (const TestOrder &order : board) {
            const QJsonObject e = expectedEvent(order, worker, folderId);
            if (!e.isEmpty())
                events.insert(e.value(QStringLiteral("uid")).toString(), e);
        }
    }
    return calendars;
}

// Compares read events with the expected ones field by field; foreign (not ours) events are skipped. Returns
// the first difference, empty when there is none.
inline QString difference(const QJsonArray &read, const QHash<QString, QJsonObject> &expected, const QString &prefix)
{
    QHash<QString, QJsonObject> actual;
    for (const QJsonValue &value : read) {
        const QJsonObject event = value.toObject();
        const QString uid = event.value(QStringLiteral("uid")).toString();
        if (!uid.startsWith(prefix))
            continue;
        if (actual.contains(uid))
            return QStringLiteral("%1 twice").arg(uid);
        actual.insert(uid, comparable(event));
    }
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (!actual.contains(it.key()))
            return QStringLiteral("%1 missing").arg(it.key());
        const QJsonObject got = actual.value(it.key());
        for (auto field = it.value().begin(); field != it.value().end(); ++field) {
            if (got.value(field.key()) != field.value())
                return QStringLiteral("%1 %2: expected %3, read %4")
                    .arg(it.key(), field.key(),
                         QString::fromUtf8(QJsonDocument(QJsonArray{field.value()}).toJson(QJsonDocument::Compact)),
                         QString::fromUtf8(
                             QJsonDocument(QJsonArray{got.value(field.key())}).toJson(QJsonDocument::Compact)));
        }
        if (got.size() != it.value().size())
            return QStringLiteral("%1 has other fields: %2").arg(it.key(), QStringList(got.keys()).join(u' '));
    }
    for (auto it = actual.cbegin(); it != actual.cend(); ++it) {
        if (!expected.contains(it.key()))
            return QStringLiteral("%1 should not be there").arg(it.key());
    }
    return {};
}

} // namespace CalendarTestTools
