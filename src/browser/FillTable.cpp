#include "browser/FillTable.h"

using namespace Qt::StringLiterals;

namespace lw {

const QList<FillRow>& fillTable() {
    using K = FillKind;
    using S = FillSource;
    static const QList<FillRow> rows{
        {u"Title", 0, K::Text, S::Title, 0, 0},
        {u"Description", 0, K::Text, S::Description, 0, 0},
        {u"Quantity", 0, K::Number, S::Choice, Quantity, 1},
        {u"StartPrice", 0, K::Text, S::Amount, StartPrice, 0},
        {u"Duration", 0, K::Number, S::Choice, Duration, 2},
        {u"minBidRating", 0, K::Flag, S::Flag, 24, 0},
        {u"AutoExtension", 0, K::Flag, S::Flag, 25, 0},
        {u"BidOrBuyPrice", 0, K::Text, S::Amount, DesiredPrice, 0},
        {u"numResubmit", 0, K::Number, S::Choice, ResubmitCount, 0},
        {u"ClosingTime", 0, K::Number, S::Choice, ClosingTime, 0},
        {u"loc_cd", 0, K::Number, S::Choice, Prefecture, 1},
        {u"city", 0, K::Text, S::City, 0, 0},
        {u"ypmOK", 0, K::Flag, S::Flag, 0, 0},
        {u"aspj1", 0, K::Flag, S::Flag, 1, 0},
        {u"aspj14", 0, K::Flag, S::Flag, 2, 0},
        {u"aspj8", 0, K::Flag, S::Flag, 3, 0},
        {u"aspj9", 0, K::Flag, S::Flag, 4, 0},
        {u"aspj10", 0, K::Flag, S::Flag, 5, 0},
        {u"aspj11", 0, K::Flag, S::Flag, 6, 0},
        {u"aspj2", 0, K::Flag, S::Flag, 7, 0},
        {u"aspj3", 0, K::Flag, S::Flag, 8, 0},
        {u"aspj4", 0, K::Flag, S::Flag, 9, 0},
        {u"ycc", 0, K::Flag, S::Flag, 10, 0},
        {u"aspj7", 0, K::Flag, S::Flag, 11, 0},
        {u"shipping", 0, K::OptionPair, S::ShippingPayer, 0, 0},
        {u"shiptime", 0, K::OptionPair, S::ShipTiming, 0, 0},
        {u"intlOK", 0, K::Flag, S::Flag, 12, 0},
        {u"ypkOK", 0, K::Flag, S::Flag, 13, 0},
        {u"escj1", 0, K::Flag, S::Flag, 14, 0},
        {u"escj6", 0, K::Flag, S::Flag, 15, 0},
        {u"showCase1", 0, K::Flag, S::Flag, 16, 0},
        {u"showCase2", 0, K::Flag, S::Flag, 17, 0},
        {u"showCase3", 0, K::Flag, S::Flag, 18, 0},
        {u"boldSelected", 0, K::Flag, S::Flag, 19, 0},
        {u"highlightlistingSelected", 0, K::Flag, S::Flag, 20, 0},
        {u"postagefreeSelected", 0, K::Flag, S::Flag, 21, 0},
        {u"wrappingSelected", 0, K::Flag, S::Flag, 22, 0},
        {u"affiliate", 0, K::Flag, S::Flag, 23, 0},
        {u"giftSelected", 0, K::Number, S::Choice, AttentionIcon, 0},
        {u"featuredAmount", 0, K::Text, S::Amount, FeaturedAmount, 0},
        {u"JpBuyNowPrice", 0, K::Text, S::Amount, BuyNowPrice, 0},
        {u"ReservePrice", 0, K::Text, S::Amount, ReservePrice, 0},
    };
    return rows;
}

namespace {

QString textOf(const FillRow& row, const Listing& listing, const QString& description) {
    switch (row.source) {
    case FillSource::Title:
        return listing.title;
    case FillSource::Description:
        return description;
    case FillSource::City:
        return listing.city;
    case FillSource::Amount:
        return listing.amounts.at(row.index);
    default:
        return QString();
    }
}

int optionOf(const FillRow& row, const Listing& listing) {
    return row.source == FillSource::ShippingPayer ? listing.shippingPayer : listing.shipTiming;
}

ElementWrite valueWrite(const FillRow& row, QString text) {
    return {row.name.toString(), row.position, ElementWrite::Property::Value, std::move(text), false};
}

ElementWrite checkedWrite(const FillRow& row, int position, bool checked) {
    return {row.name.toString(), position, ElementWrite::Property::Checked, QString(), checked};
}

} // namespace

QList<ElementWrite> FillWrites(const Listing& listing, const QString& description) {
    QList<ElementWrite> writes;
    for (const FillRow& row : fillTable()) {
        switch (row.kind) {
        case FillKind::Text:
            writes.append(valueWrite(row, textOf(row, listing, description)));
            break;
        case FillKind::Number:
            writes.append(valueWrite(row, QString::number(listing.choices.at(row.index) + row.offset)));
            break;
        case FillKind::Flag:
            writes.append(checkedWrite(row, row.position, false));
            if (listing.flags.at(row.index) == Ticked)
                writes.append(checkedWrite(row, row.position, true));
            break;
        case FillKind::OptionPair: {
            const int option = optionOf(row, listing);
            if (option == 0 || option == 1)
                writes.append(checkedWrite(row, row.position + option, true));
            break;
        }
        }
    }
    return writes;
}

} // namespace lw
