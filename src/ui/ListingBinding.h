#pragma once

#include "model/Listing.h"

#include <QList>
#include <QObject>

namespace lw {

class Controls;
class ListingDocument;
struct ListingEntry;

// The window's controls as a view of the listing document, driven by the listing file's table:
// the control of an entry is the one whose object name is the entry's key (a colour entry's
// control is the box of the field it colours, model/ListingFields.h). A body's control is its row
// of the body box (BodyEditor), which holds one document per row.
//
// The binding shows the document's listing in its controls, follows every change of the listing
// by showing the fields that changed, and writes each change the seller makes in a control into
// the document's listing (text, choice, check, option pair; a colour is only ever shown). No field
// is ever read back from a control for any other purpose.
class ListingBinding : public QObject {
    Q_OBJECT

public:
    // Binds the entries whose control `controls` holds (those of a page not made yet are left
    // out). They show the listing from the document's next replacement (a load) on, or from
    // showListing(). `document` must outlive the binding.
    ListingBinding(const Controls& controls, ListingDocument& document, QObject* parent = nullptr);
    ~ListingBinding() override;

    // Shows every bound field of the listing as it is now.
    void showListing() { show(true); }

private:
    struct Binding;

    // Every bound field of the listing into its control (a listing replaced), or only those that
    // differ from what the controls were last given (an edit).
    void show(bool everyField);
    void showField(const Binding& binding, const Listing& listing);
    // The field of `binding` from its control into the document.
    void write(const Binding& binding);
    // What the control of `binding` holds, into its field of `listing`.
    void take(const Binding& binding, Listing& listing) const;
    void follow(const Binding& binding);

    ListingDocument& m_document;
    QList<Binding> m_bindings;
    Listing m_shown; // the bound fields as the controls were last given them or gave them
    bool m_showing = false;
};

} // namespace lw
