/*
 * Keeps the window's controls and the listing document in step, in both directions. The
 * constructor pairs table entries with controls, and from then on document signals lead to show()
 * and control signals to write(). Both compare against m_shown, the values last exchanged with the
 * controls, so that only real differences travel on. While show() fills the controls, m_showing
 * stops their change signals from being written back as edits.
 */
#include "ui/ListingBinding.h"

#include "document/ListingDocument.h"
#include "model/ListingFields.h"
#include "storage/ListingFile.h"
#include "ui/BodyEditor.h"
#include "ui/Controls.h"
#include "ui/WidgetValues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace lw {

namespace {

using Kind = ListingEntry::Kind;

// Texts and bodies are reached through text(); the other kinds, colours and option pairs included,
// through number().
bool isText(const ListingEntry& e) {
    return e.kind == Kind::Text || e.kind == Kind::Body;
}

bool sameField(const ListingEntry& e, const Listing& a, const Listing& b) {
    return isText(e) ? e.text(a) == e.text(b) : e.number(a) == e.number(b);
}

void copyField(const ListingEntry& e, const Listing& from, Listing& to) {
    if (isText(e))
        e.text(to) = e.text(from);
    else
        e.number(to) = e.number(from);
}

} // namespace

// The header only declares this type, so the constructor and the destructor, which need it
// complete for the list of bindings, are defined below it.
struct ListingBinding::Binding {
    const ListingEntry* entry; // in listingEntries(), which lives as long as the program
    QWidget* control;          // the control; for a body or its colour the body box
    QWidget* second = nullptr; // the second button of an option pair
    int row = 0;               // a body's row
};

ListingBinding::ListingBinding(const Controls& controls, ListingDocument& document, QObject* parent)
    : QObject(parent)
    , m_document(document) {
    // The entries of the first file format's fields, then those of the newer ones.
    for (const QList<ListingEntry>* entries : {&listingEntries(), &siteFormEntries()}) {
        for (const ListingEntry& e : *entries) {
            Binding b{&e, nullptr};
            switch (e.kind) {
            case Kind::Option:
                // One binding per pair, on its first button.
                if (e.element != 0)
                    continue;
                b.control = controls.find<QRadioButton>(e.field->keyOf(0));
                b.second = controls.find<QRadioButton>(e.field->keyOf(1));
                // A pair is bound with both buttons or not at all: the null check below looks at
                // the first only, and follow() and showField() use the second unchecked.
                Q_ASSERT_X(bool(b.control) == bool(b.second), "ListingBinding", "half an option pair");
                break;
            case Kind::BackColor: {
                const ListingField* coloured = fieldById(e.field->colours);
                if (coloured->kind == Kind::Body) {
                    b.control = controls.find<BodyEditor>(coloured->key);
                    b.row = e.element;
                } else {
                    // A plain QWidget is enough here, because a colour is painted on the control's
                    // background whatever its type.
                    b.control = controls.find<QWidget>(coloured->keyOf(e.element));
                }
                break;
            }
            case Kind::Body:
                b.control = controls.find<BodyEditor>(e.field->key);
                b.row = e.element;
                break;
            default:
                // Found as a plain QWidget, yet follow(), showField() and take() cast it by the
                // entry's kind without a check. The key of a Text entry must therefore name a
                // QLineEdit, that of a Check entry a QCheckBox, and that of a Choice or SiteChoice
                // entry a QComboBox.
                b.control = controls.find<QWidget>(e.key);
                break;
            }
            if (b.control)
                m_bindings.append(b);
        }
    }
    // A separate pass, made once the list is complete: follow() keeps references to the list's
    // elements, and appending could move them. For the same reason m_bindings must not change
    // after this.
    for (const Binding& b : m_bindings)
        follow(b);
    connect(&m_document, &ListingDocument::replaced, this, [this] { show(true); });
    connect(&m_document, &ListingDocument::edited, this, [this] { show(false); });
}

ListingBinding::~ListingBinding() = default;

void ListingBinding::follow(const Binding& b) {
    const auto written = [this, &b] {
        write(b);
    };
    switch (b.entry->kind) {
    case Kind::Text:
        connect(static_cast<QLineEdit*>(b.control), &QLineEdit::textChanged, this, written);
        break;
    case Kind::Body:
        // One box holds the bodies of several rows and reports each change with its row, so each
        // binding picks out its own. A change in row 3 is written by the binding with row 3 and
        // ignored by the others.
        connect(static_cast<BodyEditor*>(b.control), &BodyEditor::bodyChanged, this, [this, &b](int row) {
            if (row == b.row)
                write(b);
        });
        break;
    case Kind::BackColor:
        break; // the colour command writes the listing; the box only shows it
    case Kind::Check:
        connect(static_cast<QCheckBox*>(b.control), &QCheckBox::stateChanged, this, written);
        break;
    case Kind::Choice: {
        // The seller's own text in the box is no position of the list: the text counts too.
        auto* box = static_cast<QComboBox*>(b.control);
        // One pick from the list can raise both signals; the second then finds the listing already
        // equal in write() and makes no edit.
        connect(box, &QComboBox::currentIndexChanged, this, written);
        connect(box, &QComboBox::editTextChanged, this, written);
        break;
    }
    case Kind::Option:
        connect(static_cast<QRadioButton*>(b.control), &QRadioButton::toggled, this, written);
        connect(static_cast<QRadioButton*>(b.second), &QRadioButton::toggled, this, written);
        break;
    case Kind::SiteChoice:
        connect(static_cast<QComboBox*>(b.control), &QComboBox::currentIndexChanged, this, written);
        break;
    }
}

