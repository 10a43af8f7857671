#include "ui/FieldControls.h"

#include "model/FillFields.h"
#include "model/Listing.h"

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
        for (int n = 0; n < Listing::ChoiceCount; ++n)
            k.insert(choiceFieldId(n), u"Combo1_"_s + QString::number(n));
        for (int n = 0; n < Listing::AmountCount; ++n)
            k.insert(amountFieldId(n), u"Text5_"_s + QString::number(n));
        for (int n = 0; n < Listing::FlagCount; ++n)
            k.insert(flagFieldId(n), u"Check3_"_s + QString::number(n));
        for (int n = 0; n < SiteForm::ShipMethodCount; ++n)
            k.insert(shipMethodFieldId(n), u"ShipMethod_"_s + QString::number(n));
        return k;
    }();
    return keys.value(id);
}

} // namespace lw
