#include "browser/FillTable.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace lw {

const QList<FillRow>& fillTable() {
    using K = FillKind;
    using S = FillSource;
    static const QList<FillRow> rows{
        {u"Title", u"タイトル", K::Text, S::Title, 0, 0},
        {u"Description", u"説明文", K::Text, S::Description, 0, 0},
        {u"Quantity", u"数量", K::Number, S::Choice, Quantity, 1},
        {u"StartPrice", u"開始価格", K::Text, S::Amount, StartPrice, 0},
        {u"Duration", u"オークション期間", K::Number, S::Choice, Duration, 2},
        {u"minBidRating", u"入札者評価制限", K::Flag, S::Flag, 24, 0},
        {u"AutoExtension", u"自動延長", K::Flag, S::Flag, 25, 0},
        {u"BidOrBuyPrice", u"希望落札価格", K::Text, S::Amount, DesiredPrice, 0},
        {u"numResubmit", u"自動再出品", K::Number, S::Choice, ResubmitCount, 0},
        {u"ClosingTime", u"終了時間", K::Number, S::Choice, ClosingTime, 0},
        {u"loc_cd", u"都道府県", K::Number, S::Choice, Prefecture, 1},
        {u"city", u"市区町村", K::Text, S::City, 0, 0},
        {u"ypmOK", u"Yahoo!かんたん決済", K::Flag, S::Flag, 0, 0},
        {u"aspj1", u"銀行振込", K::Flag, S::Flag, 1, 0},
        {u"aspj14", u"Yahoo!ネットバンキング対応", K::Flag, S::Flag, 2, 0},
        {u"aspj8", u"イーバンク銀行対応", K::Flag, S::Flag, 3, 0},
        {u"aspj9", u"ジャパンネット銀行対応", K::Flag, S::Flag, 4, 0},
        {u"aspj10", u"みずほ銀行対応", K::Flag, S::Flag, 5, 0},
        {u"aspj11", u"三菱東京UFJ銀行対応", K::Flag, S::Flag, 6, 0},
        {u"aspj2", u"郵便振替", K::Flag, S::Flag, 7, 0},
        {u"aspj3", u"現金書留", K::Flag, S::Flag, 8, 0},
        {u"aspj4", u"商品代引", K::Flag, S::Flag, 9, 0},
        {u"ycc", u"クレジットカード", K::Flag, S::Flag, 10, 0},
        {u"aspj7", u"その他", K::Flag, S::Flag, 11, 0},
        {u"shipping", u"送料", K::OptionPair, S::ShippingPayer, 0, 0},
        {u"shiptime", u"発送時期", K::OptionPair, S::ShipTiming, 0, 0},
        {u"intlOK", u"海外発送する", K::Flag, S::Flag, 12, 0},
        {u"ypkOK", u"Yahoo!ゆうパックで発送する", K::Flag, S::Flag, 13, 0},
        {u"escj1", u"オークションチェック", K::Flag, S::Flag, 14, 0},
        {u"escj6", u"イオンレジオークション", K::Flag, S::Flag, 15, 0},
        {u"showCase1", u"100円ショーケース", K::Flag, S::Flag, 16, 0},
        {u"showCase2", u"ホワイトデーショーケース", K::Flag, S::Flag, 17, 0},
        {u"showCase3", u"新生活ショーケース", K::Flag, S::Flag, 18, 0},
        {u"boldSelected", u"太字テキスト", K::Flag, S::Flag, 19, 0},
        {u"highlightlistingSelected", u"背景色", K::Flag, S::Flag, 20, 0},
        {u"postagefreeSelected", u"送料無料アイコン", K::Flag, S::Flag, 21, 0},
        {u"wrappingSelected", u"贈答品アイコン", K::Flag, S::Flag, 22, 0},
        {u"affiliate", u"アフィリエイト", K::Flag, S::Flag, 23, 0},
        {u"giftSelected", u"目立ちアイコン", K::Number, S::Choice, AttentionIcon, 0},
        {u"featuredAmount", u"注目のオークション", K::Text, S::Amount, FeaturedAmount, 0},
        {u"JpBuyNowPrice", u"即買価格", K::Text, S::Amount, BuyNowPrice, 0},
        {u"ReservePrice", u"最低落札価格", K::Text, S::Amount, ReservePrice, 0},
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
    return {row.name.toString(), 0, ElementWrite::Property::Value, std::move(text), false};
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
            writes.append(checkedWrite(row, 0, false));
            if (listing.flags.at(row.index) == Ticked)
                writes.append(checkedWrite(row, 0, true));
            break;
        case FillKind::OptionPair: {
            const int option = optionOf(row, listing);
            if (option == 0 || option == 1)
                writes.append(checkedWrite(row, option, true));
            break;
        }
        }
    }
    return writes;
}

PasteReport PasteReportOf(const QList<ElementWrite>& writes, const QList<bool>& outcomes) {
    const QList<FillRow>& rows = fillTable();
    QHash<QStringView, qsizetype> rowOfName;
    for (qsizetype i = 0; i < rows.size(); ++i)
        rowOfName.insert(rows.at(i).name, i);
    QList<bool> rowFilled(rows.size(), true);
    for (qsizetype i = 0; i < writes.size(); ++i) {
        const auto row = rowOfName.constFind(writes.at(i).name);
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
            report.missed.append(rows.at(i).label.toString());
    }
    return report;
}

} // namespace lw
