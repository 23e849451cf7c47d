#include "app/SpeedButton.h"

#include "app/FrameEdges.h"

#include <QPainter>

namespace {

// Pixels between the caption and the glyph.
constexpr int GlyphSpacing = 4;

} // namespace

TSpeedButton::TSpeedButton(const QString& name, QWidget* parent) : QAbstractButton(parent) {
    setObjectName(name);
    setFocusPolicy(Qt::NoFocus);
    // Repaints on entering and leaving, for the raised edge.
    setAttribute(Qt::WA_Hover);
}

void TSpeedButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool down = isDown();
    if (down || underMouse()) {
        DrawFrameEdges(painter, rect().adjusted(0, 0, -1, -1),
                       palette().color(down ? QPalette::Dark : QPalette::Light),
                       palette().color(down ? QPalette::Light : QPalette::Dark));
    }

    const QFontMetrics metrics(font());
    const QSize glyph = iconSize();
    const int textWidth = metrics.horizontalAdvance(text());
    const int blockWidth = textWidth + GlyphSpacing + glyph.width();
    // A held button draws its face one pixel down and right, as if pushed in.
    const QPoint shift = down ? QPoint(1, 1) : QPoint(0, 0);
    const int left = (width() - blockWidth) / 2 + shift.x();

    const QRect textRect(left, shift.y(), textWidth, height());
    painter.setFont(font());
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());

    const QRect glyphRect(
        QPoint(left + textWidth + GlyphSpacing, (height() - glyph.height()) / 2 + shift.y()),
        glyph);
    icon().paint(&painter, glyphRect, Qt::AlignCenter,
                 isEnabled() ? QIcon::Normal : QIcon::Disabled);
}
