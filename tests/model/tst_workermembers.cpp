#include <QRandomGenerator>
#include <QTest>

#include "Order.h"
#include "WorkerMembers.h"

namespace {

// What asking isWorkerOf about every name gives.
std::vector<int> literalMembers(const QStringList &workers, const QString &text)
{
    std::vector<int> members;
    for (int j = 0; j < workers.size(); ++j) {
        if (isWorkerOf(workers[j], text))
            members.push_back(j);
    }
    return members;
}

} // namespace

class TestWorkerMembers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameAsAskingEveryName_data();
    void sameAsAskingEveryName();
    void randomTexts();
};

void TestWorkerMembers::sameAsAskingEveryName_data()
{
    QTest::addColumn<QStringList>("workers");
    QTest::addColumn<QString>("text");
    const QStringList team = {QStringLiteral("Egon"), QStringLiteral("Klaus"),    QStringLiteral("Kurt"),
                              QStringLiteral("Udo"),  QStringLiteral("Hans-Udo"), QStringLiteral("Ömer Yılmaz")};
    // clang-format off
    QTest::newRow("one")                 << team << "Egon";
    QTest::newRow("three")               << team << "Egon, Klaus, Kurt";
    QTest::newRow("name in a name")      << team << "Hans-Udo, Vera";
    QTest::newRow("name in a name last") << team << "Vera, Hans-Udo";
    QTest::newRow("both")                << team << "Hans-Udo, Udo";
    QTest::newRow("blank in a name")     << team << "Klaus, Ömer Yılmaz";
    QTest::newRow("not listed")          << team << "Vera, Willi";
    QTest::newRow("empty text")          << team << "";
    QTest::newRow("separator only")      << team << ", ";
    QTest::newRow("doubled separator")   << team << "Egon, , Kurt";
    QTest::newRow("no blank")            << team << "Egon,Kurt";
    QTest::newRow("twice")               << team << "Kurt, Egon, Kurt";
    QTest::newRow("prefix only")         << team << "Egonine";
    QTest::newRow("empty list")          << QStringList{} << "Egon";
    QTest::newRow("empty name listed")   << QStringList{QString(), QStringLiteral("Egon")} << "Egon";
    QTest::newRow("same name twice")     << QStringList{QStringLiteral("Egon"), QStringLiteral("Egon")} << "Egon, Kurt";
    // clang-format on
}

void TestWorkerMembers::sameAsAskingEveryName()
{
    QFETCH(QStringList, workers);
    QFETCH(QString, text);
    const WorkerMembers members(workers);
    std::vector<int> found;
    members.membersOf(text, found);
    QCOMPARE(found, literalMembers(workers, text));
}

// Names and texts made of few letters, so that names end in one another and texts hold names in every way.
void TestWorkerMembers::randomTexts()
{
    QRandomGenerator random(20261215);
    const QString letters = QStringLiteral("ab-ö ");
    const auto word = [&](int maxLength) {
        QString w;
        const int n = random.bounded(1, maxLength + 1);
        for (int i = 0; i < n; ++i)
            w += letters[random.bounded(letters.size())];
        return w;
    };
    for (int round = 0; round < 300; ++round) {
        QStringList workers;
        const int count = random.bounded(0, 12);
        for (int j = 0; j < count; ++j)
            workers << word(5).trimmed();
        const WorkerMembers members(workers);
        std::vector<int> found;
        for (int t = 0; t < 50; ++t) {
            QStringList parts;
            const int n = random.bounded(0, 5);
            for (int i = 0; i < n; ++i)
                parts << (random.bounded(2) && !workers.isEmpty() ? workers[random.bounded(workers.size())] : word(6));
            const QString text = parts.join(random.bounded(4) ? QStringLiteral(", ") : QStringLiteral(","));
            members.membersOf(text, found);
            QCOMPARE(found, literalMembers(workers, text));
        }
    }
}

QTEST_GUILESS_MAIN(TestWorkerMembers)
#include "tst_workermembers.moc"
