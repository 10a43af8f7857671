#include "ui/Icons.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include <utility>

using namespace Qt::StringLiterals;

namespace lw::Icons {

namespace {

struct PictureSizes {
    QStringView name;
    QList<int> sizes;
};

const QList<PictureSizes>& allSizes() {
    static const QList<PictureSizes> sizes{
        {u"lotwright", {16, 24, 32, 48, 64, 128, 256}}, // the program icon: every size a desktop asks
        {u"bold", {16, 32, 48}},                        // the markup buttons: 16 px at 1×, 2×, 3×
        {u"italic", {16, 32, 48}},
        {u"underline", {16, 32, 48}},
        {u"center", {16, 32, 48}},
    };
    return sizes;
}

// Draws the picture of a QIcon, then fills what it covers with the ink of the palette.
class InkIconEngine final : public QIconEngine {
public:
    explicit InkIconEngine(QIcon picture)
        : m_picture(std::move(picture)) {}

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

QList<int> pictureSizes(const QString& name) {
    for (const PictureSizes& entry : allSizes()) {
        if (entry.name == name)
            return entry.sizes;
    }
    return {};
}

QIcon picture(const QString& name) {
    QIcon icon;
    for (const int size : pictureSizes(name))
        icon.addFile(u":/pictures/%1-%2.png"_s.arg(name).arg(size), QSize(size, size));
    return icon;
}

QIcon inButtonText(const QString& name) {
    return QIcon(new InkIconEngine(picture(name)));
}

} // namespace lw::Icons
