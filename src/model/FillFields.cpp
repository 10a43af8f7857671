/*
 * Answers, for a field id, which kind of value the fill gets and what that value is for a given
 * listing. fields() builds a hash from id to a kind and a getter on first use; fillFieldKind reads
 * only the kind, while fillValue runs the getter on the caller's listing and context. The ids of
 * indexed fields are not typed here but found in the table of ListingFields by comparing addresses
 * inside one shared, unmodified listing. Hence that table is consulted while the hash is being
 * built, and afterwards only when an id function is called.
 */
#include "model/FillFields.h"

#include "model/ChoiceLists.h"
#include "model/ListingFields.h"
#include "model/SiteForm.h"

#include <QHash>

#include <functional>

using namespace Qt::StringLiterals;

namespace lw {
namespace {

using Getter = std::function<FillValue(const Listing&, const FillContext&)>;

// The kind is stored beside the getter so that it can be told without a listing. It must match the
// FillValue::Kind the getter returns: they are two separate enums, and nothing but these entries
// keeps them in step.
struct Field {
    FillFieldKind kind;
    Getter get;
};

// Leaves kind at its default, Text, with position -1 and state 0.
FillValue text(QString t) {
    FillValue v;
    v.text = std::move(t);
    return v;
}

// The position travels even when the shown text is empty, so a reader can tell "none" (-1) from a
// position without a text.
FillValue choice(int position, QString shown) {
    FillValue v;
    v.kind = FillValue::Kind::Choice;
    v.position = position;
    v.text = std::move(shown);
    return v;
}

// The state passes through unchanged, so Greyed (2) reaches the reader as 2 and not as a plain yes
// or no.
FillValue flag(int state) {
    FillValue v;
    v.kind = FillValue::Kind::Flag;
    v.state = state;
    return v;
}

// Only the position counts here; -1 means neither button of the pair is selected, and text stays
// empty.
FillValue option(int position) {
    FillValue v;
    v.kind = FillValue::Kind::Option;
    v.position = position;
    return v;
}

// The id of the field of the table (model/ListingFields) that holds `value`, a member of `probe`;
// empty for none. The ids are the table's: none is spelt here again.
QString idOfFieldHolding(Listing& probe, const void* value) {
    using Kind = ListingField::Kind;
    // Matches by address, not by content: many members hold equal values, but no two of them share
    // a place. The probe is non-const only because the table's accessors take a Listing&.
    for (const ListingField& field : listingFields()) {
        if (field.isArray())
            continue;
        // Table entries set either the text or the number accessor according to their kind, so the
        // kind must be tested before one is called.
        const bool text = field.kind == Kind::Text || field.kind == Kind::Body;
        const void* held = text ? static_cast<const void*>(&field.text(probe, 0))
                                : static_cast<const void*>(&field.number(probe, 0));
        if (held == value)
            return field.id;
    }
    return {};
}

// A listing whose members' places the look-up compares; nothing writes to it.
Listing& probe() {
    // Static because an id function calls probe() twice, once for the search and once for the
    // member's address. With two separate listings the addresses would never match.
    static Listing listing;
    return listing;
}

// The listing's length: "2 日" … "7 日" at positions 0 … 5.
constexpr int ShortestDuration = 2;

// The indexed getters capture their position by value, since they run long after the loops have
// ended. Each position below a count needs an entry in the table of ListingFields, or its getter
// would be filed under an empty id.
QHash<QString, Field> buildFields() {
    using K = FillFieldKind;
    QHash<QString, Field> f;
    f.insert(u"title"_s, {K::Text, [](const Listing& l, const FillContext&) {
                              return text(l.title);
                          }});
    f.insert(u"city"_s, {K::Text, [](const Listing& l, const FillContext&) {
                             return text(l.city);
                         }});
    f.insert(u"boothBannerText"_s, {K::Text, [](const Listing& l, const FillContext&) {
                                        return text(l.boothBannerText);
                                    }});
    f.insert(u"paymentBannerText"_s, {K::Text, [](const Listing& l, const FillContext&) {
                                          return text(l.paymentBannerText);
                                      }});
    // Comes from the context alone; the listing passed to fillValue has no influence, so the
    // caller must have filled it in for the same listing.
    f.insert(u"description"_s, {K::Text, [](const Listing&, const FillContext& c) {
                                    return text(c.description);
                                }});
    f.insert(u"descriptionText"_s, {K::Text, [](const Listing&, const FillContext& c) {
                                        return text(c.descriptionText);
                                    }});
    f.insert(u"closingDate"_s,
             {K::Text, [](const Listing& l, const FillContext& c) {
                  const int position = l.choices[Duration];
                  // Position 3 is the 5-day length, so the result is today plus 3 + 2 days.
                  // Without the test for a negative position, NoChoice would give -1 + 2, the day
                  // after the fill. An invalid today also gives the empty text.
                  return text(position < 0 || !c.today.isValid()
                                  ? QString()
                                  : c.today.addDays(position + ShortestDuration).toString(u"yyyy-MM-dd"_s));
              }});
    for (int n = 0; n < Listing::ChoiceCount; ++n)
        f.insert(choiceFieldId(n), {K::Choice, [n](const Listing& l, const FillContext&) {
                                        const int p = l.choices[n];
                                        // value() returns an empty text for a position past the
                                        // end of the list, so a stray position does not read out
                                        // of bounds.
                                        return choice(p, p < 0 ? QString() : choiceList(n).value(p));
                                    }});
    for (int n = 0; n < Listing::AmountCount; ++n)
        f.insert(amountFieldId(n), {K::Text, [n](const Listing& l, const FillContext&) {
                                        return text(l.amounts[n]);
                                    }});
    for (int n = 0; n < Listing::FlagCount; ++n)
        f.insert(flagFieldId(n), {K::Flag, [n](const Listing& l, const FillContext&) {
                                      return flag(l.flags[n]);
                                  }});
    f.insert(u"shippingPayer"_s, {K::Option, [](const Listing& l, const FillContext&) {
                                      return option(l.shippingPayer);
                                  }});
    f.insert(u"shipTiming"_s, {K::Option, [](const Listing& l, const FillContext&) {
                                   return option(l.shipTiming);
                               }});
    // What the site's form of today asks for.
    f.insert(u"categoryId"_s, {K::Text, [](const Listing& l, const FillContext&) {
                                   return text(l.site.categoryId);
                               }});
    f.insert(u"otherShipName"_s, {K::Text, [](const Listing& l, const FillContext&) {
                                      return text(l.site.otherShipName);
                                  }});
    f.insert(u"otherShipFee"_s, {K::Text, [](const Listing& l, const FillContext&) {
                                     return text(l.site.otherShipFee);
                                 }});
    // Unlike the indexed fields, these ids are typed by hand and agree with the table of
    // ListingFields only as long as both spellings are changed together.
    const std::pair<const char16_t*, SiteChoice> siteChoices[] = {
        {u"itemCondition", SiteChoice::ItemCondition},
        {u"salesMode", SiteChoice::SalesMode},
        {u"shipSchedule", SiteChoice::ShipSchedule},
        {u"returnsAccepted", SiteChoice::Returns},
        {u"markdownRatio", SiteChoice::MarkdownRatio}};
    for (const auto& siteChoice : siteChoices) {
        // Copied so that the getter captures a value; the array it comes from is gone once this
        // function returns.
        const SiteChoice list = siteChoice.second;
        f.insert(QString::fromUtf16(siteChoice.first),
                 {K::Choice, [list](const Listing& l, const FillContext&) {
                      // The last branch takes whatever the others do not, so a further list added
                      // to the array above needs its own branch here, or it would read
                      // markdownRatio.
                      const int p = list == SiteChoice::ItemCondition  ? l.site.itemCondition
                                    : list == SiteChoice::SalesMode    ? l.site.salesMode
                                    : list == SiteChoice::ShipSchedule ? l.site.shipSchedule
                                    : list == SiteChoice::Returns      ? l.site.returnsAccepted
                                                                       : l.site.markdownRatio;
                      return choice(p, siteChoiceText(list, p));
                  }});
    }
    for (int n = 0; n < SiteForm::ShipMethodCount; ++n)
        f.insert(shipMethodFieldId(n), {K::Flag, [n](const Listing& l, const FillContext&) {
                                            return flag(l.site.shipMethods[n]);
                                        }});
    f.insert(u"imageFile"_s, {K::Files, [](const Listing& l, const FillContext&) {
                                  FillValue v;
                                  v.kind = FillValue::Kind::Files;
                                  // Blank slots are dropped and the rest keep their order:
                                  // "a.jpg", "", "b.jpg" gives two files. Trimming serves the test
                                  // only; the path is passed on as stored.
                                  for (const QString& file : l.site.imageFiles)
                                      if (!file.trimmed().isEmpty())
                                          v.files.append(file);
                                  return v;
                              }});
    return f;
}

// Built once, at the first call. buildFields must not call fillFieldKind or fillValue, because
// entering this initialisation again while it runs is undefined behaviour; the id functions it
// uses go to the table of ListingFields instead.
const QHash<QString, Field>& fields() {
    static const QHash<QString, Field> table = buildFields();
    return table;
}

} // namespace

// The range is tested before the address is formed, as indexing the array out of range is
// undefined. Position 1 gives "duration", position 7 the empty text.
QString choiceFieldId(int n) {
    return n >= 0 && n < Listing::ChoiceCount ? idOfFieldHolding(probe(), &probe().choices[n]) : QString();
}

// Works like choiceFieldId: 3 gives "buyNowPrice", while -1 and 5 give the empty text.
QString amountFieldId(int n) {
    return n >= 0 && n < Listing::AmountCount ? idOfFieldHolding(probe(), &probe().amounts[n]) : QString();
}

// Walks the table at each call, as its siblings do; 0 gives "easyPayment" and 25
// "automaticExtension".
QString flagFieldId(int n) {
    return n >= 0 && n < Listing::FlagCount ? idOfFieldHolding(probe(), &probe().flags[n]) : QString();
}

QString shipMethodFieldId(int n) {
    return n >= 0 && n < SiteForm::ShipMethodCount ? idOfFieldHolding(probe(), &probe().site.shipMethods[n])
                                                   : QString();
}

// An id may exist in the listing's table and still be unknown here: "titleBackColor" and
// "rowLabel" have no getter, so they give nothing.
std::optional<FillFieldKind> fillFieldKind(const QString& id) {
    const auto found = fields().constFind(id);
    if (found == fields().cend())
        return std::nullopt;
    return found->kind;
}

// The getter runs at each call, so the value reflects the listing as it is now; nothing is cached
// but the getters.
std::optional<FillValue> fillValue(const Listing& listing, const QString& id, const FillContext& context) {
    const auto found = fields().constFind(id);
    if (found == fields().cend())
        return std::nullopt;
    return found->get(listing, context);
}

} // namespace lw
