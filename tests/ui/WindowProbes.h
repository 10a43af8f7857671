#pragma once

#include "WindowFixture.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringView>
#include <QWidget>

namespace lw::test {

// What the window tests read off a window and how they reach its boxes, as a seller sees them.

// The object name of element `index` of a control array: "Text1_3".
QString name(QStringView stem, int index);

bool isTopMost(MainWindow& window);

// The rows whose body the body box shows: one, the body box being the one box of the bodies.
QList<int> shownBodies(WindowFixture& f);

// The pages on view (0-3).
QList<int> shownPages(WindowFixture& f);

// The widget whose focus sets activeField `field`.
QWidget* fieldBox(WindowFixture& f, int field);

// Gives the focus to the box of `field` with the mouse, as the seller would.
void clickInto(WindowFixture& f, int field);

// A box's background and a button's face in the active palette.
QColor baseColour(QWidget* box);
QColor faceColour(QWidget* button);

} // namespace lw::test
