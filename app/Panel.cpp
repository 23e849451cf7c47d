/*
 * Draws a panel with up to two one-pixel bevels and an optional centred caption, and turns a
 * left-button press and release over it into Clicked. SetBevels stores both bevels and sets the
 * contents margins to their combined width (0, 1 or 2). That keeps the caption rectangle and any
 * layout inside clear of the bevels. paintEvent draws the outer bevel on the widget's rectangle,
 * then the inner one shrunk by the outer bevel's width. The pressed flag carries state from the
 * press to the release.
 */
#include "app/Panel.h"

#include "app/FrameEdges.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Draws one bevel on the border of `rect`: a raised edge is light above and left, dark below and
// right; a lowered one the other way round.
void DrawBevel(QPainter& painter, const QRect& rect, TPanel::Bevel bevel, const QPalette& palette) {
    if (bevel == TPanel::Bevel::None)
        return;
    const bool raised = bevel == TPanel::Bevel::Raised;
    DrawFrameEdges(painter, rect, palette.color(raised ? QPalette::Light : QPalette::Dark),
                   palette.color(raised ? QPalette::Dark : QPalette::Light));
}

int Width(TPanel::Bevel bevel) {
    return bevel == TPanel::Bevel::None ? 0 : 1;
}

} // namespace

TPanel::TPanel(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    SetBevels(Bevel::Raised, Bevel::None);
}

void TPanel::SetBevels(Bevel outer, Bevel inner) {
    outerBevel = outer;
    innerBevel = inner;
    const int border = Width(outer) + Width(inner);
    setContentsMargins(border, border, border, border);
    update();
}

void TPanel::SetCaption(const QString& text) {
    caption = text;
    update();
}

void TPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRect edge = rect();
    DrawBevel(painter, edge, outerBevel, palette());
    // Shrinks by the outer width, 1 or 0, so with no outer bevel the inner one takes the very
    // edge.
    edge.adjust(Width(outerBevel), Width(outerBevel), -Width(outerBevel), -Width(outerBevel));
    DrawBevel(painter, edge, innerBevel, palette());
    if (caption.isEmpty())
        return;
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    painter.drawText(contentsRect(), Qt::AlignCenter | Qt::TextSingleLine, caption);
}

void TPanel::mousePressEvent(QMouseEvent* event) {
    pressed = event->button() == Qt::LeftButton;
}

void TPanel::mouseReleaseEvent(QMouseEvent* event) {
    // A release away from the panel gives no click; pressed is cleared on every release either
    // way.
    const bool click = pressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed = false;
    if (click)
        emit Clicked();
}
