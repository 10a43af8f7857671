/*
 * Finds a DevTools endpoint over plain HTTP on the loopback address, and can start a browser and
 * poll until that endpoint answers. launch() prepares the profile folder, starts the program and
 * hands over to waitForStart(), which calls locate() again and again; locate() picks the port,
 * probe() checks the version answer, and fetch() does the one GET underneath. Results travel back
 * through callbacks run from the event loop, so the object must stay alive until they arrive. The
 * start timeout is read once inside launch(), so setStartTimeout() has to come before it.
 */
#include "browser/DevToolsEndpoint.h"

#include "browser/CdpProtocol.h"
#include "browser/NetworkErrorText.h"
#include "browser/StartedBrowser.h"
#include "platform/KnownBrowsers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace lw {

namespace {

// An answer of exactly 65536 bytes still passes; one byte more ends the request as too long.
constexpr qint64 MaxVersionAnswer = 64 * 1024;
// A few hundred bytes a page: room for thousands of tabs.
constexpr qint64 MaxListAnswer = 4 * 1024 * 1024;
// This is the pause after a failed try, not a fixed beat: a try that takes 3000 ms puts the next
// one 3100 ms after its own start.
constexpr int PollIntervalMs = 100;
// From the request to the answer's last byte.
constexpr int AnswerTimeoutMs = 3000;

// locate() reads this path and launch() removes the file at it, so both must go on using the same
// function.
QString activePortPath(const BrowserConfig& config) {
    return QDir(config.profileFolder).filePath(u"DevToolsActivePort"_s);
}

// Both texts fill their two places with one arg() call, so a "%1" or "%2" inside a path is left as
// it stands.
QString noProgramMessage(const BrowserConfig& config) {
    if (!config.programSetting.isEmpty())
        return u"設定ファイル「%1」の BrowserPath "
               u"に書かれたブラウザー「%2」が見つからないか、実行できません。"
               u"ブラウザーのプログラムの正しいパスを書いてください。"_s.arg(config.settingsPath,
                                                                             config.programSetting);
    return u"ブラウザーが見つかりません。%1 のどれかを"
           u"インストールするか、設定ファイル「%2」の BrowserPath にブラウザーのプログラムのパスを書いてください。"_s
               .arg(browserNamesToInstall(BrowserKind::DevTools), config.settingsPath);
}

// The effective user decides, not the one who logged in. launchArguments() receives the result.
bool runsAsRoot() {
#ifdef Q_OS_WIN
    return false;
#else
    return geteuid() == 0;
#endif
}

} // namespace

