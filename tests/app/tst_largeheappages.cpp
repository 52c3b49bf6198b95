#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QtTest>

#include "LargeHeapPages.h"

// The program's start as main has it, run in a child: each run of main says its process and what the C library
// is told, then the start asks for large pages.
static int showStart(char *argv[])
{
    const char *tunables = std::getenv("GLIBC_TUNABLES");
    std::printf("run %d %s\n", int(::getpid()), tunables ? tunables : "-");
    std::fflush(stdout);
    restartWithLargeHeapPages(argv);
    std::printf("went on\n");
    return 0;
}

class TestLargeHeapPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startRunsAnewOnlyWhereItHelps_data()
    {
        QTest::addColumn<QString>("toldBefore"); // "-" for not set
        QTest::addColumn<QString>("toldInNewRun");
        QTest::newRow("nothing told") << "-"
                                      << "glibc.malloc.hugetlb=1";
        QTest::newRow("empty") << ""
                               << "glibc.malloc.hugetlb=1";
        QTest::newRow("other settings kept") << "glibc.malloc.check=0"
                                             << "glibc.malloc.check=0:glibc.malloc.hugetlb=1";
        // the user's own choice, and the mark of a run that is the new one already
        QTest::newRow("turned off by the user") << "glibc.malloc.hugetlb=0"
                                                << "";
        QTest::newRow("told already") << "glibc.malloc.hugetlb=1"
                                      << "";
    }

    void startRunsAnewOnlyWhereItHelps()
    {
        QFETCH(QString, toldBefore);
        QFETCH(QString, toldInNewRun);
        QFile mode(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
        const bool onlyWhereAsked = mode.open(QIODevice::ReadOnly) && mode.readAll().contains("[madvise]");
        if (!toldInNewRun.isEmpty() && !onlyWhereAsked)
            QSKIP("the kernel gives large pages always or never: the program is not run anew");

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("GLIBC_TUNABLES"));
        if (toldBefore != QLatin1String("-"))
            env.insert(QStringLiteral("GLIBC_TUNABLES"), toldBefore);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--show-start")});
        QVERIFY(child.waitForStarted());
        const QString pid = QString::number(child.processId());
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitCode(), 0);
        const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        QStringList expected{QStringLiteral("run %1 %2").arg(pid, toldBefore)};
        // the same process, its program run anew with the setting added
        if (!toldInNewRun.isEmpty())
            expected << QStringLiteral("run %1 %2").arg(pid, toldInNewRun);
        expected << QStringLiteral("went on");
        QCOMPARE(lines, expected);
    }
};

int main(int argc, char *argv[])
{
    if (argc > 1 && std::strcmp(argv[1], "--show-start") == 0)
        return showStart(argv);
    QCoreApplication app(argc, argv);
    TestLargeHeapPages test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_largeheappages.moc"
