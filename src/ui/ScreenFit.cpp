/*
 * Fits a main window to its screen's available area: a client too large for it goes into a scroll
 * area of a smaller fixed size, then the window is moved back inside. fit() can run again on the
 * same window, since it knows its own scroll area by the object name and measures the client
 * within it. scrolledClientSize() does the arithmetic from sizes alone.
 */
#include "ui/ScreenFit.h"

#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStringView>
#include <QStyle>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace lw {

namespace {

constexpr QStringView ScrollAreaName = u"ClientScrollArea";

} // namespace

std::optional<QSize> ScreenFit::scrolledClientSize(QSize client, QSize chrome, QMargins frame, QSize room,
                                                   int scrollBar) {
    const QSize around = QSize(frame.left() + frame.right(), frame.top() + frame.bottom()) + chrome;
    const QSize space = room - around;
    if (client.width() <= space.width() && client.height() <= space.height())
        return std::nullopt;
    // A side that does not fit scrolls, and its scroll bar takes room from the other side.
    const bool scrollsDown = client.height() > space.height();
    // With a space of 980 x 720 and a bar of 17, a client of 800 x 900 scrolls down only and gets
    // 817 x 720. One of 970 x 900 is wider than the 963 left beside the bar, so it scrolls both
    // ways and gets 980 x 720.
    const bool scrollsAcross = client.width() > space.width() - (scrollsDown ? scrollBar : 0);
    const int width = std::min(client.width() + (scrollsDown ? scrollBar : 0), space.width());
    const int height = std::min(client.height() + (scrollsAcross ? scrollBar : 0), space.height());
    // Frame and chrome can use up the whole room; the size still stays at least 1 x 1.
    return QSize(std::max(width, 1), std::max(height, 1));
}

QRect ScreenFit::room(const QMainWindow& window) {
    const QScreen* screen = window.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

bool ScreenFit::fit(QMainWindow& window, QMargins frame) {
    const QRect available = room(window);
    if (!available.isValid())
        return false;
    auto* scroller = qobject_cast<QScrollArea*>(window.centralWidget());
    if (scroller && scroller->objectName() != ScrollAreaName)
        scroller = nullptr;
    QWidget* client = scroller ? scroller->widget() : window.centralWidget();
    if (!client)
        return false;
    int chromeHeight = 0;
    if (QMenuBar* menu = window.menuBar(); menu && menu->isVisibleTo(&window))
        chromeHeight += menu->sizeHint().height();
    if (QStatusBar* status = window.statusBar(); status && status->isVisibleTo(&window))
        chromeHeight += status->sizeHint().height();
    const int scrollBar = window.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const std::optional<QSize> size =
        scrolledClientSize(client->size(), QSize(0, chromeHeight), frame, available.size(), scrollBar);
    // A client that fits and was never wrapped is left alone, position included. Once wrapped it
    // stays so, and the scroll area grows back to the client's full size when there is room.
    if (!size && !scroller)
        return false;
    if (!scroller) {
        // The client moves into the scroll area whole: its controls, their focus order and the
        // window's pointers to them stay.
        window.takeCentralWidget();
        scroller = new QScrollArea;
        scroller->setObjectName(ScrollAreaName.toString());
        scroller->setFrameShape(QFrame::NoFrame);
        scroller->setWidgetResizable(false);
        scroller->setWidget(client);
        window.setCentralWidget(scroller);
    }
    scroller->setFixedSize(size.value_or(client->size()));
    if (window.layout())
        window.layout()->activate();

    // Never above or left of the available area; the window fits it now.
    const QRect outer = window.frameGeometry().isValid() && window.isVisible()
                            ? window.frameGeometry()
                            : QRect(window.pos(), window.size().grownBy(frame));
    QPoint place = outer.topLeft();
    // right() is the last pixel inside, hence the + 1: in an area 0 to 1919, a window 500 wide
    // goes no further than 1420. The inner max keeps the upper bound from falling below the lower,
    // which std::clamp does not allow; a window too wide then sits at the left edge.
    place.setX(std::clamp(place.x(), available.left(),
                          std::max(available.left(), available.right() + 1 - outer.width())));
    place.setY(std::clamp(place.y(), available.top(),
                          std::max(available.top(), available.bottom() + 1 - outer.height())));
    if (place != outer.topLeft())
        window.move(place);
    return true;
}

} // namespace lw
