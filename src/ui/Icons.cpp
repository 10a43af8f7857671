#include "ui/Icons.h"

#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

#include <utility>

namespace lw::Icons {
namespace {

// Paints one drawing into a square of `viewBox` units on a side.
using Drawing = void (*)(QPainter& painter, const QColor& ink);

// An icon engine that paints its drawing on demand and keeps the pixmaps it made.
class PaintedIconEngine final : public QIconEngine {
public:
    PaintedIconEngine(Drawing drawing, qreal viewBox, QList<QSize> sizes)
        : m_drawing(drawing)
        , m_viewBox(viewBox)
        , m_sizes(std::move(sizes)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->translate(rect.topLeft());
        painter->scale(rect.width() / m_viewBox, rect.height() / m_viewBox);
        const QPalette palette = QGuiApplication::palette();
        const QColor ink = palette.color(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active,
                                         QPalette::ButtonText);
        m_drawing(*painter, ink);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        const quint64 key = (quint64(size.width()) << 32) | (quint64(size.height()) << 8) | quint64(mode);
        if (const auto it = m_pixmaps.constFind(key); it != m_pixmaps.cend())
            return *it;
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paint(&painter, QRect(QPoint(), size), mode, state);
        painter.end();
        const QPixmap pixmap = QPixmap::fromImage(std::move(image));
        m_pixmaps.insert(key, pixmap);
        return pixmap;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = qMin(size.width(), size.height());
        return {side, side};
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return m_sizes; }

    QIconEngine* clone() const override { return new PaintedIconEngine(m_drawing, m_viewBox, m_sizes); }

private:
    Drawing m_drawing;
    qreal m_viewBox;
    QList<QSize> m_sizes;
    QHash<quint64, QPixmap> m_pixmaps;
};

QList<QSize> squares(std::initializer_list<int> sides) {
    QList<QSize> sizes;
    for (int side : sides)
        sizes.append(QSize(side, side));
    return sizes;
}

// icons/lotwright.svg: a tilted price tag with an "L", on a blue tile.
void drawProgram(QPainter& p, const QColor&) {
    QLinearGradient background(0, 8, 0, 248);
    background.setColorAt(0, QColor(0x2f, 0x7f, 0xd1));
    background.setColorAt(1, QColor(0x1b, 0x4f, 0x8f));
    p.setBrush(background);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 44, 44);

    p.save();
    p.translate(128, 128);
    p.rotate(-18);
    p.translate(-128, -128);
    QPainterPath tag;
    tag.moveTo(70, 62);
    tag.lineTo(150, 62);
    tag.lineTo(206, 128);
    tag.lineTo(150, 194);
    tag.lineTo(70, 194);
    tag.quadTo(56, 194, 56, 180);
    tag.lineTo(56, 76);
    tag.quadTo(56, 62, 70, 62);
    tag.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(tag);
    p.setBrush(QColor(0x1b, 0x4f, 0x8f));
    p.drawEllipse(QPointF(160, 128), 13, 13);
    p.setBrush(QColor(0xe8, 0x54, 0x2f));
    p.drawPolygon(QPolygonF{{84, 88}, {108, 88}, {108, 150}, {138, 150}, {138, 170}, {84, 170}});
    p.restore();

    QPainterPath string;
    string.moveTo(176, 112);
    string.cubicTo(200, 82, 214, 60, 222, 36);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0xff, 0xd2, 0x3f), 8, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(string);
}

// icons/bold.svg
void drawBold(QPainter& p, const QColor& ink) {
    QPainterPath b;
    b.setFillRule(Qt::OddEvenFill);
    b.moveTo(6, 3);
    b.lineTo(13, 3);
    b.cubicTo(16.3, 3, 18, 4.6, 18, 7.1);
    b.cubicTo(18, 8.8, 17, 9.9, 15.7, 10.4);
    b.cubicTo(17.5, 10.9, 18.8, 12.2, 18.8, 14.4);
    b.cubicTo(18.8, 17.4, 16.7, 19, 13.2, 19);
    b.lineTo(6, 19);
    b.closeSubpath();
    b.moveTo(9.4, 5.7);
    b.lineTo(9.4, 9.5);
    b.lineTo(12.6, 9.5);
    b.cubicTo(14, 9.5, 14.7, 8.8, 14.7, 7.6);
    b.cubicTo(14.7, 6.4, 14, 5.7, 12.6, 5.7);
    b.closeSubpath();
    b.moveTo(9.4, 12.1);
    b.lineTo(9.4, 16.3);
    b.lineTo(12.9, 16.3);
    b.cubicTo(14.5, 16.3, 15.4, 15.6, 15.4, 14.2);
    b.cubicTo(15.4, 12.8, 14.5, 12.1, 12.9, 12.1);
    b.closeSubpath();
    p.setBrush(ink);
    p.drawPath(b);
}

// icons/italic.svg
void drawItalic(QPainter& p, const QColor& ink) {
    p.setBrush(ink);
    p.drawPolygon(QPolygonF{{10, 3},
                            {18, 3},
                            {18, 5},
                            {15.2, 5},
                            {11.6, 17},
                            {14, 17},
                            {14, 19},
                            {6, 19},
                            {6, 17},
                            {8.8, 17},
                            {12.4, 5},
                            {10, 5}});
}

// icons/underline.svg
void drawUnderline(QPainter& p, const QColor& ink) {
    QPainterPath u;
    u.moveTo(7.2, 3);
    u.lineTo(7.2, 11.5);
    u.cubicTo(7.2, 14.6, 9, 16.3, 12, 16.3);
    u.cubicTo(15, 16.3, 16.8, 14.6, 16.8, 11.5);
    u.lineTo(16.8, 3);
    p.setPen(QPen(ink, 2.4));
    p.drawPath(u);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawRect(QRectF(5, 19, 14, 2));
}

// icons/center.svg
void drawCentre(QPainter& p, const QColor& ink) {
    p.setBrush(ink);
    p.drawRect(QRectF(3, 4, 18, 2));
    p.drawRect(QRectF(6, 8, 12, 2));
    p.drawRect(QRectF(3, 12, 18, 2));
    p.drawRect(QRectF(6, 16, 12, 2));
}

// Two chevrons pointing right.
void drawChevrons(QPainter& p, const QColor& ink) {
    p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF{{4, 4}, {8, 8}, {4, 12}});
    p.drawPolyline(QPolygonF{{9, 4}, {13, 8}, {9, 12}});
}

void drawChevronsDown(QPainter& p, const QColor& ink) {
    p.translate(16, 0);
    p.rotate(90);
    drawChevrons(p, ink);
}

} // namespace

QIcon program() {
    return QIcon(new PaintedIconEngine(drawProgram, 256, squares({16, 24, 32, 48, 64, 128, 256})));
}

QIcon markupPicture(int button) {
    static constexpr Drawing drawings[] = {drawBold, drawItalic, drawUnderline, drawCentre};
    if (button < 0 || button >= int(std::size(drawings)))
        return {};
    return QIcon(new PaintedIconEngine(drawings[button], 24, squares({16, 24, 32})));
}

QIcon extensionArrow(Qt::Orientation orientation) {
    return QIcon(new PaintedIconEngine(orientation == Qt::Horizontal ? drawChevrons : drawChevronsDown, 16,
                                       squares({16, 32})));
}

} // namespace lw::Icons
