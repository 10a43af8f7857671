/*
 * Reads and writes the program's settings in one section of one profile file, keeping only the
 * path, so that each read asks the file again. Single reads go through read() with a default,
 * while the values() overloads build one query per key and hand them over together. The site
 * addresses rest on that: four origins are read as a group, tidied, and joined with fixed paths.
 */
#include "storage/Settings.h"

#include "storage/ProfileFile.h"
#include "storage/SettingsKeys.h"
#include "storage/TextHelpers.h"

using namespace Qt::StringLiterals;

namespace lw {

Settings::Settings(QString path)
    : m_path(std::move(path)) {}

QString Settings::read(QStringView key, const QString& defaultValue, int bufferSize) const {
    return ProfileFile::read(m_path, ProfileFile::BasicSection, key, defaultValue, bufferSize);
}

bool Settings::contains(QStringView key) const {
    // No stored value holds this character: a read that gives it back found no key.
    static const QString absent = u"\u0001"_s;
    return read(key, absent) != absent;
}

QString Settings::value(QStringView key, int bufferSize) const {
    return read(key, settingDefault(key), bufferSize);
}

QStringList Settings::values(const QList<QStringView>& keys, int bufferSize) const {
    QList<ProfileFile::Query> queries;
    queries.reserve(keys.size());
    for (const QStringView key : keys)
        queries.append({key.toString(), settingDefault(key), bufferSize});
    return ProfileFile::readEach(m_path, ProfileFile::BasicSection, queries);
}

bool Settings::boolean(QStringView key) const {
    return parseSettingsBoolean(value(key));
}

WriteResult Settings::write(QStringView key, QStringView value) const {
    return ProfileFile::write(m_path, ProfileFile::BasicSection, key, value);
}

QStringList Settings::values(const QList<KeyRead>& reads) const {
    QList<ProfileFile::Query> queries;
    queries.reserve(reads.size());
    for (const KeyRead& r : reads)
        queries.append({r.key.toString(), settingDefault(r.key), r.bufferSize});
    return ProfileFile::readEach(m_path, ProfileFile::BasicSection, queries);
}

// siteAddressesFrom() picks origins by index, so this order is a contract: 0 auction site, 1
// images, 2 payment, 3 home page. A key moved here has to move there too.
const QList<QStringView>& Settings::originKeys() {
    static const QList<QStringView> keys = {SettingsKey::AuctionSiteOrigin, SettingsKey::ImageOrigin,
                                            SettingsKey::PaymentOrigin, SettingsKey::HomePageOrigin};
    return keys;
}

SiteAddresses Settings::siteAddresses() const {
    return siteAddressesFrom(values(originKeys()));
}

// `origins` must hold four values in the order of originKeys(): the index chooses both the default
// and the address built.
SiteAddresses Settings::siteAddressesFrom(QStringList origins) {
    for (qsizetype i = 0; i < origins.size(); ++i) {
        QString& value = origins[i];
        // The slashes go before the empty test, so "host//" becomes "host", while a value of just
        // "/" becomes empty and takes its default.
        while (value.endsWith(u'/'))
            value.chop(1);
        if (value.isEmpty())
            value = settingDefault(originKeys()[i]);
    }
    const QString& images = origins[1];
    return {
        origins[0] + u"/jp/booth/"_s, images + u"/banner.gif"_s,
        origins[2] + u"/"_s,          images + u"/phtml/auc/jp/images/kantan1.gif"_s,
        origins[3] + u"/qlx/"_s,
    };
}

} // namespace lw
