#include "ui/FieldControls.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace lw {

QString controlKeyOfField(const QString& id) {
    static const QHash<QString, QString> keys = [] {
        QHash<QString, QString> k{
            {u"title"_s, u"Text3"_s},
            {u"description"_s, u"Text2"_s},
            {u"descriptionText"_s, u"Text2"_s},
            {u"city"_s, u"Text4_1"_s},
            {u"boothBannerText"_s, u"Text4_0"_s},
            {u"paymentBannerText"_s, u"Text4_2"_s},
            {u"shippingPayer"_s, u"Option2"_s},
            {u"shipTiming"_s, u"Option3"_s},
            {u"categoryId"_s, u"CategoryId"_s},
            {u"itemCondition"_s, u"ItemCondition"_s},
            {u"salesMode"_s, u"SalesMode"_s},
            {u"shipSchedule"_s, u"ShipSchedule"_s},
            {u"returnsAccepted"_s, u"ReturnsAccepted"_s},
            {u"markdownRatio"_s, u"MarkdownRatio"_s},
            {u"otherShipName"_s, u"OtherShipName"_s},
            {u"otherShipFee"_s, u"OtherShipFee"_s},
            {u"imageFile"_s, u"ImageFile_0"_s},
        };
        const char16_t* choices[] = {u"quantity",   u"duration",      u"closingTime", u"resubmitCount",
                                     u"prefecture", u"attentionIcon", u"fontSize"};
        for (int n = 0; n < 7; ++n)
            k.insert(QString::fromUtf16(choices[n]), u"Combo1_"_s + QString::number(n));
        const char16_t* amounts[] = {u"startPrice", u"desiredPrice", u"featuredAmount", u"buyNowPrice",
                                     u"reservePrice"};
        for (int n = 0; n < 5; ++n)
            k.insert(QString::fromUtf16(amounts[n]), u"Text5_"_s + QString::number(n));
        const char16_t* flags[] = {
            u"easyPayment",           u"bankTransfer",      u"netBanking",         u"eBank",
            u"japanNetBank",          u"mizuhoBank",        u"mufgBank",           u"postalTransfer",
            u"registeredCash",        u"cashOnDelivery",    u"creditCard",         u"otherPayment",
            u"shipsAbroad",           u"parcelDelivery",    u"auctionCheckEscrow", u"regiAuctionEscrow",
            u"hundredYenShowcase",    u"whiteDayShowcase",  u"newLifeShowcase",    u"boldTitle",
            u"highlightedBackground", u"freeShippingIcon",  u"giftIcon",           u"affiliate",
            u"bidderRatingLimit",     u"automaticExtension"};
        for (int n = 0; n < 26; ++n)
            k.insert(QString::fromUtf16(flags[n]), u"Check3_"_s + QString::number(n));
        const char16_t* ships[] = {
            u"shipNekoposu",         u"shipTaqbinCompact", u"shipTaqbin", u"shipYupacket",
            u"shipYupacketPostMini", u"shipYupacketPlus",  u"shipYupack", u"shipOther"};
        for (int n = 0; n < 8; ++n)
            k.insert(QString::fromUtf16(ships[n]), u"ShipMethod_"_s + QString::number(n));
        return k;
    }();
    return keys.value(id);
}

} // namespace lw
