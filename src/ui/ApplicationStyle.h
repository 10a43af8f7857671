#pragma once

#include <QProxyStyle>

namespace lw {

// The application's style: the platform's own, with the overflow arrow of menu bars taken from
// the program's SVG pictures. A menu bar makes its arrow when it is made, and Qt's stock arrow is
// a PNG file: reading the first image file has Qt load every image-format plugin to probe it
// (JPEG, GIF, ICO and SVG, with their libraries), which takes a tenth of the window's start-up.
// The SVG engine is loaded for the markup pictures anyway.
class ApplicationStyle : public QProxyStyle {
    Q_OBJECT

public:
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

} // namespace lw
