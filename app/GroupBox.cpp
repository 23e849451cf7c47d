#include "app/GroupBox.h"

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

    // The etched edge: a light rectangle with a dark one a pixel up and to the left of it.
    QRect frame(1, captionHeight / 2, width() - 2, height() - captionHeight / 2 - 1);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(frame);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(frame.translated(-1, -1));

    painter.setClipping(false);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(captionRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
}
