#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

class QLabel;
class QWidget;

namespace lw {

// The window's one catalogue of the names the seller sees for its fields, by control key: the
// object names of the window's forms (the listing file's keys, "Text3", "Combo1_0", "Check3_24"),
// or a control array's stem for the array as a whole ("Option2": both buttons, "Text2": every
// row's body, the description).
//
// A box with a label is named by its label (its buddy in the .ui file), a check box or an option
// button by its own caption, an array of option buttons by the frame around them. Names are made
// here only for the boxes without a label: the title, the item rows' boxes, captions and bodies,
// the font size, the banners' addresses and the image addresses.

// The keys of the window's boxes that carry a name given by nameFieldControls(), in the window's
// order: the title, the item rows (each row's box, caption and body), then the pages "詳細設定",
// "有料設定その他" and "画像設定" from top to bottom.
const QStringList& namedControls();

// The position of `control` in namedControls(); -1 for a control not there.
int fieldOrder(QStringView control);

// The name made for `control`, a box without a label of its own ("タイトル", "項目3 本文",
// "外部画像10", "説明文" for the bodies together); the empty text for the others. The banner
// address boxes take theirs from the window (shownName()).
QString madeName(QStringView control);

// What the seller sees `control` called in `window`; the empty text for a key the window does
// not name (or whose page is not made yet).
QString shownName(const QWidget* window, QStringView control);

// What the seller sees `control` (a widget of the window) called; the empty text for none.
QString shownName(const QWidget* control);

// The text of `label` as a name: without the access key's "&" and a closing "：" or ":".
QString captionOf(const QLabel* label);

} // namespace lw
