#include "storage/Settings.h"

#include "storage/ProfileFile.h"
#include "storage/SettingsKeys.h"

using namespace Qt::StringLiterals;

namespace lw {

Settings::Settings(QString path)
    : m_path(std::move(path)) {}

QString Settings::read(QStringView key, const QString& defaultValue, int bufferSize) const {
    return ProfileFile::read(m_path, ProfileFile::BasicSection, key, defaultValue, bufferSize);
}

QString Settings::read(QStringView key) const {
    return read(key, settingDefault(key));
}

WriteResult Settings::write(QStringView key, QStringView value) const {
    return ProfileFile::write(m_path, ProfileFile::BasicSection, key, value);
}

QString Settings::origin(QStringView key) const {
    QString value = read(key);
    while (value.endsWith(u'/'))
        value.chop(1);
    return value.isEmpty() ? settingDefault(key) : value;
}

SiteAddresses Settings::siteAddresses() const {
    const QString auctionSite = origin(SettingsKey::AuctionSiteOrigin);
    const QString images = origin(SettingsKey::ImageOrigin);
    const QString payment = origin(SettingsKey::PaymentOrigin);
    const QString homePage = origin(SettingsKey::HomePageOrigin);
    return {
        auctionSite + u"/jp/booth/"_s,
        images + u"/banner.gif"_s,
        payment + u"/"_s,
        images + u"/phtml/auc/jp/images/kantan1.gif"_s,
        homePage + u"/qlx/"_s,
    };
}

} // namespace lw
