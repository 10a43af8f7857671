#include "browser/AnyBrowserDriver.h"

#include "browser/BrowserConfig.h"
#include "platform/KnownBrowsers.h"
#include "storage/Settings.h"

#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace lw {

// `paths` is copied into m_paths, not moved, because the two drivers initialised after it are
// given the same parameter.
AnyBrowserDriver::AnyBrowserDriver(const Settings& settings, ProgramPaths paths, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_paths(paths)
    , m_cdp(settings, paths)
    , m_bidi(settings, paths) {}

void AnyBrowserDriver::setTimeouts(int commandMs, int startMs) {
    m_cdp.setTimeouts(commandMs, startMs);
    m_bidi.setTimeouts(commandMs, startMs);
}

std::optional<BrowserKind> AnyBrowserDriver::chosenKind(const BrowserConfig& config) {
    // 自動 (no program set), or a launcher of the seller's own whose name says nothing: whichever
    // of Lotwright's browsers answers. A fixed port names a browser that runs already: what
    // answers there is the one meant.
    if (config.programSetting.isEmpty() || config.port != 0)
        return std::nullopt;
    const QString program = resolveBrowserProgram(config.programSetting);
    if (program.isEmpty() || !isKnownBrowserProgram(program))
        return std::nullopt;
    return browserKindByName(program, BrowserKind::DevTools);
}

void AnyBrowserDriver::findAnswering(std::function<void(BrowserDriver*, const BrowserStatus&)> done) {
    const BrowserConfig config = BrowserConfig::read(m_settings, m_paths);
    const std::optional<BrowserKind> chosen = chosenKind(config);
    // A DevTools browser already connected to answers as it did, unless Firefox is the one chosen
    // now: the port is asked again only once that connection is gone (the browser closed, or a
    // failure dropped it).
    if (chosen != BrowserKind::Bidi && m_current == &m_cdp && m_cdp.isConnected()) {
        QMetaObject::invokeMethod(
            this, [this, done] { done(&m_cdp, BrowserStatus::success({})); }, Qt::QueuedConnection);
        return;
    }
    if (chosen == BrowserKind::Bidi) {
        // Firefox chosen: a Chromium of Lotwright's that still runs is not asked.
        if (config.port == 0 &&
            !QFile::exists(QDir(config.firefoxProfileFolder).filePath(u"WebDriverBiDiServer.json"_s))) {
            // Answered from the event loop, as every call is.
            QTimer::singleShot(0, this, [done] { done(nullptr, BrowserStatus::success({})); });
            return;
        }
        m_bidi.findBrowser([this, done](BrowserResult<bool> bidi) {
            if (!bidi.ok())
                done(nullptr, BrowserStatus::failureOf(bidi));
            else
                done(bidi.value ? &m_bidi : nullptr, BrowserStatus::success({}));
        });
        return;
    }
    m_endpoint.locate(config, [this, config, chosen, done](BrowserResult<QUrl> devTools) {
        if (devTools.ok()) {
            done(&m_cdp, BrowserStatus::success({}));
            return;
        }
        // A Chromium-family browser chosen: a Firefox of Lotwright's that still runs is not asked.
        if (chosen == BrowserKind::DevTools) {
            done(nullptr, BrowserStatus::success({}));
            return;
        }
        // With port 0 a Firefox of Lotwright's own leaves its port file in its profile.
        if (config.port == 0 &&
            !QFile::exists(QDir(config.firefoxProfileFolder).filePath(u"WebDriverBiDiServer.json"_s))) {
            // Answered from the event loop, as every call is.
            QTimer::singleShot(0, this, [done] { done(nullptr, BrowserStatus::success({})); });
            return;
        }
        m_bidi.findBrowser([this, config, devTools, done](BrowserResult<bool> bidi) {
            if (!bidi.ok()) {
                done(nullptr, BrowserStatus::failureOf(bidi));
                return;
            }
            if (bidi.value) {
                done(&m_bidi, BrowserStatus::success({}));
                return;
            }
            // Something that is neither answers on the fixed port: the DevTools driver says so.
            if (config.port != 0 && devTools.kind == BrowserError::OtherProgram) {
                done(&m_cdp, BrowserStatus::success({}));
                return;
            }
            done(nullptr, BrowserStatus::success({}));
        });
    });
}

void AnyBrowserDriver::openWindow(const QString& address, BrowserCallback<Done> done) {
    openWindowReusing(address, QString(), [done](BrowserResult<QString> opened) {
        done(opened.ok() ? BrowserStatus::success({}) : BrowserStatus::failureOf(opened));
    });
}

void AnyBrowserDriver::openWindowReusing(const QString& address, const QString& reuse,
                                         BrowserCallback<QString> done) {
    findAnswering([this, address, reuse, done](BrowserDriver* driver, const BrowserStatus& failure) {
        if (!failure.ok()) {
            done(BrowserResult<QString>::failureOf(failure));
            return;
        }
        if (!driver) {
            // None runs: the program to start says which driver starts it.
            const BrowserConfig config = BrowserConfig::read(m_settings, m_paths);
            const QString program = resolveBrowserProgram(config.programSetting);
            if (program.isEmpty() && config.programSetting.isEmpty()) {
                done(BrowserResult<QString>::failure(
                    u"ブラウザーが見つかりません。%1 "
                    u"のどれかを"
                    u"インストールするか、ツール → "
                    u"ブラウザーの設定でブラウザーのプログラムを選んでください（設定ファイル"
                    u"「%2」の BrowserPath）。"_s.arg(browserNamesToInstall(), config.settingsPath)));
                return;
            }
            if (!program.isEmpty()) {
                // A launcher of the seller's own is asked its "--version" off the window's thread.
                browserKindOfLater(program, this, [this, address, reuse, done](BrowserKind kind) {
                    BrowserDriver* chosen = kind == BrowserKind::Bidi ? static_cast<BrowserDriver*>(&m_bidi)
                                                                      : static_cast<BrowserDriver*>(&m_cdp);
                    // A page of the other browser is not this one's.
                    const bool sameBrowser = chosen == m_current;
                    m_current = chosen;
                    m_current->openWindowReusing(address, sameBrowser ? reuse : QString(), done);
                });
                return;
            }
            driver = &m_cdp;
        }
        // A page of the other browser is not this one's.
        const bool sameBrowser = driver == m_current;
        m_current = driver;
        driver->openWindowReusing(address, sameBrowser ? reuse : QString(), done);
    });
}

void AnyBrowserDriver::listWindows(BrowserCallback<QList<BrowserWindow>> done) {
    findAnswering([this, done](BrowserDriver* driver, const BrowserStatus& failure) {
        if (!failure.ok()) {
            done(BrowserResult<QList<BrowserWindow>>::failureOf(failure));
            return;
        }
        if (!driver) {
            // No browser means an empty list, not a failure; m_current keeps its earlier value.
            done(BrowserResult<QList<BrowserWindow>>::success({}));
            return;
        }
        m_current = driver;
        driver->listWindows(done);
    });
}

void AnyBrowserDriver::showWindow(const BrowserWindow& window, BrowserCallback<Done> done) {
    (m_current ? m_current : &m_cdp)->showWindow(window, std::move(done));
}

void AnyBrowserDriver::document(const BrowserWindow& window, BrowserCallback<BrowserDocument> done) {
    (m_current ? m_current : &m_cdp)->document(window, std::move(done));
}

void AnyBrowserDriver::applyWrites(const BrowserDocument& document, const FillRequest& request,
                                   BrowserCallback<WriteOutcomes> done) {
    (m_current ? m_current : &m_cdp)->applyWrites(document, request, std::move(done));
}

void AnyBrowserDriver::giveFiles(const BrowserWindow& window, const BrowserDocument& document,
                                 const ElementLookup& input, const QStringList& files,
                                 BrowserCallback<Done> done) {
    (m_current ? m_current : &m_cdp)->giveFiles(window, document, input, files, std::move(done));
}

void AnyBrowserDriver::release(const BrowserDocument& document) {
    (m_current ? m_current : &m_cdp)->release(document);
}

} // namespace lw
