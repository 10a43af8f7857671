/*
 * Provides what browser tests write into a form and what they compare the page with afterwards.
 * The two listings are the input. formStateScript() is evaluated in the page and gives JSON text,
 * parsedObject() turns that into an object, and valueOf() and checkedOf() read single controls out
 * of it. The expected lists are written out by hand instead of being derived from the listing, so
 * a change to sampleListing() has to be repeated in them.
 */
#include "FormFixtures.h"

#include "model/SiteForm.h"
#include "support/TempFolder.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace lw::test {

Listing sampleListing() {
    Listing listing;
    listing.title = u"𠮷の<b>タイトル</b> & \"引用\""_s;
    // The null string leaves one amount unset; expectedValues() wants BidOrBuyPrice blank for it,
    // beside 1000, 300, 5000 and 800.
    listing.amounts = {u"1000"_s, QString(), u"300"_s, u"5000"_s, u"800"_s};
    listing.city = u"横浜市 中区"_s;
    // Positions in the listing's lists, which need not equal the numbers in expectedValues().
    listing.choices = {2, 5, 23, 3, 47, 8, 0};
    listing.flags[0] = Ticked;
    // Greyed boxes must end up unticked in expectedFlags(), so a paste that took greyed for ticked
    // would fail there.
    listing.flags[1] = Greyed;
    listing.flags[2] = Ticked;
    listing.flags[23] = Ticked;
    listing.flags[24] = Ticked;
    listing.flags[25] = Greyed;
    listing.shippingPayer = 1;
    listing.shipTiming = 0;
    listing.rows[0].included = Ticked;
    listing.rows[0].label = u"状態"_s;
    listing.rows[0].body = u"𠮷野家\r\n①新品"_s;
    return listing;
}

Listing todayListing() {
    Listing listing = sampleListing();
    listing.amounts[DesiredPrice] = u"2000"_s;
    listing.choices[Prefecture] = 16; // 新潟県, JIS 15
    listing.site.itemCondition = 2;   // 目立った傷や汚れなし
    listing.site.salesMode = 0;
    listing.site.shipSchedule = 1; // 2～3日で発送
    listing.site.returnsAccepted = 1;
    listing.site.markdownRatio = 2; // 10 %
    listing.site.shipMethods[ShipNekoposu] = Ticked;
    // Greyed between two ticked methods: it must not count as a third one chosen.
    listing.site.shipMethods[ShipTaqbin] = Greyed;
    listing.site.shipMethods[ShipOther] = Ticked;
    listing.site.otherShipName = u"定形外郵便"_s;
    listing.site.otherShipFee = u"220"_s;
    return listing;
}

QString formStateScript() {
    // The Set keeps one key for controls that share a name, such as radio buttons, and the array
    // under it holds each of them. An undefined value is turned into null because JSON.stringify
    // would drop the key.
    return uR"js(JSON.stringify(Object.fromEntries(
  [...new Set([...document.querySelectorAll('[name]')].map((e) => e.getAttribute('name')))].map((n) =>
    [n, [...document.getElementsByName(n)].map((e) => ({ value: e.value === undefined ? null : e.value,
                                                         checked: !!e.checked }))]))))js"_s;
}

// Text that is not a JSON object, or an undefined value from a failed evaluation, gives an empty
// object.
QJsonObject parsedObject(const QJsonValue& text) {
    return QJsonDocument::fromJson(text.toString().toUtf8()).object();
}

// A missing name or position reads as an empty string, just like a blank control, so an empty
// answer does not prove that the control exists.
QString valueOf(const QJsonObject& state, const QString& name, int position) {
    return state.value(name).toArray().at(position).toObject().value(u"value"_s).toString();
}

bool checkedOf(const QJsonObject& state, const QString& name, int position) {
    return state.value(name).toArray().at(position).toObject().value(u"checked"_s).toBool();
}

QString fixtureUrl(const QString& name) {
    // canonicalFilePath() resolves symbolic links and is empty when the file does not exist.
    return QUrl::fromLocalFile(QFileInfo(fixturePath(u"browser/"_s + name)).canonicalFilePath()).toString();
}

const QList<std::pair<QString, bool>>& expectedFlags() {
    static const QList<std::pair<QString, bool>> flags{
        {u"minBidRating"_s, true},
        {u"AutoExtension"_s, false}, // greyed
        {u"ypmOK"_s, true},
        {u"aspj1"_s, false}, // greyed
        {u"aspj14"_s, true},
        {u"aspj8"_s, false},
        {u"aspj9"_s, false},
        {u"aspj10"_s, false},
        {u"aspj11"_s, false},
        {u"aspj2"_s, false},
        {u"aspj3"_s, false},
        {u"aspj4"_s, false},
        {u"ycc"_s, false},
        {u"aspj7"_s, false},
        {u"intlOK"_s, false},
        {u"ypkOK"_s, false},
        {u"escj1"_s, false},
        {u"escj6"_s, false},
        {u"showCase1"_s, false},
        {u"showCase2"_s, false},
        {u"showCase3"_s, false},
        {u"boldSelected"_s, false},
        {u"highlightlistingSelected"_s, false},
        {u"postagefreeSelected"_s, false},
        {u"wrappingSelected"_s, false},
        {u"affiliate"_s, true},
    };
    return flags;
}

QList<std::pair<QString, QString>> expectedValues(const QString& description) {
    // A text area gives its text back with LF line ends, as browsers do.
    QString shown = description;
    shown.replace(u"\r\n"_s, u"\n"_s);
    return {
        {u"Title"_s, u"𠮷の<b>タイトル</b> & \"引用\""_s},
        {u"Description"_s, shown},
        {u"Quantity"_s, u"3"_s},
        {u"StartPrice"_s, u"1000"_s},
        {u"Duration"_s, u"7"_s},
        {u"BidOrBuyPrice"_s, QString()},
        {u"numResubmit"_s, u"3"_s},
        {u"ClosingTime"_s, u"23"_s},
        {u"loc_cd"_s, u"48"_s},
        {u"city"_s, u"横浜市 中区"_s},
        {u"giftSelected"_s, u"8"_s},
        {u"featuredAmount"_s, u"300"_s},
        {u"JpBuyNowPrice"_s, u"5000"_s},
        {u"ReservePrice"_s, u"800"_s},
    };
}

} // namespace lw::test
