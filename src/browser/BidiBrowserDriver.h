#pragma once

#include "browser/BidiConnection.h"
#include "browser/BidiProtocol.h"
#include "browser/BrowserConfig.h"
#include "browser/BrowserDriver.h"
#include "browser/StartedBrowser.h"
#include "storage/ProgramPaths.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace lw {

class Settings;

// The browser driver that speaks WebDriver BiDi to Firefox on 127.0.0.1: Lotwright's own Firefox
// on its own profile ("BrowserPort" 0: the port from the profile's WebDriverBiDiServer.json), or a
// Firefox the seller started with --remote-debugging-port on the fixed "BrowserPort".
//
// The browser takes one session at a time and stays locked when a connection drops without
// ending its session, so the driver holds one session from the first call that needs the browser
// until nothing more is asked of it (no answer awaited, no document held), then ends it; it ends
// it too on every failure and when the driver is destroyed, and never closes the browser. Before
// anything else, a session on Lotwright's own profile is checked to be of that profile (a port
// file left by a killed browser may name another program's port). openWindow() starts the browser
// when none answers; the other calls never do.
class BidiBrowserDriver : public QObject, public BrowserDriver {
    Q_OBJECT
public:
    // `settings` must outlive the driver.
    BidiBrowserDriver(const Settings& settings, ProgramPaths paths, QObject* parent = nullptr);
    ~BidiBrowserDriver() override;

    void openWindow(const QString& address, BrowserCallback<Done> done) override;
    void openWindowReusing(const QString& address, const QString& reuse,
                           BrowserCallback<QString> done) override;
    void listWindows(BrowserCallback<QList<BrowserWindow>> done) override;
    void showWindow(const BrowserWindow& window, BrowserCallback<Done> done) override;
    // The window's context (BrowserDocument::context), with no call to the page.
    void document(const BrowserWindow& window, BrowserCallback<BrowserDocument> done) override;
    void applyWrites(const BrowserDocument& document, const FillRequest& request,
                     BrowserCallback<WriteOutcomes> done) override;
    void giveFiles(const BrowserWindow& window, const BrowserDocument& document, const ElementLookup& input,
                   const QStringList& files, BrowserCallback<Done> done) override;
    void release(const BrowserDocument& document) override;

    // Whether the browser answers and takes a session (Lotwright's own Firefox on its profile, or
    // a Firefox on the fixed port); never starts one. The session is then held for the calls made
    // straight from `done`. Fails with the seller's message when a browser answers but cannot be
    // used (a session left by another connection, another program on the fixed port).
    void findBrowser(BrowserCallback<bool> done);

    // Bounds for one command (and for a new window to load its page) and for a browser to come up
    // after it was started.
    void setTimeouts(int commandMs, int startMs);

    // Whether a session is held now (for the tests): false from the moment its end is sent.
    bool holdsSession() const { return m_state == State::Active; }
    // Whether no session is held, asked for or ending (for the tests).
    bool idle() const { return m_state == State::None; }

    // The seller's messages, shared with the driver that picks a browser.
    static QString sessionTakenMessage(const BrowserConfig& config);
    static QString pageDialogMessage();

private:
    enum class State { None, Opening, Active, Ending };
    enum class Reach { Session, NoBrowser, Failed };
    using SessionCallback = std::function<void(Reach, bool launched, const BrowserStatus& failure)>;
    struct Waiter {
        bool startIfNone = false;
        SessionCallback done;
    };

    void withSession(bool startIfNone, SessionCallback done);
    // `retryUntil`: while another client holds the browser's session, asked again until then
    // (about 2 s from the first try).
    void openSession(bool startIfNone, std::optional<QDeadlineTimer> retryUntil = std::nullopt);
    static constexpr int SessionTakenRetryMs = 2000;
    static constexpr int SessionTakenPollMs = 250;
    void connectAndStart(const BrowserConfig& config, const QUrl& endpoint, int sessionTimeoutMs,
                         std::function<void(Reach, const BrowserStatus&)> done);
    void launch(const BrowserConfig& config, std::function<void(Reach, const BrowserStatus&)> done);
    void waitForStart(const BrowserConfig& config, const QString& program, StartedBrowser started,
                      qint64 deadline, std::function<void(Reach, const BrowserStatus&)> done);
    void sessionOpened(Reach reach, bool launched, const BrowserStatus& failure);
    // Sends a command of the session; the answer comes through `done`, after which the session
    // ends when nothing more is asked of it. One command is out at a time, the others wait their
    // turn: Firefox holds back a second answer until the first is acknowledged, which a loopback
    // peer does only when its delayed acknowledgement falls due: far later than sending the
    // commands one after the other gets them answered.
    void call(const QString& method, const QJsonObject& params, BrowserCallback<QJsonObject> done,
              int timeoutMs = 0);
    void sendNext();
    void endWhenIdle();
    void endSession();
    void navigate(const QString& context, const QString& url, BrowserCallback<Done> done);
    void fill(const BrowserDocument& document, const FillRequest& request,
              BrowserCallback<WriteOutcomes> done);
    // Until the fill in `context` has answered, asks now and then whether it waits held by the
    // page's own dialog (FillHeldExpression); if so, gives it up with BrowserError::PageDialog.
    void lookForHeldFill(const QString& context, const std::shared_ptr<bool>& answered);
    // The windows of the tree in the order of their use, with their titles.
    void listed(const QList<Bidi::Context>& contexts, const QList<Bidi::ClientWindow>& clientWindows,
                BrowserCallback<QList<BrowserWindow>> done);

    const Settings& m_settings;
    ProgramPaths m_paths;
    BidiConnection m_connection;
    State m_state = State::None;
    QList<Waiter> m_waiting;
    int m_commandTimeoutMs = 10000;
    int m_startTimeoutMs = 30000;
    int m_heldDocuments = 0;
    bool m_idleCheckQueued = false;
    struct Command {
        QString method;
        QJsonObject params;
        BrowserCallback<QJsonObject> done;
        int timeoutMs = 0;
    };
    QList<Command> m_commands;               // waiting for the one out to be answered
    bool m_commandOut = false;               // a command awaits its answer
    int m_commandOutId = 0;                  // its id on the connection
    QHash<QString, QString> m_clientWindows; // context id -> its client window, of this session
};

} // namespace lw
