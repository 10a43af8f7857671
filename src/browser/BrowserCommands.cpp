#include "browser/BrowserCommands.h"

#include "browser/FillTable.h"
#include "html/HtmlCode.h"
#include "storage/Cp932Codec.h"
#include "storage/Settings.h"
#include "storage/SettingsKeys.h"
#include "storage/TextHelpers.h"

#include <QDate>
#include <QUrl>
#include <QUrlQuery>

#include <memory>

using namespace Qt::StringLiterals;

namespace lw {

namespace {

// The description as the fill step takes it, from the bytes the description file gets: as those
// bytes read (the classic form takes the code page's text), and as the page's own text (UTF-8,
// without the line that names the code page).
FillContext fillContextOf(const Listing& listing, const Settings& settings) {
    const HtmlSettings html = readHtmlSettings(settings);
    FillContext context;
    context.description = TrimAtNul(Cp932Codec::decode(htmlBytes(listing, html)));
    QStringList lines = htmlLines(listing, html);
    lines.removeIf([](const QString& line) { return line.startsWith(u"<META http-equiv=Content-Type"_s); });
    context.descriptionText = lines.join(u"\r\n"_s);
    context.today = QDate::currentDate();
    return context;
}

// A category id: ASCII digits only (a few), else the empty text.
QString categoryId(const QString& text) {
    const bool digits =
        !text.isEmpty() && text.size() <= 20 &&
        std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit() && c.unicode() < 128; });
    return digits ? text : QString();
}

// The category of an input page's address ("…/submit?category=2084005223").
QString categoryOf(const QString& url) {
    return categoryId(QUrlQuery(QUrl(url)).queryItemValue(u"category"_s));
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
namespace {

// The files and rows the profile folder held that could not be taken, for the seller.
QStringList problemTexts(const QList<ProfileProblem>& problems) {
    QStringList texts;
    for (const ProfileProblem& problem : problems)
        texts.append(problem.row > 0
                         ? u"「%1」の %2 行目: %3"_s.arg(problem.file).arg(problem.row).arg(problem.reason)
                         : u"「%1」: %2"_s.arg(problem.file, problem.reason));
    return texts;
}

} // namespace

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
    enqueue(BrowserCommand::Paste, [this, listing] { runPaste(listing, false); });
}

void BrowserCommands::openBoothPage(const Listing& listing) {
    enqueue(BrowserCommand::BoothPage, [this, listing] { runBoothPage(listing); });
}

void BrowserCommands::checkForm(const Listing& listing) {
    enqueue(BrowserCommand::CheckForm, [this, listing] { runPaste(listing, true); });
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
    case BrowserCommand::CheckForm:
        checkForm(listing);
        return;
    case BrowserCommand::OpenForm:
        openListingForm(listing);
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

void BrowserCommands::openListingForm(const Listing& listing) {
    enqueue(BrowserCommand::OpenForm, [this, listing] { runListingForm(listing); });
}

void BrowserCommands::runListingForm(const Listing& listing) {
    // The category goes into the address as digits only; anything else opens the category page.
    const QString category = categoryId(listing.site.categoryId.trimmed());
    const QString address =
        category.isEmpty()
            ? m_settings.value(SettingsKey::CategoryPageAddress)
            : m_settings.value(SettingsKey::ListingFormAddress).replace(u"{category}"_s, category);
    m_driver.openWindow(address, guarded<Done>(m_alive, [this](BrowserStatus opened) {
                            if (!opened.ok())
                                Q_EMIT failed(opened.error);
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

void BrowserCommands::runPaste(const Listing& listing, bool checkOnly) {
    // The description is written while the browser lists its windows.
    auto written = std::make_shared<bool>(checkOnly);
    m_driver.listWindows(guarded<QList<BrowserWindow>>(
        m_alive, [this, listing, written, checkOnly](BrowserResult<QList<BrowserWindow>> windows) {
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
            search->checkOnly = checkOnly;
            LoadedProfiles loaded = loadFormProfiles(m_paths.formProfilesFolder());
            search->profiles = std::move(loaded.profiles);
            search->problems = std::move(loaded.problems);
            const FillContext context = fillContextOf(listing, m_settings);
            for (const FormProfile& profile : std::as_const(search->profiles)) {
                FillPlan plan = fillPlan(profile, listing, context);
                if (checkOnly) {
                    plan.writes.clear();
                    plan.photos.clear();
                    plan.refused.clear();
                }
                search->plans.append(std::move(plan));
            }
            search->request = fillRequest(search->plans, checkOnly);
            lookForForm(search);
        }));
    if (!checkOnly)
        *written = writeDescription(listing);
}

void BrowserCommands::lookForForm(const std::shared_ptr<FormSearch>& search) {
    if (search->next >= search->windows.size()) {
        PasteReport notFound;
        notFound.checkOnly = search->checkOnly;
        notFound.windowsLookedAt = int(search->windows.size());
        notFound.profileProblems = problemTexts(search->problems);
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
        page, search->request,
        guarded<WriteOutcomes>(m_alive, [this, search, window, page](BrowserResult<WriteOutcomes> outcomes) {
            // The form's page shows a dialog of its own: the seller closes it first.
            if (outcomes.kind == BrowserError::PageDialog) {
                m_driver.release(page);
                Q_EMIT failed(outcomes.error);
                end();
                return;
            }
            // A page that could not be reached is not known to hold the form either.
            if (!outcomes.ok() || !outcomes.value.formFound) {
                m_driver.release(page);
                lookForForm(search);
                return;
            }
            const FillPlan& plan = search->plans.at(outcomes.value.profile);
            const bool givesFiles =
                plan.filesRow >= 0 && !plan.photos.isEmpty() && outcomes.value.rowsFound.value(plan.filesRow);
            if (!givesFiles) {
                m_driver.release(page);
                filled(search, window, outcomes.value, false);
                return;
            }
            const ElementLookup input = plan.profile->rows.at(plan.rows.at(plan.filesRow)).element;
            m_driver.giveFiles(
                window, page, input, plan.photos,
                guarded<Done>(m_alive, [this, search, window, page, outcomes](BrowserStatus given) {
                    m_driver.release(page);
                    filled(search, window, outcomes.value, given.ok());
                }));
        }));
}

void BrowserCommands::filled(const std::shared_ptr<FormSearch>& search, const BrowserWindow& window,
                             const WriteOutcomes& outcomes, bool filesGiven) {
    // This window holds the form: it is the one filled, and the one shown.
    PasteReport report = pasteReportOf(search->plans.at(outcomes.profile), outcomes, filesGiven);
    report.checkOnly = search->checkOnly;
    report.windowTitle = !outcomes.title.isEmpty() ? outcomes.title
                         : !window.title.isEmpty() ? window.title
                                                   : window.url;
    report.pageUrl = outcomes.url.isEmpty() ? window.url : outcomes.url;
    report.categoryFromPage = categoryOf(report.pageUrl);
    report.windowsLookedAt = int(search->next);
    report.profileProblems = problemTexts(search->problems);
    // A page that is shown is in a window that is not minimised.
    if (window.shownWhenListed || outcomes.visible) {
        Q_EMIT pasted(report);
        end();
        return;
    }
    m_driver.showWindow(window, guarded<Done>(m_alive, [this, report](BrowserStatus) {
                            Q_EMIT pasted(report);
                            end();
                        }));
}

} // namespace lw
