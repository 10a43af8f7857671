#include "ui/Icons.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include <algorithm>
#include <map>
#include <optional>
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

// The file of picture `name` at `size` pixels, read by Qt's own PNG reader: one left to find the
// format asks every image-format plugin, loading each, before it takes that reader.
QPixmap pictureFile(const QString& name, int size) {
    QImageReader reader(u":/pictures/%1-%2.png"_s.arg(name).arg(size), "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

// The picture `name` (picture()), its files looked at only when it is first drawn or asked about:
// making the icon reads nothing, so the window does not wait for a picture that is drawn later.
class DeferredIconEngine : public QIconEngine {
public:
    explicit DeferredIconEngine(QString name, int largest = 256)
        : m_name(std::move(name))
        , m_largest(largest) {}

    QIconEngine* clone() const override { return new DeferredIconEngine(m_name, m_largest); }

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

    // Asked when the icon is set (QWidget::setWindowIcon): the sizes table answers without reading.
    bool isNull() override { return m_picture ? m_picture->isNull() : pictureSizes(m_name).isEmpty(); }

protected:
    const QString& name() const { return m_name; }
    const QIcon& picture() {
        if (!m_picture)
            m_picture = Icons::picture(m_name, m_largest);
        return *m_picture;
    }

private:
    QString m_name;
    int m_largest;
    std::optional<QIcon> m_picture;
};

// Draws the picture, then fills what it covers with the ink of the palette. Only the file of the
// size drawn is read: the smallest that covers it, else the largest, scaled to fit.
class InkIconEngine final : public DeferredIconEngine {
public:
    using DeferredIconEngine::DeferredIconEngine;

    QIconEngine* clone() const override { return new InkIconEngine(name()); }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        QPixmap pixmap = file(std::max(size.width(), size.height()));
        if (pixmap.isNull())
            return pixmap;
        if (pixmap.size() != size)
            pixmap = pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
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

private:
    QPixmap file(int extent) {
        const QList<int> sizes = pictureSizes(name()); // smallest first
        if (sizes.isEmpty())
            return {};
        const auto covering =
            std::find_if(sizes.begin(), sizes.end(), [extent](int size) { return size >= extent; });
        const int size = covering == sizes.end() ? sizes.last() : *covering;
        QPixmap& read = m_files[size];
        if (read.isNull())
            read = pictureFile(name(), size);
        return read;
    }

    std::map<int, QPixmap> m_files;
};

} // namespace

QList<int> pictureSizes(const QString& name) {
    for (const PictureSizes& entry : allSizes()) {
        if (entry.name == name)
            return entry.sizes;
    }
    return {};
}

QIcon picture(const QString& name, int largest) {
    QIcon icon;
    for (const int size : pictureSizes(name)) {
        if (size <= largest)
            icon.addPixmap(pictureFile(name, size));
    }
    return icon;
}

QIcon inButtonText(const QString& name) {
    return QIcon(new InkIconEngine(name));
}

QIcon windowIcon() {
    return QIcon(new DeferredIconEngine(u"lotwright"_s, 48));
}

} // namespace lw::Icons
