#include "browser/BrowserCommands.h"

#include "browser/BrowserConfig.h"
#include "browser/FillTable.h"
#include "browser/TargetWindow.h"
#include "html/HtmlCode.h"
#include "storage/Cp932Codec.h"
#include "storage/Settings.h"
#include "storage/TextHelpers.h"

#include <QFile>

#include <memory>

using namespace Qt::StringLiterals;

namespace lw {

namespace {

// The description as the file holds it: the bytes decoded from code page 932, cut at the first
// NUL. Empty when the file cannot be read.
QString readDescription(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return TrimAtNul(Cp932Codec::decode(file.readAll()));
}

} // namespace

BrowserCommands::BrowserCommands(Settings& settings, ProgramPaths paths, BrowserDriver& driver,
                                 QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_paths(std::move(paths))
    , m_driver(driver)
    , m_alive(std::make_shared<bool>(true)) {}

BrowserCommands::~BrowserCommands() {
    *m_alive = false;
}

// Wraps a driver callback so that it does nothing once the commands are gone.
template <typename T, typename F> static BrowserCallback<T> guarded(const std::shared_ptr<bool>& alive, F f) {
    return [weak = std::weak_ptr<bool>(alive), f = std::move(f)](BrowserResult<T> result) mutable {
        const std::shared_ptr<bool> living = weak.lock();
        if (living && *living)
            f(std::move(result));
    };
}

bool BrowserCommands::writeDescription(const Listing& listing) {
    const QString path = m_paths.previewPath();
    const WriteResult written = HtmlCode(listing, m_settings, path);
    if (!written) {
        Q_EMIT failed(u"説明文のファイル「%1」を書き込めませんでした（%2）。フォルダーに書き込めるか、"
                      u"空き容量があるかを確かめてください。"_s.arg(path, written.errorString));
        return false;
    }
    return true;
}

void BrowserCommands::preview(const Listing& listing) {
    if (!writeDescription(listing)) {
        Q_EMIT finished();
        return;
    }
    m_driver.openWindow(m_paths.previewPath(), guarded<Done>(m_alive, [this](BrowserStatus opened) {
                            if (!opened.ok())
                                Q_EMIT failed(opened.error);
                            Q_EMIT finished();
                        }));
}

void BrowserCommands::openBoothPage(const Listing& listing) {
    const QString address = m_settings.siteAddresses().boothUrlPrefix + m_settings.sellerId();
    m_driver.openWindow(address, guarded<Done>(m_alive, [this, listing](BrowserStatus opened) {
                            if (!opened.ok())
                                Q_EMIT failed(opened.error);
                            writeDescription(listing);
                            Q_EMIT finished();
                        }));
}

void BrowserCommands::openHomePage() {
    m_driver.openWindow(m_settings.siteAddresses().homePageUrl,
                        guarded<Done>(m_alive, [this](BrowserStatus opened) {
                            if (!opened.ok())
                                Q_EMIT failed(opened.error);
                            Q_EMIT finished();
                        }));
}

void BrowserCommands::paste(const Listing& listing) {
    // Each local step runs while the browser is busy with the request sent before it: the
    // program is looked up while the windows are listed, the description is written while the
    // target window is shown and its document taken. The file is complete before it is read.
    auto program = std::make_shared<QString>();
    m_driver.listWindows(guarded<QList<BrowserWindow>>(
        m_alive, [this, listing, program](BrowserResult<QList<BrowserWindow>> windows) {
            if (!windows.ok()) {
                Q_EMIT failed(u"ブラウザーのウィンドウを調べられませんでした（%1）。"_s.arg(windows.error));
                Q_EMIT finished();
                return;
            }
            const std::optional<BrowserWindow> target = findTargetWindow(windows.value, *program);
            if (!target) {
                writeDescription(listing);
                Q_EMIT finished();
                return;
            }
            fill(*target, listing);
        }));
    *program = resolveBrowserProgram(BrowserConfig::read(m_settings, m_paths).programSetting);
}

void BrowserCommands::fill(const BrowserWindow& target, const Listing& listing) {
    // Showing the window and taking its document are separate guarded steps; the browser handles
    // them in this order, and neither waits for the other's answer.
    auto pending = std::make_shared<int>(2);
    auto written = std::make_shared<bool>(false);
    auto stepDone = [this, pending] {
        if (--*pending == 0)
            Q_EMIT finished();
    };
    m_driver.showWindow(target, guarded<Done>(m_alive, [stepDone](BrowserStatus) { stepDone(); }));
    m_driver.document(target, guarded<BrowserDocument>(m_alive, [this, listing, stepDone, written](
                                                                    BrowserResult<BrowserDocument> document) {
                          if (!document.ok()) {
                              stepDone();
                              return;
                          }
                          const BrowserDocument page = document.value;
                          // The form must not get an old description: without a new file, nothing is filled.
                          if (!*written) {
                              m_driver.release(page);
                              stepDone();
                              return;
                          }
                          const QString description = readDescription(m_paths.previewPath());
                          m_driver.applyWrites(page, FillWrites(listing, description),
                                               guarded<QList<bool>>(m_alive, [this, page, stepDone](
                                                                                 BrowserResult<QList<bool>>) {
                                                   m_driver.release(page);
                                                   stepDone();
                                               }));
                      }));
    *written = writeDescription(listing);
}

} // namespace lw
