#pragma once

#include "browser/BrowserDriver.h"
#include "browser/CdpConnection.h"
#include "browser/CdpProtocol.h"
#include "browser/DevToolsEndpoint.h"
#include "storage/ProgramPaths.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

namespace lw {

class Settings;

// The browser driver that speaks the Chrome DevTools Protocol to a Chromium-family browser on
// 127.0.0.1. The windows it lists are those of the browser it is connected to, whatever program
// started that browser (a launcher script, a snap or flatpak export). It reads "BrowserPath", "BrowserPort"
// and "BrowserArguments" afresh whenever it has to find the browser, keeps one connection while the browser
// runs and finds it again after it went away. openWindow() starts the browser when none answers; the other
// calls never do.
class CdpBrowserDriver : public QObject, public BrowserDriver {
    Q_OBJECT
public:
    // `settings` must outlive the driver.
    CdpBrowserDriver(const Settings& settings, ProgramPaths paths, QObject* parent = nullptr);

    void openWindow(const QString& address, BrowserCallback<Done> done) override;
    void openWindowReusing(const QString& address, const QString& reuse,
                           BrowserCallback<QString> done) override;
    void listWindows(BrowserCallback<QList<BrowserWindow>> done) override;
    void showWindow(const BrowserWindow& window, BrowserCallback<Done> done) override;
    // The document the window shows: its page session only (no call to the page).
    void document(const BrowserWindow& window, BrowserCallback<BrowserDocument> done) override;
    // The look for the form and all writes in one call to the page.
    void applyWrites(const BrowserDocument& document, const FillRequest& request,
                     BrowserCallback<WriteOutcomes> done) override;
    void giveFiles(const BrowserWindow& window, const BrowserDocument& document, const ElementLookup& input,
                   const QStringList& files, BrowserCallback<Done> done) override;
    void release(const BrowserDocument& document) override;

    // Whether a connection to a browser is open now.
    bool isConnected() const { return m_connection.isOpen(); }

    // Bounds for one protocol command (and for a new window to load its page) and for a browser to
    // come up after it was started.
    void setTimeouts(int commandMs, int startMs);

private:
    enum class Reach { Connected, NoBrowser, Failed };
    // Told once a connection is reached or given up; `addressOpened` when starting the browser
    // already opened the address asked for.
    using ConnectCallback = std::function<void(Reach, bool addressOpened, const BrowserStatus& failure)>;
    struct Connect {
        bool startIfNone = false;
        QString address;
        ConnectCallback done;
    };
    void withConnection(bool startIfNone, const QString& address, ConnectCallback done);
    void nextConnect();
    void attempt(const Connect& request);
    void connectTo(const QUrl& endpoint, bool addressOpened, const Connect& request);
    void finishConnect(const Connect& request, Reach reach, bool addressOpened, const QString& error,
                       BrowserError kind = BrowserError::Failed);

    // A new window at `url` (the browser started with it shows it already when `addressOpened`);
    // answers with its page.
    void openNew(const QString& url, bool addressOpened, BrowserCallback<QString> done);
    void waitForFirstPage(qint64 deadline, BrowserCallback<QString> done);
    void waitForLoad(const QString& targetId, qint64 deadline, BrowserCallback<Done> done);
    // The browser's targets: kept up to date from its events when it reports them, else asked for.
    void currentTargets(BrowserCallback<QList<Cdp::TargetInfo>> done);
    void noteSeen(const QString& targetId);
    // `windows` in the order of `lastUsedFirst` (/json/list); pages it lacks first, newest first.
    QList<BrowserWindow> inLastUseOrder(QList<BrowserWindow> windows,
                                        const QList<Cdp::TargetInfo>& lastUsedFirst) const;
    // The page session kept for `targetId`, else one attached now and kept until the browser
    // detaches it or the connection closes.
    void pageSession(const QString& targetId, BrowserCallback<QString> done);
    // Runtime.evaluate of `expression` in the document's session, the result by value or as a
    // remote object of the command's group; a kept session the browser no longer knows is attached
    // afresh once.
    void evaluateIn(const BrowserDocument& document, const QString& expression, bool byValue,
                    BrowserCallback<QJsonObject> done, bool retried = false);

    const Settings& m_settings;
    ProgramPaths m_paths;
    DevToolsEndpoint m_endpoint;
    CdpConnection m_connection;
    QUrl m_endpointUrl; // of the browser connected to
    QList<Connect> m_connectQueue;
    bool m_connecting = false;
    int m_connectTimeoutMs = 5000;
    int m_loadTimeoutMs = 10000;
    QHash<QString, qint64> m_firstSeen;        // target id -> order in which this driver first saw it
    QHash<QString, QString> m_sessions;        // target id -> the page session kept for it
    QSet<QString> m_holdingObjects;            // page sessions where a command looked up an object
    QHash<QString, Cdp::TargetInfo> m_targets; // as the browser reported them
    bool m_discovering = false;
    qint64 m_seenCounter = 0;
};

} // namespace lw
