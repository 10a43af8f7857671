#pragma once

#include <QProxyStyle>

namespace lw {

// The application's style: the platform's own, except that the overflow arrows of menu bars and
// tool bars are painted in code. Qt's stock arrows are PNG files, and reading the first image file
// makes Qt load every image-format plugin it has to probe it — a cost the window would otherwise
// pay at start-up for an arrow it never shows.
class ApplicationStyle : public QProxyStyle {
    Q_OBJECT

public:
    ApplicationStyle();

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

} // namespace lw
