#include "storage/SettingsKeys.h"

#include "storage/TextHelpers.h"

#include <QDir>

namespace lw {

const QList<SettingDefinition>& settingDefinitions() {
    using D = SettingDefinition::Default;
    namespace K = SettingsKey;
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
