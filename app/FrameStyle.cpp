/*
 * Hands every primitive to the base style. Only plain and tab-widget frames on a scaled paint
 * device are drawn shifted half a pixel right and down.
 */
#include "app/FrameStyle.h"

#include <QPaintDevice>
#include <QPainter>

void TFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                QPainter* painter, const QWidget* widget) const {
    const bool strokedOnTheEdge = element == PE_Frame || element == PE_FrameTabWidget;
    // Unscaled, the style's own rounding already puts each edge on its pixel.
    if (!strokedOnTheEdge || painter->device()->devicePixelRatioF() == 1.0) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // Saving and restoring the painter keeps the shift from reaching later drawing on the same
    // painter.
    painter->save();
    painter->translate(0.5, 0.5);
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    painter->restore();
}
