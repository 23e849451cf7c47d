#pragma once

class QColor;
class QPainter;
class QRect;

/// Draws the outermost pixels of `box` as a one-pixel frame: its top and left edges in `topLeft`,
/// then its bottom and right edges in `bottomRight`, which therefore take the corners they share.
///
/// The edges are filled rather than stroked. A one-pixel pen is centred on its line, so on a screen
/// scaled by a fraction (150 %) the line of a widget's left or top edge lies half outside the
/// widget, and the half inside covers no whole device pixel: the edge is not drawn at all. A filled
/// edge covers its pixel exactly and is drawn at every scale.
void DrawFrameEdges(QPainter& painter, const QRect& box, const QColor& topLeft,
                    const QColor& bottomRight);
