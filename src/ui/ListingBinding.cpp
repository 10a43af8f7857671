#include "ui/ListingBinding.h"

#include "storage/ListingFile.h"
#include "ui/BodyEditor.h"
#include "ui/Controls.h"
#include "ui/WidgetValues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace lw {

namespace {

using Kind = ListingEntry::Kind;

// The box a colour entry colours: its key without "BackColor".
QString colouredBox(QString key) {
    return key.remove(u"BackColor"_s);
}

// The other button of an option pair: the same stem with the last digit 1.
QString secondButton(QString key) {
    key.back() = u'1';
    return key;
}

} // namespace

struct ListingBinding::Binding {
    const ListingEntry* entry; // in listingEntries(), which lives as long as the program
    QObject* control;          // a widget, or a body's document
    QWidget* second = nullptr; // the second button of an option pair
};

ListingBinding::ListingBinding(const Controls& controls) {
    for (const ListingEntry& e : listingEntries()) {
        Binding b{&e, nullptr};
        switch (e.kind) {
        case Kind::Option:
            // One binding per pair, on its first button.
            if (e.index != 0)
                continue;
            b.control = controls.find<QRadioButton>(e.key);
            b.second = controls.find<QRadioButton>(secondButton(e.key));
            Q_ASSERT_X(bool(b.control) == bool(b.second), "ListingBinding", "half an option pair");
            break;
        case Kind::BackColor:
            b.control = controls.find<QObject>(colouredBox(e.key));
            break;
        case Kind::Body:
            b.control = controls.find<QTextDocument>(e.key);
            break;
        default:
            b.control = controls.find<QWidget>(e.key);
            break;
        }
        if (b.control)
            m_bindings.append(b);
    }
}

ListingBinding::~ListingBinding() = default;

void ListingBinding::show(const Listing& listing) const {
    using namespace WidgetValues;
    for (const Binding& b : m_bindings) {
        switch (b.entry->kind) {
        case Kind::Text:
            setText(static_cast<QLineEdit*>(b.control), b.entry->text(listing));
            break;
        case Kind::Body:
            BodyEditor::setBody(static_cast<QTextDocument*>(b.control), b.entry->text(listing));
            break;
        case Kind::BackColor:
            setBackground(b.control, b.entry->number(listing));
            break;
        case Kind::Check:
            setCheck(static_cast<QCheckBox*>(b.control), b.entry->number(listing));
            break;
        case Kind::Choice:
            setChoice(static_cast<QComboBox*>(b.control), b.entry->number(listing));
            break;
        case Kind::Option:
            setOption(static_cast<QRadioButton*>(b.control), static_cast<QRadioButton*>(b.second),
                      b.entry->number(listing));
            break;
        case Kind::SiteChoice: // not among these entries: today's form has a page of its own
            break;
        }
    }
}

void ListingBinding::read(Listing& listing) const {
    using namespace WidgetValues;
    for (const Binding& b : m_bindings) {
        const ListingEntry& e = *b.entry;
        switch (e.kind) {
        case Kind::Text:
            e.text(listing) = static_cast<const QLineEdit*>(b.control)->text();
            break;
        case Kind::Body:
            e.text(listing) = BodyEditor::body(static_cast<const QTextDocument*>(b.control));
            break;
        case Kind::BackColor:
            e.number(listing) = backColour(b.control);
            break;
        case Kind::Check:
            e.number(listing) = check(static_cast<const QCheckBox*>(b.control));
            break;
        case Kind::Choice:
            e.number(listing) = choice(static_cast<const QComboBox*>(b.control));
            break;
        case Kind::Option:
            e.number(listing) = option(static_cast<const QRadioButton*>(b.control),
                                       static_cast<const QRadioButton*>(b.second));
            break;
        case Kind::SiteChoice: // not among these entries: today's form has a page of its own
            break;
        }
    }
}

} // namespace lw
