#pragma once

#include "model/Listing.h"

#include <QList>

namespace lw {

class Controls;

// The binding between the listing and the window's controls, driven by the listing file's table:
// the control of an entry is the one whose object name is the entry's key (a colour entry's
// control is the box it colours: "Text1BackColor_3" colours "Text1_3"). A body's control is its
// document in the body box (BodyEditor): "Text2_3" is the document of row 3, and
// "Text2BackColor_3" is kept on that document.
class ListingBinding {
public:
    // Takes the control of every entry from `controls`; entries whose control `controls` does not
    // hold (a page not made yet) are left out, and neither shown nor read.
    explicit ListingBinding(const Controls& controls);
    ~ListingBinding();

    // Shows every field of `listing` in its control, the background colours included.
    void show(const Listing& listing) const;
    // Copies what the controls show into `listing`, the colours kept on the boxes included.
    void read(Listing& listing) const;

private:
    struct Binding;
    QList<Binding> m_bindings;
};

} // namespace lw
