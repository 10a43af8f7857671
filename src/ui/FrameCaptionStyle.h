#pragma once

#include <QProxyStyle>

namespace lw {

// Draws a frame's caption on the frame's top line, as the window's layout expects: controls
// placed just below the caption stay clear of it. Everything else is the application's style.
// Set it on the frames only; it does not own the style it wraps.
class FrameCaptionStyle : public QProxyStyle {
    Q_OBJECT

public:
    FrameCaptionStyle();

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;
};

} // namespace lw
