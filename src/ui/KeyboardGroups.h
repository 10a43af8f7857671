#pragma once

#include <QObject>

#include <array>

class QRadioButton;

namespace lw {

// How the keyboard moves through the window's radio buttons.
//
// The page buttons form a button group of their own: the arrow keys move between them and select
// the page, and never reach the option pairs inside the pages (Qt's automatic grouping gathers
// every radio button under one parent, the hidden pages' included).
//
// Each option pair is one Tab stop: the selected button, or the first while neither is selected
// (Qt leaves both stops of a pair that has no selection, or none when another group took them).
class KeyboardGroups : public QObject {
    Q_OBJECT

public:
    // `pages`: the page buttons from left to right. The group is a child of this object,
    // which `parent` owns.
    KeyboardGroups(const QList<QRadioButton*>& pages, QObject* parent);

    // Keeps `first` and `second` one Tab stop from now on, whatever selects them.
    void followPair(QRadioButton* first, QRadioButton* second);
};

} // namespace lw
