#pragma once

#include "browserapi/PasteReport.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace lw {

// The texts of the main window's status line, as plain functions of what they report.

// Characters as the auction site counts them: code points, so that an emoji or 𠮷 (two UTF-16
// units) counts as one.
int characterCount(QStringView text);

// The title limit from the stored text of "TitleLimit": a whole number above 0 (blanks and
// full-width digits allowed), otherwise the key's default.
int titleLimitFrom(const QString& stored);

struct TitleCount {
    QString text; // "タイトル 19/65"; past the limit "タイトル 66/65（1文字超過）"
    bool overLimit = false;
};
// The title's length against `limit`. Nothing is cut: the count only says so.
TitleCount titleCount(QStringView title, int limit);

// A text box's text with the name it goes by.
struct NamedText {
    QString name;
    QStringView text;
};

// A character that code page 932 cannot hold (the files and the description get "?" for it) and
// the field it is in. `character` is the character itself, or "U+XXXX" for one that shows
// nothing (a control, format, private-use or separator character, a lone surrogate).
struct OutsideCharacter {
    QString character;
    QString field;

    bool operator==(const OutsideCharacter&) const = default;
};

// Every character of `fields` outside code page 932: in the order of the fields, and within one
// field in the order of first appearance, each character once per field.
QList<OutsideCharacter> charactersOutsideCodePage(const QList<NamedText>& fields);

// "Shift_JIS にない文字: ♡ (タイトル), 😀 (項目3 本文)"; the empty text when there are none.
// After `shown` characters the rest are counted ("… ほか 3 文字").
QString outsideCharactersText(const QList<OutsideCharacter>& characters, int shown = 6);

// Said after a Paste that found no form while the seller's everyday browser runs: Paste looks
// only in Lotwright's browser, and where to open the form instead.
QString everydayBrowserHint();

// The rows that hold text but whose include box is not ticked, so that the description leaves them
// out: "項目3 は説明に入りません（チェックなし）", several as "項目3、項目5 は…"; `rows` are row
// numbers from 0, in order. The empty text for none.
QString untickedRowsText(const QList<int>& rows);

// What a Paste did, naming the window filled: "貼り付け 42/42 項目 — <its page title>", with the
// fields it could not fill "貼り付け 39/42 項目 — <title> — 入力できなかった項目: 数量, 市区町村,
// 最低落札価格" (not when none took a value: that would be every field); when no window held the
// form "貼り付け: 出品フォームが見つかりませんでした（ウィンドウ 3 個を調べました）", or with no
// window at all "…（ブラウザーのウィンドウがありません）". With the profile the page matched:
// "貼り付け 15/15 項目（今日のフォーム）— <title>"; a look at the form without writing says
// "フォームの確認 …", names the rows whose element is missing and the form's controls no row covers.
// The photos given and refused, and the profile files that could not be taken, follow.
// `missedNames` are the names of the fields in report.missed, in its order.
QString pasteOutcomeText(const PasteReport& report, const QStringList& missedNames);

} // namespace lw
