#include "storage/SettingsKeys.h"

#include "storage/TextHelpers.h"

#include <QDir>

namespace lw {

const QList<SettingDefinition>& settingDefinitions() {
    using D = SettingDefinition::Default;
    namespace K = SettingsKey;
    static const QList<SettingDefinition> table = {
        {K::Left, D::CallerSupplied, {}, u"Left edge of the main window, in twips"},
        {K::Top, D::CallerSupplied, {}, u"Top edge of the main window, in twips"},
        {K::TopMost, D::Constant, u"True", u"Whether the main window stays on top (\"True\"/\"False\")"},
        {K::SellerId, D::Constant, u"", u"The seller's auction ID"},
        {K::TabButton[0], D::Constant, u"False", u"Whether tab button 0 of the main window is selected"},
        {K::TabButton[1], D::Constant, u"False", u"Whether tab button 1 of the main window is selected"},
        {K::TabButton[2], D::Constant, u"False", u"Whether tab button 2 of the main window is selected"},
        {K::TabButton[3], D::Constant, u"False", u"Whether tab button 3 of the main window is selected"},
        {K::GotFocus, D::NotRead, {}, u"The text box that had the focus at shutdown (written, never read)"},
        {K::ListingFolder, D::HomeFolder, {}, u"Path of the listing file last opened or saved"},
        {K::TableWidth, D::Constant, u"", u"Width of the generated table"},
        {K::ItemWidth, D::Constant, u"", u"Width of the caption column of the generated table"},
        {K::CellPadding, D::Constant, u"", u"Cell padding of the generated table"},
        {K::FileTypeBox, D::Constant, u"0", u"State of the options dialog's file-type box (0, 1, 2)"},
        {K::AuctionSiteOrigin, D::Constant, u"https://openuser.auctions.yahoo.co.jp",
         u"Scheme and host of the auction site's booth pages"},
        {K::ImageOrigin, D::Constant, u"https://auctions.c.yimg.jp", u"Scheme and host of the banner images"},
        {K::PaymentOrigin, D::Constant, u"https://payment.yahoo.co.jp",
         u"Scheme and host of the payment site"},
        {K::HomePageOrigin, D::Constant, u"https://lotwright.example", u"Scheme and host of the home page"},
        {K::BrowserPath, D::Constant, u"", u"The browser to start (empty: the first one found on PATH)"},
        {K::BrowserPort, D::Constant, u"0", u"The browser's debugging port (0: the browser picks one)"},
        {K::BrowserArguments, D::Constant, u"", u"Further arguments for the browser"},
        {K::TitleLimit, D::Constant, u"65", u"The auction site's limit on the title's length, in characters"},
    };
    return table;
}

QString settingDefault(QStringView key) {
    for (const SettingDefinition& d : settingDefinitions()) {
        if (d.key != key)
            continue;
        switch (d.kind) {
        case SettingDefinition::Default::Constant:
            return d.defaultValue.toString();
        case SettingDefinition::Default::HomeFolder:
            return WithTrailingBackslash(QDir::homePath());
        case SettingDefinition::Default::CallerSupplied:
        case SettingDefinition::Default::NotRead:
            return {};
        }
    }
    return {};
}

} // namespace lw
