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

    // One profile read of `key`: the default when absent, cut to bufferSize - 1 bytes. Never fails.
    QString read(QStringView key, const QString& defaultValue, int bufferSize = 256) const;
    // The same with the key's own default from settingDefinitions() (SettingsKeys.h), buffer 256.
    QString read(QStringView key) const;
    // Several reads as one: each value as read(key, defaultValue, bufferSize) gives it, from one
    // reading of the file. Never fails.
    QStringList readEach(const QList<ProfileFile::Query>& queries) const;
    // One profile write of `key`. Callers that stay silent on failure simply ignore the result.
    WriteResult write(QStringView key, QStringView value) const;

    // The seller's auction ID as held in memory: read from "txtID" at start-up, replaced by the
    // options dialog. Never re-read from the file behind the caller's back.
    const QString& sellerId() const { return m_sellerId; }
    void setSellerId(const QString& id) { m_sellerId = id; }

    // The fixed addresses built from the stored origins, read afresh: the default when absent or
    // empty; trailing "/" of a stored origin are dropped.
    SiteAddresses siteAddresses() const;

private:
    QString m_path;
    QString m_sellerId;
};

} // namespace lw
