/*
 * Turns a listing into the ordered writes that fill the auction form, and turns the results of
 * those writes back into a report by row. One static table drives both directions: fillWrites()
 * walks it from top to bottom and lets each row's kind decide which writes it makes, while
 * pasteReportOf() finds the row of a write again by its element name. Outcomes carry no name and
 * match writes by index alone, so the report needs the very list that was applied to the page, in
 * the same order.
 */
#include "browser/FillTable.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace lw {

const QList<FillRow>& fillTable() {
    using K = FillKind;
    using S = FillSource;
    // Built on the first call and shared afterwards; the views point at string literals, so they
    // stay valid for the whole run. The last number shifts a choice to the form's value: position
    // 0 becomes "1" for Quantity, "2" for Duration and "0" for ClosingTime.
    static const QList<FillRow> rows{
        {u"Title", u"Text3", K::Text, S::Title, 0, 0},
        {u"Description", u"Text2", K::Text, S::Description, 0, 0},
        {u"Quantity", u"Combo1_0", K::Number, S::Choice, Quantity, 1},
        {u"StartPrice", u"Text5_0", K::Text, S::Amount, StartPrice, 0},
        {u"Duration", u"Combo1_1", K::Number, S::Choice, Duration, 2},
        {u"minBidRating", u"Check3_24", K::Flag, S::Flag, BidderRatingLimit, 0},
        {u"AutoExtension", u"Check3_25", K::Flag, S::Flag, AutomaticExtension, 0},
        {u"BidOrBuyPrice", u"Text5_1", K::Text, S::Amount, DesiredPrice, 0},
        {u"numResubmit", u"Combo1_3", K::Number, S::Choice, ResubmitCount, 0},
        {u"ClosingTime", u"Combo1_2", K::Number, S::Choice, ClosingTime, 0},
        {u"loc_cd", u"Combo1_4", K::Number, S::Choice, Prefecture, 1},
        {u"city", u"Text4_1", K::Text, S::City, 0, 0},
        {u"ypmOK", u"Check3_0", K::Flag, S::Flag, EasyPayment, 0},
        {u"aspj1", u"Check3_1", K::Flag, S::Flag, BankTransfer, 0},
        {u"aspj14", u"Check3_2", K::Flag, S::Flag, NetBanking, 0},
        {u"aspj8", u"Check3_3", K::Flag, S::Flag, EBank, 0},
        {u"aspj9", u"Check3_4", K::Flag, S::Flag, JapanNetBank, 0},
        {u"aspj10", u"Check3_5", K::Flag, S::Flag, MizuhoBank, 0},
        {u"aspj11", u"Check3_6", K::Flag, S::Flag, MufgBank, 0},
        {u"aspj2", u"Check3_7", K::Flag, S::Flag, PostalTransfer, 0},
        {u"aspj3", u"Check3_8", K::Flag, S::Flag, RegisteredCash, 0},
        {u"aspj4", u"Check3_9", K::Flag, S::Flag, CashOnDelivery, 0},
        {u"ycc", u"Check3_10", K::Flag, S::Flag, CreditCard, 0},
        {u"aspj7", u"Check3_11", K::Flag, S::Flag, OtherPayment, 0},
        {u"shipping", u"Option2", K::OptionPair, S::ShippingPayer, 0, 0},
        {u"shiptime", u"Option3", K::OptionPair, S::ShipTiming, 0, 0},
        {u"intlOK", u"Check3_12", K::Flag, S::Flag, ShipsAbroad, 0},
        {u"ypkOK", u"Check3_13", K::Flag, S::Flag, ParcelDelivery, 0},
        {u"escj1", u"Check3_14", K::Flag, S::Flag, AuctionCheckEscrow, 0},
        {u"escj6", u"Check3_15", K::Flag, S::Flag, RegiAuctionEscrow, 0},
        {u"showCase1", u"Check3_16", K::Flag, S::Flag, HundredYenShowcase, 0},
        {u"showCase2", u"Check3_17", K::Flag, S::Flag, WhiteDayShowcase, 0},
        {u"showCase3", u"Check3_18", K::Flag, S::Flag, NewLifeShowcase, 0},
        {u"boldSelected", u"Check3_19", K::Flag, S::Flag, BoldTitle, 0},
        {u"highlightlistingSelected", u"Check3_20", K::Flag, S::Flag, HighlightedBackground, 0},
        {u"postagefreeSelected", u"Check3_21", K::Flag, S::Flag, FreeShippingIcon, 0},
        {u"wrappingSelected", u"Check3_22", K::Flag, S::Flag, GiftIcon, 0},
        {u"affiliate", u"Check3_23", K::Flag, S::Flag, Affiliate, 0},
        {u"giftSelected", u"Combo1_5", K::Number, S::Choice, AttentionIcon, 0},
        {u"featuredAmount", u"Text5_2", K::Text, S::Amount, FeaturedAmount, 0},
        {u"JpBuyNowPrice", u"Text5_3", K::Text, S::Amount, BuyNowPrice, 0},
        {u"ReservePrice", u"Text5_4", K::Text, S::Amount, ReservePrice, 0},
    };
    return rows;
}

