#include "storage/FormProfile.h"

using namespace Qt::StringLiterals;

namespace lw {
namespace {

// The site's input page of today ("/sell/jp/show/submit"): a form named "auction" whose scripts
// derive the hidden fields (the description from its editor, the length from the end date, the
// payer from an unnamed list) before it posts.
const char TodayProfile[] = R"json({"version": 1, "name": "today", "title": "今日のフォーム",
 "signature": [{"id": "fleaTitleForm"}, {"name": "Description_plain_work"}],
 "maps": {
  "salesMode": {"オークション": "auction", "定額": "buynow"},
  "payer": {"0": "buyer", "1": "seller"},
  "condition": {"新品、未使用": "new", "未使用に近い": "used10", "目立った傷や汚れなし": "used20", "やや傷や汚れあり": "used40", "傷や汚れあり": "used60", "全体的に状態が悪い": "used80"},
  "schedule": {"1～2日で発送": "1", "2～3日で発送": "7", "3～7日で発送": "2"},
  "returns": {"返品不可": "0", "返品可": "1"}
 },
 "rows": [
  {"field": "salesMode", "element": {"name": "salesmode"}, "action": "radio", "map": "salesMode", "report": "販売形式"},
  {"field": "title", "element": {"id": "fleaTitleForm"}, "action": "value", "report": "商品名"},
  {"field": "categoryId", "element": {"name": "category"}, "action": "value", "ifSet": true, "report": "カテゴリ"},
  {"field": "itemCondition", "element": {"name": "istatus"}, "action": "option", "map": "condition", "report": "商品の状態"},
  {"field": "quantity", "element": {"name": "Quantity"}, "action": "option", "report": "個数"},
  {"field": "startPrice", "element": {"id": "auc_StartPrice_auction"}, "action": "value", "when": {"field": "salesMode", "map": "salesMode", "is": "auction"}, "report": "開始価格"},
  {"field": "desiredPrice", "element": {"id": "auc_BidOrBuyPrice_auction"}, "action": "value", "when": {"field": "salesMode", "map": "salesMode", "is": "auction"}, "report": "即決価格"},
  {"field": "desiredPrice", "element": {"id": "auc_BidOrBuyPrice_buynow"}, "action": "value", "when": {"field": "salesMode", "map": "salesMode", "is": "buynow"}, "report": "販売価格"},
  {"field": "closingDate", "element": {"name": "ClosingYMD"}, "action": "option", "ifSet": true, "report": "終了日"},
  {"field": "closingTime", "element": {"name": "ClosingTime"}, "action": "option", "value": "position", "offset": 0, "report": "終了時間"},
  {"field": "resubmitCount", "element": {"name": "numResubmit"}, "action": "option", "value": "position", "offset": 0, "report": "自動再出品"},
  {"field": "markdownRatio", "element": {"name": "markdown_ratio"}, "action": "option", "ifSet": true, "report": "自動値下げ"},
  {"field": "prefecture", "element": {"name": "loc_cd"}, "action": "optionText", "report": "発送元の地域"},
  {"field": "shippingPayer", "element": {"label": "送料負担"}, "action": "option", "map": "payer", "report": "送料負担"},
  {"field": "shipSchedule", "element": {"name": "shipschedule"}, "action": "option", "map": "schedule", "report": "発送までの日数"},
  {"field": "shipNekoposu", "element": {"name": "is_yahuneko_nekoposu_ship"}, "action": "tick", "report": "ネコポス"},
  {"field": "shipTaqbinCompact", "element": {"name": "is_yahuneko_taqbin_compact_ship"}, "action": "tick", "report": "宅急便コンパクト"},
  {"field": "shipTaqbin", "element": {"name": "is_yahuneko_taqbin_ship"}, "action": "tick", "report": "宅急便"},
  {"field": "shipYupacket", "element": {"name": "is_jp_yupacket_official_ship"}, "action": "tick", "report": "ゆうパケット"},
  {"field": "shipYupacketPostMini", "element": {"name": "is_jp_yupacket_post_mini_official_ship"}, "action": "tick", "report": "ゆうパケットポストmini"},
  {"field": "shipYupacketPlus", "element": {"name": "is_jp_yupacket_plus_official_ship"}, "action": "tick", "report": "ゆうパケットプラス"},
  {"field": "shipYupack", "element": {"name": "is_jp_yupack_official_ship"}, "action": "tick", "report": "ゆうパック"},
  {"field": "shipOther", "element": {"name": "is_other_ship"}, "action": "tick", "report": "その他の配送方法"},
  {"field": "otherShipName", "element": {"name": "shipname1"}, "action": "value", "ifSet": true, "report": "配送方法の名前"},
  {"field": "otherShipFee", "element": {"name": "shipfee1"}, "action": "value", "ifSet": true, "report": "配送方法の送料"},
  {"field": "returnsAccepted", "element": {"name": "retpolicy"}, "action": "radio", "map": "returns", "report": "返品"},
  {"field": "bidderRatingLimit", "element": {"name": "minBidRating"}, "action": "tick", "report": "入札者評価制限"},
  {"field": "automaticExtension", "element": {"name": "AutoExtension"}, "action": "tick", "report": "自動延長"},
  {"field": "featuredAmount", "element": {"name": "featuredAmount"}, "action": "value", "ifSet": true, "report": "注目のオークション"},
  {"field": "reservePrice", "element": {"name": "ReservePrice"}, "action": "value", "ifSet": true, "when": {"field": "salesMode", "map": "salesMode", "is": "auction"}, "report": "最低落札価格"},
  {"field": "descriptionText", "element": {"name": "Description_plain_work"}, "action": "editor", "switch": {"label": "HTMLタグ入力"}, "report": "商品説明"},
  {"field": "imageFile", "element": {"id": "selectFile"}, "action": "files", "report": "画像"}
]})json";

