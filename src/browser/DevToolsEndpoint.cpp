#include "browser/DevToolsEndpoint.h"

#include "browser/CdpProtocol.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QTimer>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace lw {

namespace {

constexpr qint64 MaxVersionAnswer = 64 * 1024;
constexpr int PollIntervalMs = 100;

QString activePortPath(const BrowserConfig& config) {
    return QDir(config.profileFolder).filePath(u"DevToolsActivePort"_s);
}

QString noProgramMessage(const BrowserConfig& config) {
    if (!config.programSetting.isEmpty())
        return u"設定ファイル「%1」の BrowserPath "
               u"に書かれたブラウザー「%2」が見つからないか、実行できません。"
               u"ブラウザーのプログラムの正しいパスを書いてください。"_s.arg(config.settingsPath,
                                                                             config.programSetting);
    return u"ブラウザーが見つかりません。Chromium、Google Chrome、Microsoft Edge、Brave のどれかを"
           u"インストールするか、設定ファイル「%1」の BrowserPath にブラウザーのプログラムのパスを書いてください。"_s
               .arg(config.settingsPath);
}

} // namespace

DevToolsEndpoint::DevToolsEndpoint(QObject* parent)
    : QObject(parent) {
    m_network.setProxy(QNetworkProxy::NoProxy);
    m_network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

void DevToolsEndpoint::locate(const BrowserConfig& config, BrowserCallback<QUrl> done) {
    if (config.port != 0) {
        probe(config.port, QString(), std::move(done));
        return;
    }
    QFile file(activePortPath(config));
    const std::optional<Cdp::ActivePort> active =
        file.open(QIODevice::ReadOnly) ? Cdp::parseActivePort(file.read(4096)) : std::nullopt;
    if (!active) {
        QMetaObject::invokeMethod(
            this,
            [done = std::move(done)] { done(BrowserResult<QUrl>::failure(u"no browser is running"_s)); },
            Qt::QueuedConnection);
        return;
    }
    probe(active->port, active->browserPath, std::move(done));
}

void DevToolsEndpoint::probe(int port, const QString& expectedPath, BrowserCallback<QUrl> done) {
    QUrl url;
    url.setScheme(u"http"_s);
    url.setHost(u"127.0.0.1"_s);
    url.setPort(port);
    url.setPath(u"/json/version"_s);
    QNetworkRequest request(url);
    request.setTransferTimeout(m_probeTimeoutMs);
    QNetworkReply* reply = m_network.get(request);
    // A server that is not the browser may answer with anything; stop reading early.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > MaxVersionAnswer)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [reply, port, expectedPath, done = std::move(done)] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            done(BrowserResult<QUrl>::failure(reply->errorString()));
            return;
        }
        done(Cdp::verifyVersion(reply->read(MaxVersionAnswer), port, expectedPath));
    });
}

void DevToolsEndpoint::launch(const BrowserConfig& config, const QString& address,
                              BrowserCallback<Launched> done) {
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
    if (!QDir().mkpath(config.profileFolder) ||
        !QFile::setPermissions(config.profileFolder,
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        fail(
            u"ブラウザーのプロファイルのフォルダー「%1」を作れません。フォルダーに書き込めるか確かめてください。"_s
                .arg(config.profileFolder));
        return;
    }
    // A DevToolsActivePort left here names a browser that no longer answers; the new one writes
    // its own.
    if (config.port == 0)
        QFile::remove(activePortPath(config));

    Launched launched;
    launched.addressOpened = !address.isEmpty() && !address.startsWith(u'-');
    const QStringList arguments =
        launchArguments(config, launched.addressOpened ? address : QString(), geteuid() == 0);
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(config.profileFolder);
    // The browser's chatter is not Lotwright's to show.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!process.startDetached()) {
        fail(
            u"ブラウザー「%1」を起動できませんでした。設定ファイル「%2」の BrowserPath と BrowserArguments を"
            u"確かめてください。"_s.arg(program, config.settingsPath));
        return;
    }
    waitForStart(config, program, QDateTime::currentMSecsSinceEpoch() + m_startTimeoutMs, launched,
                 std::move(done));
}

void DevToolsEndpoint::waitForStart(const BrowserConfig& config, const QString& program, qint64 deadline,
                                    Launched launched, BrowserCallback<Launched> done) {
    locate(config, [this, config, program, deadline, launched,
                    done = std::move(done)](BrowserResult<QUrl> found) mutable {
        if (found.ok()) {
            launched.endpoint = found.value;
            done(BrowserResult<Launched>::success(launched));
            return;
        }
        if (QDateTime::currentMSecsSinceEpoch() >= deadline) {
            const QString where = config.port == 0 ? QString() : u"ポート %1 で"_s.arg(config.port);
            done(BrowserResult<Launched>::failure(
                u"ブラウザー「%1」を起動しましたが、%2応答がありません。設定ファイル「%3」の BrowserPath、"
                u"BrowserPort、BrowserArguments を確かめてください。"_s.arg(program, where,
                                                                            config.settingsPath)));
            return;
        }
        QTimer::singleShot(PollIntervalMs, this,
                           [this, config, program, deadline, launched, done = std::move(done)]() mutable {
                               waitForStart(config, program, deadline, launched, std::move(done));
                           });
    });
}

} // namespace lw
