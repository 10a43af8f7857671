#include "ui/FieldControls.h"

#include "model/ListingFields.h"

using namespace Qt::StringLiterals;

namespace lw {

QString controlKeyOfField(const QString& id) {
    // The description is made of the item rows: the bodies stand for it.
    const bool description = id == u"description"_s || id == u"descriptionText"_s;
    const ListingField* field = fieldById(description ? u"rowBody"_s : id);
    if (!field)
        return {};
    // An array by its first element (the image files); the bodies and option pairs by their stem.
    return field->isArray() && field->kind != ListingField::Kind::Body ? field->keyOf(0) : field->key;
}

} // namespace lw
