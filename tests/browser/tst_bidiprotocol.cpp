// The WebDriver BiDi messages and answers Lotwright reads, the profile's preferences, and the
// connection's own guarantees (a bound on every answer's size and time), without a browser.
#include "browser/BidiBrowserDriver.h"
#include "browser/BidiConnection.h"
#include "browser/BidiProtocol.h"
#include "browser/FillScript.h"
#include "storage/Settings.h"
#include "storage/SettingsKeys.h"
#include "support/TempFolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// JSON written with single quotes, for readable fixtures.
QByteArray q(const char* text) {
    // Every apostrophe is replaced, so a fixture written this way cannot hold one inside its text.
    return QByteArray(text).replace('\'', '"');
}

// Text that does not parse, or whose top level is not an object, gives an empty object instead of
// failing the test here.
QJsonObject json(const QByteArray& text) {
    return QJsonDocument::fromJson(text).object();
}

// Whether `message` holds an English phrase (two lower-case words in a row): what the seller
// reads is Japanese, with names such as "session.new" or "BrowserPort" at most.
bool holdsEnglish(const QString& message) {
    // The blank between the words is what counts: "connection refused" matches, while
    // "session.new" and "BrowserPort" do not. The pattern is not anchored, so a phrase inside a
    // Japanese sentence is found too.
    static const QRegularExpression phrase(u"[a-z]{2,} [a-z]{2,}"_s);
    return phrase.match(message).hasMatch();
}

} // namespace

