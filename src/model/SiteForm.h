#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace lw {

// The shipping methods of the auction site's own services, in the order of the listing's boxes.
enum ShipMethodIndex : int {
    ShipNekoposu = 0,
    ShipTaqbinCompact = 1,
    ShipTaqbin = 2,
    ShipYupacket = 3,
    ShipYupacketPostMini = 4,
    ShipYupacketPlus = 5,
    ShipYupack = 6,
    ShipOther = 7,
};

// What the site's listing form of today asks for beyond the listing's older fields. Each member
// starts empty (NoChoice, Unticked, the empty text), and a listing file holds its key only once it
// was set, so older files and programs never see them.
// Listing.h includes this header, so the states are spelt here as numbers: -1 is NoChoice, and a
// shipping method holds a CheckState.
struct SiteForm {
    static constexpr int ShipMethodCount = 8;
    static constexpr int ImageFileCount = 10; // Listing::ImageCount

    QString categoryId;       // the site's category number, digits only
    int itemCondition = -1;   // position in siteChoiceList(SiteChoice::ItemCondition)
    int salesMode = -1;       // position in siteChoiceList(SiteChoice::SalesMode)
    int shipSchedule = -1;    // position in siteChoiceList(SiteChoice::ShipSchedule)
    int returnsAccepted = -1; // position in siteChoiceList(SiteChoice::Returns)
    int markdownRatio = -1;   // position in siteChoiceList(SiteChoice::MarkdownRatio)
    std::array<int, ShipMethodCount> shipMethods{};
    QString otherShipName;
    QString otherShipFee;
    std::array<QString, ImageFileCount> imageFiles{}; // a local image file per image slot, or empty

    bool operator==(const SiteForm&) const = default;
};

// The fixed lists of the form's choices, shown in the window as they read on the site.
enum class SiteChoice { ItemCondition, SalesMode, ShipSchedule, Returns, MarkdownRatio };
const QStringList& siteChoiceList(SiteChoice list);

// The text of `position` in `list`; the empty text for -1 or a position out of range.
QString siteChoiceText(SiteChoice list, int position);

} // namespace lw