DevToolsEndpoint::DevToolsEndpoint(QObject* parent)
    : QObject(parent) {
    // The requests are for this machine, and a proxy from the system settings would take them
    // elsewhere.
    m_network.setProxy(QNetworkProxy::NoProxy);
    // A redirect is not followed, so whatever listens on the port cannot steer the request to
    // another address. The redirect's own body then reaches the caller as the answer and has to
    // pass its parser.
    m_network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

void DevToolsEndpoint::locate(const BrowserConfig& config, BrowserCallback<QUrl> done) {
    // A fixed port skips DevToolsActivePort altogether, so no endpoint path is known and probe()
    // gets an empty one.
    if (config.port != 0) {
        probe(config.port, QString(), std::move(done));
        return;
    }
    QFile file(activePortPath(config));
    // A file that cannot be opened and one that does not parse both end as "nothing listens".
    // While a browser is starting, that is an ordinary result, and waitForStart() simply tries
    // again.
    const std::optional<Cdp::ActivePort> active =
        file.open(QIODevice::ReadOnly) ? Cdp::parseActivePort(file.read(4096)) : std::nullopt;
    if (!active) {
        // Queued, so that the callback runs after locate() has returned, as it does for an answer
        // from the network.
        QMetaObject::invokeMethod(
            this,
            [done = std::move(done)] {
                done(BrowserResult<QUrl>::failure(u"ブラウザーが起動していません"_s,
                                                  BrowserError::NothingListens));
            },
            Qt::QueuedConnection);
        return;
    }
    probe(active->port, active->browserPath, std::move(done));
}

// Success, network error, excess length and deadline all end in the finished() handler, since
// abort() emits that signal too. That handler is the one place that calls `done`. The two flags
// are shared pointers because the lambdas run after this function has returned.
void DevToolsEndpoint::fetch(int port, const QString& path, qint64 maxBytes,
                             BrowserCallback<QByteArray> done) {
    QUrl url;
    url.setScheme(u"http"_s);
    url.setHost(u"127.0.0.1"_s);
    url.setPort(port);
    url.setPath(path);
    QNetworkRequest request(url);
    request.setTransferTimeout(AnswerTimeoutMs);
    QNetworkReply* reply = m_network.get(request);
    // A server that is not the browser may answer with anything. The network thread stops
    // reading once the buffer holds more than the largest answer taken, and the reply ends there.
    reply->setReadBufferSize(maxBytes + 1);
    auto tooLong = std::make_shared<bool>(false);
    connect(reply, &QNetworkReply::readyRead, reply, [reply, tooLong, maxBytes] {
        if (reply->bytesAvailable() > maxBytes) {
            *tooLong = true;
            // The flag has to be set before this call: abort() emits finished(), whose handler
            // reads the flag.
            reply->abort();
        }
    });
    // The transfer timeout restarts with every byte that arrives: the whole answer has a deadline
    // of its own, so that a server sending a byte now and then cannot hold the command.
    auto timedOut = std::make_shared<bool>(false);
    // As a child of the reply the timer goes when the reply goes, so it cannot fire on a deleted
    // one.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, [reply, timedOut] {
        *timedOut = true;
        reply->abort();
    });
    deadline->start(AnswerTimeoutMs);
    connect(
        reply, &QNetworkReply::finished, this,
        [reply, deadline, tooLong, timedOut, maxBytes, done = std::move(done)] {
            // The reply lives on until the event loop deletes it, and the timer must not abort it
            // in that time.
            deadline->stop();
            reply->deleteLater();
            // Both flags are looked at before reply->error(), because an aborted reply also
            // carries an error and would give a general text instead of the actual reason.
            if (*tooLong) {
                done(BrowserResult<QByteArray>::failure(u"答えが長すぎます"_s, BrowserError::OtherProgram));
                return;
            }
            if (*timedOut) {
                done(BrowserResult<QByteArray>::failure(u"時間内に答えが揃いませんでした"_s,
                                                        BrowserError::OtherProgram));
                return;
            }
            if (reply->error() != QNetworkReply::NoError) {
                // Only a refused connection proves that the port is free. Other errors, such as an
                // HTTP 404 or a transfer timeout, count as another program.
                const BrowserError kind = reply->error() == QNetworkReply::ConnectionRefusedError
                                              ? BrowserError::NothingListens
                                              : BrowserError::OtherProgram;
                done(BrowserResult<QByteArray>::failure(replyErrorText(reply->error(), reply->errorString()),
                                                        kind));
                return;
            }
            done(BrowserResult<QByteArray>::success(reply->read(maxBytes)));
        });
}

void DevToolsEndpoint::probe(int port, const QString& expectedPath, BrowserCallback<QUrl> done) {
    fetch(port, u"/json/version"_s, MaxVersionAnswer,
          [port, expectedPath, done = std::move(done)](BrowserResult<QByteArray> answer) {
              if (!answer.ok()) {
                  done(BrowserResult<QUrl>::failureOf(answer));
                  return;
              }
              // Something has answered by now, so a failed check is reported as OtherProgram,
              // whatever the reason in its text.
              const BrowserResult<QUrl> verified = Cdp::verifyVersion(answer.value, port, expectedPath);
              done(verified.ok() ? verified
                                 : BrowserResult<QUrl>::failure(verified.error, BrowserError::OtherProgram));
          });
}

// Only the port of `endpoint` is used; the host is the fixed one in fetch().
void DevToolsEndpoint::targetList(const QUrl& endpoint, BrowserCallback<QList<Cdp::TargetInfo>> done) {
    fetch(endpoint.port(), u"/json/list"_s, MaxListAnswer,
          [done = std::move(done)](BrowserResult<QByteArray> answer) {
              if (!answer.ok()) {
                  done(BrowserResult<QList<Cdp::TargetInfo>>::failureOf(answer));
                  return;
              }
              // An empty list is a success; only an answer that does not parse as a list fails.
              std::optional<QList<Cdp::TargetInfo>> targets = Cdp::parseTargetList(answer.value);
              done(targets
                       ? BrowserResult<QList<Cdp::TargetInfo>>::success(std::move(*targets))
                       : BrowserResult<QList<Cdp::TargetInfo>>::failure(u"答えがタブの一覧ではありません"_s));
          });
}

