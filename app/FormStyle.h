#pragma once

#include <QColor>
#include <QFont>

class QWidget;

/// The window's look in the terms of its layout tables: Courier New in pixel heights and the
/// system colours, mapped onto the Qt palette so that the desktop theme still decides them.
namespace FormStyle {

enum FontFlag { Regular = 0, Bold = 1, Underline = 2 };

/// Courier New whose characters are `pixelHeight` pixels high; Liberation Mono, which has the
/// same metrics, stands in where Courier New is not installed.
QFont CourierNew(int pixelHeight, int flags = Regular);

/// The face colour of buttons and panels.
QColor BtnFace();
/// The shadow edge of a three-dimensional element.
QColor BtnShadow();
/// The colour of an active window's caption bar.
QColor ActiveCaption();

/// Sets the colour in which `widget` draws its text (and its children, unless they set their own).
void SetTextColor(QWidget* widget, const QColor& color);
/// Sets the colour on which `widget` draws its text.
void SetBackground(QWidget* widget, const QColor& color);

} // namespace FormStyle