// Three values meet here: the listing's, the one in m_shown and the one the control really took. A
// field is skipped when the first two agree, and goes back into the document when the last differs
// from the first.
void ListingBinding::show(bool everyField) {
    const Listing& listing = m_document.listing();
    // A value a control cannot hold (a line break in a line box) becomes what the control holds.
    QList<const Binding*> changedByControl;
    m_showing = true;
    for (const Binding& b : m_bindings) {
        if (!everyField && sameField(*b.entry, listing, m_shown))
            continue;
        showField(b, listing);
        // Reads the control back at once, so m_shown holds what it accepted and not what it was
        // offered.
        take(b, m_shown);
        if (!sameField(*b.entry, listing, m_shown))
            changedByControl.append(&b);
    }
    m_showing = false;
    // The corrections wait until m_showing is off and go in as a single edit. When the document
    // then reports that edit, these fields already equal m_shown and are not shown again.
    if (!changedByControl.isEmpty()) {
        m_document.edit([&](Listing& edited) {
            for (const Binding* b : changedByControl)
                copyField(*b->entry, m_shown, edited);
        });
    }
}

void ListingBinding::showField(const Binding& b, const Listing& listing) {
    using namespace WidgetValues;
    const ListingEntry& e = *b.entry;
    switch (e.kind) {
    case Kind::Text:
        setText(static_cast<QLineEdit*>(b.control), e.text(listing));
        break;
    case Kind::Body:
        static_cast<BodyEditor*>(b.control)->setBody(b.row, e.text(listing));
        break;
    case Kind::BackColor:
        // Body colours belong to one row of the shared box, so the box is told the row; any other
        // control is painted as a whole.
        if (auto* bodies = qobject_cast<BodyEditor*>(b.control))
            bodies->setRowColour(b.row, e.number(listing));
        else
            paintBackground(b.control, e.number(listing));
        break;
    case Kind::Check:
        setCheck(static_cast<QCheckBox*>(b.control), e.number(listing));
        break;
    case Kind::Choice:
        setChoice(static_cast<QComboBox*>(b.control), e.number(listing));
        break;
    case Kind::Option:
        setOption(static_cast<QRadioButton*>(b.control), static_cast<QRadioButton*>(b.second),
                  e.number(listing));
        break;
    case Kind::SiteChoice:
        setSiteChoice(static_cast<QComboBox*>(b.control), e.number(listing));
        break;
    }
    // For most kinds take() soon overwrites this with the control's own value. For a colour take()
    // does nothing, so this copy alone records it; without it the colour would look changed at the
    // next edit and be set again.
    copyField(e, listing, m_shown);
}

void ListingBinding::write(const Binding& b) {
    if (m_showing)
        return; // the control follows the listing
    // m_shown is brought up to date before the document is edited. The show(false) that follows
    // the edit then finds this field unchanged and leaves alone the control the seller is typing
    // in.
    take(b, m_shown);
    // Signals that leave the value as the listing has it end here, so they cause no edit.
    if (!sameField(*b.entry, m_shown, m_document.listing()))
        m_document.edit([&](Listing& listing) { copyField(*b.entry, m_shown, listing); });
}

// The counterpart of showField(): it only reads the control, and the caller chooses which listing
// receives the value. Both callers pass m_shown, never the document's listing, which changes
// through edit() alone.
void ListingBinding::take(const Binding& b, Listing& listing) const {
    using namespace WidgetValues;
    const ListingEntry& e = *b.entry;
    switch (e.kind) {
    case Kind::Text:
        e.text(listing) = static_cast<const QLineEdit*>(b.control)->text();
        break;
    case Kind::Body:
        e.text(listing) = static_cast<const BodyEditor*>(b.control)->body(b.row);
        break;
    case Kind::BackColor:
        break; // a colour only ever comes from the listing
    case Kind::Check:
        e.number(listing) = check(static_cast<const QCheckBox*>(b.control));
        break;
    case Kind::Choice:
        e.number(listing) = choice(static_cast<const QComboBox*>(b.control));
        break;
    case Kind::Option:
        e.number(listing) =
            option(static_cast<const QRadioButton*>(b.control), static_cast<const QRadioButton*>(b.second));
        break;
    case Kind::SiteChoice:
        e.number(listing) = siteChoice(static_cast<const QComboBox*>(b.control));
        break;
    }
}

} // namespace lw