// The listing form the program was first written for: 42 rows, each element by its name.
const char ClassicProfile[] =
    R"json({"version": 1, "name": "classic", "title": "従来のフォーム", "signature": [{"name": "Title"}],
 "rows": [
  {"field": "title", "element": {"name": "Title"}, "action": "value"},
  {"field": "description", "element": {"name": "Description"}, "action": "value"},
  {"field": "quantity", "element": {"name": "Quantity"}, "action": "value", "value": "position", "offset": 1},
  {"field": "startPrice", "element": {"name": "StartPrice"}, "action": "value"},
  {"field": "duration", "element": {"name": "Duration"}, "action": "value", "value": "position", "offset": 2},
  {"field": "bidderRatingLimit", "element": {"name": "minBidRating"}, "action": "tick"},
  {"field": "automaticExtension", "element": {"name": "AutoExtension"}, "action": "tick"},
  {"field": "desiredPrice", "element": {"name": "BidOrBuyPrice"}, "action": "value"},
  {"field": "resubmitCount", "element": {"name": "numResubmit"}, "action": "value", "value": "position", "offset": 0},
  {"field": "closingTime", "element": {"name": "ClosingTime"}, "action": "value", "value": "position", "offset": 0},
  {"field": "prefecture", "element": {"name": "loc_cd"}, "action": "value", "value": "position", "offset": 1},
  {"field": "city", "element": {"name": "city"}, "action": "value"},
  {"field": "easyPayment", "element": {"name": "ypmOK"}, "action": "tick"},
  {"field": "bankTransfer", "element": {"name": "aspj1"}, "action": "tick"},
  {"field": "netBanking", "element": {"name": "aspj14"}, "action": "tick"},
  {"field": "eBank", "element": {"name": "aspj8"}, "action": "tick"},
  {"field": "japanNetBank", "element": {"name": "aspj9"}, "action": "tick"},
  {"field": "mizuhoBank", "element": {"name": "aspj10"}, "action": "tick"},
  {"field": "mufgBank", "element": {"name": "aspj11"}, "action": "tick"},
  {"field": "postalTransfer", "element": {"name": "aspj2"}, "action": "tick"},
  {"field": "registeredCash", "element": {"name": "aspj3"}, "action": "tick"},
  {"field": "cashOnDelivery", "element": {"name": "aspj4"}, "action": "tick"},
  {"field": "creditCard", "element": {"name": "ycc"}, "action": "tick"},
  {"field": "otherPayment", "element": {"name": "aspj7"}, "action": "tick"},
  {"field": "shippingPayer", "element": {"name": "shipping"}, "action": "radio"},
  {"field": "shipTiming", "element": {"name": "shiptime"}, "action": "radio"},
  {"field": "shipsAbroad", "element": {"name": "intlOK"}, "action": "tick"},
  {"field": "parcelDelivery", "element": {"name": "ypkOK"}, "action": "tick"},
  {"field": "auctionCheckEscrow", "element": {"name": "escj1"}, "action": "tick"},
  {"field": "regiAuctionEscrow", "element": {"name": "escj6"}, "action": "tick"},
  {"field": "hundredYenShowcase", "element": {"name": "showCase1"}, "action": "tick"},
  {"field": "whiteDayShowcase", "element": {"name": "showCase2"}, "action": "tick"},
  {"field": "newLifeShowcase", "element": {"name": "showCase3"}, "action": "tick"},
  {"field": "boldTitle", "element": {"name": "boldSelected"}, "action": "tick"},
  {"field": "highlightedBackground", "element": {"name": "highlightlistingSelected"}, "action": "tick"},
  {"field": "freeShippingIcon", "element": {"name": "postagefreeSelected"}, "action": "tick"},
  {"field": "giftIcon", "element": {"name": "wrappingSelected"}, "action": "tick"},
  {"field": "affiliate", "element": {"name": "affiliate"}, "action": "tick"},
  {"field": "attentionIcon", "element": {"name": "giftSelected"}, "action": "value", "value": "position", "offset": 0},
  {"field": "featuredAmount", "element": {"name": "featuredAmount"}, "action": "value"},
  {"field": "buyNowPrice", "element": {"name": "JpBuyNowPrice"}, "action": "value"},
  {"field": "reservePrice", "element": {"name": "ReservePrice"}, "action": "value"}
]})json";

} // namespace

const QList<FormProfile>& builtInProfiles() {
    static const QList<FormProfile> profiles = [] {
        QList<FormProfile> list;
        for (const char* text : {TodayProfile, ClassicProfile}) {
            // The built-ins pass the schema (tst_formprofile); one that did not would be left out.
            ProfileParse parsed = parseFormProfile(QByteArray(text), QString());
            if (parsed.profile)
                list.append(std::move(*parsed.profile));
        }
        return list;
    }();
    return profiles;
}

const FormProfile* builtInProfile(QStringView name) {
    for (const FormProfile& profile : builtInProfiles())
        if (profile.name == name)
            return &profile;
    return nullptr;
}

} // namespace lw
