#include "browser/BrowserCommands.h"

#include "browser/FillTable.h"
#include "html/HtmlCode.h"
#include "storage/Cp932Codec.h"
#include "storage/Settings.h"
#include "storage/TextHelpers.h"

#include <QFile>

#include <memory>

using namespace Qt::StringLiterals;

namespace lw {

namespace {

// The element whose presence tells the listing form from any other page.
const QString FormElementName = u"Title"_s;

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
    enqueue(BrowserCommand::Preview, [this, listing] { runPreview(listing); });
}

void BrowserCommands::paste(const Listing& listing) {
    enqueue(BrowserCommand::Paste, [this, listing] { runPaste(listing); });
}

void BrowserCommands::openBoothPage(const Listing& listing) {
    enqueue(BrowserCommand::BoothPage, [this, listing] { runBoothPage(listing); });
}

void BrowserCommands::openHomePage() {
    enqueue(BrowserCommand::HomePage, [this] { runHomePage(); });
}

void BrowserCommands::run(BrowserCommand command, const Listing& listing) {
    switch (command) {
    case BrowserCommand::Preview:
        preview(listing);
        return;
    case BrowserCommand::Paste:
        paste(listing);
        return;
    case BrowserCommand::BoothPage:
        openBoothPage(listing);
        return;
    case BrowserCommand::HomePage:
        openHomePage();
        return;
    }
}

void BrowserCommands::enqueue(BrowserCommand command, std::function<void()> start) {
    m_waiting.append({command, std::move(start)});
    if (!m_running)
        startNext();
}

void BrowserCommands::startNext() {
    const Queued next = m_waiting.takeFirst();
    m_running = next.command;
    Q_EMIT started(next.command);
    next.start();
}

void BrowserCommands::end() {
    // A command given from finished() waits behind those given before it.
    Q_EMIT finished(*m_running);
    m_running.reset();
    if (!m_waiting.isEmpty())
        startNext();
}

void BrowserCommands::runPreview(const Listing& listing) {
    if (!writeDescription(listing)) {
        end();
        return;
    }
    m_driver.openWindowReusing(m_paths.previewPath(), m_previewPage,
                               guarded<QString>(m_alive, [this](BrowserResult<QString> opened) {
                                   if (opened.ok())
                                       m_previewPage = opened.value;
                                   else
                                       Q_EMIT failed(opened.error);
                                   end();
                               }));
}

void BrowserCommands::runBoothPage(const Listing& listing) {
    const QString address = m_settings.siteAddresses().boothUrlPrefix + m_settings.sellerId();
    m_driver.openWindowReusing(address, m_boothPage,
                               guarded<QString>(m_alive, [this, listing](BrowserResult<QString> opened) {
                                   if (opened.ok())
                                       m_boothPage = opened.value;
                                   else
                                       Q_EMIT failed(opened.error);
                                   writeDescription(listing);
                                   end();
                               }));
}

void BrowserCommands::runHomePage() {
    m_driver.openWindow(m_settings.siteAddresses().homePageUrl,
                        guarded<Done>(m_alive, [this](BrowserStatus opened) {
                            if (!opened.ok())
                                Q_EMIT failed(opened.error);
                            end();
                        }));
}

void BrowserCommands::runPaste(const Listing& listing) {
    // The description is written while the browser lists its windows.
    auto written = std::make_shared<bool>(false);
    m_driver.listWindows(guarded<QList<BrowserWindow>>(
        m_alive, [this, listing, written](BrowserResult<QList<BrowserWindow>> windows) {
            if (!windows.ok()) {
                // A message of the browser layer's own for the seller, or the reason inside ours.
                Q_EMIT failed(
                    windows.kind == BrowserError::OtherProgram || windows.kind == BrowserError::SessionTaken
                        ? windows.error
                        : u"ブラウザーのウィンドウを調べられませんでした（%1）。"_s.arg(windows.error));
                end();
                return;
            }
            if (!*written) {
                // No new description for the form: nothing is filled.
                end();
                return;
            }
            auto search = std::make_shared<FormSearch>();
            search->windows = windows.value;
            search->writes = fillWrites(listing, readDescription(m_paths.previewPath()));
            lookForForm(search);
        }));
    *written = writeDescription(listing);
}

void BrowserCommands::lookForForm(const std::shared_ptr<FormSearch>& search) {
    if (search->next >= search->windows.size()) {
        PasteReport notFound;
        notFound.windowsLookedAt = int(search->windows.size());
        Q_EMIT pasted(notFound);
        end();
        return;
    }
    const BrowserWindow window = search->windows.at(search->next++);
    // Taking the document and the writes are guarded steps: a window whose document cannot be
    // had, or that does not hold the form, is passed over for the next one.
    m_driver.document(window, guarded<BrowserDocument>(
                                  m_alive, [this, search, window](BrowserResult<BrowserDocument> document) {
                                      if (!document.ok()) {
                                          lookForForm(search);
                                          return;
                                      }
                                      fill(search, window, document.value);
                                  }));
}

void BrowserCommands::fill(const std::shared_ptr<FormSearch>& search, const BrowserWindow& window,
                           const BrowserDocument& page) {
    m_driver.applyWrites(
        page, FormElementName, search->writes,
        guarded<WriteOutcomes>(m_alive, [this, search, window, page](BrowserResult<WriteOutcomes> outcomes) {
            m_driver.release(page);
            // A page that could not be reached is not known to hold the form either.
            if (!outcomes.ok() || !outcomes.value.formFound) {
                lookForForm(search);
                return;
            }
            // This window holds the form: it is the one filled, and the one shown.
            PasteReport report = pasteReportOf(search->writes, outcomes.value.written);
            report.windowTitle = window.title.isEmpty() ? window.url : window.title;
            report.windowsLookedAt = int(search->next);
            if (window.shownWhenListed) {
                Q_EMIT pasted(report);
                end();
                return;
            }
            m_driver.showWindow(window, guarded<Done>(m_alive, [this, report](BrowserStatus) {
                                    Q_EMIT pasted(report);
                                    end();
                                }));
        }));
}

} // namespace lw
