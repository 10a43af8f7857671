#include "ui/ListingBinding.h"

#include "ui/Controls.h"
#include "ui/WidgetValues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace lw {

namespace {

enum class Kind { Text, Body, Colour, Check, Choice, Option };

using TextRef = QString& (*)(Listing&, int);
using NumberRef = int& (*)(Listing&, int);

// One entry of the listing file: its key, its kind, the index its accessor receives (row, image,
// flag, list or button number) and its place in the Listing.
struct Entry {
    QString key;
    Kind kind;
    int index;
    TextRef text = nullptr;
    NumberRef number = nullptr;
};

QString numbered(QStringView stem, int n) {
    return stem + QString::number(n);
}

QList<Entry> entries() {
    QList<Entry> t;
    t.append({u"Text3"_s, Kind::Text, 0, [](Listing& l, int) -> QString& {
                  return l.title;
              }});
    t.append({u"Text3BackColor"_s, Kind::Colour, 0, nullptr, [](Listing& l, int) -> int& {
                  return l.titleBackColor;
              }});
    for (int n = 0; n < Listing::FlagCount; ++n)
        t.append({numbered(u"Check3_", n), Kind::Check, n, nullptr, [](Listing& l, int i) -> int& {
                      return l.flags[i];
                  }});
    for (int n = 0; n < Listing::ChoiceCount; ++n)
        t.append({numbered(u"Combo1_", n), Kind::Choice, n, nullptr, [](Listing& l, int i) -> int& {
                      return l.choices[i];
                  }});
    for (int n = 0; n < 2; ++n)
        t.append({numbered(u"Option2_", n), Kind::Option, n, nullptr, [](Listing& l, int) -> int& {
                      return l.shippingPayer;
                  }});
    for (int n = 0; n < 2; ++n)
        t.append({numbered(u"Option3_", n), Kind::Option, n, nullptr, [](Listing& l, int) -> int& {
                      return l.shipTiming;
                  }});
    const TextRef bannerTexts[3] = {
        [](Listing& l, int) -> QString& { return l.boothBannerText; },
        [](Listing& l, int) -> QString& { return l.city; },
        [](Listing& l, int) -> QString& { return l.paymentBannerText; },
    };
    for (int n = 0; n < 3; ++n)
        t.append({numbered(u"Text4_", n), Kind::Text, n, bannerTexts[n]});
    for (int n = 0; n < Listing::AmountCount; ++n)
        t.append({numbered(u"Text5_", n), Kind::Text, n, [](Listing& l, int i) -> QString& {
                      return l.amounts[i];
                  }});
    const NumberRef banners[2] = {
        [](Listing& l, int) -> int& { return l.showBoothBanner; },
        [](Listing& l, int) -> int& { return l.showPaymentBanner; },
    };
    for (int n = 0; n < 2; ++n)
        t.append({numbered(u"Check2_", n), Kind::Check, n, nullptr, banners[n]});
    for (int i = 0; i < Listing::RowCount; ++i) {
        t.append({numbered(u"Text1_", i), Kind::Text, i, [](Listing& l, int r) -> QString& {
                      return l.rows[r].label;
                  }});
        t.append({numbered(u"Text1BackColor_", i), Kind::Colour, i, nullptr, [](Listing& l, int r) -> int& {
                      return l.rows[r].labelBackColor;
                  }});
        t.append({numbered(u"Text2_", i), Kind::Body, i, [](Listing& l, int r) -> QString& {
                      return l.rows[r].body;
                  }});
        t.append({numbered(u"Text2BackColor_", i), Kind::Colour, i, nullptr, [](Listing& l, int r) -> int& {
                      return l.rows[r].bodyBackColor;
                  }});
        t.append({numbered(u"Check1_", i), Kind::Check, i, nullptr, [](Listing& l, int r) -> int& {
                      return l.rows[r].included;
                  }});
    }
    for (int i = 0; i < Listing::ImageCount; ++i) {
        t.append({numbered(u"Text6_", i), Kind::Text, i, [](Listing& l, int r) -> QString& {
                      return l.images[r].url;
                  }});
        t.append({numbered(u"Check4_", i), Kind::Check, i, nullptr, [](Listing& l, int r) -> int& {
                      return l.images[r].included;
                  }});
    }
    return t;
}

// The box a colour entry colours: its key without "BackColor".
QString colouredBox(QString key) {
    return key.remove(u"BackColor"_s);
}

// The other button of an option pair: the same stem with the last digit 1.
QString secondButton(QString key) {
    key.back() = u'1';
    return key;
}

// The entry's value in `listing`; the accessors name a place, so a const listing is read through
// a reference to it.
QString textOf(const Entry& e, const Listing& listing) {
    return e.text(const_cast<Listing&>(listing), e.index);
}

int numberOf(const Entry& e, const Listing& listing) {
    return e.number(const_cast<Listing&>(listing), e.index);
}

} // namespace

struct ListingBinding::Binding {
    Entry entry;
    QWidget* control;
    QWidget* second = nullptr; // the second button of an option pair
};

ListingBinding::ListingBinding(const Controls& controls) {
    for (const Entry& e : entries()) {
        switch (e.kind) {
        case Kind::Option:
            // One binding per pair, on its first button.
            if (e.index == 0)
                m_bindings.append(
                    {e, controls.get<QRadioButton>(e.key), controls.get<QRadioButton>(secondButton(e.key))});
            break;
        case Kind::Colour:
            m_bindings.append({e, controls.get<QWidget>(colouredBox(e.key))});
            break;
        default:
            m_bindings.append({e, controls.get<QWidget>(e.key)});
            break;
        }
    }
}

ListingBinding::~ListingBinding() = default;

void ListingBinding::show(const Listing& listing) const {
    using namespace WidgetValues;
    for (const Binding& b : m_bindings) {
        switch (b.entry.kind) {
        case Kind::Text:
            setText(static_cast<QLineEdit*>(b.control), textOf(b.entry, listing));
            break;
        case Kind::Body:
            setBody(static_cast<QPlainTextEdit*>(b.control), textOf(b.entry, listing));
            break;
        case Kind::Colour:
            setBackground(b.control, numberOf(b.entry, listing));
            break;
        case Kind::Check:
            setCheck(static_cast<QCheckBox*>(b.control), numberOf(b.entry, listing));
            break;
        case Kind::Choice:
            setChoice(static_cast<QComboBox*>(b.control), numberOf(b.entry, listing));
            break;
        case Kind::Option:
            setOption(static_cast<QRadioButton*>(b.control), static_cast<QRadioButton*>(b.second),
                      numberOf(b.entry, listing));
            break;
        }
    }
}

void ListingBinding::read(Listing& listing) const {
    using namespace WidgetValues;
    for (const Binding& b : m_bindings) {
        const Entry& e = b.entry;
        switch (e.kind) {
        case Kind::Text:
            e.text(listing, e.index) = static_cast<const QLineEdit*>(b.control)->text();
            break;
        case Kind::Body:
            e.text(listing, e.index) = body(static_cast<const QPlainTextEdit*>(b.control));
            break;
        case Kind::Colour:
            break; // set by the background command, not by the box
        case Kind::Check:
            e.number(listing, e.index) = check(static_cast<const QCheckBox*>(b.control));
            break;
        case Kind::Choice:
            e.number(listing, e.index) = choice(static_cast<const QComboBox*>(b.control));
            break;
        case Kind::Option:
            e.number(listing, e.index) = option(static_cast<const QRadioButton*>(b.control),
                                                static_cast<const QRadioButton*>(b.second));
            break;
        }
    }
}

} // namespace lw
