#include "browser/BidiBrowserDriver.h"

#include "browser/BidiProtocol.h"
#include "browser/CdpProtocol.h"
#include "browser/DevToolsEndpoint.h"
#include "browser/FillScript.h"
#include "browser/PendingCalls.h"
#include "browser/StartedBrowser.h"
#include "storage/ReplaceFile.h"
#include "storage/Settings.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMetaObject>
#include <QProcess>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <memory>

#ifndef Q_OS_WIN
#include <signal.h>
#endif

using namespace Qt::StringLiterals;

namespace lw {

namespace {

constexpr int PollIntervalMs = 100;
constexpr int EndTimeoutMs = 2000;
// A browser that is running answers session.new at once (Firefox opens its port only once it is
// up): a peer that is silent longer is not one to wait for. A browser Lotwright has just started
// gets the time of its start-up.
constexpr int SessionNewTimeoutMs = 5000;
// Which tab a window shows is asked with a short bound: a page that is busy keeps its place.
constexpr int TabQuestionTimeoutMs = 1000;
// A fill that has not answered within a moment is asked after, and again each time: the page
// answers the look within the second bound even while its own dialog holds the fill.
constexpr int PageEventsTimeoutMs = 1500;
constexpr int PageLookTimeoutMs = 1000;
constexpr qint64 MaxServerFile = 4096;

QString serverFilePath(const BrowserConfig& config) {
    return QDir(config.firefoxProfileFolder).filePath(u"WebDriverBiDiServer.json"_s);
}

// The port that Lotwright's own Firefox wrote into its profile; 0 when there is none.
int serverFilePort(const BrowserConfig& config) {
    QFile file(serverFilePath(config));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // Content that yields no port counts like a missing file, so the polling during a start-up
    // simply tries again.
    return Bidi::parseServerFile(file.read(MaxServerFile)).value_or(0);
}

QUrl endpointOn(int port) {
    QUrl url;
    url.setScheme(u"ws"_s);
    url.setHost(u"127.0.0.1"_s);
    url.setPort(port);
    url.setPath(u"/session"_s);
    return url;
}

// canonicalFilePath resolves links and is empty for a path that does not exist. Without the
// emptiness test, two missing folders would count as the same one.
bool sameFolder(const QString& a, const QString& b) {
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
}

#ifdef Q_OS_WIN
// Whether a Firefox runs on the profile: it holds "parent.lock" open without sharing it. A lock
// left by a killed browser opens.
bool profileInUse(const QString& profileFolder) {
    // A missing file fails to open as well, so exists() is what keeps an unused profile from
    // counting as in use.
    QFile lock(QDir(profileFolder).filePath(u"parent.lock"_s));
    return lock.exists() && !lock.open(QIODevice::ReadOnly);
}
#else
// Whether a Firefox runs on the profile: its lock (a link to "<address>:+<pid>") names a live
// process. A lock left by a killed browser names none.
bool profileInUse(const QString& profileFolder) {
    // symLinkTarget gives an absolute path, so folder names may precede the link's own text.
    // Searching for the last '+' still finds the number: a target ending in "host:+4242" gives
    // 4242. With no link the text is empty, no '+' is found and the profile counts as free.
    const QString link = QFile::symLinkTarget(QDir(profileFolder).filePath(u"lock"_s));
    const qsizetype plus = link.lastIndexOf(u'+');
    bool isNumber = false;
    const qint64 pid = plus < 0 ? 0 : link.mid(plus + 1).toLongLong(&isNumber);
    // kill() takes zero and negative numbers as process groups, so these must not get through to
    // it.
    if (!isNumber || pid <= 0)
        return false;
    // Signal 0 delivers nothing and just tests for the process; EPERM means that it exists but
    // belongs to another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}
#endif

QString noProgramMessage(const BrowserConfig& config) {
    return u"設定ファイル「%1」の BrowserPath に書かれたブラウザー「%2」が見つからないか、実行できません。"
           u"ブラウザーのプログラムの正しいパスを書いてください。"_s.arg(config.settingsPath,
                                                                         config.programSetting);
}

QString profileInUseMessage(const BrowserConfig& config) {
    return u"Lotwright の Firefox（プロファイル「%1」）はすでに動いていますが、応答しません。その Firefox "
           u"のウィンドウをすべて閉じてから、もう一度試してください。"_s.arg(config.firefoxProfileFolder);
}

// A new browser shows one start page in one window, which the first address takes.
bool isStartPage(const QString& url) {
    return url == u"about:blank"_s || url == u"about:home"_s || url == u"about:newtab"_s ||
           url == u"about:welcome"_s;
}

} // namespace

BidiBrowserDriver::BidiBrowserDriver(const Settings& settings, ProgramPaths paths, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_paths(std::move(paths)) {
    connect(&m_connection, &BidiConnection::closed, this, [this] {
        m_heldDocuments = 0;
        m_clientWindows.clear();
        if (m_state != State::Active)
            return;
        // The browser went away: calls that waited for the session look for it afresh.
        m_state = State::None;
        if (!m_waiting.isEmpty())
            openSession(std::any_of(m_waiting.begin(), m_waiting.end(),
                                    [](const Waiter& waiter) { return waiter.startIfNone; }));
    });
}

BidiBrowserDriver::~BidiBrowserDriver() {
    // The browser takes no other session until this one is ended; answers that come meanwhile go
    // to callers that are still there, not to this driver's own bookkeeping.
    m_connection.disconnect(this);
    m_commands.clear(); // nothing more is sent before the end
    // Opening counts too: session.new may already have reached the browser although its answer has
    // not come back.
    if (m_state != State::None)
        m_connection.callAndWait(u"session.end"_s, {}, EndTimeoutMs);
}

void BidiBrowserDriver::setTimeouts(int commandMs, int startMs) {
    m_commandTimeoutMs = commandMs;
    m_startTimeoutMs = startMs;
}

QString BidiBrowserDriver::sessionTakenMessage(const BrowserConfig& config) {
    const QString which =
        config.port == 0 ? u"Lotwright の Firefox"_s : u"ポート %1 の Firefox"_s.arg(config.port);
    // Quitting Firefox is not the first thing to suggest: it closes the seller's form tabs.
    return u"%1は、ほかのプログラムが接続したままのため、いまは操作できません。少し待ってから、"
           u"もう一度押してください。何度押しても変わらないときは、フォームの入力内容を確かめてから"
           u" Firefox を終了し、もう一度試してください。"_s.arg(which);
}

// --- the session -----------------------------------------------------------------------------------

void BidiBrowserDriver::withSession(bool startIfNone, SessionCallback done) {
    // With a session open, `done` runs before this method returns; otherwise it runs later, from
    // sessionOpened.
    if (m_state == State::Active && m_connection.isOpen()) {
        done(Reach::Session, false, BrowserStatus::success({}));
        return;
    }
    // In state None the caller begins an opening. In Opening it joins the one under way, and in
    // Ending it waits until endSession opens a new session.
    m_waiting.append({startIfNone, std::move(done)});
    if (m_state == State::None)
        openSession(startIfNone);
}

void BidiBrowserDriver::openSession(bool startIfNone, std::optional<QDeadlineTimer> retryUntil) {
    m_state = State::Opening;
    const BrowserConfig config = BrowserConfig::read(m_settings, m_paths);
    // Another program holding the one session often lets it go a moment later (a test tool, a
    // second window of this program): asked again for about 2 s before the seller is told.
    const QDeadlineTimer until = retryUntil.value_or(QDeadlineTimer(SessionTakenRetryMs));
    auto found = [this, config, startIfNone, until](Reach reach, const BrowserStatus& failure) {
        if (reach == Reach::Failed && failure.kind == BrowserError::SessionTaken && !until.hasExpired()) {
            QTimer::singleShot(SessionTakenPollMs, this,
                               [this, startIfNone, until] { openSession(startIfNone, until); });
            return;
        }
        if (reach == Reach::NoBrowser && startIfNone) {
            launch(config,
                   [this](Reach started, const BrowserStatus& why) { sessionOpened(started, true, why); });
            return;
        }
        sessionOpened(reach, false, failure);
    };
    const int port = config.port != 0 ? config.port : serverFilePort(config);
    if (port == 0) {
        QMetaObject::invokeMethod(
            this, [found] { found(Reach::NoBrowser, BrowserStatus::success({})); }, Qt::QueuedConnection);
        return;
    }
    connectAndStart(config, endpointOn(port), SessionNewTimeoutMs, found);
}

void BidiBrowserDriver::connectAndStart(const BrowserConfig& config, const QUrl& endpoint,
                                        int sessionTimeoutMs,
                                        std::function<void(Reach, const BrowserStatus&)> done) {
    // On Lotwright's own profile, whatever is not its browser is a port file left behind: a new
    // browser is started. On a fixed port it is the seller's to fix.
    auto notOurs = [this, config, done](const QString& reason) {
        m_connection.close();
        if (config.port == 0)
            done(Reach::NoBrowser, BrowserStatus::success({}));
        else
            done(Reach::Failed,
                 BrowserStatus::failure(DevToolsEndpoint::portTakenMessage(config) + u"（%1）"_s.arg(reason),
                                        BrowserError::OtherProgram));
    };
    m_connection.open(endpoint, m_commandTimeoutMs, [=, this](BrowserStatus opened) {
        if (!opened.ok()) {
            if (opened.kind == BrowserError::NothingListens)
                done(Reach::NoBrowser, BrowserStatus::success({}));
            else
                notOurs(opened.error);
            return;
        }
        m_connection.call(u"session.new"_s, Bidi::newSessionParams(), sessionTimeoutMs,
                          [=, this](BrowserResult<QJsonObject> answer) {
                              if (!answer.ok() && answer.error == noAnswerText(u"session.new"_s)) {
                                  notOurs(u"ポート %1 のプログラムは接続を受け付けましたが、%2 秒待っても "
                                          u"session.new に応答しません"_s.arg(endpoint.port())
                                              .arg(sessionTimeoutMs / 1000));
                                  return;
                              }
                              if (!answer.ok()) {
                                  if (Bidi::isSessionTaken(answer.error)) {
                                      m_connection.close();
                                      done(Reach::Failed, BrowserStatus::failure(sessionTakenMessage(config),
                                                                                 BrowserError::SessionTaken));
                                      return;
                                  }
                                  notOurs(answer.error);
                                  return;
                              }
                              const BrowserResult<Bidi::SessionInfo> session =
                                  Bidi::parseNewSession(answer.value);
                              if (!session.ok()) {
                                  notOurs(session.error);
                                  return;
                              }
                              if (config.port == 0 &&
                                  !sameFolder(session.value.profileFolder, config.firefoxProfileFolder)) {
                                  // Another Firefox took the port: its session is ended before anything else.
                                  m_connection.call(u"session.end"_s, {}, EndTimeoutMs,
                                                    [notOurs](BrowserResult<QJsonObject>) {
                                                        notOurs(u"別のプロファイルの Firefox です"_s);
                                                    });
                                  return;
                              }
                              done(Reach::Session, BrowserStatus::success({}));
                          });
    });
}

// The order matters: the profile must be free before its files are touched, and its preferences
// must be in place and the old port file gone before the browser starts.
void BidiBrowserDriver::launch(const BrowserConfig& config,
                               std::function<void(Reach, const BrowserStatus&)> done) {
    // Queued so that a refusal does not reach `done` while launch is still running.
    auto fail = [this, done](QString message) {
        QMetaObject::invokeMethod(
            this,
            [done, message = std::move(message)] {
                done(Reach::Failed, BrowserStatus::failure(message, BrowserError::OtherProgram));
            },
            Qt::QueuedConnection);
    };
    const QString program = resolveBrowserProgram(config.programSetting);
    if (program.isEmpty()) {
        fail(noProgramMessage(config));
        return;
    }
    const QString profile = config.firefoxProfileFolder;
    // Launching comes after the search found no session, so a live lock here means a Firefox that
    // runs on the profile but could not be reached.
    if (config.port == 0 && profileInUse(profile)) {
        fail(profileInUseMessage(config));
        return;
    }
    // mkpath also succeeds for a folder that exists, so the permissions are narrowed to the owner
    // at each launch and not just at the first.
    if (!QDir().mkpath(profile) ||
        !QFile::setPermissions(profile,
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        fail(
            u"ブラウザーのプロファイルのフォルダー「%1」を作れません。フォルダーに書き込めるか確かめてください。"_s
                .arg(profile));
        return;
    }
    // Firefox reads user.js when it starts, so it has to be written first. It need not be synced
    // to disk: the next launch writes it again.
    const WriteResult written =
        replaceFile(QDir(profile).filePath(u"user.js"_s), Bidi::profilePreferences(), Durability::NotSynced);
    if (!written) {
        fail(u"ブラウザーのプロファイルのファイル「%1」を書き込めませんでした（%2）。"_s.arg(
            QDir(profile).filePath(u"user.js"_s), written.errorString));
        return;
    }
    // Otherwise waitForStart could read the port of an earlier run before the new browser has
    // written its own.
    if (config.port == 0)
        QFile::remove(serverFilePath(config));
    QStringList arguments{u"--profile"_s, profile, u"--remote-debugging-port"_s,
                          QString::number(config.port)};
    // The seller's own arguments come last. splitCommand keeps quoted words together: `-a "b c"`
    // adds two arguments, not three.
    arguments += QProcess::splitCommand(config.arguments);
    const std::optional<StartedBrowser> started = startBrowser(program, arguments, profile);
    if (!started) {
        fail(startFailureText(program, config.settingsPath));
        return;
    }
    // The deadline is a point in time, not a duration, so the repeated rounds of waitForStart
    // share it without counting what they have used.
    waitForStart(config, program, *started, QDateTime::currentMSecsSinceEpoch() + m_startTimeoutMs,
                 std::move(done));
}

void BidiBrowserDriver::waitForStart(const BrowserConfig& config, const QString& program,
                                     StartedBrowser started, qint64 deadline,
                                     std::function<void(Reach, const BrowserStatus&)> done) {
    auto again = [this, config, program, started, deadline, done] {
        // The deadline is tested between attempts, so one already under way may finish and still
        // succeed after it.
        if (QDateTime::currentMSecsSinceEpoch() >= deadline) {
            m_connection.close();
            endStartedBrowser(started);
            const QString where = config.port == 0 ? QString() : u"ポート %1 で"_s.arg(config.port);
            done(Reach::Failed,
                 BrowserStatus::failure(u"ブラウザー「%1」を起動しましたが、%"
                                        u"2応答がありません。設定ファイル「%3」の BrowserPath、"
                                        u"BrowserPort、BrowserArguments を確かめてください。"_s.arg(
                                            program, where, config.settingsPath),
                                        BrowserError::OtherProgram));
            return;
        }
        QTimer::singleShot(PollIntervalMs, this, [this, config, program, started, deadline, done] {
            waitForStart(config, program, started, deadline, done);
        });
    };
    const int port = config.port != 0 ? config.port : serverFilePort(config);
    // The new browser has not written its port file yet.
    if (port == 0) {
        again();
        return;
    }
    // The browser answers session.new once its start-up has finished.
    const int remaining =
        int(std::max<qint64>(deadline - QDateTime::currentMSecsSinceEpoch(), m_commandTimeoutMs));
    // An attempt gets the time that is left but no less than a command's timeout: with 1200 ms
    // left and a command timeout of 5000 ms it gets 5000. With port 0, a refused or unanswered
    // session.new comes back as NoBrowser and leads to another round.
    connectAndStart(config, endpointOn(port), remaining,
                    [again, started, done](Reach reach, const BrowserStatus& failure) {
                        if (reach == Reach::NoBrowser) {
                            again();
                            return;
                        }
                        // Whatever is not NoBrowser settles the start, failures included: polling
                        // stops and the browser is kept, unlike after a timeout.
                        keepStartedBrowser(started);
                        done(reach, failure);
                    });
}

void BidiBrowserDriver::sessionOpened(Reach reach, bool launched, const BrowserStatus& failure) {
    // The list is emptied first, so a caller that asks for a session again from its `done` joins a
    // new list and not the one being walked.
    QList<Waiter> waiting = std::exchange(m_waiting, {});
    if (reach == Reach::Session) {
        // Set before the callers run, so that the calls they make find the session open.
        m_state = State::Active;
        for (const Waiter& waiter : waiting)
            waiter.done(Reach::Session, launched, failure);
        // Needed for callers that send no command, such as findBrowser: no answer would otherwise
        // trigger the check that ends the session.
        endWhenIdle();
        return;
    }
    m_state = State::None;
    bool startWanted = false;
    // The opening followed the wish of the caller that began it, so one that joined later may
    // still be owed a start. If findBrowser began it and openWindow joined, NoBrowser answers the
    // first and keeps the second for an opening that may launch. That cannot go round for ever, as
    // launch reports Session or Failed but not NoBrowser.
    for (Waiter& waiter : waiting) {
        if (reach == Reach::NoBrowser && waiter.startIfNone) {
            m_waiting.append(std::move(waiter));
            startWanted = true;
            continue;
        }
        waiter.done(reach, false, failure);
    }
    // A caller answered above may have begun an opening of its own already; the ones kept here are
    // in m_waiting and are answered with it.
    if (startWanted && m_state == State::None)
        openSession(true);
}

void BidiBrowserDriver::call(const QString& method, const QJsonObject& params,
                             BrowserCallback<QJsonObject> done, int timeoutMs) {
    // The timeout is handed to the connection when the command is sent, so time spent in this
    // queue does not count. Zero or less means the usual command timeout.
    m_commands.append({method, params, std::move(done), timeoutMs > 0 ? timeoutMs : m_commandTimeoutMs});
    sendNext();
}

void BidiBrowserDriver::sendNext() {
    if (m_commandOut || m_commands.isEmpty())
        return;
    Command next = m_commands.takeFirst();
    m_commandOut = true;
    // A connection that closed answers at once, so the waiting commands fail in turn.
    m_commandOutId =
        m_connection.call(next.method, next.params, next.timeoutMs,
                          [this, done = std::move(next.done)](BrowserResult<QJsonObject> answer) {
                              m_commandOut = false;
                              // Those waiting go first, before what the answer asks for next.
                              sendNext();
                              done(std::move(answer));
                              endWhenIdle();
                          });
}

void BidiBrowserDriver::endWhenIdle() {
    // Requests that come before the queued check has run share that one check.
    if (m_idleCheckQueued)
        return;
    m_idleCheckQueued = true;
    // After the caller's next steps, which are asked for straight from the answer.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_idleCheckQueued = false;
            // pendingCount covers what bypasses the m_commands queue, since connectAndStart and
            // endSession use the connection directly. A held document keeps the session because
            // its handle would not outlive it.
            if (m_state == State::Active && !m_commandOut && m_commands.isEmpty() &&
                m_connection.pendingCount() == 0 && m_heldDocuments == 0)
                endSession();
        },
        Qt::QueuedConnection);
}

void BidiBrowserDriver::endSession() {
    m_state = State::Ending;
    m_connection.call(u"session.end"_s, {}, EndTimeoutMs, [this](BrowserResult<QJsonObject>) {
        m_connection.close();
        m_state = State::None;
        m_clientWindows.clear();
        if (!m_waiting.isEmpty()) {
            const bool start = std::any_of(m_waiting.begin(), m_waiting.end(),
                                           [](const Waiter& waiter) { return waiter.startIfNone; });
            openSession(start);
        }
    });
}

// --- the interface ---------------------------------------------------------------------------------

void BidiBrowserDriver::findBrowser(BrowserCallback<bool> done) {
    // The session found is not ended before the queued idle check, so a call made straight from
    // `done` uses it without connecting again. One made later opens a session anew.
    withSession(false, [done](Reach reach, bool, const BrowserStatus& failure) {
        if (reach == Reach::Failed)
            done(BrowserResult<bool>::failureOf(failure));
        else
            done(BrowserResult<bool>::success(reach == Reach::Session));
    });
}

void BidiBrowserDriver::openWindow(const QString& address, BrowserCallback<Done> done) {
    openWindowReusing(address, QString(), [done](BrowserResult<QString> opened) {
        done(opened.ok() ? BrowserStatus::success({}) : BrowserStatus::failureOf(opened));
    });
}

void BidiBrowserDriver::openWindowReusing(const QString& address, const QString& reuse,
                                          BrowserCallback<QString> done) {
    // The page is named by the address it was asked to show: Firefox gives the browsing contexts
    // and windows of every session ids of their own, so an id does not outlive the session (which
    // ends with each command). A window that still shows that address is the one shown again.
    using Page = BrowserResult<QString>;
    const QString url = Cdp::addressFor(address);
    withSession(true, [this, url, reuse, done](Reach reach, bool launched, const BrowserStatus& failure) {
        if (reach != Reach::Session) {
            done(Page::failureOf(failure.ok() ? BrowserStatus::failure(u"応答するブラウザーがありません"_s)
                                              : failure));
            return;
        }
        const auto shownIn = [this, url, done](const QString& context) {
            navigate(context, url, [done, url](BrowserStatus) { done(Page::success(url)); });
        };
        auto create = [this, done, shownIn] {
            call(u"browsingContext.create"_s, {{u"type"_s, u"window"_s}},
                 [done, shownIn](BrowserResult<QJsonObject> created) {
                     const QString context =
                         created.ok() ? Bidi::parseCreatedContext(created.value) : QString();
                     if (context.isEmpty()) {
                         done(Page::failure(u"ブラウザーで新しいウィンドウを開けませんでした（%1）。"_s.arg(
                                                created.ok() ? u"ウィンドウがありません"_s : created.error),
                                            created.kind));
                         return;
                     }
                     shownIn(context);
                 });
        };
        if (!launched && reuse.isEmpty()) {
            create();
            return;
        }
        // A browser started just now shows its start page in one window: the address goes there.
        // A window that still shows the page shown before is used again.
        call(u"browsingContext.getTree"_s, {{u"maxDepth"_s, 0}},
             [this, launched, reuse, create, shownIn](BrowserResult<QJsonObject> tree) {
                 const QList<Bidi::Context> contexts =
                     tree.ok() ? Bidi::parseTree(tree.value) : QList<Bidi::Context>();
                 if (launched && contexts.size() == 1 && isStartPage(contexts.first().url)) {
                     shownIn(contexts.first().id);
                     return;
                 }
                 const auto found =
                     std::find_if(contexts.begin(), contexts.end(),
                                  [&](const Bidi::Context& c) { return !reuse.isEmpty() && c.url == reuse; });
                 if (launched || found == contexts.end()) {
                     create();
                     return;
                 }
                 // In front of the browser's other windows, then loaded afresh.
                 const QString context = found->id;
                 call(u"browsingContext.activate"_s, {{u"context"_s, context}},
                      [context, shownIn](BrowserResult<QJsonObject>) { shownIn(context); });
             });
    });
}

// The answer is held until the page has loaded, so `done` comes at that point or when the command
// times out, with success either way.
void BidiBrowserDriver::navigate(const QString& context, const QString& url, BrowserCallback<Done> done) {
    // The window is open; a page that fails or is slow to load still shows there when it comes.
    call(
        u"browsingContext.navigate"_s, {{u"context"_s, context}, {u"url"_s, url}, {u"wait"_s, u"complete"_s}},
        [done](BrowserResult<QJsonObject>) { done(BrowserStatus::success({})); }, m_commandTimeoutMs);
}

void BidiBrowserDriver::listWindows(BrowserCallback<QList<BrowserWindow>> done) {
    using Windows = BrowserResult<QList<BrowserWindow>>;
    withSession(false, [this, done](Reach reach, bool, const BrowserStatus& failure) {
        if (reach == Reach::NoBrowser) {
            done(Windows::success({}));
            return;
        }
        if (reach == Reach::Failed) {
            done(Windows::failureOf(failure));
            return;
        }
        call(u"browsingContext.getTree"_s, {{u"maxDepth"_s, 0}},
             [this, done](BrowserResult<QJsonObject> tree) {
                 if (!tree.ok()) {
                     done(Windows::failureOf(tree));
                     return;
                 }
                 const QList<Bidi::Context> contexts = Bidi::parseTree(tree.value);
                 // One window has no order to ask for; whether it is shown the fill tells.
                 if (contexts.size() <= 1) {
                     listed(contexts, {}, done);
                     return;
                 }
                 call(u"browser.getClientWindows"_s, {},
                      [this, done, contexts](BrowserResult<QJsonObject> clientWindows) {
                          // Without the windows' states the tree's order still serves, and no
                          // window counts as seen shown.
                          listed(contexts,
                                 clientWindows.ok() ? Bidi::parseClientWindows(clientWindows.value)
                                                    : QList<Bidi::ClientWindow>(),
                                 done);
                      });
             });
    });
}

void BidiBrowserDriver::listed(const QList<Bidi::Context>& contexts,
                               const QList<Bidi::ClientWindow>& clientWindows,
                               BrowserCallback<QList<BrowserWindow>> done) {
    // The tree knows no later use; the browser tells only which window the seller uses now, and
    // the others come newest first, as near as this protocol gets to "used last".
    QHash<QString, QString> states;
    for (const Bidi::ClientWindow& window : clientWindows)
        states.insert(window.id, window.state);
    QHash<QString, int> places; // in the tree, from 1
    for (const Bidi::Context& context : contexts)
        places.insert(context.id, int(places.size()) + 1);
    auto windows = std::make_shared<QList<BrowserWindow>>();
    m_clientWindows.clear();
    for (const Bidi::Context& context : Bidi::lastUsedFirst(contexts, clientWindows)) {
        m_clientWindows.insert(context.id, context.clientWindow);
        BrowserWindow window;
        window.targetId = context.id;
        window.windowId = places.value(context.id);
        window.url = context.url;
        const QString state = states.value(context.clientWindow);
        window.shownWhenListed = !state.isEmpty() && state != u"minimized"_s;
        windows->append(window);
    }
    // The tab the window in front shows is the one the seller sees: first, before the window's
    // other tabs (a second copy of the form in a background tab is not the one meant). Only a front
    // window of several tabs has a question to ask; otherwise no question per window: the fill call
    // gives the title of the page it fills.
    QString front;
    for (const Bidi::ClientWindow& window : clientWindows) {
        if (window.active)
            front = window.id;
    }
    QStringList frontTabs;
    for (const BrowserWindow& window : *windows) {
        if (!front.isEmpty() && m_clientWindows.value(window.targetId) == front)
            frontTabs.append(window.targetId);
    }
    if (frontTabs.size() < 2) {
        QMetaObject::invokeMethod(
            this, [done, windows] { done(BrowserResult<QList<BrowserWindow>>::success(*windows)); },
            Qt::QueuedConnection);
        return;
    }
    auto left = std::make_shared<qsizetype>(frontTabs.size());
    auto shownInFront = std::make_shared<QSet<QString>>();
    for (const QString& context : frontTabs) {
        call(
            u"script.evaluate"_s, Bidi::tabShownParams(context),
            [windows, left, context, shownInFront, done](BrowserResult<QJsonObject> answer) {
                if (answer.ok() && Bidi::parseTabShown(answer.value))
                    shownInFront->insert(context);
                if (--*left == 0) {
                    std::stable_partition(windows->begin(), windows->end(), [&](const BrowserWindow& window) {
                        return shownInFront->contains(window.targetId);
                    });
                    done(BrowserResult<QList<BrowserWindow>>::success(*windows));
                }
            },
            std::min(m_commandTimeoutMs, TabQuestionTimeoutMs));
    }
}

void BidiBrowserDriver::showWindow(const BrowserWindow& window, BrowserCallback<Done> done) {
    const QString clientWindow = m_clientWindows.value(window.targetId);
    if (m_state != State::Active || clientWindow.isEmpty()) {
        QMetaObject::invokeMethod(
            this, [done] { done(BrowserStatus::failure(u"ウィンドウがありません"_s)); },
            Qt::QueuedConnection);
        return;
    }
    call(u"browser.getClientWindows"_s, {}, [this, clientWindow, done](BrowserResult<QJsonObject> windows) {
        if (!windows.ok()) {
            done(BrowserStatus::failureOf(windows));
            return;
        }
        if (Bidi::parseClientWindowState(windows.value, clientWindow) != u"minimized"_s) {
            done(BrowserStatus::success({}));
            return;
        }
        call(u"browser.setClientWindowState"_s,
             {{u"clientWindow"_s, clientWindow}, {u"state"_s, u"normal"_s}},
             [done](BrowserResult<QJsonObject> restored) {
                 done(restored.ok() ? BrowserStatus::success({}) : BrowserStatus::failureOf(restored));
             });
    });
}

void BidiBrowserDriver::document(const BrowserWindow& window, BrowserCallback<BrowserDocument> done) {
    if (m_state != State::Active) {
        QMetaObject::invokeMethod(
            this,
            [done] {
                done(BrowserResult<BrowserDocument>::failure(u"ブラウザーとのセッションがありません"_s));
            },
            Qt::QueuedConnection);
        return;
    }
    // The window's context: the fill runs in the document it shows when the call reaches it, and
    // looks and writes in that one call, so a reload before it cannot make it write where nobody
    // looks.
    ++m_heldDocuments;
    const BrowserDocument found{QString(), QString(), window.targetId};
    QMetaObject::invokeMethod(
        this, [done, found] { done(BrowserResult<BrowserDocument>::success(found)); }, Qt::QueuedConnection);
}

QString BidiBrowserDriver::pageDialogMessage() {
    return u"フォームのページでダイアログが開いています。閉じてからもう一度押してください。"_s;
}

void BidiBrowserDriver::applyWrites(const BrowserDocument& document, const FillRequest& request,
                                    BrowserCallback<WriteOutcomes> done) {
    // Firefox runs the fill while the page's own dialog is open, but the fill then waits with the
    // page until the seller closes it. A fill that has not answered after a moment is asked after,
    // beside it: one that waits so is given up and the seller told.
    auto answered = std::make_shared<bool>(false);
    fill(document, request, [answered, done](BrowserResult<WriteOutcomes> outcomes) {
        *answered = true;
        done(std::move(outcomes));
    });
    lookForHeldFill(document.context, answered);
}

void BidiBrowserDriver::lookForHeldFill(const QString& context, const std::shared_ptr<bool>& answered) {
    QTimer::singleShot(PageEventsTimeoutMs, this, [this, context, answered] {
        if (*answered || !m_connection.isOpen())
            return;
        // Beside the fill, which is the command out. One held is answered at once with the
        // seller's message, so the session ends without waiting for the dialog to be closed.
        m_connection.call(u"script.evaluate"_s, Bidi::evaluateParams(context, FillHeldExpression),
                          PageLookTimeoutMs, [this, context, answered](BrowserResult<QJsonObject> look) {
                              if (*answered)
                                  return;
                              if (look.ok() && Bidi::parseCallResult(look.value).value.toBool())
                                  m_connection.giveUp(m_commandOutId,
                                                      BrowserResult<QJsonObject>::failure(
                                                          pageDialogMessage(), BrowserError::PageDialog));
                              else
                                  lookForHeldFill(context, answered);
                          });
    });
}

void BidiBrowserDriver::fill(const BrowserDocument& document, const FillRequest& request,
                             BrowserCallback<WriteOutcomes> done) {
    // In the document the window shows as the call reaches it: the look for the form and the
    // writes are that one call, so no reload can come between them. The request goes as one JSON
    // text, which the page parses: Firefox turns a structured argument into objects value by
    // value, slower than JSON.parse.
    call(u"script.callFunction"_s,
         Bidi::callInContextParams(document.context, ApplyWritesFunction, QJsonArray{request.json}),
         [done, request](BrowserResult<QJsonObject> answer) {
             const BrowserResult<QJsonValue> value = answer.ok()
                                                         ? Bidi::parseCallResult(answer.value)
                                                         : BrowserResult<QJsonValue>::failureOf(answer);
             done(value.ok() ? Bidi::parseWriteOutcomes(value.value, request)
                             : BrowserResult<WriteOutcomes>::failureOf(value));
         });
}

void BidiBrowserDriver::giveFiles(const BrowserWindow& window, const BrowserDocument& document,
                                  const ElementLookup& input, const QStringList& files,
                                  BrowserCallback<Done> done) {
    // A node comes back with its shared id, which input.setFiles takes.
    call(u"script.callFunction"_s,
         Bidi::callInContextParams(document.context, FindElementFunction, QJsonArray{lookupText(input)}),
         [this, window, files, done](BrowserResult<QJsonObject> answer) {
             const QJsonObject result = answer.value.value(u"result"_s).toObject();
             const QString sharedId = result.value(u"sharedId"_s).toString();
             if (!answer.ok() || answer.value.value(u"type"_s).toString() != u"success"_s ||
                 sharedId.isEmpty()) {
                 done(answer.ok() ? BrowserStatus::failure(u"ファイルの入力欄が見つかりません"_s)
                                  : BrowserStatus::failureOf(answer));
                 return;
             }
             call(u"input.setFiles"_s,
                  {{u"context"_s, window.targetId},
                   {u"element"_s, QJsonObject{{u"sharedId"_s, sharedId}}},
                   {u"files"_s, QJsonArray::fromStringList(files)}},
                  [done](BrowserResult<QJsonObject> given) {
                      done(given.ok() ? BrowserStatus::success({}) : BrowserStatus::failureOf(given));
                  });
         });
}

void BidiBrowserDriver::release(const BrowserDocument&) {
    // A closed connection sets the count to zero while callers may still hold its documents; their
    // late releases must not push it below. The count is not tied to particular documents, which
    // is why the argument is unused.
    if (m_heldDocuments > 0)
        --m_heldDocuments;
    // The release of the last held document is what lets the session end, and the browser then
    // accepts another one.
    endWhenIdle();
}

} // namespace lw
