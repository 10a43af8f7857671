#pragma once

#include "model/SiteForm.h"

#include <QString>

#include <array>

namespace lw {

// A colour in the packed form the listing files store: red in bits 0-7, green in 8-15, blue in
// 16-23. A value with the top bit set refers to a system colour instead of naming one.
using Colour = qint32;

// The reference to the window-background colour: what every text box starts with.
inline constexpr Colour WindowBackground = -2147483643; // 0x80000005

// A check box state: 0 unticked, 1 ticked, 2 greyed (only ever read from a file).
using CheckState = int;
inline constexpr CheckState Unticked = 0;
inline constexpr CheckState Ticked = 1;
inline constexpr CheckState Greyed = 2;

// A choice is a position in its fixed list (ChoiceLists.h), or NoChoice.
inline constexpr int NoChoice = -1;

// Which of two option buttons is selected: NoOption, 0 or 1.
inline constexpr int NoOption = -1;

// What a new caption, body or image address holds: one ideographic space.
inline const QString EmptyCellText = QStringLiteral("\u3000");

// One row of the item table. `body` separates its lines with CR LF.
struct ItemRow {
    QString label = EmptyCellText;
    Colour labelBackColor = WindowBackground;
    QString body = EmptyCellText;
    Colour bodyBackColor = WindowBackground;
    CheckState included = Unticked;

    bool operator==(const ItemRow&) const = default;
};

// One external image.
struct ImageLine {
    QString url = EmptyCellText;
    CheckState included = Unticked;

    bool operator==(const ImageLine&) const = default;
};

// Indices into Listing::choices; the lists themselves are in ChoiceLists.h.
enum ChoiceIndex : int {
    Quantity = 0,
    Duration = 1,
    ClosingTime = 2,
    ResubmitCount = 3,
    Prefecture = 4,
    AttentionIcon = 5,
    FontSize = 6,
};

// Indices into Listing::amounts. The amounts are free texts, sent to the form as typed.
enum AmountIndex : int {
    StartPrice = 0,
    DesiredPrice = 1,
    FeaturedAmount = 2,
    BuyNowPrice = 3,
    ReservePrice = 4,
};

// Indices into Listing::flags, one per flag field of the field table (model/ListingFields.h).
enum FlagIndex : int {
    // payment methods
    EasyPayment = 0,
    BankTransfer = 1,
    NetBanking = 2,
    EBank = 3,
    JapanNetBank = 4,
    MizuhoBank = 5,
    MufgBank = 6,
    PostalTransfer = 7,
    RegisteredCash = 8,
    CashOnDelivery = 9,
    CreditCard = 10,
    OtherPayment = 11,
    // shipping
    ShipsAbroad = 12,
    ParcelDelivery = 13,
    // escrow
    AuctionCheckEscrow = 14,
    RegiAuctionEscrow = 15,
    // paid options
    HundredYenShowcase = 16,
    WhiteDayShowcase = 17,
    NewLifeShowcase = 18,
    BoldTitle = 19,
    HighlightedBackground = 20,
    FreeShippingIcon = 21,
    GiftIcon = 22,
    Affiliate = 23,
    // bidding
    BidderRatingLimit = 24,
    AutomaticExtension = 25,
};

// The one auction listing being edited. Plain data: a default-constructed Listing is the empty
// listing, and every consumer reads the fields at the moment it runs.
struct Listing {
    static constexpr int RowCount = 15;
    static constexpr int FlagCount = 26;
    static constexpr int ChoiceCount = 7;
    static constexpr int AmountCount = 5;
    static constexpr int ImageCount = 10;
    static_assert(SiteForm::ImageFileCount == ImageCount);

    QString title;
    Colour titleBackColor = WindowBackground;
    std::array<ItemRow, RowCount> rows{};
    std::array<CheckState, FlagCount> flags{};
    std::array<int, ChoiceCount> choices{}; // positions, or NoChoice
    int shippingPayer = NoOption;           // 0 buyer pays, 1 seller pays
    int shipTiming = NoOption;              // 0 after payment, 1 at auction end
    QString boothBannerText;
    QString city;
    QString paymentBannerText;
    std::array<QString, AmountCount> amounts{};
    CheckState showBoothBanner = Unticked;
    CheckState showPaymentBanner = Unticked;
    std::array<ImageLine, ImageCount> images{};
    SiteForm site; // what the site's form of today asks for besides

    bool operator==(const Listing&) const = default;
};

// Applies one stored "True"/"False" of an option pair the way the two buttons react: selecting
// a button deselects the other, and "False" only deselects that button.
// Returns the new state of the pair.
int applyOptionButton(int pair, int button, bool selected);

} // namespace lw
