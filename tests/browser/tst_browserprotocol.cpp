// The DevTools messages, the endpoint check, the program rules and the connection's own
// guarantees (timeouts, a browser that goes away), without a browser.
#include "browser/BrowserConfig.h"
#include "browser/CdpConnection.h"
#include "browser/CdpProtocol.h"
#include "browser/FillScript.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>

#include <optional>

using namespace Qt::StringLiterals;

// Feeds hand-written bytes, JSON and arguments to the Cdp and launch helpers, then drives a
// CdpConnection over loopback against a WebSocket server in the same process. Qt Test runs a slot
// once per row of its _data partner, and QFETCH reads the columns by name, so names and types must
// agree in both. The slots share no members, so each can run alone. In the connection tests the
// server, its peer and the connection live in one thread: nothing is delivered until a QTRY_ macro
// or qWait turns the event loop.
class BrowserProtocolTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void activePortFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        // Zero doubles as the mark for a refused file, so a row that should parse needs a non-zero
        // port.
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("path");
        QTest::newRow("as the browser writes it")
            << QByteArray("39767\n/devtools/browser/eb78-99\n") << 39767 << u"/devtools/browser/eb78-99"_s;
        QTest::newRow("CR LF lines") << QByteArray("9222\r\n/devtools/browser/x\r\n") << 9222
                                     << u"/devtools/browser/x"_s;
        // A valid port without the second line is still refused: both parts are needed to reach
        // the browser's endpoint.
        QTest::newRow("port only") << QByteArray("9222\n") << 0 << QString();
        QTest::newRow("empty") << QByteArray() << 0 << QString();
        QTest::newRow("port not a number") << QByteArray("abc\n/devtools/browser/x\n") << 0 << QString();
        // 70000 is a number but lies above 65535, the highest TCP port.
        QTest::newRow("port out of range") << QByteArray("70000\n/devtools/browser/x\n") << 0 << QString();
        // The port is good here, so the refusal comes from the path alone: it must name the
        // browser's endpoint, not that of a single page.
        QTest::newRow("path of a page") << QByteArray("9222\n/devtools/page/x\n") << 0 << QString();
    }

    void activePortFile() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, port);
        QFETCH(QString, path);
        const std::optional<lw::Cdp::ActivePort> active = lw::Cdp::parseActivePort(bytes);
        // Acceptance is compared first. A row with port 0 passes just when the parser returns
        // nothing, and a mismatch leaves the function before the fields are read.
        QCOMPARE(active.has_value(), port != 0);
        if (active) {
            QCOMPARE(active->port, port);
            QCOMPARE(active->browserPath, path);
        }
    }

    void versionAnswer_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expectedPath");
        QTest::addColumn<QString>("endpoint"); // empty: refused

        // The port in this address matches the 4000 that versionAnswer passes as the port it
        // asked, so rows built on it differ just in the expected path.
        const QByteArray good = "{\"Browser\":\"Chrome/156\",\"webSocketDebuggerUrl\":\"ws://127.0.0.1:4000/"
                                "devtools/browser/abc\"}";
        QTest::newRow("the expected browser")
            << good << u"/devtools/browser/abc"_s << u"ws://127.0.0.1:4000/devtools/browser/abc"_s;
        // An empty expected path switches the identity check off: whichever browser answers on the
        // port is accepted.
        QTest::newRow("fixed port, any browser")
            << good << QString() << u"ws://127.0.0.1:4000/devtools/browser/abc"_s;
        // The answer is well formed, but its path differs from the expected one, so it is taken
        // for some other browser and refused.
        QTest::newRow("another browser on the port") << good << u"/devtools/browser/other"_s << QString();
        // From here on the expected path is empty, so a refusal must come from the body itself and
        // not from a path mismatch.
        QTest::newRow("not JSON") << QByteArray("<html>hello</html>") << QString() << QString();
        QTest::newRow("JSON without Browser")
            << QByteArray("{\"webSocketDebuggerUrl\":\"ws://127.0.0.1:4000/devtools/browser/abc\"}")
            << QString() << QString();
        QTest::newRow("endpoint on another host")
            << QByteArray(
                   "{\"Browser\":\"x\",\"webSocketDebuggerUrl\":\"ws://10.0.0.5:4000/devtools/browser/abc\"}")
            << QString() << QString();
        // 4001 against the requested 4000: the endpoint has to stay on the port that gave the
        // answer.
        QTest::newRow("endpoint on another port")
            << QByteArray("{\"Browser\":\"x\",\"webSocketDebuggerUrl\":\"ws://127.0.0.1:4001/devtools/"
                          "browser/abc\"}")
            << QString() << QString();
        QTest::newRow("secure or foreign scheme")
            << QByteArray("{\"Browser\":\"x\",\"webSocketDebuggerUrl\":\"wss://127.0.0.1:4000/devtools/"
                          "browser/abc\"}")
            << QString() << QString();
        QTest::newRow("a page endpoint")
            << QByteArray(
                   "{\"Browser\":\"x\",\"webSocketDebuggerUrl\":\"ws://127.0.0.1:4000/devtools/page/abc\"}")
            << QString() << QString();
    }

    void versionAnswer() {
        QFETCH(QByteArray, body);
        QFETCH(QString, expectedPath);
        QFETCH(QString, endpoint);
        const lw::BrowserResult<QUrl> verified = lw::Cdp::verifyVersion(body, 4000, expectedPath);
        // ok() must be true for the rows with an endpoint and false for the rest. The address is
        // compared afterwards, as a refused result has none to check.
        QCOMPARE(verified.ok(), !endpoint.isEmpty());
        if (verified.ok())
            QCOMPARE(verified.value.toString(), endpoint);
    }

    void sellerPages_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("seen");
        QTest::newRow("web page") << u"page"_s << u"https://auctions.example/sell"_s << true;
        QTest::newRow("local file") << u"page"_s << u"file:///tmp/temp.html"_s << true;
        // A blank page counts although it has neither a web nor a file address, so the rule can't
        // be reduced to those schemes.
        QTest::newRow("blank page") << u"page"_s << u"about:blank"_s << true;
        QTest::newRow("service worker") << u"service_worker"_s << u"https://a.example/sw.js"_s << false;
        QTest::newRow("browser's own UI")
            << u"browser_ui"_s << u"chrome://omnibox-popup.top-chrome/"_s << false;
        QTest::newRow("internal page") << u"page"_s << u"chrome://settings/"_s << false;
        QTest::newRow("developer tools")
            << u"page"_s << u"devtools://devtools/bundled/inspector.html"_s << false;
        QTest::newRow("extension page") << u"page"_s << u"chrome-extension://abc/popup.html"_s << false;
        QTest::newRow("iframe") << u"iframe"_s << u"https://a.example/frame"_s << false;
    }

    void sellerPages() {
        QFETCH(QString, type);
        QFETCH(QString, url);
        QFETCH(bool, seen);
        // The target is filled by position: ID, type, address, title. All four are strings, so
        // exchanging two of them would still compile.
        QCOMPARE(lw::Cdp::isSellerPage({u"id"_s, type, url, QString()}), seen);
    }

    void addresses_data() {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("opened");
        QTest::newRow("file path") << u"/home/s/Lotwright/temp.html"_s
                                   << u"file:///home/s/Lotwright/temp.html"_s;
        // A path becomes a percent-encoded file URL: the space turns into %20 and each Japanese
        // character into its three UTF-8 bytes, so 出 gives %E5%87%BA.
        QTest::newRow("file path with space and Japanese")
            << u"/home/s/出品 用/temp.html"_s << u"file:///home/s/%E5%87%BA%E5%93%81%20%E7%94%A8/temp.html"_s;
        // A web address passes through as typed, space and Japanese included. Encoding it as file
        // paths are encoded would change what is opened.
        QTest::newRow("web address unchanged")
            << u"https://a.example/jp/booth/出品 者"_s << u"https://a.example/jp/booth/出品 者"_s;
        QTest::newRow("empty seller ID")
            << u"https://a.example/jp/booth/"_s << u"https://a.example/jp/booth/"_s;
    }

    void addresses() {
        QFETCH(QString, given);
        QFETCH(QString, opened);
        QCOMPARE(lw::Cdp::addressFor(given), opened);
    }

    void messages() {
        // The arguments are the command's ID, method, parameters and session. The bytes are parsed
        // back and read by key, so the order of keys doesn't matter.
        const QJsonObject sent =
            QJsonDocument::fromJson(lw::Cdp::command(7, u"Target.getTargets"_s, {}, u"S1"_s)).object();
        QCOMPARE(sent.value(u"id"_s).toInt(), 7);
        QCOMPARE(sent.value(u"method"_s).toString(), u"Target.getTargets"_s);
        QCOMPARE(sent.value(u"sessionId"_s).toString(), u"S1"_s);
        // With an empty session the key must be absent, not present with an empty string.
        QVERIFY(!QJsonDocument::fromJson(lw::Cdp::command(8, u"X.y"_s, {}, QString()))
                     .object()
                     .contains(u"sessionId"_s));

        const auto answer = lw::Cdp::parseMessage("{\"id\":3,\"result\":{\"a\":1}}");
        // The optional is tested first in the chain, so a refused message fails the check instead
        // of being dereferenced.
        QVERIFY(answer && answer->id == 3 && answer->error.isEmpty() &&
                answer->result.value(u"a"_s).toInt() == 1);
        const auto error =
            lw::Cdp::parseMessage("{\"id\":4,\"error\":{\"code\":-32000,\"message\":\"No target\"}}");
        QVERIFY(error && error->id == 4 && error->error == u"No target"_s);
        QCOMPARE(error->errorKind, lw::BrowserError::Failed);
        // A lost session is told by the error's code, whatever the words.
        const auto gone = lw::Cdp::parseMessage(
            "{\"id\":5,\"error\":{\"code\":-32001,\"message\":\"Sitzung nicht gefunden\"}}");
        QVERIFY(gone && gone->errorKind == lw::BrowserError::SessionGone);
        const auto wordsOnly = lw::Cdp::parseMessage(
            "{\"id\":6,\"error\":{\"code\":-32000,\"message\":\"Session with given id not found.\"}}");
        QVERIFY(wordsOnly && wordsOnly->errorKind == lw::BrowserError::Failed);
        const auto event =
            lw::Cdp::parseMessage("{\"method\":\"Target.targetCreated\",\"params\":{\"x\":2}}");
        // An event carries no ID and reads as 0, which tells it from an answer. Command IDs must
        // therefore not be 0.
        QVERIFY(event && event->id == 0 && event->method == u"Target.targetCreated"_s);
        QVERIFY(!lw::Cdp::parseMessage("[1,2]"));
        // An ID of 0 with no method is neither an answer nor an event, so the message is refused.
        QVERIFY(!lw::Cdp::parseMessage("{\"id\":0}"));
        QVERIFY(!lw::Cdp::parseMessage("not json"));

        const QJsonObject thrown{
            {u"exceptionDetails"_s,
             QJsonObject{
                 {u"text"_s, u"Uncaught"_s},
                 {u"exception"_s, QJsonObject{{u"description"_s, u"TypeError: no value\n at x"_s}}}}}};
        // The exception's description wins over the general text "Uncaught", and it is cut at the
        // first line break, which drops the stack.
        QCOMPARE(lw::Cdp::runtimeResult(thrown).error, u"TypeError: no value"_s);
        // The fill's answer, checked against the request's sizes: two profiles, the second with
        // three rows and two writes.
        lw::FillRequest request;
        // Each pair holds a profile's number of rows, then its number of writes. Profile 1,
        // counted from 0, thus expects three row flags and two write flags.
        request.sizes = {{1, 1}, {3, 2}};
        // Wraps the parsed object under "value", where the parser looks for the script's return
        // value. Every apostrophe becomes a quote, so the texts passed in can't contain one as
        // data.
        const auto runtimeValue = [](const char* json) {
            // Written with ' for ".
            return QJsonObject{
                {u"value"_s, QJsonDocument::fromJson(QByteArray(json).replace('\'', '"')).object()}};
        };
        const auto written = lw::Cdp::parseWriteOutcomes(
            runtimeValue(
                "{'p':1,'t':'form','a':'http://x/?category=1','f':'101','w':'10','u':['CloseEarly']}"),
            request);
        QVERIFY(written.ok() && written.value.formFound);
        QCOMPARE(written.value.profile, 1);
        QCOMPARE(written.value.title, u"form"_s);
        // The flags arrive as one character per row: "101" means rows 0 and 2 were found and row 1
        // was not. Below, "10" means the first write was done and the second was not.
        QCOMPARE(written.value.rowsFound, (QList<bool>{true, false, true}));
        QCOMPARE(written.value.written, (QList<bool>{true, false}));
        QCOMPARE(written.value.uncovered, QStringList{u"CloseEarly"_s});
        // No profile matched: nothing was written.
        const auto noForm = lw::Cdp::parseWriteOutcomes(runtimeValue("{'p':-1}"), request);
        // A profile of -1 is a valid answer and not an error: ok() holds while formFound is false.
        QVERIFY(noForm.ok() && !noForm.value.formFound && noForm.value.written.isEmpty());
        // In turn: two row flags for three rows, one write flag for two writes, a profile index
        // past the last one, a flag that is neither 0 nor 1, no list of uncovered names, and no
        // profile. Each must fail the whole answer and not be read in part.
        for (const char* wrong : {"{'p':1,'f':'10','w':'10','u':[]}", "{'p':1,'f':'101','w':'1','u':[]}",
                                  "{'p':2,'f':'1','w':'1','u':[]}", "{'p':1,'f':'1x1','w':'10','u':[]}",
                                  "{'p':1,'f':'101','w':'10'}", "{'f':'101'}"})
            QVERIFY2(!lw::Cdp::parseWriteOutcomes(runtimeValue(wrong), request).ok(), wrong);
        // A script that returned undefined has a type but no value, which must not pass for "no
        // form matched".
        QVERIFY(!lw::Cdp::parseWriteOutcomes(QJsonObject{{u"type"_s, u"undefined"_s}}, request).ok());
    }

    void targetListKeepsItsOrder() {
        const auto listed = lw::Cdp::parseTargetList(
            "[{\"id\":\"C\",\"type\":\"page\",\"url\":\"file:///form.html\",\"title\":\"listing form\"},"
            " {\"type\":\"page\",\"url\":\"http://no.id/\"},"
            " {\"id\":\"A\",\"type\":\"page\",\"url\":\"about:blank\"},"
            " {\"id\":\"B\",\"type\":\"service_worker\",\"url\":\"http://x/sw.js\",\"title\":\"sw\"}]");
        QVERIFY(listed);
        // Four entries go in and three come out: the one without an ID is dropped, since nothing
        // could address it. The service worker stays, so parsing does not filter by type.
        QCOMPARE(listed->size(), 3);
        QCOMPARE(listed->at(0).targetId, u"C"_s);
        QCOMPARE(listed->at(0).title, u"listing form"_s);
        QCOMPARE(listed->at(0).url, u"file:///form.html"_s);
        QCOMPARE(listed->at(1).targetId, u"A"_s);
        QCOMPARE(listed->at(1).title, QString());
        QCOMPARE(listed->at(2).type, u"service_worker"_s);
        // An empty array is a valid list with no targets, distinct from the refusals below, where
        // no list is returned.
        QVERIFY(lw::Cdp::parseTargetList("[]") && lw::Cdp::parseTargetList("[]")->isEmpty());
        QVERIFY(!lw::Cdp::parseTargetList("{\"id\":\"A\"}"));
        QVERIFY(!lw::Cdp::parseTargetList("<html>"));
    }

    void sellerTextIsDataNotScript() {
        // Whatever the seller typed travels as one JSON string beside the fixed function: the
        // expression is the function, then that string and nothing else.
        const QString hostile = u"\"); document.forms[0].submit(); (\"\\\u2028\n'`${x}</script>"_s;
        // The text tries to end the string and the call, and adds a backslash, a line separator, a
        // newline, template syntax and a closing script tag, characters that quoting by hand
        // easily misses.
        const QString expression = lw::callExpression(lw::ApplyWritesFunction, hostile);
        const QString head = u"("_s + lw::ApplyWritesFunction + u").call(document, "_s;
        QVERIFY(expression.startsWith(head) && expression.endsWith(u')'));
        // Cuts off the fixed head and the closing parenthesis, which leaves just the encoded
        // argument.
        const QString literal = expression.mid(head.size()).chopped(1);
        // The brackets make the literal a JSON array. Had a quote in the text ended the string
        // early, the array would not parse or would hold more than one element, and the size check
        // would fail.
        const QJsonArray parsed = QJsonDocument::fromJson((u"["_s + literal + u"]"_s).toUtf8()).array();
        QCOMPARE(parsed.size(), 1);
        QCOMPARE(parsed.at(0).toString(), hostile);
        // The script itself never submits the form.
        QVERIFY(!lw::ApplyWritesFunction.contains(u".submit("_s));
        // Searched without dot or parenthesis, so any mention of the name in the script fails the
        // test.
        QVERIFY(!lw::ApplyWritesFunction.contains(u"requestSubmit"_s));
    }

    void launchArguments_data() {
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<bool>("asRoot");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("expected");
        // The folder's space needs no quoting: arguments are passed as a list, one string each,
        // with no shell to split them.
        const QStringList common{u"--user-data-dir=/p/browser profile"_s, u"--no-first-run"_s,
                                 u"--no-default-browser-check"_s};
        // Port 0 is passed on as it is, and Chromium then picks a free port itself. The address
        // comes last.
        QTest::newRow("defaults") << 0 << QString() << false << u"file:///p/temp.html"_s
                                  << (QStringList{u"--remote-debugging-port=0"_s} + common +
                                      QStringList{u"file:///p/temp.html"_s});
        // The extra text is split like a command line: the quotes hold "--lang=ja JP" together and
        // are then removed. Root adds --no-sandbox after the extra words, and an empty address
        // adds no argument.
        QTest::newRow("fixed port, quoted extra words, root")
            << 9333 << u"--headless=new \"--lang=ja JP\""_s << true << QString()
            << (QStringList{u"--remote-debugging-port=9333"_s} + common +
                QStringList{u"--headless=new"_s, u"--lang=ja JP"_s, u"--no-sandbox"_s});
    }

    void launchArguments() {
        QFETCH(int, port);
        QFETCH(QString, extra);
        QFETCH(bool, asRoot);
        QFETCH(QString, address);
        QFETCH(QStringList, expected);
        lw::BrowserConfig config;
        config.port = port;
        config.arguments = extra;
        // Must stay equal to the folder written in the expected arguments of the data function.
        config.profileFolder = u"/p/browser profile"_s;
        QCOMPARE(lw::launchArguments(config, address, asRoot), expected);
    }

    // --- the connection, against a WebSocket server that plays the browser ---------------------

    void connectionMatchesAnswersAndEvents() {
        QWebSocketServer server(u"fake"_s, QWebSocketServer::NonSecureMode);
        // No port is given, so the system picks a free one, read back through serverPort() below.
        // Parallel runs then don't collide.
        QVERIFY(server.listen(QHostAddress::LocalHost));
        // Kept outside the handler because the end of the test closes the browser's side through
        // it.
        QWebSocket* peer = nullptr;
        connect(&server, &QWebSocketServer::newConnection, this, [&] {
            peer = server.nextPendingConnection();
            // The server becomes the owner, so the socket is deleted with it when the test ends,
            // even on an early return from a failed check.
            peer->setParent(&server);
            connect(peer, &QWebSocket::textMessageReceived, peer, [&](const QString& text) {
                const QJsonObject sent = QJsonDocument::fromJson(text.toUtf8()).object();
                const int id = sent.value(u"id"_s).toInt();
                // Sent ahead of the reply to every command, even the unanswered one, so the
                // connection has to tell events from answers while a call is pending.
                peer->sendTextMessage(u"{\"method\":\"Page.loadEventFired\",\"params\":{}}"_s);
                if (sent.value(u"method"_s).toString() == u"Bad.method"_s)
                    peer->sendTextMessage(
                        u"{\"id\":%1,\"error\":{\"code\":-32601,\"message\":\"not found\"}}"_s.arg(id));
                else if (sent.value(u"method"_s).toString() != u"Never.answered"_s)
                    peer->sendTextMessage(u"{\"id\":%1,\"result\":{\"echo\":\"%2\"}}"_s.arg(id).arg(
                        sent.value(u"method"_s).toString()));
            });
        });

        lw::CdpConnection connection;
        // Short, because the call that gets no answer has to run into it before the wait for the
        // four answers gives up.
        connection.setCommandTimeout(300);
        // An optional separates "the callback has not run" from "it ran and reported a failure",
        // which a plain status could not.
        std::optional<lw::BrowserStatus> opened;
        QUrl url(u"ws://127.0.0.1/devtools/browser/x"_s);
        url.setPort(server.serverPort());
        connection.open(url, 5000, [&](lw::BrowserStatus s) { opened = s; });
        QTRY_VERIFY(opened.has_value());
        QVERIFY2(opened->ok(), qPrintable(opened->error));

        QSignalSpy events(&connection, &lw::CdpConnection::eventReceived);
        QStringList answers;
        for (const QString& method : {u"A.one"_s, u"Bad.method"_s, u"Never.answered"_s, u"B.two"_s}) {
            // The method is copied into the callback, since the loop variable is gone by the time
            // an answer arrives. The list is taken by reference and outlives the wait.
            connection.call(method, {}, [&answers, method](lw::BrowserResult<QJsonObject> r) {
                answers.append(method + u": "_s +
                               (r.ok() ? r.value.value(u"echo"_s).toString() : u"failed"_s));
            });
        }
        QTRY_COMPARE(answers.size(), 4);
        // The order shows that calls don't queue behind each other: B.two is sent after
        // Never.answered yet finishes first, because the latter ends at its 300 ms timeout.
        QCOMPARE(answers, (QStringList{u"A.one: A.one"_s, u"Bad.method: failed"_s, u"B.two: B.two"_s,
                                       u"Never.answered: failed"_s}));
        // One event per command makes at least four, and none of them may have been taken for an
        // answer.
        QVERIFY(events.count() >= 4);

        // The browser goes away with a command pending: it fails at once, not at its timeout.
        connection.setCommandTimeout(60000);
        std::optional<lw::BrowserResult<QJsonObject>> pending;
        QSignalSpy closed(&connection, &lw::CdpConnection::closed);
        connection.call(u"Never.answered"_s, {}, [&](lw::BrowserResult<QJsonObject> r) { pending = r; });
        QTRY_VERIFY(peer != nullptr);
        // Gives the command time to reach the peer, so the close happens while it is really under
        // way.
        QTest::qWait(50);
        peer->close();
        // Five seconds is far below the 60 second command timeout, so a failure within it must
        // come from the lost connection.
        QTRY_VERIFY_WITH_TIMEOUT(pending.has_value(), 5000);
        QVERIFY(!pending->ok());
        QCOMPARE(closed.count(), 1);

        std::optional<lw::BrowserResult<QJsonObject>> afterwards;
        // A call on a closed connection still gets its callback, with a failure, but from the
        // event loop. Callers can rely on their own code after the call running first.
        connection.call(u"A.one"_s, {}, [&](lw::BrowserResult<QJsonObject> r) { afterwards = r; });
        QVERIFY(!afterwards.has_value()); // never inside the call
        QTRY_VERIFY(afterwards.has_value());
        QVERIFY(!afterwards->ok());
    }

    void connectionClosesOnAnOversizedAnswer_data() {
        QTest::addColumn<qint64>("size");      // of the answer's text
        QTest::addColumn<qint64>("frameSize"); // the peer's frames
        QTest::addColumn<bool>("taken");
        // Taken from the class, so the rows follow when the limit changes.
        const qint64 cap = lw::CdpConnection::MaxIncomingSize;
        // 1024 characters below the limit and sent in 1 MiB frames: the connection has to put the
        // message together again and accept it.
        QTest::newRow("a large answer under the cap") << cap - 1024 << qint64(1024 * 1024) << true;
        // The frame size is twice the message size, so the whole answer travels as one frame that
        // is itself too large.
        QTest::newRow("a frame past the cap") << 2 * cap << 4 * cap << false;
        // The message is 1 MiB over the limit but split into 1 MiB frames, so a limit on single
        // frames would not be enough: the sum has to be checked.
        QTest::newRow("small frames, a message past the cap")
            << cap + 1024 * 1024 << qint64(1024 * 1024) << false;
    }

    void connectionClosesOnAnOversizedAnswer() {
        QFETCH(qint64, size);
        QFETCH(qint64, frameSize);
        QFETCH(bool, taken);
        QWebSocketServer server(u"fake"_s, QWebSocketServer::NonSecureMode);
        QVERIFY(server.listen(QHostAddress::LocalHost));
        connect(&server, &QWebSocketServer::newConnection, this, [&] {
            QWebSocket* peer = server.nextPendingConnection();
            peer->setParent(&server);
            peer->setOutgoingFrameSize(quint64(frameSize));
            connect(peer, &QWebSocket::textMessageReceived, peer, [peer, size](const QString& text) {
                const int id = QJsonDocument::fromJson(text.toUtf8()).object().value(u"id"_s).toInt();
                const QString head = u"{\"id\":%1,\"result\":{\"pad\":\""_s.arg(id);
                const QString tail = u"\"}}"_s;
                // The padding brings the whole text to exactly the wanted size. With a one-digit
                // ID the head has 25 characters and the tail 3, so the pad is size - 28. The text
                // is ASCII, so characters and UTF-8 bytes count the same.
                peer->sendTextMessage(head + QString(size - head.size() - tail.size(), u'x') + tail);
            });
        });

        lw::CdpConnection connection;
        // Much longer than the wait for the answer, so a failure seen below can't be the timeout.
        connection.setCommandTimeout(60000);
        std::optional<lw::BrowserStatus> opened;
        QUrl url(u"ws://127.0.0.1/devtools/browser/x"_s);
        url.setPort(server.serverPort());
        connection.open(url, 5000, [&](lw::BrowserStatus s) { opened = s; });
        QTRY_VERIFY(opened.has_value());
        QVERIFY2(opened->ok(), qPrintable(opened->error));

        QSignalSpy closed(&connection, &lw::CdpConnection::closed);
        std::optional<lw::BrowserResult<QJsonObject>> answer;
        connection.call(u"Target.getTargets"_s, {}, [&](lw::BrowserResult<QJsonObject> r) { answer = r; });
        // Long before the command's own timeout.
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 10000);
        if (taken) {
            QVERIFY2(answer->ok(), qPrintable(answer->error));
            // The margin of 64 covers the 28 or so characters of JSON around the pad, while a
            // truncated answer would fall short.
            QVERIFY(answer->value.value(u"pad"_s).toString().size() > size - 64);
            QVERIFY(connection.isOpen());
            QCOMPARE(closed.count(), 0);
        } else {
            QVERIFY(!answer->ok());
            // Polled, as the callback may run before the socket has finished closing.
            QTRY_VERIFY(!connection.isOpen());
            QCOMPARE(closed.count(), 1);
        }
    }

    void connectionRefusesOtherHostsAndSilentServers() {
        lw::CdpConnection connection;
        std::optional<lw::BrowserStatus> opened;
        // The host lies in a range reserved for documentation, so no real machine is addressed.
        // The connection is meant for the local host and must report failure through the callback.
        connection.open(QUrl(u"ws://192.0.2.1:9222/devtools/browser/x"_s), 5000,
                        [&](lw::BrowserStatus s) { opened = s; });
        QTRY_VERIFY(opened.has_value());
        QVERIFY(!opened->ok());

        // A server that accepts TCP but never completes the WebSocket handshake.
        QTcpServer silent;
        // The system completes the TCP connection for a listening socket. No code here replies to
        // the upgrade request, so just the time limit can end the attempt.
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        QUrl url(u"ws://127.0.0.1/devtools/browser/x"_s);
        url.setPort(silent.serverPort());
        // Without the reset the first result would still be there and the wait below would pass at
        // once.
        opened.reset();
        // The same object is used again, so a refused open must leave it able to start another.
        // The limit is now 300 ms, well within the five second wait.
        connection.open(url, 300, [&](lw::BrowserStatus s) { opened = s; });
        QTRY_VERIFY_WITH_TIMEOUT(opened.has_value(), 5000);
        QVERIFY(!opened->ok());
    }
};

// Creates a QCoreApplication, which supplies the event loop the sockets need without requiring a
// display.
QTEST_GUILESS_MAIN(BrowserProtocolTest)
#include "tst_browserprotocol.moc"