namespace {

// Serves the Text rows. A source without a case here yields empty text, which would clear the
// field, so a new text source needs its own case.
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

// Every source but ShippingPayer falls to shipTiming, so a third option pair needs a branch of its
// own.
int optionOf(const FillRow& row, const Listing& listing) {
    return row.source == FillSource::ShippingPayer ? listing.shippingPayer : listing.shipTiming;
}

// The trailing false only fills the checked member: writesToJson() sends the text alone for a
// Value write.
ElementWrite valueWrite(const FillRow& row, QString text) {
    return {row.name.toString(), 0, ElementWrite::Property::Value, std::move(text), false};
}

ElementWrite checkedWrite(const FillRow& row, int position, bool checked) {
    return {row.name.toString(), position, ElementWrite::Property::Checked, QString(), checked};
}

} // namespace

QList<ElementWrite> fillWrites(const Listing& listing, const QString& description) {
    QList<ElementWrite> writes;
    for (const FillRow& row : fillTable()) {
        switch (row.kind) {
        case FillKind::Text:
            writes.append(valueWrite(row, textOf(row, listing, description)));
            break;
        case FillKind::Number:
            // No choice (-1) is written too: it gives "-1" with offset 0, but "0" for Quantity and
            // "1" for Duration.
            writes.append(valueWrite(row, QString::number(listing.choices.at(row.index) + row.offset)));
            break;
        case FillKind::Flag:
            // Clearing first makes the end state independent of what the page showed. The script
            // clicks only on a difference, so a ticked flag costs one click on an empty box and
            // two on a box already ticked.
            writes.append(checkedWrite(row, 0, false));
            if (listing.flags.at(row.index) == Ticked)
                writes.append(checkedWrite(row, 0, true));
            break;
        case FillKind::OptionPair: {
            const int option = optionOf(row, listing);
            // The option doubles as the element's position: 1 checks the second element of that
            // name. With other values the page keeps its own selection.
            if (option == 0 || option == 1)
                writes.append(checkedWrite(row, option, true));
            break;
        }
        }
    }
    return writes;
}

PasteReport pasteReportOf(const QList<ElementWrite>& writes, const QList<bool>& outcomes) {
    const QList<FillRow>& rows = fillTable();
    // The keys are views into the static table, so no name is copied. Names must be unique: a
    // repeated one would take over the entry, and the earlier row would then count as filled
    // whatever happened to it.
    QHash<QStringView, qsizetype> rowOfName;
    for (qsizetype i = 0; i < rows.size(); ++i)
        rowOfName.insert(rows.at(i).name, i);
    // Rows start as filled and can only fall, so a later success does not hide an earlier failure:
    // a flag with outcomes false, true is missed.
    QList<bool> rowFilled(rows.size(), true);
    for (qsizetype i = 0; i < writes.size(); ++i) {
        const auto row = rowOfName.constFind(writes.at(i).name);
        // A write without an outcome counts as failed: with three writes and two outcomes, the
        // third marks its row as missed.
        if (row != rowOfName.cend() && !(i < outcomes.size() && outcomes.at(i)))
            rowFilled[*row] = false;
    }
    PasteReport report;
    report.formFound = true;
    report.rows = int(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rowFilled.at(i))
            ++report.filled;
        else
            report.missed.append(rows.at(i).control.toString());
    }
    return report;
}

} // namespace lw
