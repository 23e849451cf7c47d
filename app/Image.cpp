#include "app/Image.h"

#include <QPainter>
#include <QStyle>

TImage::TImage(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
}

void TImage::SetPicture(const QIcon& newPicture, QSize size) {
    picture = newPicture;
    pictureSize = size;
    update();
}

void TImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The icon draws itself on the painter, at the resolution of the screen.
    picture.paint(&painter,
                  QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, pictureSize, rect()));
}
