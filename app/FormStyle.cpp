/*
 * Builds the window's fonts from pixel heights and reads its colours from the application palette,
 * so each colour follows the current theme. Each setter copies a widget's palette, changes its
 * roles and sets it back.
 */
#include "app/FormStyle.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace FormStyle {

QFont CourierNew(int pixelHeight, int flags) {
    QFont font;
    font.setFamilies({"Courier New", "Liberation Mono"});
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(pixelHeight);
    font.setBold(flags & Bold);
    font.setUnderline(flags & Underline);
    return font;
}

QColor BtnFace() {
    return QApplication::palette().color(QPalette::Button);
}

QColor BtnShadow() {
    return QApplication::palette().color(QPalette::Dark);
}

QColor ActiveCaption() {
    return QApplication::palette().color(QPalette::Active, QPalette::Highlight);
}

void SetTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

void SetBackground(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::Base, color);
    widget->setPalette(palette);
    // Without automatic fill, the Window colour set above is not painted behind the widget.
    widget->setAutoFillBackground(true);
}

} // namespace FormStyle
