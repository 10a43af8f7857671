#pragma once

#include "browser/BidiBrowserDriver.h"
#include "browser/BrowserConfig.h"
#include "browser/BrowserDriver.h"
#include "browser/CdpBrowserDriver.h"
#include "browser/DevToolsEndpoint.h"
#include "platform/KnownBrowsers.h"
#include "storage/ProgramPaths.h"

#include <QObject>

#include <functional>
#include <optional>

namespace lw {

class Settings;

// The browser driver of the window. With a browser chosen in the settings ("BrowserPath" naming
// one of the known browsers, "BrowserPort" 0) it drives that browser only: a Chromium-family browser through
// the DevTools driver, Firefox through the WebDriver BiDi driver, started when it does not run, even while
// Lotwright's browser of the other kind still runs. On 自動 (no program set), with a launcher of the seller's
// own whose name says nothing, or on a fixed port, it drives whichever browser answers; the kind then comes
// from what answers (a DevTools /json/version, a BiDi session), never from the program's name, and a browser
// that is still to be started is told apart by its program (platform/KnownBrowsers.h). The calls on a window
// or document go to the driver that listed that window.
class AnyBrowserDriver : public QObject, public BrowserDriver {
    Q_OBJECT
public:
    // `settings` must outlive the driver.
    AnyBrowserDriver(const Settings& settings, ProgramPaths paths, QObject* parent = nullptr);

    void openWindow(const QString& address, BrowserCallback<Done> done) override;
    void openWindowReusing(const QString& address, const QString& reuse,
                           BrowserCallback<QString> done) override;
    void listWindows(BrowserCallback<QList<BrowserWindow>> done) override;
    void showWindow(const BrowserWindow& window, BrowserCallback<Done> done) override;
    void document(const BrowserWindow& window, BrowserCallback<BrowserDocument> done) override;
    void applyWrites(const BrowserDocument& document, const FillRequest& request,
                     BrowserCallback<WriteOutcomes> done) override;
    void giveFiles(const BrowserWindow& window, const BrowserDocument& document, const ElementLookup& input,
                   const QStringList& files, BrowserCallback<Done> done) override;
    void release(const BrowserDocument& document) override;

    void setTimeouts(int commandMs, int startMs);

    // The driver that answered last (for the tests): the DevTools or the BiDi one.
    const BrowserDriver* current() const { return m_current; }
    const CdpBrowserDriver& devTools() const { return m_cdp; }
    const BidiBrowserDriver& bidi() const { return m_bidi; }

private:
    // The kind of the browser the settings choose, or nullopt for "whichever answers".
    static std::optional<BrowserKind> chosenKind(const BrowserConfig& config);
    // The driver of the browser that answers, or nullptr with none; a failure is the seller's to
    // see. A BiDi session found is held for the calls made straight from `done`.
    void findAnswering(std::function<void(BrowserDriver* driver, const BrowserStatus& failure)> done);

    const Settings& m_settings;
    ProgramPaths m_paths;
    DevToolsEndpoint m_endpoint;
    // Declared before the drivers that may call back into them.
    CdpBrowserDriver m_cdp;
    BidiBrowserDriver m_bidi;
    BrowserDriver* m_current = nullptr;
};

} // namespace lw
