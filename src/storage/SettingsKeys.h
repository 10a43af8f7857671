#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <array>

namespace lw {

// The names of every key of the settings file, so that no other code spells them again.
namespace SettingsKey {
inline constexpr QStringView Left = u"Left";
inline constexpr QStringView Top = u"Top";
inline constexpr QStringView TopMost = u"TopMost";
inline constexpr QStringView SellerId = u"txtID";
inline constexpr std::array<QStringView, 4> TabButton = {u"Option1_0", u"Option1_1", u"Option1_2",
                                                         u"Option1_3"};
inline constexpr QStringView GotFocus = u"GotFocus";
inline constexpr QStringView ListingFolder = u"QLXFILEPATH";
inline constexpr QStringView TableWidth = u"Form2Text1_0";
inline constexpr QStringView ItemWidth = u"Form2Text1_1";
inline constexpr QStringView CellPadding = u"Form2Text1_2";
inline constexpr QStringView FileTypeBox = u"Form2Check1_0";
inline constexpr QStringView AuctionSiteOrigin = u"AuctionSiteOrigin";
inline constexpr QStringView ImageOrigin = u"ImageOrigin";
inline constexpr QStringView PaymentOrigin = u"PaymentOrigin";
inline constexpr QStringView HomePageOrigin = u"HomePageOrigin";
inline constexpr QStringView BrowserPath = u"BrowserPath";
inline constexpr QStringView BrowserPort = u"BrowserPort";
inline constexpr QStringView BrowserArguments = u"BrowserArguments";
inline constexpr QStringView TitleLimit = u"TitleLimit";
// The site's input page, "{category}" standing for the listing's category id, and the category
// page a listing without one opens (出品フォームを開く).
inline constexpr QStringView ListingFormAddress = u"ListingFormAddress";
inline constexpr QStringView CategoryPageAddress = u"CategoryPageAddress";
// The listings used last, newest first (ファイル → 最近使ったファイル).
inline constexpr std::array<QStringView, 8> RecentFile = {u"RecentFile1", u"RecentFile2", u"RecentFile3",
                                                          u"RecentFile4", u"RecentFile5", u"RecentFile6",
                                                          u"RecentFile7", u"RecentFile8"};
} // namespace SettingsKey

// One key of the settings file with the default every reader of it gets.
struct SettingDefinition {
    enum class Default {
        Constant,       // `defaultValue`
        CallerSupplied, // not constant: the reader passes it ("Left", "Top": the window's place)
        HomeFolder,     // the user's home folder (Documents on Windows), ending in "/"
        NotRead,        // written only ("GotFocus")
    };
    QStringView key;
    Default kind;
    QStringView defaultValue; // for Default::Constant
};

// Every key of the settings file, in the order of the settings table of the README.
const QList<SettingDefinition>& settingDefinitions();

// The default of `key` from settingDefinitions(): the constant, or the home folder; the empty text
// for a key whose default the caller supplies, one that is never read, and an unknown key.
QString settingDefault(QStringView key);

} // namespace lw
