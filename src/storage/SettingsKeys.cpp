/*
 * Holds one table that pairs each settings key with the kind of default it has, and resolves a key
 * to its default text. settingDefault() searches the table and acts on the kind: a constant comes
 * from the row, and the listing folder is worked out from the user's folders at the time of the
 * call. Kinds without a default here give the empty text.
 */
#include "storage/SettingsKeys.h"

#include "storage/TextHelpers.h"

#include <QDir>
#include <QStandardPaths>

namespace lw {

const QList<SettingDefinition>& settingDefinitions() {
    using D = SettingDefinition::Default;
    namespace K = SettingsKey;
    // Built on the first call and shared afterwards. The rows hold views, not copies, so keys and
    // defaults must be string literals or other text that lives as long as the program. A key
    // without a row gets the empty text as its default.
    static const QList<SettingDefinition> table = {
        {K::Left, D::CallerSupplied, {}},
        {K::Top, D::CallerSupplied, {}},
        {K::TopMost, D::Constant, u"True"},
        {K::SellerId, D::Constant, u""},
        {K::TabButton[0], D::Constant, u"False"},
        {K::TabButton[1], D::Constant, u"False"},
        {K::TabButton[2], D::Constant, u"False"},
        {K::TabButton[3], D::Constant, u"False"},
        {K::GotFocus, D::NotRead, {}},
        {K::ListingFolder, D::HomeFolder, {}},
        {K::TableWidth, D::Constant, u""},
        {K::ItemWidth, D::Constant, u""},
        {K::CellPadding, D::Constant, u""},
        {K::FileTypeBox, D::Constant, u"0"},
        {K::AuctionSiteOrigin, D::Constant, u"https://openuser.auctions.yahoo.co.jp"},
        {K::ImageOrigin, D::Constant, u"https://auctions.c.yimg.jp"},
        {K::PaymentOrigin, D::Constant, u"https://payment.yahoo.co.jp"},
        {K::HomePageOrigin, D::Constant, u"https://lotwright.example"},
        {K::BrowserPath, D::Constant, u""},
        {K::BrowserPort, D::Constant, u"0"},
        {K::BrowserArguments, D::Constant, u""},
        {K::TitleLimit, D::Constant, u"65"}, // the auction site's limit on a title, in characters
        {K::ListingFormAddress, D::Constant,
         u"https://auctions.yahoo.co.jp/sell/jp/show/submit?category={category}"},
        {K::CategoryPageAddress, D::Constant, u"https://auctions.yahoo.co.jp/sell/jp/show/topsubmit"},
        {K::RecentFile[0], D::Constant, u""},
        {K::RecentFile[1], D::Constant, u""},
        {K::RecentFile[2], D::Constant, u""},
        {K::RecentFile[3], D::Constant, u""},
        {K::RecentFile[4], D::Constant, u""},
        {K::RecentFile[5], D::Constant, u""},
        {K::RecentFile[6], D::Constant, u""},
        {K::RecentFile[7], D::Constant, u""},
    };
    return table;
}

namespace {

// Where the file dialogs start: the Documents folder on Windows (where it exists), the home folder
// elsewhere.
#ifdef Q_OS_WIN
constexpr QStandardPaths::StandardLocation ListingsLocation = QStandardPaths::DocumentsLocation;
#else
constexpr QStandardPaths::StandardLocation ListingsLocation = QStandardPaths::HomeLocation;
#endif

// The emptiness test is needed because QDir takes an empty path as the current folder, which would
// pass exists(). An unknown or missing location therefore falls back to the home folder.
QString firstListingFolder() {
    const QString folder = QStandardPaths::writableLocation(ListingsLocation);
    return !folder.isEmpty() && QDir(folder).exists() ? folder : QDir::homePath();
}

} // namespace

QString settingDefault(QStringView key) {
    for (const SettingDefinition& d : settingDefinitions()) {
        // The comparison is case-sensitive: "TopMost" finds its row, "topmost" finds none and ends
        // in the empty text.
        if (d.key != key)
            continue;
        switch (d.kind) {
        case SettingDefinition::Default::Constant:
            return d.defaultValue.toString();
        case SettingDefinition::Default::HomeFolder:
            // The folder is looked up at each call, so a Documents folder made or removed
            // meanwhile changes the default. "/home/user" becomes "/home/user/".
            return WithTrailingBackslash(firstListingFolder());
        case SettingDefinition::Default::CallerSupplied:
        case SettingDefinition::Default::NotRead:
            return {};
        }
    }
    return {};
}

} // namespace lw
