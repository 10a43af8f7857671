#include "ui/Icons.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace lw::Icons {

namespace {

// Draws the picture of a QIcon, then fills what it covers with the ink of the palette.
class InkIconEngine final : public QIconEngine {
public:
    explicit InkIconEngine(const QString& path)
        : m_picture(path) {}

    QIconEngine* clone() const override { return new InkIconEngine(*this); }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pixmap = m_picture.pixmap(size, QIcon::Normal, state);
        if (pixmap.isNull())
            return pixmap;
        const QPalette palette = QGuiApplication::palette();
        QPainter painter(&pixmap);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(pixmap.rect(),
                         palette.color(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active,
                                       QPalette::ButtonText));
        return pixmap;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap picture = pixmap(rect.size() * scale, mode, state);
        picture.setDevicePixelRatio(scale);
        painter->drawPixmap(rect, picture);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return m_picture.actualSize(size, mode, state);
    }

private:
    QIcon m_picture;
};

} // namespace

QIcon inButtonText(const QString& path) {
    return QIcon(new InkIconEngine(path));
}

} // namespace lw::Icons
