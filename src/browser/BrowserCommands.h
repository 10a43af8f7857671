#pragma once

#include "browser/BrowserDriver.h"
#include "model/Listing.h"
#include "storage/ProgramPaths.h"

#include <QObject>
#include <QString>

namespace lw {

class Settings;

// The window's browser commands: Preview, Paste, the booth page and the home page. Each returns at
// once and works on with the browser's answers; it ends with finished(), after failed() when
// something went wrong that the seller has to know about. Inside Paste's guarded part (showing the
// window, taking its document, each write) a failure is silent: that write is skipped.
// Nothing is submitted, clicked or navigated in the auction form.
class BrowserCommands : public QObject {
    Q_OBJECT
public:
    // `settings` and `driver` must outlive the commands.
    BrowserCommands(Settings& settings, ProgramPaths paths, BrowserDriver& driver, QObject* parent = nullptr);
    ~BrowserCommands() override;

    // Writes the description of `listing` and opens it in a new window.
    void preview(const Listing& listing);
    // Fills the auction form in the first browser window from `listing` and its description.
    void paste(const Listing& listing);
    // Opens the seller's booth page in a new window, then writes the description of `listing`.
    void openBoothPage(const Listing& listing);
    // Opens the product's home page in a new window.
    void openHomePage();

Q_SIGNALS:
    // One message in Japanese for the seller, naming what to set or fix.
    void failed(const QString& message);
    void finished();

private:
    bool writeDescription(const Listing& listing);
    void fill(const BrowserWindow& target, const Listing& listing);

    Settings& m_settings;
    ProgramPaths m_paths;
    BrowserDriver& m_driver;
    // Cleared on destruction, so that answers arriving later find nobody to call.
    std::shared_ptr<bool> m_alive;
};

} // namespace lw
