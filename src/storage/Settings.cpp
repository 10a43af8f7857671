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

QStringList Settings::readEach(const QList<ProfileFile::Query>& queries) const {
    return ProfileFile::readEach(m_path, ProfileFile::BasicSection, queries);
}

SiteAddresses Settings::siteAddresses() const {
    constexpr QStringView Keys[] = {SettingsKey::AuctionSiteOrigin, SettingsKey::ImageOrigin,
                                    SettingsKey::PaymentOrigin, SettingsKey::HomePageOrigin};
    QList<ProfileFile::Query> queries;
    for (const QStringView key : Keys)
        queries.append({key.toString(), settingDefault(key), 256});
    QStringList origins = readEach(queries);
    for (qsizetype i = 0; i < origins.size(); ++i) {
        QString& value = origins[i];
        while (value.endsWith(u'/'))
            value.chop(1);
        if (value.isEmpty())
            value = queries[i].defaultValue;
    }
    const QString& images = origins[1];
    return {
        origins[0] + u"/jp/booth/"_s, images + u"/banner.gif"_s,
        origins[2] + u"/"_s,          images + u"/phtml/auc/jp/images/kantan1.gif"_s,
        origins[3] + u"/qlx/"_s,
    };
}

} // namespace lw
