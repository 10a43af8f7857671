/*
 * Drives a Chromium browser over one DevTools connection. Calls that need a browser queue in
 * withConnection(), which locates or launches one and connects; the others send their commands on
 * the connection already open. Page commands go through a session per target, attached by
 * pageSession() and kept in m_sessions, while browser events keep m_targets current. Both belong
 * to the connection and are emptied when it closes. Windows are then opened and watched until
 * loaded, listed in order of last use, or handed to evaluateIn(), which runs the scripts for fills
 * and file inputs.
 */
#include "browser/CdpBrowserDriver.h"

#include "browser/CdpProtocol.h"
#include "storage/Settings.h"

#include <QDateTime>
#include <QJsonArray>
#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace lw {

namespace {
// Every remote object a command looks up belongs to this group, released when the command ends.
const QString ObjectGroup = u"lotwright"_s;
// The pause between two looks at a page that is still loading; a bound of 1000 ms leaves room for
// about 20 looks.
constexpr int LoadPollMs = 50;
} // namespace

// Both handlers only keep the maps in step with the browser; neither answers a caller. The
// settings are kept, not read here, because attempt() reads the configuration anew each time.
CdpBrowserDriver::CdpBrowserDriver(const Settings& settings, ProgramPaths paths, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_paths(std::move(paths)) {
    // Session ids and the target list mean nothing on another connection. Without this,
    // pageSession() would hand out dead sessions after a reconnect, and currentTargets() would
    // answer from a list that no event updates any more.
    connect(&m_connection, &CdpConnection::closed, this, [this] {
        m_sessions.clear();
        m_holdingObjects.clear();
        m_targets.clear();
        m_discovering = false;
    });
    connect(&m_connection, &CdpConnection::eventReceived, this,
            [this](const QString& method, const QJsonObject& params, const QString&) {
                if (method == u"Target.detachedFromTarget"_s) {
                    m_sessions.remove(params.value(u"targetId"_s).toString());
                } else if (method == u"Target.targetCreated"_s || method == u"Target.targetInfoChanged"_s) {
                    const std::optional<Cdp::TargetInfo> target =
                        Cdp::parseTargetInfo(params.value(u"targetInfo"_s).toObject());
                    if (target) {
                        // Insert replaces an older entry, so a change of title or address simply
                        // overwrites what was known, while noteSeen() keeps the number the target
                        // got first.
                        m_targets.insert(target->targetId, *target);
                        noteSeen(target->targetId);
                    }
                } else if (method == u"Target.targetDestroyed"_s) {
                    // The target is gone for good, so its entry, its session and its number in the
                    // order of appearance go together.
                    const QString targetId = params.value(u"targetId"_s).toString();
                    m_targets.remove(targetId);
                    m_sessions.remove(targetId);
                    m_firstSeen.remove(targetId);
                }
            });
}

// commandMs serves three waits: one command's answer, the opening of the connection, and the
// loading of a page. startMs bounds only the start of the browser.
void CdpBrowserDriver::setTimeouts(int commandMs, int startMs) {
    m_connection.setCommandTimeout(commandMs);
    m_endpoint.setStartTimeout(startMs);
    m_connectTimeoutMs = commandMs;
    m_loadTimeoutMs = commandMs;
}

// --- finding the browser -------------------------------------------------------------------------

void CdpBrowserDriver::withConnection(bool startIfNone, const QString& address, ConnectCallback done) {
    // The request is queued even when nothing is in progress, so nextConnect() is the one place
    // that decides when it runs, and requests are taken in the order they came.
    m_connectQueue.append({startIfNone, address, std::move(done)});
    nextConnect();
}

void CdpBrowserDriver::nextConnect() {
    // One attempt at a time. Two openWindow() calls made while no browser runs thus start a single
    // browser: the second waits in the queue and finds the connection open.
    if (m_connecting || m_connectQueue.isEmpty())
        return;
    const Connect request = m_connectQueue.takeFirst();
    if (m_connection.isOpen()) {
        // Connected: the request goes on at once; each public call still answers only from the
        // event loop, as its answer comes from the browser.
        request.done(Reach::Connected, false, BrowserStatus::success({}));
        // Drains the rest of the queue, since no later event would wake requests that were left
        // waiting.
        nextConnect();
        return;
    }
    // Stays set through locating, launching and connecting; each way out must pass
    // finishConnect(), which clears it, or the queue would stand still.
    m_connecting = true;
    attempt(request);
}

// Tries a running browser first and launches one only when none is found and the request allows
// it. The configuration is read once per attempt, so locating and launching see the same port and
// profile even if the file changes in between.
void CdpBrowserDriver::attempt(const Connect& request) {
    const BrowserConfig config = BrowserConfig::read(m_settings, m_paths);
    m_endpoint.locate(config, [this, config, request](BrowserResult<QUrl> found) {
        if (found.ok()) {
            connectTo(found.value, false, request);
            return;
        }
        // The port is the seller's choice: a program there that is not the browser is not
        // worked around with a browser on another port.
        if (config.port != 0 && found.kind == BrowserError::OtherProgram) {
            // Reached only with a fixed port, and it ends the attempt for listWindows() as well,
            // so the seller is told of the clash instead of seeing an empty list.
            finishConnect(request, Reach::Failed, false, DevToolsEndpoint::portTakenMessage(config),
                          BrowserError::OtherProgram);
            return;
        }
        // Any other failure to locate counts as no browser, also OtherProgram when the port
        // setting is 0, since the browser then chooses its own port.
        if (!request.startIfNone) {
            // NoBrowser is not a failure: finishConnect() passes a success status with it, and the
            // caller decides from the Reach value.
            finishConnect(request, Reach::NoBrowser, false, QString());
            return;
        }
        // The address goes along on the command line, so the browser's first window can show it;
        // addressOpened then tells openNew() not to create a second window for it.
        m_endpoint.launch(config, request.address,
                          [this, request](BrowserResult<DevToolsEndpoint::Launched> launched) {
                              if (!launched.ok()) {
                                  finishConnect(request, Reach::Failed, false, launched.error, launched.kind);
                                  return;
                              }
                              connectTo(launched.value.endpoint, launched.value.addressOpened, request);
                          });
    });
}

// Opens the connection and switches on target discovery before the request goes on, so that a
// caller finds m_targets already filled.
void CdpBrowserDriver::connectTo(const QUrl& endpoint, bool addressOpened, const Connect& request) {
    m_connection.open(
        endpoint, m_connectTimeoutMs, [this, endpoint, addressOpened, request](BrowserStatus opened) {
            if (!opened.ok()) {
                finishConnect(request, Reach::Failed, false,
                              u"ブラウザーに接続できませんでした（%1）。"_s.arg(opened.error), opened.kind);
                return;
            }
            // Kept because listWindows() later asks the same endpoint over HTTP for the order of
            // last use.
            m_endpointUrl = endpoint;
            // The browser reports every target it has before it answers, then each change as it
            // happens.
            m_targets.clear();
            // Until the answer arrives the list may be only partly filled, so currentTargets()
            // must not use it yet.
            m_discovering = false;
            m_connection.call(u"Target.setDiscoverTargets"_s, {{u"discover"_s, true}},
                              [this, addressOpened, request](BrowserResult<QJsonObject> discovering) {
                                  // A refusal does not fail the connection: with the flag false,
                                  // currentTargets() asks for the list by command each time.
                                  m_discovering = discovering.ok();
                                  finishConnect(request, Reach::Connected, addressOpened, QString());
                              });
        });
}

void CdpBrowserDriver::finishConnect(const Connect& request, Reach reach, bool addressOpened,
                                     const QString& error, BrowserError kind) {
    // Cleared before the callback runs, because the callback may itself call withConnection();
    // that request can then go on at once over the open connection.
    m_connecting = false;
    request.done(reach, addressOpened,
                 reach == Reach::Failed ? BrowserStatus::failure(error, kind) : BrowserStatus::success({}));
    // Also runs after a failure, so the next request gets an attempt of its own and does not
    // inherit this one's error.
    nextConnect();
}

// --- the interface ---------------------------------------------------------------------------------

void CdpBrowserDriver::openWindow(const QString& address, BrowserCallback<Done> done) {
    openWindowReusing(address, QString(), [done](BrowserResult<QString> opened) {
        done(opened.ok() ? BrowserStatus::success({}) : BrowserStatus::failureOf(opened));
    });
}

// Reuses the page when it is still open and takes navigation; every obstacle on the way (no list,
// page closed, no session, navigation refused) falls back to openNew(). Only a missing connection,
// or a new window that cannot be created, reaches the caller as a failure.
void CdpBrowserDriver::openWindowReusing(const QString& address, const QString& reuse,
                                         BrowserCallback<QString> done) {
    // Converted before connecting, because the same form is needed for the browser's command line,
    // for Target.createTarget and for Page.navigate.
    const QString url = Cdp::addressFor(address);
    withConnection(
        true, url, [this, url, reuse, done](Reach reach, bool addressOpened, const BrowserStatus& failure) {
            if (reach != Reach::Connected) {
                // NoBrowser comes with a success status, which must not be passed on as if a
                // window had opened, so it is given a reason of its own here.
                done(BrowserResult<QString>::failureOf(
                    failure.ok() ? BrowserStatus::failure(u"応答するブラウザーがありません"_s) : failure));
                return;
            }
            // A browser just started with the address already shows it, so a page id from an
            // earlier browser is not even looked for.
            if (addressOpened || reuse.isEmpty()) {
                openNew(url, addressOpened, done);
                return;
            }
            currentTargets([this, url, reuse, done](BrowserResult<QList<Cdp::TargetInfo>> targets) {
                // A list that could not be had counts as empty, which leads to a new window and
                // not to an error.
                const QList<Cdp::TargetInfo> all = targets.ok() ? targets.value : QList<Cdp::TargetInfo>();
                const bool open = std::any_of(all.begin(), all.end(), [&](const Cdp::TargetInfo& target) {
                    return target.targetId == reuse && Cdp::isSellerPage(target);
                });
                if (!open) {
                    openNew(url, false, done);
                    return;
                }
                // The same page, loaded afresh: a navigation to the same address reloads it.
                pageSession(reuse, [this, url, reuse, done](BrowserResult<QString> session) {
                    if (!session.ok()) {
                        openNew(url, false, done);
                        return;
                    }
                    m_connection.call(
                        u"Page.navigate"_s, {{u"url"_s, url}}, session.value,
                        [this, url, reuse, done](BrowserResult<QJsonObject> navigated) {
                            // Forgotten so that a later call attaches afresh; this call does not
                            // try again but opens a new window.
                            if (navigated.kind == BrowserError::SessionGone)
                                m_sessions.remove(reuse);
                            if (!navigated.ok()) {
                                openNew(url, false, done);
                                return;
                            }
                            // The target id is the only field showWindow() reads, so the rest can
                            // stay at its defaults.
                            BrowserWindow window;
                            window.targetId = reuse;
                            // Brought up: restored when minimised, then in front of the browser's
                            // other windows.
                            showWindow(window, [this, reuse, done](BrowserStatus) {
                                // The outcome of restoring and of activating is ignored: the
                                // address is already being loaded in the page, and a window that
                                // did not come up is no reason to open a second one.
                                m_connection.call(
                                    u"Target.activateTarget"_s, {{u"targetId"_s, reuse}},
                                    [this, reuse, done](BrowserResult<QJsonObject>) {
                                        // The time for loading is counted from here, after the
                                        // navigation and the showing, so those steps do not use it
                                        // up.
                                        const qint64 deadline =
                                            QDateTime::currentMSecsSinceEpoch() + m_loadTimeoutMs;
                                        waitForLoad(reuse, deadline, [reuse, done](BrowserStatus) {
                                            done(BrowserResult<QString>::success(reuse));
                                        });
                                    });
                            });
                        });
                });
            });
        });
}

// Answers with the target id of the window, which the caller hands back as `reuse` next time.
void CdpBrowserDriver::openNew(const QString& url, bool addressOpened, BrowserCallback<QString> done) {
    // Taken before the window is created, so creating it and loading its page share one bound of
    // time.
    const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + m_loadTimeoutMs;
    if (addressOpened) {
        // The browser was started with the address: its first window shows it.
        waitForFirstPage(deadline, done);
        return;
    }
    // Without newWindow the browser may open the page as a tab in a window it already has.
    const QJsonObject params{{u"url"_s, url}, {u"newWindow"_s, true}};
    m_connection.call(
        u"Target.createTarget"_s, params, [this, done, deadline](BrowserResult<QJsonObject> created) {
            if (!created.ok()) {
                done(BrowserResult<QString>::failure(
                    u"ブラウザーで新しいウィンドウを開けませんでした（%1）。"_s.arg(created.error),
                    created.kind));
                return;
            }
            const QString targetId = created.value.value(u"targetId"_s).toString();
            // The status is dropped because waitForLoad() ends in success on every path, whether
            // the page loaded or the time ran out.
            waitForLoad(targetId, deadline,
                        [targetId, done](BrowserStatus) { done(BrowserResult<QString>::success(targetId)); });
        });
}

// Right after the start the browser may answer before its first window exists, so the target list
// is asked again at each poll until a page the seller can see turns up.
void CdpBrowserDriver::waitForFirstPage(qint64 deadline, BrowserCallback<QString> done) {
    currentTargets([this, deadline, done](BrowserResult<QList<Cdp::TargetInfo>> targets) {
        const QList<Cdp::TargetInfo> all = targets.ok() ? targets.value : QList<Cdp::TargetInfo>();
        const auto page = std::find_if(all.begin(), all.end(), Cdp::isSellerPage);
        if (page != all.end()) {
            const QString targetId = page->targetId;
            // The same deadline is passed on: if the page appears after 2 of 10 seconds, 8 are
            // left for loading.
            waitForLoad(targetId, deadline,
                        [targetId, done](BrowserStatus) { done(BrowserResult<QString>::success(targetId)); });
            return;
        }
        if (QDateTime::currentMSecsSinceEpoch() >= deadline || !m_connection.isOpen()) {
            // The browser runs but no page could be named; an empty id says so, and as `reuse` it
            // leads to a new window next time.
            done(BrowserResult<QString>::success(QString()));
            return;
        }
        QTimer::singleShot(LoadPollMs, this, [this, deadline, done] { waitForFirstPage(deadline, done); });
    });
}

// Polls the page with a short script until it reports itself loaded. A missing session, a failed
// command or a script error counts as not loaded yet and is tried again, so the only ends are
// loaded, deadline reached and connection closed, all answered as success.
void CdpBrowserDriver::waitForLoad(const QString& targetId, qint64 deadline, BrowserCallback<Done> done) {
    // The window is open; a page that is slow to load (or never does) ends the wait at the
    // deadline, as the window still shows it when it comes.
    auto again = [this, targetId, deadline, done] {
        // The deadline is checked after a look, not before it, so a page gets at least one look
        // even when the time is already up.
        if (QDateTime::currentMSecsSinceEpoch() >= deadline || !m_connection.isOpen()) {
            done(BrowserStatus::success({}));
            return;
        }
        QTimer::singleShot(LoadPollMs, this,
                           [this, targetId, deadline, done] { waitForLoad(targetId, deadline, done); });
    };
    pageSession(targetId, [this, targetId, done, again](BrowserResult<QString> session) {
        if (!session.ok()) {
            again();
            return;
        }
        // returnByValue brings the result back as plain JSON, which is what the toBool() below
        // reads; nothing is left behind in the page to be released.
        const QJsonObject evaluate{
            {u"expression"_s, Cdp::LoadedExpression}, {u"returnByValue"_s, true}, {u"silent"_s, true}};
        m_connection.call(u"Runtime.evaluate"_s, evaluate, session.value,
                          [this, targetId, done, again](BrowserResult<QJsonObject> answer) {
                              // Forgetting the session makes the next poll attach anew; otherwise
                              // every further look would go to the same dead session until the
                              // deadline.
                              if (answer.kind == BrowserError::SessionGone)
                                  m_sessions.remove(targetId);
                              const BrowserResult<QJsonObject> value =
                                  answer.ok() ? Cdp::runtimeResult(answer.value) : answer;
                              if (value.ok() && value.value.value(u"value"_s).toBool()) {
                                  done(BrowserStatus::success({}));
                                  return;
                              }
                              again();
                          });
    });
}

// Hands out the one session kept for each target and attaches only when there is none. With a kept
// session the callback runs before this method returns, so callers that must answer from the event
// loop have to queue their answer. A kept session may have died unnoticed; whoever meets
// SessionGone removes it from m_sessions.
void CdpBrowserDriver::pageSession(const QString& targetId, BrowserCallback<QString> done) {
    const QString kept = m_sessions.value(targetId);
    if (!kept.isEmpty()) {
        done(BrowserResult<QString>::success(kept));
        return;
    }
    // With flatten, page commands travel over this same connection and are told apart by the
    // session id sent with them.
    const QJsonObject attach{{u"targetId"_s, targetId}, {u"flatten"_s, true}};
    m_connection.call(
        u"Target.attachToTarget"_s, attach, [this, targetId, done](BrowserResult<QJsonObject> attached) {
            const QString sessionId = attached.value.value(u"sessionId"_s).toString();
            // An answer without a session id is a failure too: an empty id must not be kept, as it
            // would address no page.
            if (!attached.ok() || sessionId.isEmpty()) {
                done(attached.ok()
                         ? BrowserResult<QString>::failure(u"ブラウザーとのセッションがありません"_s)
                         : BrowserResult<QString>::failureOf(attached));
                return;
            }
            m_sessions.insert(targetId, sessionId);
            done(BrowserResult<QString>::success(sessionId));
        });
}

// Gives a target a rising number the first time it is met and leaves it alone afterwards.
// inLastUseOrder() uses it to tell which of several pages is newer.
void CdpBrowserDriver::noteSeen(const QString& targetId) {
    if (!m_firstSeen.contains(targetId))
        m_firstSeen.insert(targetId, ++m_seenCounter);
}

void CdpBrowserDriver::currentTargets(BrowserCallback<QList<Cdp::TargetInfo>> done) {
    if (m_discovering) {
        // Straight on: the window questions go out before the caller's next step.
        done(BrowserResult<QList<Cdp::TargetInfo>>::success(m_targets.values()));
        return;
    }
    // Without discovery no events fill the list, so the browser is asked each time and m_targets
    // is left untouched.
    m_connection.call(u"Target.getTargets"_s, {}, [done](BrowserResult<QJsonObject> answer) {
        done(answer.ok() ? BrowserResult<QList<Cdp::TargetInfo>>::success(Cdp::parseTargets(answer.value))
                         : BrowserResult<QList<Cdp::TargetInfo>>::failureOf(answer));
    });
}

// Lists the pages the seller sees, starting no browser. The target list says which windows exist;
// the endpoint's HTTP list is used only for their order and for newer titles, so its failure costs
// the order but not the windows.
void CdpBrowserDriver::listWindows(BrowserCallback<QList<BrowserWindow>> done) {
    withConnection(false, QString(), [this, done](Reach reach, bool, const BrowserStatus& failure) {
        if (reach == Reach::NoBrowser) {
            done(BrowserResult<QList<BrowserWindow>>::success({}));
            return;
        }
        if (reach == Reach::Failed) {
            done(BrowserResult<QList<BrowserWindow>>::failureOf(failure));
            return;
        }
        currentTargets([this, done](BrowserResult<QList<Cdp::TargetInfo>> targets) {
            if (!targets.ok()) {
                done(BrowserResult<QList<BrowserWindow>>::failureOf(targets));
                return;
            }
            QList<Cdp::TargetInfo> pages = targets.value;
            pages.removeIf([](const Cdp::TargetInfo& target) { return !Cdp::isSellerPage(target); });
            // Without discovery no event has numbered these pages, so they are numbered here,
            // before the sorting needs it. For pages already known this changes nothing.
            for (const Cdp::TargetInfo& page : std::as_const(pages))
                noteSeen(page.targetId);
            if (pages.isEmpty()) {
                // The target list may have come straight from m_targets, so the whole chain can
                // still be inside the caller's call; queueing keeps the promise to answer from the
                // event loop.
                QMetaObject::invokeMethod(
                    this, [done] { done(BrowserResult<QList<BrowserWindow>>::success({})); },
                    Qt::QueuedConnection);
                return;
            }
            // The page is the window the seller sees; whether it is minimised is asked only when
            // it is to be shown (showWindow), so a Paste into a shown window asks nothing more.
            QList<BrowserWindow> windows;
            // Window number 0 and shownWhenListed false stand for not known, so showWindow() still
            // has to ask the browser.
            for (const Cdp::TargetInfo& page : std::as_const(pages))
                windows.append({page.targetId, 0, page.url, page.title, false});
            if (pages.size() == 1) { // one page has no order to ask for
                QMetaObject::invokeMethod(
                    this, [done, windows] { done(BrowserResult<QList<BrowserWindow>>::success(windows)); },
                    Qt::QueuedConnection);
                return;
            }
            // The protocol's own target list is in no useful order; the HTTP one is in the order of
            // last use.
            m_endpoint.targetList(
                m_endpointUrl, [this, windows, done](BrowserResult<QList<Cdp::TargetInfo>> listed) {
                    done(BrowserResult<QList<BrowserWindow>>::success(
                        inLastUseOrder(windows, listed.ok() ? listed.value : QList<Cdp::TargetInfo>())));
                });
        });
    });
}

// Sorts the windows by their place in the HTTP list, with pages missing from it in front. With an
// empty list all pages count as missing, and the result runs from the page seen last to the one
// seen first.
QList<BrowserWindow> CdpBrowserDriver::inLastUseOrder(QList<BrowserWindow> windows,
                                                      const QList<Cdp::TargetInfo>& lastUsedFirst) const {
    QHash<QString, qsizetype> position;
    for (qsizetype i = 0; i < lastUsedFirst.size(); ++i)
        position.insert(lastUsedFirst.at(i).targetId, i);
    for (BrowserWindow& window : windows) {
        // The list's title is the newer one when both have it.
        const auto listed = position.constFind(window.targetId);
        if (listed != position.cend() && !lastUsedFirst.at(*listed).title.isEmpty())
            window.title = lastUsedFirst.at(*listed).title;
    }
    // A page the list does not hold (opened since, or no list to be had) is taken as the newest:
    // those come first, the one this driver saw last first.
    const auto key = [&](const BrowserWindow& window) {
        const auto listed = position.constFind(window.targetId);
        // The first number puts unlisted pages before listed ones, the second orders each group.
        // Unlisted pages seen as number 3 and number 5 get (0, -3) and (0, -5), the page at the
        // top of the list (1, 0): the order is number 5, number 3, then the listed page.
        return listed == position.cend() ? std::pair<int, qint64>(0, -m_firstSeen.value(window.targetId))
                                         : std::pair<int, qint64>(1, *listed);
    };
    std::stable_sort(windows.begin(), windows.end(),
                     [&](const BrowserWindow& a, const BrowserWindow& b) { return key(a) < key(b); });
    return windows;
}

// Restores the window if it is minimized. The browser's window number is looked up from the target
// each time, as the listed one is not filled in.
void CdpBrowserDriver::showWindow(const BrowserWindow& window, BrowserCallback<Done> done) {
    const QJsonObject params{{u"targetId"_s, window.targetId}};
    m_connection.call(
        u"Browser.getWindowForTarget"_s, params, [this, done](BrowserResult<QJsonObject> found) {
            const std::optional<int> windowId = found.ok() ? Cdp::parseWindowId(found.value) : std::nullopt;
            if (!windowId) {
                done(found.ok() ? BrowserStatus::failure(u"ウィンドウがありません"_s)
                                : BrowserStatus::failureOf(found));
                return;
            }
            // Only a minimized window is changed; setting a maximized or full-screen one to normal
            // would shrink it.
            if (Cdp::parseWindowState(found.value) != u"minimized"_s) {
                done(BrowserStatus::success({}));
                return;
            }
            const QJsonObject bounds{{u"windowState"_s, u"normal"_s}};
            m_connection.call(
                u"Browser.setWindowBounds"_s, {{u"windowId"_s, *windowId}, {u"bounds"_s, bounds}},
                [done](BrowserResult<QJsonObject> restored) {
                    done(restored.ok() ? BrowserStatus::success({}) : BrowserStatus::failureOf(restored));
                });
        });
}

// Answers with a session and no document handle, so nothing is held in the page and nothing goes
// stale when it navigates before the fill.
void CdpBrowserDriver::document(const BrowserWindow& window, BrowserCallback<BrowserDocument> done) {
    // The page session is all the fill needs: it runs on the document the window shows when the
    // call reaches it, and looks and writes in that one call.
    pageSession(window.targetId, [this, window, done](BrowserResult<QString> session) {
        if (!session.ok()) {
            done(BrowserResult<BrowserDocument>::failureOf(session));
            return;
        }
        // The target id goes in as the context: evaluateIn() needs it to attach again if the kept
        // session turns out to be dead.
        const BrowserDocument found{session.value, QString(), window.targetId};
        // A kept session is answered at once by pageSession(), so the answer is queued to come
        // from the event loop in that case as well.
        QMetaObject::invokeMethod(
            this, [done, found] { done(BrowserResult<BrowserDocument>::success(found)); },
            Qt::QueuedConnection);
    });
}

// Sends the whole fill as one script call and reads its answer by value. The request is kept for
// the answer, because the sizes in it say how many rows and writes each profile must report.
void CdpBrowserDriver::applyWrites(const BrowserDocument& document, const FillRequest& request,
                                   BrowserCallback<WriteOutcomes> done) {
    evaluateIn(document, callExpression(ApplyWritesFunction, request.json), true,
               [done, request](BrowserResult<QJsonObject> outcome) {
                   done(outcome.ok() ? Cdp::parseWriteOutcomes(outcome.value, request)
                                     : BrowserResult<WriteOutcomes>::failureOf(outcome));
               });
}

// Runs an expression in the document's session and unwraps the result, so that an error thrown in
// the page also arrives as a failure. With byValue the answer is plain JSON; without it the answer
// is a handle to an object in the page, which lives until release().
void CdpBrowserDriver::evaluateIn(const BrowserDocument& document, const QString& expression, bool byValue,
                                  BrowserCallback<QJsonObject> done, bool retried) {
    // Noted before the command is sent, so a release() that comes while the answer is still
    // outstanding also lets the object group go.
    if (!byValue)
        m_holdingObjects.insert(document.sessionId);
    const QJsonObject evaluate{{u"expression"_s, expression},
                               {u"returnByValue"_s, byValue},
                               {u"awaitPromise"_s, true},
                               {u"silent"_s, true},
                               {u"objectGroup"_s, ObjectGroup}};
    m_connection.call(
        u"Runtime.evaluate"_s, evaluate, document.sessionId,
        [this, document, expression, byValue, done, retried](BrowserResult<QJsonObject> answer) {
            // A kept session the browser no longer knows: attach afresh, once.
            if (answer.kind == BrowserError::SessionGone && !retried && !document.context.isEmpty() &&
                m_sessions.value(document.context) == document.sessionId) {
                // The condition above makes sure the session kept for the window is still the dead
                // one; a newer session that another call attached meanwhile is not thrown away.
                m_sessions.remove(document.context);
                pageSession(document.context, [this, document, expression, byValue,
                                               done](BrowserResult<QString> session) {
                    if (!session.ok()) {
                        done(BrowserResult<QJsonObject>::failureOf(session));
                        return;
                    }
                    // `retried` is true now, so a second SessionGone goes to the caller instead of
                    // starting an endless round of attaching.
                    evaluateIn({session.value, QString(), document.context}, expression, byValue, done, true);
                });
                return;
            }
            done(answer.ok() ? Cdp::runtimeResult(answer.value) : answer);
        });
}

// Works in two steps: a script finds the input and returns a handle to it, then the protocol gives
// that handle the files, which a page script cannot do with local paths.
void CdpBrowserDriver::giveFiles(const BrowserWindow&, const BrowserDocument& document,
                                 const ElementLookup& input, const QStringList& files,
                                 BrowserCallback<Done> done) {
    // The element as a remote object of the command's group, then the files to it.
    evaluateIn(document, callExpression(FindElementFunction, lookupText(input)), false,
               [this, document, files, done](BrowserResult<QJsonObject> element) {
                   // When the script finds no element its result is not an object and carries no
                   // objectId, so an empty id means not found although the call itself succeeded.
                   const QString objectId = element.value.value(u"objectId"_s).toString();
                   if (!element.ok() || objectId.isEmpty()) {
                       done(element.ok() ? BrowserStatus::failure(u"ファイルの入力欄が見つかりません"_s)
                                         : BrowserStatus::failureOf(element));
                       return;
                   }
                   m_connection.call(
                       u"DOM.setFileInputFiles"_s,
                       {{u"files"_s, QJsonArray::fromStringList(files)}, {u"objectId"_s, objectId}},
                       document.sessionId, [done](BrowserResult<QJsonObject> given) {
                           done(given.ok() ? BrowserStatus::success({}) : BrowserStatus::failureOf(given));
                       });
               });
}

// Sends a command only if this session looked something up by handle. Taking the mark out of
// m_holdingObjects is part of the test, so a second release() of the same document does nothing.
// The group is released as a whole, which covers each object looked up in the session. Nobody
// waits for the answer, so its outcome is ignored.
void CdpBrowserDriver::release(const BrowserDocument& document) {
    // A fill by value holds nothing; a file input looked up is let go.
    if (document.sessionId.isEmpty() || !m_connection.isOpen() ||
        !m_holdingObjects.remove(document.sessionId))
        return;
    // The session stays for the next command; what this one looked up is let go.
    m_connection.call(u"Runtime.releaseObjectGroup"_s, {{u"objectGroup"_s, ObjectGroup}}, document.sessionId,
                      [](BrowserResult<QJsonObject>) {});
}

} // namespace lw
