#include "ui/FieldCatalogue.h"

#include "model/ListingFields.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace lw {

namespace {

// The word of a check box that shows something ("項目1 表示", "…バナー表示").
constexpr QStringView Shown = u"表示";

// The bodies together: the description (the body box's key, or the id of the text a fill row
// takes).
constexpr QStringView DescriptionId = u"description";
const QString& descriptionKey() {
    static const QString key = fieldById(u"rowBody")->key;
    return key;
}

QString withoutAccessKey(QString text) {
    text.remove(u'&');
    return text;
}

// A box named after the caption of another field's check box ("…バナー表示" names the banner's
// address box): that caption without its "表示"; the empty text for other controls.
QString nameFromCaption(const QWidget* window, const FieldElement& box) {
    if (!box || box.field->nameFrom.isEmpty())
        return QString();
    const ListingField* from = fieldById(box.field->nameFrom);
    const auto* caption =
        from ? qobject_cast<const QAbstractButton*>(window->findChild<QWidget*>(from->keyOf(box.element)))
             : nullptr;
    if (!caption)
        return QString();
    QString name = withoutAccessKey(caption->text());
    if (name.endsWith(Shown))
        name.chop(Shown.size());
    return name;
}

// The control key a name is asked for by: a key as it stands, or a field id ("title", an array's
// element "rowBody[3]") as its control's key.
QString keyOfName(QStringView name) {
    if (name == DescriptionId)
        return descriptionKey();
    QStringView id = name;
    int element = 0;
    if (const qsizetype open = name.indexOf(u'['); open > 0 && name.endsWith(u']')) {
        bool ok = false;
        element = name.mid(open + 1, name.size() - open - 2).toInt(&ok);
        if (!ok)
            return name.toString();
        id = name.left(open);
    }
    const ListingField* field = fieldById(id);
    if (!field || element < 0 ||
        element >= std::max(field->count, field->kind == ListingField::Kind::Option ? 2 : 1))
        return name.toString();
    // An option pair's id names the pair as a whole, as its stem does.
    if (field->kind == ListingField::Kind::Option && !name.contains(u'['))
        return field->key;
    return field->keyOf(element);
}

} // namespace

QString madeName(QStringView control) {
    if (control == descriptionKey())
        return u"説明文"_s;
    const FieldElement box = fieldOfKey(control);
    return box ? box.field->madeName(box.element) : QString();
}

const QStringList& namedControls() {
    static const QStringList keys = [] {
        QStringList named;
        for (const FieldElement& box : namedBoxes())
            named << box.key();
        return named;
    }();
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

bool isNamedControl(QStringView control) {
    return fieldOrder(control) >= 0;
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
    if (QString borrowed = nameFromCaption(window, fieldOfKey(control->objectName())); !borrowed.isEmpty())
        return borrowed;
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (label->buddy() == control)
            return captionOf(label);
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return withoutAccessKey(button->text());
    return QString();
}

QString shownName(const QWidget* window, QStringView name) {
    const QString control = keyOfName(name);
    if (QString made = madeName(control); !made.isEmpty())
        return made;
    if (const auto* widget = window->findChild<QWidget*>(control))
        return shownName(widget);
    // A control array as a whole: the option buttons of one frame.
    if (const auto* first =
            qobject_cast<const QAbstractButton*>(window->findChild<QWidget*>(control + u"_0"_s))) {
        if (const auto* frame = qobject_cast<const QGroupBox*>(first->parentWidget()))
            return withoutAccessKey(frame->title());
    }
    return QString();
}

} // namespace lw
