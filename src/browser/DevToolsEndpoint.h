#pragma once

#include "browser/BrowserConfig.h"
#include "browser/BrowserTypes.h"
#include "browser/CdpProtocol.h"
#include "browser/StartedBrowser.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

namespace lw {

// Finds the DevTools endpoint of Lotwright's browser on 127.0.0.1, and starts the browser when
// none answers. Nothing is sent to a server before its /json/version has shown it to be the
// browser expected: with port 0 the one whose endpoint path DevToolsActivePort names, with a fixed
// port a well-formed DevTools answer on that port.
class DevToolsEndpoint : public QObject {
    Q_OBJECT
public:
    explicit DevToolsEndpoint(QObject* parent = nullptr);

    // The verified ws:// address of the running browser's endpoint; fails when none answers: with
    // kind NothingListens when there is no DevToolsActivePort or nothing listens on the port,
    // OtherProgram when something answers there that is not the browser expected (or does not
    // give its whole answer within the answer timeout, 3 s). An answer is read up to 64 KiB, no
    // further.
    void locate(const BrowserConfig& config, BrowserCallback<QUrl> done);

    // The targets that the browser at `endpoint` (an address locate() gave) lists on /json/list,
    // the one used last first. Bounded as locate() is, with answers up to 4 MiB.
    void targetList(const QUrl& endpoint, BrowserCallback<QList<Cdp::TargetInfo>> done);

    // Starts the browser detached, so that its windows outlive Lotwright, with `address` on its
    // command line (not passed when empty or when it would read as an option), and waits for its
    // endpoint. Fails with a message for the seller that names what to fix; a browser that has
    // not answered by then is ended with what it started, so that no window opens later on its
    // own. The result's `addressOpened` says whether the browser got the address.
    struct Launched {
        QUrl endpoint;
        bool addressOpened = false;
    };
    void launch(const BrowserConfig& config, const QString& address, BrowserCallback<Launched> done);

    // The seller's message for a fixed "BrowserPort" on which another program answers.
    static QString portTakenMessage(const BrowserConfig& config);

    void setStartTimeout(int ms) { m_startTimeoutMs = ms; }

private:
    // GET `path` on 127.0.0.1:`port`: the body, at most `maxBytes`, whole within 3 s.
    void fetch(int port, const QString& path, qint64 maxBytes, BrowserCallback<QByteArray> done);
    void probe(int port, const QString& expectedPath, BrowserCallback<QUrl> done);
    void waitForStart(const BrowserConfig& config, const QString& program, StartedBrowser started,
                      qint64 deadline, Launched launched, BrowserCallback<Launched> done);

    QNetworkAccessManager m_network;
    int m_startTimeoutMs = 30000;
};

} // namespace lw
