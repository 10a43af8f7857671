/*
 * Lays out and paints group boxes so that the frame's top line runs level with the middle of the
 * caption and breaks off around it. subControlRect() sets the places of line, caption and
 * contents, and drawComplexControl() takes line and caption from it, so layout and painting agree.
 * Other controls go to the base style.
 */
#include "ui/FrameCaptionStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionGroupBox>

namespace lw {

namespace {
constexpr int CaptionIndent = 6;
constexpr int CaptionPadding = 2;
} // namespace

// Given a name, QProxyStyle creates a base style of its own; given the pointer, it would take
// ownership of the application's style.
FrameCaptionStyle::FrameCaptionStyle()
    : QProxyStyle(QApplication::style()->name()) {}

QRect FrameCaptionStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                        SubControl subControl, const QWidget* widget) const {
    const auto* frame = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || !frame)
        return QProxyStyle::subControlRect(control, option, subControl, widget);

    const int captionHeight = frame->fontMetrics.height();
    switch (subControl) {
    case SC_GroupBoxFrame:
        // The top line runs through the middle of the caption; without caption, at the top.
        return frame->rect.adjusted(0, frame->text.isEmpty() ? 0 : captionHeight / 2, 0, 0);
    case SC_GroupBoxLabel:
        return {frame->rect.left() + CaptionIndent, frame->rect.top(),
                frame->fontMetrics.horizontalAdvance(frame->text) + 2 * CaptionPadding, captionHeight};
    // Starts below the full caption height even without a caption. With a height of 17, the line
    // is at 17 / 2 = 8 and the contents begin at 17.
    case SC_GroupBoxContents:
        return frame->rect.adjusted(1, captionHeight, -1, -1);
    default:
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    }
}

void FrameCaptionStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                           QPainter* painter, const QWidget* widget) const {
    const auto* frame = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    if (control != CC_GroupBox || !frame || (frame->subControls & SC_GroupBoxCheckBox)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const QRect caption = subControlRect(control, option, SC_GroupBoxLabel, widget);
    painter->save();
    if (frame->subControls & SC_GroupBoxFrame) {
        QRegion outside(frame->rect);
        if (!frame->text.isEmpty())
            outside -= caption;
        painter->setClipRegion(outside);
        // One pixel less each way, then half a pixel on: a frame 100 wide gets its outline from
        // 0.5 to 99.5, which fills pixels 0 to 99 sharply.
        const QRect line = subControlRect(control, option, SC_GroupBoxFrame, widget).adjusted(0, 0, -1, -1);
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->translate(0.5, 0.5);
        painter->setPen(frame->palette.color(QPalette::Window).darker(140));
        painter->setBrush(frame->palette.color(QPalette::Window).darker(103));
        painter->drawRoundedRect(line, 2, 2);
    }
    // Ends the clip as well, which would otherwise cut away the caption drawn next.
    painter->restore();
    if (!frame->text.isEmpty() && (frame->subControls & SC_GroupBoxLabel)) {
        drawItemText(painter, caption.adjusted(CaptionPadding, 0, 0, 0),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, frame->palette,
                     frame->state & State_Enabled, frame->text, QPalette::WindowText);
    }
}

} // namespace lw
