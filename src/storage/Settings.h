#pragma once

#include "storage/ProfileFile.h"
#include "storage/WriteResult.h"

#include <QString>
#include <QStringView>

namespace lw {

// The five fixed addresses. Their hosts come from the settings file; the paths are fixed.
struct SiteAddresses {
    QString boothUrlPrefix;        // AuctionSiteOrigin + "/jp/booth/"
    QString boothBannerImageUrl;   // ImageOrigin + "/banner.gif"
    QString paymentSiteUrl;        // PaymentOrigin + "/"
    QString paymentBannerImageUrl; // ImageOrigin + "/phtml/auc/jp/images/kantan1.gif"
    QString homePageUrl;           // HomePageOrigin + "/qlx/"
};

// The program's settings file (section "basicsetting") and the seller ID held in memory.
// Every read goes to the file afresh, so a value stored by the options dialog applies at once.
class Settings {
public:
    explicit Settings(QString path);

    const QString& path() const { return m_path; }

    // The reading buffer of the start-up, the options dialog and Open and Save As.
    static constexpr int DefaultBufferSize = 256;

    // One profile read of `key` with the key's own default from settingDefinitions()
    // (SettingsKeys.h): the value, or the default when absent, cut to bufferSize - 1 bytes.
    // The one way to read a key; never fails.
    QString value(QStringView key, int bufferSize = DefaultBufferSize) const;
    // Several keys read as one: each value as value(key, bufferSize) gives it, all from one reading
    // of the file, so they come from one version of it. Never fails.
    QStringList values(const QList<QStringView>& keys, int bufferSize = DefaultBufferSize) const;
    // One key of values() with the reader's own buffer.
    struct KeyRead {
        QStringView key;
        int bufferSize = DefaultBufferSize;
    };
    // The same with a buffer per key, all from one reading of the file. Never fails.
    QStringList values(const QList<KeyRead>& reads) const;
    // The same as value(key).
    QString read(QStringView key) const { return value(key); }
    // A read with a default the caller supplies: only for the keys whose default is not constant
    // (SettingDefinition::Default::CallerSupplied: "Left", "Top"). Every other key uses value().
    QString read(QStringView key, const QString& defaultValue, int bufferSize = DefaultBufferSize) const;
    // Whether the settings file holds `key` (an empty value counts); false for a missing file.
    bool contains(QStringView key) const;
    // value(key) read as a Boolean of the settings file, by parseSettingsBoolean() (TextHelpers.h):
    // the one way to read "TopMost" and the tab entries. Never fails.
    bool boolean(QStringView key) const;
    // One profile write of `key`. Callers that stay silent on failure simply ignore the result.
    WriteResult write(QStringView key, QStringView value) const;

    // The seller's auction ID as held in memory: read from "txtID" at start-up, replaced by the
    // options dialog. Never re-read from the file behind the caller's back.
    const QString& sellerId() const { return m_sellerId; }
    void setSellerId(const QString& id) { m_sellerId = id; }

    // The fixed addresses built from the stored origins, read afresh: the default when absent or
    // empty; trailing "/" of a stored origin are dropped.
    SiteAddresses siteAddresses() const;
    // The keys of the four origins, and the addresses built from their values as read (in that
    // order), for a caller that reads them together with other keys.
    static const QList<QStringView>& originKeys();
    static SiteAddresses siteAddressesFrom(QStringList origins);

private:
    QString m_path;
    QString m_sellerId;
};

} // namespace lw
