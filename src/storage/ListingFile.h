#pragma once

#include "model/Listing.h"
#include "model/ListingFields.h"
#include "storage/WriteResult.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

namespace lw {

// One entry of a listing file: its key, what kind of field it stores, the field's index (row,
// image, flag, list or button number) and where the field lives in a Listing. Each is one element
// of a field of listingFields() (model/ListingFields.h), or one button of an option pair.
struct ListingEntry {
    using Kind = ListingField::Kind;
    using TextField = ListingField::TextRef;
    using NumberField = ListingField::NumberRef;

    QString key;
    Kind kind;
    int index;
    TextField textField = nullptr;       // Text and Body
    NumberField numberField = nullptr;   // every other kind (Option: the pair's field)
    QString defaultValue;                // the stored form an absent entry reads as
    const ListingField* field = nullptr; // the field in listingFields()
    int element = 0;                     // the field's element, or the pair's button

    QString& text(Listing& listing) const { return textField(listing, index); }
    const QString& text(const Listing& listing) const {
        return textField(const_cast<Listing&>(listing), index);
    }
    int& number(Listing& listing) const { return numberField(listing, index); }
    int number(const Listing& listing) const { return numberField(const_cast<Listing&>(listing), index); }

    // The entry's field in its stored form.
    QString storedForm(const Listing& listing) const;
    // Sets the entry's field from a stored value as a load does: a body's "<br>" back to CR LF, a
    // number that does not convert (or is out of range for its kind) to the default, an option
    // button applied to its pair (selecting it deselects the other; "False" only deselects it).
    void assignStored(Listing& listing, const QString& value) const;
};

// Every entry, in the order SaveListing writes them: the fields of listingFields() in their order,
// an option pair as its two buttons (button 0 first), the fields of the item rows row by row (five
// entries each), those of the images line by line (two each). Keys are the window's control names
// (rowLabel's element 3: the caption box of row 3). An old file holds every one of them.
const QList<ListingEntry>& listingEntries();

// The entries of the newer fields (ListingField::whenSet: what the site's form of today asks for),
// after the others in the file: "CategoryId", "ItemCondition", "SalesMode", "ShipSchedule",
// "ReturnsAccepted", "MarkdownRatio", "ShipMethod_0" … "_7", "OtherShipName", "OtherShipFee",
// "ImageFile_0" … "_9". SaveListing writes one only when its field is set, or when the file already
// holds its key (so a cleared field is cleared in the file too): a file of older programs that is
// loaded and saved keeps its bytes, and those programs never see the keys.
const QList<ListingEntry>& siteFormEntries();

// The listing the bytes of a listing file hold: every entry of listingEntries() and
// siteFormEntries() from the one image, each value as the profile read with a 1024-byte buffer
// gives it. Bytes that are not a listing file (no section "basicsetting") give the empty listing.
// Pure.
Listing parseListing(QByteArrayView bytes);

// Reads the file at `path` once and takes every entry from those bytes (parseListing), so the
// listing comes from one version of the file even while another program replaces it. An entry that
// is missing (or a missing, unreadable or foreign file, or an empty path) takes its default, so the
// result is always a whole listing; a stored value that does not convert takes its default too.
// What killed saves of the file left beside it is removed (sweepStaleTemporaries).
// Never fails and never reports.
Listing LoadListing(const QString& path);

// What readListing found: the listing LoadListing gives and, when a file is there that could not
// be read (readFile's Failed: a folder, no permission, larger than MaxFileSize, a name that does
// not reach its file), the reason in Japanese; empty for a file read and for a missing file.
struct ListingRead {
    Listing listing;
    QString error;
};
// LoadListing with the reason it could not read the file, for a caller that tells the user.
ListingRead readListing(const QString& path);

// Writes every entry of listingEntries() to the listing file at `path` in their fixed order, then
// the entries of siteFormEntries() that are set or already in the file; entries the program does
// not know stay in the file. The file is replaced once, atomically: on failure it is left as
// it was and the reason is returned. An empty path writes nothing and succeeds.
WriteResult SaveListing(const Listing& listing, const QString& path);

} // namespace lw
