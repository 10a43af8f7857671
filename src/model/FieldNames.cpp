/*
 * Builds one table of control names and their Japanese names on first use, and a hash from control
 * name to table position. fieldName() goes through fieldOrder() to the hash and then back into the
 * table, so both lookups rest on the order set in makeTable().
 */
#include "model/FieldNames.h"

#include "model/Listing.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace lw {

namespace {

QString numbered(QStringView stem, int index) {
    return stem + u'_' + QString::number(index);
}

// The order of the append calls is the order fieldOrder() reports; an entry inserted here shifts
// the position of every later one.
QList<FieldName> makeTable() {
    QList<FieldName> table;
    table.append({u"Text3"_s, u"タイトル"_s});
    for (int n = 0; n < Listing::RowCount; ++n) {
        const QString row = u"項目"_s + QString::number(n + 1);
        // Names count from 1 while control suffixes count from 0: n = 0 gives Check1_0 the name
        // "項目1 表示".
        table.append({numbered(u"Check1", n), row + u" 表示"_s});
        table.append({numbered(u"Text1", n), row + u" 見出し"_s});
        table.append({numbered(u"Text2", n), row + u" 本文"_s});
    }
    table.append({u"Combo1_6"_s, u"文字サイズ"_s});
    // 詳細設定
    table.append({u"Combo1_0"_s, u"数量"_s, u"Label1_0"_s});
    table.append({u"Text5_0"_s, u"開始価格"_s, u"Label1_1"_s});
    table.append({u"Combo1_1"_s, u"オークション期間"_s, u"Label1_3"_s});
    table.append({u"Text5_1"_s, u"希望落札価格"_s, u"Label1_2"_s});
    // Suffixes do not follow the window's order: Combo1_3 stands before Combo1_2.
    table.append({u"Combo1_3"_s, u"自動再出品"_s, u"Label1_5"_s});
    table.append({u"Combo1_2"_s, u"終了時間"_s, u"Label1_4"_s});
    table.append({u"Combo1_4"_s, u"都道府県"_s, u"Label1_6"_s});
    table.append({u"Text4_1"_s, u"市区町村"_s, u"Label1_7"_s});
    // 有料設定その他
    table.append({u"Text5_2"_s, u"注目のオークション"_s, u"Label1_9"_s});
    table.append({u"Text5_3"_s, u"即買価格"_s, u"Label1_10"_s});
    table.append({u"Text5_4"_s, u"最低落札価格"_s, u"Label1_11"_s});
    table.append({u"Combo1_5"_s, u"目立ちアイコン"_s, u"Label1_8"_s});
    table.append({u"Text4_0"_s, u"マイ・オークションバナー"_s});
    table.append({u"Text4_2"_s, u"Yahoo!かんたん決済バナー"_s});
    // 画像設定
    for (int n = 0; n < Listing::ImageCount; ++n) {
        const QString image = u"外部画像"_s + QString::number(n + 1);
        table.append({numbered(u"Check4", n), image + u" 表示"_s});
        table.append({numbered(u"Text6", n), image});
    }
    return table;
}

// Maps to positions, not entries; a control listed twice would keep its last position, since
// insert() overwrites.
const QHash<QString, int>& positions() {
    static const QHash<QString, int> index = [] {
        QHash<QString, int> byControl;
        const QList<FieldName>& table = fieldNames();
        for (int i = 0; i < table.size(); ++i)
            byControl.insert(table[i].control, i);
        return byControl;
    }();
    return index;
}

} // namespace

const QList<FieldName>& fieldNames() {
    static const QList<FieldName> table = makeTable();
    return table;
}

int fieldOrder(QStringView control) {
    return positions().value(control.toString(), -1);
}

QString fieldName(QStringView control) {
    const int at = fieldOrder(control);
    // The -1 of an unnamed control must be caught before it is used as an index.
    return at < 0 ? QString() : fieldNames()[at].name;
}

} // namespace lw
