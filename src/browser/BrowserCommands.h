#pragma once

#include "browser/BrowserDriver.h"
#include "browser/FillTable.h"
#include "browserapi/BrowserCommand.h"
#include "browserapi/PasteReport.h"
#include "model/Listing.h"
#include "storage/ProgramPaths.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace lw {

class Settings;

// The window's browser commands: Preview, Paste, the form check, the booth page, the listing form
// and the home page. Each returns at
// once and works on with the browser's answers; it starts with started() and ends with
// finished(), after failed() when something went wrong that the seller has to know about. The
// commands run one at a time in the order they were given: each runs to its end, a window it opens
// having loaded its page, before the next one starts (and rewrites the description file). This is
// the one queue of the browser commands. Inside Paste's guarded part (showing
// the window, taking its document, each write) a failure is silent: that write is skipped, and
// the report says so. Nothing is submitted or navigated in the auction form, and nothing is
// clicked but a check box or radio button whose state must change and an element the form's
// profile names (a switch); a submit button is never clicked, a link never followed.
class BrowserCommands : public QObject {
    Q_OBJECT
public:
    // `settings` and `driver` must outlive the commands.
    BrowserCommands(Settings& settings, ProgramPaths paths, BrowserDriver& driver, QObject* parent = nullptr);
    ~BrowserCommands() override;

    // Writes the description of `listing` and shows it: in the window of the last Preview while
    // that is still open (loaded afresh and brought up), else in a new window.
    void preview(const Listing& listing);
    // Fills the auction form from `listing` and its description, in the first window, in the
    // browser's order of last use, whose page matches a form profile (loadFormProfiles(), read
    // afresh), with the first profile it matches. Windows that match none get no write; the report
    // names the filled window and the profile, or says how many windows were looked at.
    void paste(const Listing& listing);
    // Opens the seller's booth page, in the window of the last booth page while that is still
    // open, else in a new one; then writes the description of `listing`.
    void openBoothPage(const Listing& listing);
    // Opens the product's home page in a new window.
    void openHomePage();
    // Looks at the form as Paste would, without writing anything: which profile the page matched,
    // each row found or missing, the named controls no row covers; reported through pasted().
    void checkForm(const Listing& listing);
    // Opens the site's input page for the listing's category (the category page when it has none)
    // in a new window, the one a Paste then finds.
    void openListingForm(const Listing& listing);
    // The command of that name.
    void run(BrowserCommand command, const Listing& listing);

Q_SIGNALS:
    // One message in Japanese for the seller, naming what to set or fix.
    void failed(const QString& message);
    // Once at the end of every Paste that did not end with failed(): what it did to the form.
    void pasted(const lw::PasteReport& report);
    // A command given starts running (at once, or when the one before it has finished) ...
    void started(lw::BrowserCommand command);
    // ... and has run to its end.
    void finished(lw::BrowserCommand command);

private:
    struct Queued {
        BrowserCommand command;
        std::function<void()> start;
    };
    void enqueue(BrowserCommand command, std::function<void()> start);
    void startNext();
    void end();
    void runPreview(const Listing& listing);
    void runPaste(const Listing& listing, bool checkOnly);
    void runBoothPage(const Listing& listing);
    void runHomePage();
    void runListingForm(const Listing& listing);
    bool writeDescription(const Listing& listing);
    // One Paste's walk through the windows, the one used last first.
    struct FormSearch {
        QList<BrowserWindow> windows;
        qsizetype next = 0; // the window to look at next
        bool checkOnly = false;
        QList<FormProfile> profiles; // the plans point into these
        QList<ProfileProblem> problems;
        QList<FillPlan> plans;
        FillRequest request;
    };
    void lookForForm(const std::shared_ptr<FormSearch>& search);
    void fill(const std::shared_ptr<FormSearch>& search, const BrowserWindow& window,
              const BrowserDocument& page);
    void filled(const std::shared_ptr<FormSearch>& search, const BrowserWindow& window,
                const WriteOutcomes& outcomes, bool filesGiven);

    Settings& m_settings;
    ProgramPaths m_paths;
    BrowserDriver& m_driver;
    QList<Queued> m_waiting; // commands given while another runs, in order
    QString m_previewPage;   // the page of the last Preview, as the driver named it
    QString m_boothPage;     // the page of the last booth page
    std::optional<BrowserCommand> m_running;
    // Cleared on destruction, so that answers arriving later find nobody to call.
    std::shared_ptr<bool> m_alive;
};

} // namespace lw
