/*
 * Keeps the drop-down texts in one table, built on first use and then shared by both functions.
 * Choices are handled as positions in these lists, so reordering or inserting an entry changes
 * what an existing position means.
 */
#include "model/ChoiceLists.h"

#include "model/Listing.h"

#include <array>

using namespace Qt::StringLiterals;

namespace lw {
namespace {

// Lists stand in the order of their index, which matches the suffixes Combo1_0 to Combo1_6 in the
// field names. An initialiser left out would still compile and leave an empty list at the end.
const std::array<QStringList, Listing::ChoiceCount>& lists() {
    // clang-format off
    static const std::array<QStringList, Listing::ChoiceCount> table{
        QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s, u"8"_s, u"9"_s},
        QStringList{u"2 日"_s, u"3 日"_s, u"4 日"_s, u"5 日"_s, u"6 日"_s, u"7 日"_s},
        QStringList{u"午前0時から午前1時"_s, u"午前1時から午前2時"_s,
                    u"午前2時から午前3時"_s, u"午前3時から午前4時"_s,
                    u"午前4時から午前5時"_s, u"午前5時から午前6時"_s,
                    u"午前6時から午前7時"_s, u"午前7時から午前8時"_s,
                    u"午前8時から午前9時"_s, u"午前9時から午前10時"_s,
                    u"午前10時から午前11時"_s, u"午前11時から午後0時（正午）"_s,
                    u"午後0時（正午）から午後1時"_s, u"午後1時から午後2時"_s,
                    u"午後2時から午後3時"_s, u"午後3時から午後4時"_s,
                    u"午後4時から午後5時"_s, u"午後5時から午後6時"_s,
                    u"午後6時から午後7時"_s, u"午後7時から午後8時"_s,
                    u"午後8時から午後9時"_s, u"午後9時から午後10時"_s,
                    u"午後10時から午後11時"_s, u"午後11時から午前0時"_s},
        QStringList{u"0 回"_s, u"1 回"_s, u"2 回"_s, u"3 回"_s},
        QStringList{u"北海道"_s, u"青森県"_s, u"岩手県"_s, u"宮城県"_s, u"秋田県"_s, u"山形県"_s,
                    u"福島県"_s, u"茨城県"_s, u"栃木県"_s, u"群馬県"_s, u"埼玉県"_s, u"千葉県"_s,
                    u"東京都"_s, u"神奈川県"_s, u"山梨県"_s, u"長野県"_s, u"新潟県"_s, u"富山県"_s,
                    u"石川県"_s, u"福井県"_s, u"岐阜県"_s, u"静岡県"_s, u"愛知県"_s, u"三重県"_s,
                    u"滋賀県"_s, u"京都府"_s, u"大阪府"_s, u"兵庫県"_s, u"奈良県"_s, u"和歌山県"_s,
                    u"鳥取県"_s, u"島根県"_s, u"岡山県"_s, u"広島県"_s, u"山口県"_s, u"徳島県"_s,
                    u"香川県"_s, u"愛媛県"_s, u"高知県"_s, u"福岡県"_s, u"佐賀県"_s, u"長崎県"_s,
                    u"熊本県"_s, u"大分県"_s, u"宮崎県"_s, u"鹿児島県"_s, u"沖縄県"_s, u"海外"_s},
        QStringList{QString(), u"新品"_s, u"美品"_s, u"非売品"_s, u"限定品"_s, u"保証書付"_s,
                    u"全巻セット"_s, u"正規店購入"_s, u"産地直送"_s},
        QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s},
    };
    // clang-format on
    return table;
}

} // namespace

// An index outside the table makes at() throw std::out_of_range; the cast turns a negative one
// into a huge value, so it throws too.
const QStringList& choiceList(int index) {
    return lists().at(static_cast<std::size_t>(index));
}

// List 3 has four entries, so positions 0 to 3 pass and 4 fails. NoChoice passes before the list
// is looked up, whatever the index.
bool isValidChoice(int index, int position) {
    return position == NoChoice || (position >= 0 && position < choiceList(index).size());
}

} // namespace lw