QString DevToolsEndpoint::portTakenMessage(const BrowserConfig& config) {
    return u"設定ファイル「%1」の BrowserPort のポート %2 では、Lotwright "
           u"のブラウザーではない別のプログラムが"
           u"応答しています。そのプログラムを終わらせるか、BrowserPort を 0 にしてください（0 "
           u"ではブラウザーが空いているポートを選びます）。"_s.arg(config.settingsPath)
               .arg(config.port);
}

void DevToolsEndpoint::launch(const BrowserConfig& config, const QString& address,
                              BrowserCallback<Launched> done) {
    // `done` is moved out here, so each use of `fail` must be followed by a return. Capturing it
    // by reference is enough, as the lambda is called only while launch() runs.
    auto fail = [this, &done](QString message) {
        QMetaObject::invokeMethod(
            this,
            [done = std::move(done), message = std::move(message)] {
                done(BrowserResult<Launched>::failure(message));
            },
            Qt::QueuedConnection);
    };
    const QString program = resolveBrowserProgram(config.programSetting);
    if (program.isEmpty()) {
        fail(noProgramMessage(config));
        return;
    }
    // The permissions are set on every launch, also on a folder that was there before: access for
    // the owner alone.
    if (!QDir().mkpath(config.profileFolder) ||
        !QFile::setPermissions(config.profileFolder,
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        fail(
            u"ブラウザーのプロファイルのフォルダー「%1」を作れません。フォルダーに書き込めるか確かめてください。"_s
                .arg(QDir::toNativeSeparators(config.profileFolder)));
        return;
    }
    // A DevToolsActivePort left here names a browser that no longer answers; the new one writes
    // its own.
    if (config.port == 0)
        QFile::remove(activePortPath(config));

    Launched launched;
    // An address such as "--x" would be taken for a switch. The browser then starts without it,
    // and the caller learns this from `addressOpened`.
    launched.addressOpened = !address.isEmpty() && !address.startsWith(u'-');
    const QStringList arguments =
        launchArguments(config, launched.addressOpened ? address : QString(), runsAsRoot());
    const std::optional<StartedBrowser> started = startBrowser(program, arguments, config.profileFolder);
    if (!started) {
        fail(startFailureText(program, config.settingsPath));
        return;
    }
    // The deadline is a point in time fixed once, so all tries share the same 30000 ms by default.
    waitForStart(config, program, *started, QDateTime::currentMSecsSinceEpoch() + m_startTimeoutMs, launched,
                 std::move(done));
}

// One round is a locate() call that ends in success, in giving up, or in a timer that starts the
// next round. The arguments are captured by value because the caller's references may be gone when
// the answer comes, and `done` moves along from round to round.
void DevToolsEndpoint::waitForStart(const BrowserConfig& config, const QString& program,
                                    StartedBrowser started, qint64 deadline, Launched launched,
                                    BrowserCallback<Launched> done) {
    locate(config, [this, config, program, started, deadline, launched,
                    done = std::move(done)](BrowserResult<QUrl> found) mutable {
        if (found.ok()) {
            keepStartedBrowser(started);
            launched.endpoint = found.value;
            done(BrowserResult<Launched>::success(launched));
            return;
        }
        // Tested only after a failed try, so at least one try is made and the last may overrun:
        // begun at 29900 ms and taking 3000 ms, it ends the wait at about 32900 ms. The kind of
        // failure does not matter here; OtherProgram is retried as well.
        if (QDateTime::currentMSecsSinceEpoch() >= deadline) {
            endStartedBrowser(started);
            const QString where = config.port == 0 ? QString() : u"ポート %1 で"_s.arg(config.port);
            done(BrowserResult<Launched>::failure(
                u"ブラウザー「%1」を起動しましたが、%2応答がありません。設定ファイル「%3」の BrowserPath、"
                u"BrowserPort、BrowserArguments を確かめてください。"_s.arg(program, where,
                                                                            config.settingsPath)));
            return;
        }
        QTimer::singleShot(
            PollIntervalMs, this,
            [this, config, program, started, deadline, launched, done = std::move(done)]() mutable {
                waitForStart(config, program, started, deadline, launched, std::move(done));
            });
    });
}

} // namespace lw
