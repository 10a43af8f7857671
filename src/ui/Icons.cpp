#include "ui/Icons.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include <optional>

namespace lw::Icons {

namespace {

// QIcon(path), made the first time the picture is needed.
class DeferredIconEngine : public QIconEngine {
public:
    explicit DeferredIconEngine(const QString& path)
        : m_path(path) {}

    QIconEngine* clone() const override { return new DeferredIconEngine(m_path); }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return picture().pixmap(size, mode, state);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        picture().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return picture().actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return picture().availableSizes(mode, state);
    }

    // Asked when the icon is set (QWidget::setWindowIcon): a picture of the program's resources
    // is there, so the answer needs no reading until the picture is read anyway.
    bool isNull() override { return m_picture ? m_picture->isNull() : m_path.isEmpty(); }

protected:
    const QString& path() const { return m_path; }
    const QIcon& picture() {
        if (!m_picture)
            m_picture = QIcon(m_path);
        return *m_picture;
    }

private:
    QString m_path;
    std::optional<QIcon> m_picture;
};

// Draws the picture of a QIcon, then fills what it covers with the ink of the palette.
class InkIconEngine final : public DeferredIconEngine {
public:
    using DeferredIconEngine::DeferredIconEngine;

    QIconEngine* clone() const override { return new InkIconEngine(path()); }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pixmap = picture().pixmap(size, QIcon::Normal, state);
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
};

} // namespace

QIcon inButtonText(const QString& path) {
    return QIcon(new InkIconEngine(path));
}

QIcon whenUsed(const QString& path) {
    return QIcon(new DeferredIconEngine(path));
}

} // namespace lw::Icons
