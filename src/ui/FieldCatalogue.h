#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

class QLabel;
class QWidget;

namespace lw {

// The names the seller sees for the listing's fields, by control key (the object names of the
// window's forms, which are the listing file's keys) or a control array's stem for the array as a
// whole (an option pair's two buttons, "説明文" for every row's body, the description), all from
// the field table (model/ListingFields.h).
//
// A box with a label is named by its label (its buddy in the .ui file), a check box or an option
// button by its own caption, an option pair by the frame around it. The table makes the names of
// the boxes without a label (the title, the item rows' boxes, captions and bodies, the font size,
// the image addresses) and says whose caption names the banners' addresses.

// The keys of the window's boxes that carry a name given by nameFieldControls(), in the window's
// order (the table's `order`): the title, the item rows (each row's box, caption and body), then
// the pages "詳細設定", "有料設定その他" and "画像設定" from top to bottom.
const QStringList& namedControls();

// The position of `control` in namedControls(); -1 for a control not there.
int fieldOrder(QStringView control);
// Whether `control` is one of namedControls(): a box that carries its field's name and whose
// text the status line watches.
bool isNamedControl(QStringView control);

// The name made for `control`, a box without a label of its own ("タイトル", "項目3 本文",
// "外部画像10", "説明文" for the bodies together); the empty text for the others. The banner
// address boxes take theirs from the window (shownName()).
QString madeName(QStringView control);

// What the seller sees a field called in `window`, by control key or by field id ("title",
// "rowBody[3]" for an array's element, "description" for the bodies together); the empty text for
// a name the window does not know (or whose page is not made yet).
QString shownName(const QWidget* window, QStringView name);

// What the seller sees `control` (a widget of the window) called; the empty text for none.
QString shownName(const QWidget* control);

// The text of `label` as a name: without the access key's "&" and a closing "：" or ":".
QString captionOf(const QLabel* label);

} // namespace lw
