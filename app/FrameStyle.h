#pragma once

#include <QProxyStyle>

/// The application's style, except for the frames it strokes on a widget's outermost pixels (a
/// plain frame, the frame of a page control's pages): on a scaled screen these are drawn half a
/// pixel further in.
///
/// Such a frame is stroked with a one-pixel pen centred on the widget's edge. On a scaled screen
/// half of that line lies outside the widget; at 150 % the half inside covers no whole device
/// pixel of the left and top edges, which are then not drawn at all, and at 200 % those edges are
/// half as wide as the others. Half a pixel further in, every edge covers its own pixel.
class TFrameStyle : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};
