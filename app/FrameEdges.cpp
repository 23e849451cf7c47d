/*
 * Fills four one-pixel strips along the box's edges. The bottom and right strips are filled last,
 * so they cover the corners they share with the others.
 */
#include "app/FrameEdges.h"

#include <QPainter>

void DrawFrameEdges(QPainter& painter, const QRect& box, const QColor& topLeft,
                    const QColor& bottomRight) {
    painter.fillRect(QRect(box.left(), box.top(), box.width(), 1), topLeft);
    painter.fillRect(QRect(box.left(), box.top(), 1, box.height()), topLeft);
    painter.fillRect(QRect(box.left(), box.bottom(), box.width(), 1), bottomRight);
    painter.fillRect(QRect(box.right(), box.top(), 1, box.height()), bottomRight);
}