// Most cases hand literal JSON to the protocol functions and need no connection. The last two run
// a WebSocket server in the test's own thread, so client and server both advance only while a QTRY
// macro turns the event loop.
class BidiProtocolTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void serverFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("port"); // 0: not used
        QTest::newRow("as Firefox writes it")
            << QByteArray("{\n  \"ws_host\": \"127.0.0.1\",\n  \"ws_port\": 46691\n}") << 46691;
        QTest::newRow("localhost") << q("{'ws_host':'localhost','ws_port':9222}") << 9222;
        // The port is valid here and in the next row; the host alone must cause the refusal, since
        // only loopback is accepted.
        QTest::newRow("another host") << q("{'ws_host':'192.168.1.5','ws_port':9222}") << 0;
        QTest::newRow("every address") << q("{'ws_host':'0.0.0.0','ws_port':9222}") << 0;
        // A port in quotes is refused, not converted.
        QTest::newRow("port as text") << q("{'ws_host':'127.0.0.1','ws_port':'9222'}") << 0;
        // Port numbers end at 65535.
        QTest::newRow("port out of range") << q("{'ws_host':'127.0.0.1','ws_port':70000}") << 0;
        // Must not be cut down to port 92.
        QTest::newRow("port with a fraction") << q("{'ws_host':'127.0.0.1','ws_port':92.5}") << 0;
        // Half a file is not valid JSON, so it yields no port, not even a partial one.
        QTest::newRow("cut off by a kill") << q("{'ws_host':'127.0.0.1','ws_p") << 0;
        QTest::newRow("empty") << QByteArray() << 0;
    }

    void serverFile() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, port);
        // A refused file gives an empty optional, which value_or() maps to the 0 of the table.
        QCOMPARE(lw::Bidi::parseServerFile(bytes).value_or(0), port);
    }

    void messages() {
        const auto success = lw::Bidi::parseMessage(q("{'type':'success','id':3,'result':{'a':1}}"));
        QVERIFY(success && success->id == 3 && success->error.isEmpty());
        QCOMPARE(success->result.value(u"a"_s).toInt(), 1);
        const auto error =
            lw::Bidi::parseMessage(q("{'type':'error','id':4,'error':'session not "
                                     "created','message':'Maximum number of active sessions'}"));
        QVERIFY(error && error->id == 4);
        // The error code and the message are joined the way a caller would see them in one text;
        // the recogniser has to work on that joined form.
        QVERIFY(lw::Bidi::isSessionTaken(error->error + u": "_s + error->errorMessage));
        QVERIFY(!lw::Bidi::isSessionTaken(u"unknown error: something else"_s));
        const auto event =
            lw::Bidi::parseMessage(q("{'type':'event','method':'log.entryAdded','params':{}}"));
        // An event answers no command and therefore carries id 0.
        QVERIFY(event && event->id == 0 && event->method == u"log.entryAdded"_s);
        // Since 0 stands for "no command", a success with that id could not be matched to a call
        // and is refused.
        QVERIFY(!lw::Bidi::parseMessage(q("{'type':'success','id':0}")));
        QVERIFY(!lw::Bidi::parseMessage(q("{'id':5,'result':{}}"))); // no type: not BiDi
        // Valid JSON, but an array and not an object.
        QVERIFY(!lw::Bidi::parseMessage("[1,2]"));

        const QJsonObject created =
            QJsonDocument::fromJson(lw::Bidi::command(7, u"session.new"_s, lw::Bidi::newSessionParams()))
                .object();
        QCOMPARE(created.value(u"id"_s).toInt(), 7);
        // With "ignore" the browser leaves a page's dialogs open for the user; other settings
        // would have the session accept or dismiss them.
        QCOMPARE(created.value(u"params"_s)
                     .toObject()
                     .value(u"capabilities"_s)
                     .toObject()
                     .value(u"alwaysMatch"_s)
                     .toObject()
                     .value(u"unhandledPromptBehavior"_s)
                     .toObject()
                     .value(u"default"_s)
                     .toString(),
                 u"ignore"_s);
    }

    void sessionAnswer() {
        // The profile folder comes from Firefox's own capability "moz:profile", split here across
        // two string literals.
        const auto session =
            lw::Bidi::parseNewSession(json(q("{'sessionId':'s1','capabilities':{'browserName':'firefox','moz:"
                                             "profile':'/p/firefox-profile'}}")));
        QVERIFY(session.ok());
        QCOMPARE(session.value.profileFolder, u"/p/firefox-profile"_s);
        QCOMPARE(session.value.browserName, u"firefox"_s);
        // An answer without a session id is a failure, even though it has capabilities.
        QVERIFY(!lw::Bidi::parseNewSession(json(q("{'capabilities':{}}"))).ok());
    }

    void windowsAndStates() {
        // Three entries go in and two come out: the one without a context id is skipped and does
        // not spoil the rest. Children may be null, as for a, or absent, as for b.
        const QList<lw::Bidi::Context> contexts =
            lw::Bidi::parseTree(json(q("{'contexts':[{'context':'a','url':'about:blank','clientWindow':'w1','"
                                       "children':null},                             {'url':'no "
                                       "id'},{'context':'b','url':'file:///f.html','clientWindow':'w2'}]}")));
        QCOMPARE(contexts.size(), 2);
        QCOMPARE(contexts.at(1).id, u"b"_s);
        QCOMPARE(contexts.at(1).clientWindow, u"w2"_s);
        const QJsonObject windows = json(q("{'clientWindows':[{'clientWindow':'w1','state':'normal'},{'"
                                           "clientWindow':'w2','state':'minimized'}]}"));
        QCOMPARE(lw::Bidi::parseClientWindowState(windows, u"w2"_s), u"minimized"_s);
        // An unknown window and an empty id both give an empty state, not that of some other
        // window.
        QCOMPARE(lw::Bidi::parseClientWindowState(windows, u"w9"_s), QString());
        QCOMPARE(lw::Bidi::parseClientWindowState(windows, QString()), QString());
    }

    void windowsInTheOrderOfUse_data() {
        // The tree: a (window w1, two tabs a and b), c (w2), d (w3), oldest first.
        QTest::addColumn<QByteArray>("clientWindows");
        // One letter per context, in the order lastUsedFirst() returns them.
        QTest::addColumn<QString>("order");
        QTest::newRow("the newest in use") << q("[{'clientWindow':'w1'},{'clientWindow':'w2'},{'"
                                                "clientWindow':'w3','active':true}]")
                                           << u"dcba"_s;
        // Newest first the tree reads d, c, b, a. The tabs of the active window w1 move to the
        // front and keep that order, giving b, a, d, c.
        QTest::newRow("an older one in use, its tabs newest first")
            << q("[{'clientWindow':'w1','active':true},{'clientWindow':'w2'},{'clientWindow':'w3'}]")
            << u"badc"_s;
        // Only c belongs to w2, so it moves ahead of d, b and a. The windows left out of the list
        // still keep their contexts in the result.
        QTest::newRow("one in the middle") << q("[{'clientWindow':'w2','active':true}]") << u"cdba"_s;
        QTest::newRow("none in use (another program has the focus)") << q("[]") << u"dcba"_s;
        // An active window that owns none of the contexts changes nothing, so the plain
        // newest-first order remains.
        QTest::newRow("an unknown window in use") << q("[{'clientWindow':'w9','active':true}]") << u"dcba"_s;
    }

    void windowsInTheOrderOfUse() {
        QFETCH(QByteArray, clientWindows);
        QFETCH(QString, order);
        const QList<lw::Bidi::Context> tree{
            {u"a"_s, {}, u"w1"_s}, {u"b"_s, {}, u"w1"_s}, {u"c"_s, {}, u"w2"_s}, {u"d"_s, {}, u"w3"_s}};
        // The table holds just the array, which is wrapped here into the object the parser
        // expects.
        const QList<lw::Bidi::ClientWindow> windows =
            lw::Bidi::parseClientWindows(json("{\"clientWindows\":" + clientWindows + "}"));
        QString ids;
        for (const lw::Bidi::Context& context : lw::Bidi::lastUsedFirst(tree, windows))
            ids += context.id;
        QCOMPARE(ids, order);
    }

    void sellerTextIsDataNotScript() {
        // The request goes as a local value, never spliced into the script.
        const QString request = u"{\"p\":[{\"w\":[{\"v\":\"'); alert(1); ('\"}]}]}"_s;
        const QJsonObject params =
            lw::Bidi::callFunctionParams(u"r1"_s, u"d1"_s, lw::ApplyWritesFunction, QJsonArray{request});
        // The declaration must be the constant itself, unchanged by the request.
        QCOMPARE(params.value(u"functionDeclaration"_s).toString(), lw::ApplyWritesFunction);
        QCOMPARE(params.value(u"target"_s).toObject().value(u"realm"_s).toString(), u"r1"_s);
        QCOMPARE(params.value(u"this"_s).toObject().value(u"sharedId"_s).toString(), u"d1"_s);
        const QJsonObject argument = params.value(u"arguments"_s).toArray().at(0).toObject();
        QCOMPARE(argument.value(u"type"_s).toString(), u"string"_s);
        // Decoding the argument has to give back the request exactly, quotes and brackets
        // included.
        QCOMPARE(lw::Bidi::fromRemoteValue(argument).value_or(QJsonValue()), QJsonValue(request));
        // Without a node: in the window's context, the argument as before.
        const QJsonObject inContext =
            lw::Bidi::callInContextParams(u"c1"_s, lw::ApplyWritesFunction, QJsonArray{request});
        // The whole target object is compared, so a realm left beside the context would fail as
        // well.
        QCOMPARE(inContext.value(u"target"_s).toObject(), (QJsonObject{{u"context"_s, u"c1"_s}}));
        QVERIFY(!inContext.contains(u"this"_s));
        QCOMPARE(inContext.value(u"arguments"_s), params.value(u"arguments"_s));
        QCOMPARE(inContext.value(u"functionDeclaration"_s).toString(), lw::ApplyWritesFunction);
    }

    void callResults() {
        // The object arrives as a list of key and value pairs. Here p is 0, the position of the
        // matching profile, and f and w hold one character per row and per write, with 1 for
        // success.
        const auto outcomes = lw::Bidi::parseCallResult(
            json(q("{'type':'success','result':{'type':'object','value':[['p',{'type':'number','value':0}],"
                   "['f',{'type':'string','value':'10'}],['w',{'type':'string','value':'01'}],"
                   "['u',{'type':'array','value':[]}]]}}")));
        QVERIFY2(outcomes.ok(), qPrintable(outcomes.error));
        lw::FillRequest request;
        // The entry for profile 0 says two rows and two writes, matching the lengths of "10" and
        // "01". They decode to true, false and false, true.
        request.sizes = {{2, 2}};
        const auto written = lw::Bidi::parseWriteOutcomes(outcomes.value, request);
        QVERIFY(written.ok() && written.value.formFound);
        QCOMPARE(written.value.rowsFound, (QList<bool>{true, false}));
        QCOMPARE(written.value.written, (QList<bool>{false, true}));
        // Now three writes are expected but w has two characters, so the whole answer is refused
        // instead of being read as a shorter list.
        request.sizes = {{2, 3}};
        QVERIFY(!lw::Bidi::parseWriteOutcomes(outcomes.value, request).ok());
        // No profile matched: nothing was written.
        const auto noForm = lw::Bidi::parseCallResult(json(
            q("{'type':'success','result':{'type':'object','value':[['p',{'type':'number','value':-1}]]}}")));
        QVERIFY(noForm.ok());
        // The sizes still say 2 and 3 here; with p at -1 no profile applies, so there are no
        // lengths to hold against them.
        const auto nothing = lw::Bidi::parseWriteOutcomes(noForm.value, request);
        QVERIFY(nothing.ok() && !nothing.value.formFound && nothing.value.written.isEmpty());
        // A node is a reference into the page and has no JSON value to convert to.
        QVERIFY(
            !lw::Bidi::parseCallResult(json(q("{'type':'success','result':{'type':'node','sharedId':'x'}}")))
                 .ok());
        const auto thrown = lw::Bidi::parseCallResult(
            json(q("{'type':'exception','exceptionDetails':{'text':'TypeError: x is null\nmore'}}")));
        // Only the first line of the exception text is kept; "more" is dropped.
        QCOMPARE(thrown.error, u"TypeError: x is null"_s);
    }

    void profilePreferencesKeepTheSafetySettings() {
        const QByteArray prefs = lw::Bidi::profilePreferences();
        // Firefox otherwise applies a set of preferences meant for automated runs when remote
        // control is on, and those turn off protections a person browsing relies on.
        QVERIFY(prefs.contains("user_pref(\"remote.prefs.recommended\", false);"));
        QVERIFY(prefs.contains("user_pref(\"browser.shell.checkDefaultBrowser\", false);"));
        QVERIFY(prefs.contains("user_pref(\"datareporting.policy.dataSubmissionEnabled\", false);"));
        QVERIFY(prefs.contains("user_pref(\"app.shield.optoutstudies.enabled\", false);"));
        // Neither this name nor the pop-up blocker's below may appear at all, whatever the value,
        // so that the profile file does not override the browser's own setting.
        QVERIFY(!prefs.contains("safebrowsing"));
        QVERIFY(!prefs.contains("disable_open_during_load"));
    }

    // The steps share one connection and their order matters: a timed-out call must leave it
    // usable, while the oversized answer closes it.
    void connectionBoundsAnswers() {
        // A server on loopback that answers the first command with more than the bound, the second
        // not at all.
        QWebSocketServer server(u"test"_s, QWebSocketServer::NonSecureMode);
        // Port 0 lets the system choose a free port, which serverPort() reports afterwards.
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        QList<QWebSocket*> clients;
        connect(&server, &QWebSocketServer::newConnection, this, [&] {
            QWebSocket* client = server.nextPendingConnection();
            clients.append(client);
            connect(client, &QWebSocket::textMessageReceived, client, [client](const QString& text) {
                const QJsonObject command = QJsonDocument::fromJson(text.toUtf8()).object();
                // Other methods get no reply, which is how the call "silent" runs into its time
                // limit. The x characters alone exceed MaxMessage by 10, before the JSON around
                // them is counted.
                if (command.value(u"method"_s).toString() == u"big"_s)
                    client->sendTextMessage(u"{\"type\":\"success\",\"id\":%1,\"result\":{\"x\":\""_s.arg(
                                                command.value(u"id"_s).toInt()) +
                                            QString(lw::BidiConnection::MaxMessage + 10, u'x') + u"\"}}"_s);
            });
        });
        lw::BidiConnection connection;
        std::optional<lw::BrowserStatus> opened;
        connection.open(QUrl(u"ws://127.0.0.1:%1/session"_s.arg(server.serverPort())), 5000,
                        [&](lw::BrowserStatus status) { opened = status; });
        QTRY_VERIFY(opened.has_value());
        QVERIFY(opened->ok());

        std::optional<lw::BrowserResult<QJsonObject>> silent;
        // The 300 ms limit is well inside the time QTRY_VERIFY waits, so the answer seen is the
        // connection's own timeout.
        connection.call(u"silent"_s, {}, 300,
                        [&](lw::BrowserResult<QJsonObject> answer) { silent = answer; });
        QTRY_VERIFY(silent.has_value());
        // The Japanese words mean "within the time", which tells a timeout from other errors.
        QVERIFY(silent->error.contains(u"時間内に"_s));

        std::optional<lw::BrowserResult<QJsonObject>> big;
        connection.call(u"big"_s, {}, 10000, [&](lw::BrowserResult<QJsonObject> answer) { big = answer; });
        QTRY_VERIFY_WITH_TIMEOUT(big.has_value(), 10000);
        QVERIFY(!big->ok());
        // An oversized answer costs the connection as well as the call that asked for it.
        QVERIFY(!connection.isOpen());

        // Nothing but loopback.
        std::optional<lw::BrowserStatus> elsewhere;
        // The address is from a range reserved for documentation, so it belongs to no real host.
        // The error kind checked below shows a refusal by address, not a timeout.
        connection.open(QUrl(u"ws://192.0.2.1:9222/session"_s), 5000,
                        [&](lw::BrowserStatus status) { elsewhere = status; });
        QTRY_VERIFY(elsewhere.has_value());
        QCOMPARE(elsewhere->kind, lw::BrowserError::OtherProgram);
        qDeleteAll(clients);
    }

    void hostilePeerOnTheFixedPort_data() {
        QTest::addColumn<QString>("peer");
        // Both peers complete the WebSocket handshake, so the port looks usable until the first
        // command is sent.
        QTest::newRow("accepts and never answers session.new") << u"silent"_s;
        QTest::newRow("closes the connection on session.new") << u"closes"_s;
    }

    // A program on the fixed port that accepts the WebSocket and then does not behave as Firefox:
    // the seller hears of it within seconds (not after the start-up bound), in Japanese, with the
    // port named.
    void hostilePeerOnTheFixedPort() {
        QFETCH(QString, peer);
        QWebSocketServer server(u"test"_s, QWebSocketServer::NonSecureMode);
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        QList<QWebSocket*> clients;
        connect(&server, &QWebSocketServer::newConnection, this, [&] {
            QWebSocket* client = server.nextPendingConnection();
            clients.append(client);
            // For the silent peer no handler is connected: the command arrives and nothing ever
            // replies.
            if (peer == u"closes"_s)
                connect(client, &QWebSocket::textMessageReceived, client, [client] { client->close(); });
        });
        // Settings and program paths all lie in a temporary folder, so the driver works on this
        // test's configuration and not on that of an installed copy.
        lw::test::TempFolder folder;
        lw::ProgramPaths paths;
        paths.executablePath = folder.file(u"lotwright"_s);
        paths.programFolder = folder.path() + u"/"_s;
        paths.settingsPath = folder.file(u"lotwright.ini"_s);
        lw::Settings settings(paths.settingsPath);
        // Writing the port makes the driver look for a browser there, where the test's own server
        // is listening. It has to be in place before findBrowser() runs.
        settings.write(lw::SettingsKey::BrowserPort, QString::number(server.serverPort()));
        lw::BidiBrowserDriver driver(settings, paths);
        driver.setTimeouts(10000, 90000);

        std::optional<lw::BrowserResult<bool>> found;
        driver.findBrowser([&](lw::BrowserResult<bool> result) { found = result; });
        // The 30 s wait lies between the two limits set above, 10 s and 90 s. A driver that held
        // on until the longer one would fail here.
        QTRY_VERIFY_WITH_TIMEOUT(found.has_value(), 30000);
        QVERIFY(!found->ok());
        // The port in the message tells the seller which connection the trouble is about.
        QVERIFY2(found->error.contains(QString::number(server.serverPort())), qPrintable(found->error));
        QVERIFY2(!holdsEnglish(found->error), qPrintable(found->error));
        qDeleteAll(clients);
    }
};

// The sockets and the QTRY macros need an event loop but no display, which a core application
// provides.
QTEST_GUILESS_MAIN(BidiProtocolTest)
#include "tst_bidiprotocol.moc"
