/*
 * Reads a test window's state and clicks its boxes through the fixture. clickInto() gets its
 * target from fieldBox(), which turns a field number into an object name.
 */
#include "WindowProbes.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace lw::test {

QString name(QStringView stem, int index) {
    return stem + u'_' + QString::number(index);
}

// False too while the window has no native handle yet.
bool isTopMost(MainWindow& window) {
    return window.windowHandle() && window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
}

QList<int> shownBodies(WindowFixture& f) {
    QList<int> shown;
    if (!f.bodyEditor()->isHidden())
        shown << f.bodyEditor()->shownRow();
    return shown;
}

QList<int> shownPages(WindowFixture& f) {
    QList<int> shown;
    for (int n = 0; n < 4; ++n) {
        // isHidden() is about the page itself: hiding only the window keeps the page counted,
        // where isVisible() would drop it.
        if (!f.find<QWidget>(name(u"Frame1", n))->isHidden())
            shown << n;
    }
    return shown;
}

QWidget* fieldBox(WindowFixture& f, int field) {
    if (field == 50)
        return f.find<QLineEdit>(u"Text3"_s);
    if (field < 15)
        return f.find<QLineEdit>(name(u"Text1", field));
    // Field 18 gives "Text2_3", and box() switches the shared body box to row 3.
    return f.box(name(u"Text2", field - 15));
}

// The recursion is one level deep, since 15-29 become 0-14.
void clickInto(WindowFixture& f, int field) {
    if (field >= 15 && field < 30)
        clickInto(f, field - 15); // a body is shown once its caption had the focus
    QWidget* box = fieldBox(f, field);
    // A scrolling text box takes mouse events on its viewport.
    if (auto* edit = qobject_cast<QPlainTextEdit*>(box))
        QTest::mouseClick(edit->viewport(), Qt::LeftButton);
    else
        QTest::mouseClick(box, Qt::LeftButton);
}

QColor baseColour(QWidget* box) {
    return box->palette().color(QPalette::Active, QPalette::Base);
}

QColor faceColour(QWidget* button) {
    return button->palette().color(QPalette::Active, QPalette::Button);
}

} // namespace lw::test
