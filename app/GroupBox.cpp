#include "app/GroupBox.h"

#include "app/FrameEdges.h"

#include <QPainter>

TGroupBox::TGroupBox(const QString& name, const QString& caption, QWidget* parent)
    : QWidget(parent), caption(caption) {
    setObjectName(name);
}

void TGroupBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int captionHeight = metrics.height();

    // The caption stands on the page's own background, so the edge leaves a gap for it.
    const QRect captionRect(8, 0, metrics.horizontalAdvance(caption), captionHeight);
    painter.setClipRegion(QRegion(rect()).subtracted(captionRect));

    // The etched edge: a light frame with a dark one a pixel up and to the left of it.
    const QRect frame(1, captionHeight / 2, width() - 1, height() - captionHeight / 2);
    const QColor light = palette().color(QPalette::Light);
    const QColor dark = palette().color(QPalette::Dark);
    DrawFrameEdges(painter, frame, light, light);
    DrawFrameEdges(painter, frame.translated(-1, -1), dark, dark);

    painter.setClipping(false);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(captionRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
}
