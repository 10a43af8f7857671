/*
 * Carries the main window's place from one run to the next, held in twips in the settings and
 * turned into pixels for moving the window. restore() reads and applies it before the window is
 * shown; keepOnScreen() then takes the place restore() returned and repeats the check with the
 * frame the shown window has. Both leave the decision to onScreen(), which works on plain numbers.
 * save() writes the place back at shutdown, and notSavedText() words a failure of it.
 */
#include "ui/WindowPlacement.h"

#include "storage/Settings.h"
#include "storage/SettingsKeys.h"
#include "storage/TextHelpers.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>

#include <cmath>

using namespace Qt::StringLiterals;

namespace lw {

namespace {

// QRect's right() and bottom() lie one short of the true edge in both rectangles, so the
// differences still come out exact. A window without a frame yet gives zero margins.
QMargins frameOf(const QWidget& window) {
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

QSize primaryScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize();
}

QPoint pixels(QPointF twips) {
    return {int(std::lround(twips.x() / WindowPlacement::TwipsPerPixel)),
            int(std::lround(twips.y() / WindowPlacement::TwipsPerPixel))};
}

} // namespace

// A place that fails on one axis is replaced on both. With a 1920x1080 screen and an outer window
// of 802x631 the spare room is 16770 by 6735 twips, so a left of 17000 gives (8385, 3367), which
// pixels() makes (559, 224). A window larger than the screen has negative spare room and is
// centred with its overhang split between the sides.
QPointF WindowPlacement::onScreen(QPointF stored, QSize window, QMargins frame, QSize screen) {
    const QSize outer = window.grownBy(frame);
    const float spareWidth = float(screen.width() * TwipsPerPixel) - float(outer.width() * TwipsPerPixel);
    const float spareHeight = float(screen.height() * TwipsPerPixel) - float(outer.height() * TwipsPerPixel);
    const float left = float(stored.x());
    const float top = float(stored.y());
    if (left >= 0 && top >= 0 && !(spareWidth < left) && !(spareHeight < top))
        return stored;
    // Round the spare room half to even, then halve dropping the fraction.
    return {double(static_cast<long long>(std::nearbyint(spareWidth)) / 2),
            double(static_cast<long long>(std::nearbyint(spareHeight)) / 2)};
}

WindowPlacement::WindowPlacement(const Settings& settings)
    : m_settings(settings) {}

std::optional<QPointF> WindowPlacement::restore(QWidget& window) const {
    if (window.layout())
        window.layout()->activate(); // the fixed size, menu bar included, before it is measured

    const QString currentLeft = QString::number(window.x() * TwipsPerPixel);
    const QString currentTop = QString::number(window.y() * TwipsPerPixel);
    const QString leftText = m_settings.read(SettingsKey::Left, currentLeft);
    const QString topText = m_settings.read(SettingsKey::Top, currentTop);
    bool leftOk = false;
    bool topOk = false;
    float left = leftText.trimmed().toFloat(&leftOk);
    float top = topText.trimmed().toFloat(&topOk);
    // A value that is not a number counts as not stored.
    if (!leftOk)
        left = float(window.x() * TwipsPerPixel);
    if (!topOk)
        top = float(window.y() * TwipsPerPixel);
    // The platform keeps placing the window until a place was stored. A stored value equal to the
    // default is told apart from a missing one by a second read without default.
    const auto isStored = [this](QStringView key, const QString& text, const QString& current) {
        return text != current || !m_settings.read(key, QString()).isEmpty();
    };
    // One stored value is enough; the other axis then keeps the window's current position.
    const bool stored = (leftOk && isStored(SettingsKey::Left, leftText, currentLeft)) ||
                        (topOk && isStored(SettingsKey::Top, topText, currentTop));
    if (!stored)
        return std::nullopt;

    QPointF place(left, top);
    const QSize screen = primaryScreenSize();
    if (screen.isValid())
        place = onScreen(place, window.size(), frameOf(window), screen);
    window.move(pixels(place));
    // The place as read, not as centred: keepOnScreen() has to judge the stored place afresh,
    // since the frame used above may not have been known yet.
    return QPointF(left, top);
}

void WindowPlacement::keepOnScreen(QWidget& window, QPointF stored) const {
    const QSize screen = primaryScreenSize();
    if (!screen.isValid())
        return;
    const QPoint place = pixels(onScreen(stored, window.size(), frameOf(window), screen));
    if (place != window.pos())
        window.move(place);
}

WriteResult WindowPlacement::save(const QWidget& window, bool topMost, int page, int gotFocus) const {
    WriteResult first = WriteResult::success();
    const auto write = [&](QStringView key, const QString& value) {
        const WriteResult written = m_settings.write(key, value);
        if (first.ok && !written.ok)
            first = written;
    };
    if (!window.isMinimized()) {
        write(SettingsKey::Left, QString::number(window.x() * TwipsPerPixel));
        write(SettingsKey::Top, QString::number(window.y() * TwipsPerPixel));
    }
    write(SettingsKey::TopMost, storedBoolean(topMost));
    for (int n = 0; n < int(SettingsKey::TabButton.size()); ++n)
        write(SettingsKey::TabButton[std::size_t(n)], storedBoolean(n == page));
    write(SettingsKey::GotFocus, QString::number(gotFocus));
    return first;
}

// Both values go into one arg() call, so a "%2" inside the path is not taken for the place of the
// reason.
QString WindowPlacement::notSavedText(const QString& settingsPath, const QString& reason) {
    return u"設定ファイル「%1」に書き込めませんでした（%2）。ウィンドウの位置と表示中のページは次の起動に引き継がれません。"_s
        .arg(settingsPath, reason);
}

} // namespace lw
