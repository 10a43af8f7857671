#pragma once

#include "storage/WriteResult.h"

#include <QMargins>
#include <QPointF>
#include <QSize>
#include <QString>

#include <optional>

class QWidget;

namespace lw {

class Settings;

// The main window's place on the screen, kept in the settings file in twips (15 per pixel), and
// the window settings that shutdown writes before its question.
class WindowPlacement {
public:
    static constexpr int TwipsPerPixel = 15;

    // The place start-up gives the window frame's left and top edges, in twips: `stored` when the
    // window of `window` pixels with its `frame` (the margins the window system adds, pixels)
    // lies whole on a screen of `screen` pixels; centred when it passes any edge of it by one twip
    // or more: the spare room (screen − window with frame) rounded half to even, then halved
    // dropping the fraction, both ways. Pure.
    static QPointF onScreen(QPointF stored, QSize window, QMargins frame, QSize screen);

    explicit WindowPlacement(const Settings& settings);

    // Start-up: moves `window` to the stored "Left" and "Top", centred on the primary screen when
    // it would leave it with the frame known at this moment. Returns the place read, in twips, or
    // nullopt when neither is stored (the platform places the window). Call before the window is
    // first shown.
    std::optional<QPointF> restore(QWidget& window) const;
    // The same check of the place `restore()` read, once the window system has framed the shown
    // window: centres `window` when with its real frame it would pass an edge of the primary
    // screen there.
    void keepOnScreen(QWidget& window, QPointF stored) const;

    // Shutdown's writes, in order: "Left" and "Top" (not for a minimised window), "TopMost",
    // "Option1_0" … "Option1_3" ("True" for `page`, the selected page button, or none for -1) and
    // "GotFocus". Every write is tried; the first failure is returned (a full disk, a settings
    // file that cannot be written), for the seller to be told (notSavedText).
    WriteResult save(const QWidget& window, bool topMost, int page, int gotFocus) const;
    // The message for a failed save() of the settings file at `settingsPath`, in Japanese.
    static QString notSavedText(const QString& settingsPath, const QString& reason);

private:
    const Settings& m_settings;
};

} // namespace lw
