/*
 * Drives the message service end to end against a loopback HTTP server, with its timer ticks made
 * by hand, and checks the version texts, URL rules and request headers it builds on. A fetched
 * text goes from the server through the thread to the box, and is stored encoded in Message.INI,
 * where the next start compares it. Most service runs follow one order: server override, service,
 * createThread, a poll that starts the fetch, a wait for the thread, a poll that takes the text.
 * The overrides are static, so cleanup takes them out again after each run.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "../dialogs/DialogDriver.h"
#include "ErrorReport.h"
#include "IniFile.h"
#include "LoopbackHttpServer.h"
#include "MessageService.h"
#include "MessageThread.h"
#include "TestHome.h"
#include "UrlFetch.h"
#include "VersionInfo.h"

namespace {

// The moment a loopbackServer run turns to closing: before the first tick, with a request still
// unanswered, or not until the fetch has ended.
enum class Close { AfterFetch, WhileHanging, BeforeTick };

// The CR LF matters: loopbackServer tells this text from the other rows by its carriage return and
// then expects its stored form letter by letter. A change here needs the same change there.
const QByteArray TwoLines = "Neue Preise ab Januar\r\nIhr Kavrin-Team";

// Opens the file anew on each call and gives the value still encoded. Before anything is stored
// the result is empty, which the box hook in loopbackServer relies on.
QString storedMessage(const QString &file)
{
    return IniFile(file).readString(QStringLiteral("Messages"), QStringLiteral("CurrentMessage"));
}

} // namespace

// Makes Close usable as a test data column. The macro has to stand at global scope, so it comes
// after the unnamed namespace and not inside it.
Q_DECLARE_METATYPE(Close)

class TestMessageService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest runs this after each test function and each data row, also after a failed one. The
    // show hook captures locals of the test by reference, so it must not outlive the run.
    void cleanup()
    {
        MessageService::serverOverride.clear();
        MessageService::showOverride = nullptr;
    }

    void versionTexts()
    {
        const VersionInfo info = versionInfo();
        QCOMPARE(info.FileVersion, QStringLiteral("1.0.3.1"));
        QCOMPARE(info.ProductVersion, QStringLiteral("1.0.3.1"));
        QCOMPARE(info.ProductName, QStringLiteral("Dorvelin"));
        // "<>" is what a missing entry reads as, so these fields must hold a real text in the
        // build itself.
        for (const QString &field :
             {info.CompanyName, info.FileDescription, info.InternalName, info.LegalCopyright, info.OriginalFilename})
            QVERIFY(!field.isEmpty() && field != QStringLiteral("<>"));

        // Covers a given value, an empty one and an overlong one, while CompanyName is left out
        // altogether. Empty and missing both become "<>", and 200 characters are cut to 127.
        const VersionInfo partial =
            VersionInfo::fromEntries({{QStringLiteral("FileVersion"), QStringLiteral("2.11.0.0")},
                                      {QStringLiteral("ProductName"), QString()},
                                      {QStringLiteral("LegalCopyright"), QString(200, QLatin1Char('c'))}});
        QCOMPARE(partial.FileVersion, QStringLiteral("2.11.0.0"));
        QCOMPARE(partial.ProductName, QStringLiteral("<>"));
        QCOMPARE(partial.CompanyName, QStringLiteral("<>"));
        QCOMPARE(partial.LegalCopyright, QString(127, QLatin1Char('c')));
    }

    void messagePath_data()
    {
        QTest::addColumn<QString>("fileVersion");
        QTest::addColumn<QString>("path");
        QTest::newRow("this build") << "1.0.3.1"
                                    << "/dvn_msg10.txt";
        QTest::newRow("two-digit minor") << "2.11.0.0"
                                         << "/dvn_msg21.txt";
        QTest::newRow("no version") << "<>"
                                    << "/dvn_msg<.txt";
    }
    void messagePath()
    {
        QFETCH(QString, fileVersion);
        QFETCH(QString, path);
        QCOMPARE(MessageThread::messagePath(fileVersion), path);
    }

    // https may go to a remote host, plain http only to the machine itself, by name or by IPv4 or
    // IPv6 address. A private network address does not count as local, and a URL without a host is
    // refused even with https.
    void fetchAllowed_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://www.kavrin.example/dvn_msg10.txt" << true;
        QTest::newRow("http loopback") << "http://127.0.0.1:8080/dvn_msg10.txt" << true;
        QTest::newRow("http localhost") << "http://localhost/dvn_msg10.txt" << true;
        QTest::newRow("http loopback v6") << "http://[::1]/dvn_msg10.txt" << true;
        QTest::newRow("http elsewhere") << "http://www.kavrin.example/dvn_msg10.txt" << false;
        QTest::newRow("http private net") << "http://192.168.1.1/dvn_msg10.txt" << false;
        QTest::newRow("other scheme") << "ftp://127.0.0.1/dvn_msg10.txt" << false;
        QTest::newRow("no host") << "https:///dvn_msg10.txt" << false;
    }
    void fetchAllowed()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        // The leading :: is needed, as this slot has the same name as the function under test and
        // would hide it.
        QCOMPARE(::fetchAllowed(QUrl(url)), allowed);
    }

    // One run of the service against a loopback server, ticked by hand: the first tick starts the fetch, the
    // next takes its text.
    void loopbackServer_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<Close>("close");
        QTest::addColumn<QString>("shown"); // empty: nothing shown, the timer keeps looking

        const auto ok = [](const QByteArray &body) { return LoopbackHttpServer::answer("200 OK", body); };
        // clang-format off
        QTest::newRow("200 two lines")  << ok(TwoLines) << QString() << Close::AfterFetch << QString::fromUtf8(TwoLines);
        QTest::newRow("200 umlauts")    << ok("Schöne Grüße") << QString() << Close::AfterFetch << QStringLiteral("Schöne Grüße");
        QTest::newRow("404")            << LoopbackHttpServer::answer("404 Not Found", "fehlt") << QString() << Close::AfterFetch << QString();
        // The redirect is not followed: the run expects a single connection and no text.
        QTest::newRow("301 redirect")   << LoopbackHttpServer::answer("301 Moved Permanently", "", "Location: /dvn_msg11.txt\r\n")
                                        << QString() << Close::AfterFetch << QString();
        // The length is given because a QByteArray made from a plain literal would end at the NUL:
        // 6 + 1 + 7 = 14 bytes. Only the part before the NUL is shown.
        QTest::newRow("NUL in body")    << ok(QByteArray("Vorher\0Nachher", 14)) << QString() << Close::AfterFetch << QStringLiteral("Vorher");
        // The limit is inclusive: 65536 bytes are shown whole, while one byte more in the next row
        // drops the entire text instead of cutting it.
        QTest::newRow("64 KiB exactly") << ok(QByteArray(64 * 1024, 'x')) << QString() << Close::AfterFetch << QString(64 * 1024, QLatin1Char('x'));
        QTest::newRow("over 64 KiB")    << ok(QByteArray(64 * 1024 + 1, 'x')) << QString() << Close::AfterFetch << QString();
        QTest::newRow("empty body")     << ok("") << QString() << Close::AfterFetch << QString();
        // With this argument the thread still runs to its end but makes no connection, so the
        // expected count is 0 instead of 1.
        QTest::newRow("debug")          << ok(TwoLines) << QStringLiteral("debug") << Close::AfterFetch << QString();
        QTest::newRow("never answers")  << QByteArray() << QString() << Close::WhileHanging << QString();
        QTest::newRow("closed early")   << ok(TwoLines) << QString() << Close::BeforeTick << QString();
        // clang-format on
    }
    void loopbackServer()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, argument);
        QFETCH(Close, close);
        QFETCH(QString, shown);

        TestHome home;
        const QString file = home.filePath(QStringLiteral("dorvelin/Message.INI"));
        LoopbackHttpServer server(answer);
        MessageService::serverOverride = server.base();
        QStringList boxes;
        // A failing QVERIFY leaves just this lambda, so the text is then not recorded and the
        // later comparison of boxes fails as well.
        MessageService::showOverride = [&](const QString &text) {
            // the text reaches Message.INI only after the user has closed the box
            QVERIFY(storedMessage(file).isEmpty());
            boxes.append(text);
        };
        const QStringList arguments{QStringLiteral("dorvelin"), argument};

        QObject window;
        // With an empty argument the list is cut to the program name, so that the service doesn't
        // get an empty second argument.
        auto *service = new MessageService(file, argument.isEmpty() ? arguments.mid(0, 1) : arguments, &window);
        QVERIFY(service->timer()->isActive());
        QCOMPARE(service->timer()->interval(), 10000);
        service->createThread();
        if (close == Close::BeforeTick) {
            service->shutdown();
            // The wait runs the event loop for a moment, so a fetch started by mistake would have
            // time to reach the server and be counted.
            QTest::qWait(100);
            QCOMPARE(server.connections(), 0);
            QVERIFY(!service->timer()->isActive());
            return;
        }

        service->pollMessage();
        QVERIFY(service->threadStarted());
        if (close == Close::WhileHanging) {
            // The request must have arrived first; otherwise shutdown could come before the fetch
            // waits for its answer and the run would prove nothing.
            QTRY_COMPARE(server.requests().size(), 1);
            QElapsedTimer closing;
            closing.start();
            service->shutdown();
            // The server never answers in this row, so shutdown has to break off the wait by
            // itself, within 1.5 seconds.
            QVERIFY2(closing.elapsed() < 1500, qPrintable(QString::number(closing.elapsed())));
            QVERIFY(boxes.isEmpty());
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(service->threadFinished(), 10000);
        QCOMPARE(server.connections(), argument.isEmpty() ? 1 : 0);
        service->pollMessage();

        if (shown.isEmpty()) {
            // the timer keeps looking and finds nothing; there is no second fetch
            for (int tick = 0; tick < 2; ++tick)
                service->pollMessage();
            QVERIFY(boxes.isEmpty());
            QVERIFY(!QFile::exists(file));
            // A fetch without a usable text doesn't stop the timer; only a text that was taken
            // does, as the checks further down show.
            QVERIFY(service->timer()->isActive());
            QCOMPARE(server.connections(), argument.isEmpty() ? 1 : 0);
            return;
        }
        QCOMPARE(boxes, QStringList{shown});
        QVERIFY(!service->timer()->isActive());
        QCOMPARE(storedMessage(file), MessageService::encodeStored(shown));
        // An INI value ends with its line, so a raw line feed would cut the message and the next
        // start would not recognise it.
        QVERIFY(!storedMessage(file).contains(QLatin1Char('\n')));
        if (shown.contains(QLatin1Char('\r')))
            QCOMPARE(storedMessage(file), QStringLiteral("Neue Preise ab Januar<#13><#10>Ihr Kavrin-Team"));
        service->shutdown();

        // The next start fetches the same text and shows nothing, leaving the file as it is.
        const QByteArray before = readAll(file);
        auto *again = new MessageService(file, arguments.mid(0, 1), &window);
        again->createThread();
        again->pollMessage();
        QTRY_VERIFY_WITH_TIMEOUT(again->threadFinished(), 10000);
        again->pollMessage();
        // The server counts over both services: one fetch each.
        QCOMPARE(server.connections(), 2);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(readAll(file), before);
        // A text already known ends the looking just as a new one does, though no box appears.
        QVERIFY(!again->timer()->isActive());
    }

    // The timer's look at the fetched message meets a Message.INI it cannot read: the error report tells it,
    // and nothing leaves the timer's slot.
    void unreadableMessageFileReported()
    {
        TestHome home;
        const QString file = home.filePath(QStringLiteral("dorvelin/Message.INI"));
        QVERIFY(QDir().mkpath(file)); // a folder in the file's place
        LoopbackHttpServer server(LoopbackHttpServer::answer("200 OK", TwoLines));
        MessageService::serverOverride = server.base();
        QStringList boxes;
        // The hook is set so that a box shown by mistake is recorded instead of blocking the test.
        MessageService::showOverride = [&](const QString &text) { boxes.append(text); };
        QStringList reported;
        ErrorReport::setReporter([&](const QString &text) { reported.append(text); });

        QObject window;
        auto *service = new MessageService(file, {QStringLiteral("dorvelin")}, &window);
        service->createThread();
        service->pollMessage();
        QTRY_VERIFY_WITH_TIMEOUT(service->threadFinished(), 10000);
        // From here the timer ticks by itself, every 5 ms, so the failure arises inside its slot
        // and not in a direct call from the test.
        service->timer()->setInterval(5);
        QTRY_COMPARE(reported.size(), 1);
        // The reporter writes into a local list, so it is taken out before that list goes.
        ErrorReport::setReporter(nullptr);
        QVERIFY(reported[0].contains(file));
        QVERIFY(boxes.isEmpty());
        service->shutdown();
    }

    void requestLineAndHeaders()
    {
        TestHome home;
        LoopbackHttpServer server(LoopbackHttpServer::answer("200 OK", "Hallo"));
        const FetchResult result = fetchUrlText(server.base() + MessageThread::messagePath(QStringLiteral("1.0.3.1")));
        QVERIFY(result.ok);
        QCOMPARE(result.text, QStringLiteral("Hallo"));
        QCOMPARE(server.requests().size(), 1);
        // Splitting at the line feed leaves a carriage return on each line, which trimmed()
        // removes below. Header names ignore case, hence the lower case on both sides.
        const QList<QByteArray> lines = server.requests().first().split('\n');
        QCOMPARE(lines.first().trimmed(), QByteArray("GET /dvn_msg10.txt HTTP/1.1"));
        QByteArrayList headers;
        for (const QByteArray &line : lines.mid(1))
            headers.append(line.trimmed().toLower());
        QVERIFY(headers.contains("user-agent: kavrin-service"));
        QVERIFY(headers.contains("accept: */*"));
        QVERIFY(headers.contains("cache-control: no-cache"));
        QVERIFY(headers.contains("pragma: no-cache"));
    }

    // The real box: plain text, its line breaks as line breaks, one OK button, caption "Dorvelin".
    void messageBox()
    {
        TestHome home;
        const QString file = home.filePath(QStringLiteral("dorvelin/Message.INI"));
        LoopbackHttpServer server(LoopbackHttpServer::answer("200 OK", "Erste <b>Zeile</b>\r\nZweite Zeile"));
        MessageService::serverOverride = server.base();
        QObject window;
        auto *service = new MessageService(file, {QStringLiteral("dorvelin")}, &window);
        service->createThread();
        service->pollMessage();
        QTRY_VERIFY_WITH_TIMEOUT(service->threadFinished(), 10000);

        QString caption, text;
        // These start values are the opposite of what is expected, so a value that was never read
        // from the box fails the checks.
        Qt::TextFormat format = Qt::AutoText;
        int buttons = 0;
        bool storedWhileOpen = true;
        // The driver must be in place before the poll: the modal box holds pollMessage until its
        // OK button is clicked.
        auto driver = ModalDriver::when<QMessageBox>([&](QMessageBox *box) {
            caption = box->windowTitle();
            text = box->text();
            format = box->textFormat();
            buttons = int(box->buttons().size());
            storedWhileOpen = QFile::exists(file);
            box->button(QMessageBox::Ok)->click();
        });
        service->pollMessage();
        QVERIFY(driver->handled());
        QCOMPARE(caption, QStringLiteral("Dorvelin"));
        // The box shows CR LF as a single line feed, while the stored form keeps both characters.
        // The tags stay visible as typed.
        QCOMPARE(text, QStringLiteral("Erste <b>Zeile</b>\nZweite Zeile"));
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(buttons, 1);
        QVERIFY(!storedWhileOpen);
        QCOMPARE(storedMessage(file), QStringLiteral("Erste <b>Zeile</b><#13><#10>Zweite Zeile"));
    }
};

// The real message box needs a full QApplication, which this macro creates.
QTEST_MAIN(TestMessageService)
#include "tst_messageservice.moc"
