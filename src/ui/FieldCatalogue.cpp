/*
 * Gives the form's controls a fixed order and a name to show for each. The order comes from one
 * list of keys, built on first use, from which the position lookup is filled. A name is sought
 * first among the fixed texts made from the key alone, then in the window: a banner's check box, a
 * label's buddy, a button's own text, and last the frame around an option group. An empty text
 * means that no name was found.
 */
#include "ui/FieldCatalogue.h"

#include "model/Listing.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QWidget>

#include <utility>

using namespace Qt::StringLiterals;

namespace lw {

namespace {

// The word of a check box that shows something ("項目1 表示", "…バナー表示").
constexpr QStringView Shown = u"表示";

QString numbered(QStringView stem, int index) {
    return stem + u'_' + QString::number(index);
}

// The order here is what fieldOrder() reports, so moving a key changes the positions of those
// after it. A row's three keys stay together: Check1_0, Text1_0, Text2_0, then Check1_1.
QStringList makeKeys() {
    QStringList keys{u"Text3"_s};
    for (int n = 0; n < Listing::RowCount; ++n)
        keys << numbered(u"Check1", n) << numbered(u"Text1", n) << numbered(u"Text2", n);
    keys << u"Combo1_6"_s;
    // 詳細設定
    keys << u"Combo1_0"_s << u"Text5_0"_s << u"Combo1_1"_s << u"Text5_1"_s << u"Combo1_3"_s << u"Combo1_2"_s
         << u"Combo1_4"_s << u"Text4_1"_s;
    // 有料設定その他
    keys << u"Text5_2"_s << u"Text5_3"_s << u"Text5_4"_s << u"Combo1_5"_s << u"Text4_0"_s << u"Text4_2"_s;
    // 画像設定
    for (int n = 0; n < Listing::ImageCount; ++n)
        keys << numbered(u"Check4", n) << numbered(u"Text6", n);
    return keys;
}

// The stem and index of a control key of an array ("Text2_3": "Text2", 3); -1 for none.
std::pair<QStringView, int> splitKey(QStringView control) {
    // Without an underscore, or with something other than a number after the last one, the whole
    // key comes back as the stem with -1. The returned stem is a view into the caller's text and
    // must not outlive it.
    const qsizetype at = control.lastIndexOf(u'_');
    bool ok = false;
    const int index = at < 0 ? -1 : control.mid(at + 1).toInt(&ok);
    if (!ok || index < 0)
        return {control, -1};
    return {control.left(at), index};
}

QString withoutAccessKey(QString text) {
    text.remove(u'&');
    return text;
}

// The banner address boxes are named after the check box that shows the banner ("…バナー表示").
const QWidget* bannerCheckBox(const QWidget* window, QStringView control) {
    if (control == u"Text4_0")
        return window->findChild<QWidget*>(u"Check2_0"_s);
    if (control == u"Text4_2")
        return window->findChild<QWidget*>(u"Check2_1"_s);
    return nullptr;
}

// The banner's name of a banner address box, from the caption of the check box that shows the
// banner ("…バナー表示"); the empty text for other controls.
QString bannerName(const QWidget* window, QStringView control) {
    const auto* banner = qobject_cast<const QAbstractButton*>(bannerCheckBox(window, control));
    if (!banner)
        return QString();
    // A caption that does not end in 表示 is used whole.
    QString name = withoutAccessKey(banner->text());
    if (name.endsWith(Shown))
        name.chop(Shown.size());
    return name;
}

} // namespace

// Needs no window, so it also names keys that have no widget of their own. Indexes count from 0
// and shown numbers from 1: "Text2_3" gives 項目4 本文, while plain "Text2" gives 説明文. An index past
// the rows or images gives the empty text, which sends shownName() on to the window.
QString madeName(QStringView control) {
    if (control == u"Text3")
        return u"タイトル"_s;
    if (control == u"Text2")
        return u"説明文"_s;
    if (control == u"Combo1_6")
        return u"文字サイズ"_s;
    const auto [stem, index] = splitKey(control);
    if (index < 0)
        return QString();
    const QString row = u"項目"_s + QString::number(index + 1);
    const QString image = u"外部画像"_s + QString::number(index + 1);
    if (index < Listing::RowCount) {
        if (stem == u"Check1")
            return row + u' ' + Shown;
        if (stem == u"Text1")
            return row + u" 見出し"_s;
        if (stem == u"Text2")
            return row + u" 本文"_s;
    }
    if (index < Listing::ImageCount) {
        if (stem == u"Check4")
            return image + u' ' + Shown;
        if (stem == u"Text6")
            return image;
    }
    return QString();
}

const QStringList& namedControls() {
    static const QStringList keys = makeKeys();
    return keys;
}

// A key outside the list gives -1, which sorts before position 0.
int fieldOrder(QStringView control) {
    static const QHash<QString, int> positions = [] {
        QHash<QString, int> byControl;
        for (int i = 0; i < namedControls().size(); ++i)
            byControl.insert(namedControls().at(i), i);
        return byControl;
    }();
    return positions.value(control.toString(), -1);
}

QString captionOf(const QLabel* label) {
    QString name = withoutAccessKey(label->text());
    while (name.endsWith(u'：') || name.endsWith(u':'))
        name.chop(1);
    return name;
}

QString shownName(const QWidget* control) {
    const QWidget* window = control->window();
    if (QString made = madeName(control->objectName()); !made.isEmpty())
        return made;
    if (QString banner = bannerName(window, control->objectName()); !banner.isEmpty())
        return banner;
    // Input boxes carry no caption of their own, so the label whose buddy is the control names
    // them. A button with such a label takes the label's text before its own.
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (label->buddy() == control)
            return captionOf(label);
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return withoutAccessKey(button->text());
    return QString();
}

// Starts from a key, which may name no single widget. For a key "X" without a widget, the button
// "X_0" is looked up and the title of the group box directly around it is the name; a button with
// another kind of parent gives the empty text.
QString shownName(const QWidget* window, QStringView control) {
    if (QString made = madeName(control); !made.isEmpty())
        return made;
    if (const auto* widget = window->findChild<QWidget*>(control.toString()))
        return shownName(widget);
    // A control array as a whole: the option buttons of one frame.
    if (const auto* first =
            qobject_cast<const QAbstractButton*>(window->findChild<QWidget*>(numbered(control, 0)))) {
        if (const auto* frame = qobject_cast<const QGroupBox*>(first->parentWidget()))
            return withoutAccessKey(frame->title());
    }
    return QString();
}

} // namespace lw
