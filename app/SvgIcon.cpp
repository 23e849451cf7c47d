/*
 * Wraps a QSvgRenderer in a QIcon engine, so the picture is drawn as vectors into whatever
 * rectangle is asked for, the same for every mode and state. pixmap paints those vectors onto a
 * transparent pixmap of the requested size. clone reloads the picture from path, and isNull makes
 * the icon null when the SVG failed to load.
 */
#include "app/SvgIcon.h"

#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace {

class TSvgIconEngine : public QIconEngine {
public:
    explicit TSvgIconEngine(const QString& path) : path(path), renderer(path) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        // Drawn as vectors on the painter, so at the resolution of whatever it paints on.
        renderer.render(painter, rect);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap picture(size);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        paint(&painter, picture.rect(), mode, state);
        return picture;
    }

    QIconEngine* clone() const override { return new TSvgIconEngine(path); }

    bool isNull() override { return !renderer.isValid(); }

private:
    QString path;
    QSvgRenderer renderer;
};

} // namespace

QIcon SvgIcon(const QString& path) {
    return QIcon(new TSvgIconEngine(path));
}
