// The window as drawn on a scaled screen. CTest runs these cases once more for each common desktop
// scale, with QT_SCALE_FACTOR set.

#include "FormDoubles.h"
#include "app/Image.h"

#include <QAbstractButton>
#include <QImage>
#include <QTabWidget>
#include <cmath>

namespace {

class ScaledWindowTest : public FormTest {
protected:
    void SetUp() override {
        Open();
        scale = form->devicePixelRatioF();
        ASSERT_EQ(scale, qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble());
    }

    qreal scale = 1;
};

struct TFrame {
    const char* page;
    const char* name;
    /// How many one-pixel edges the frame has on its left, outermost first.
    int edges;
};

const TFrame frames[] = {
    {"TabSheet1", "Panel2", 2},      {"TabSheet1", "Panel3", 1},    {"TabSheet1", "PageControl", 1},
    {"TabSheet1", "RadioGroup1", 2}, {"TabSheet1", "GroupBox1", 2}, {"TabSheet1", "Panel1", 2},
    {"TabSheet1", "Panel4", 2},      {"TabSheet1", "Panel5", 2},    {"TabSheet1", "Panel13", 2},
    {"TabSheet2", "RichEdit1", 1},   {"TabSheet3", "Panel6", 2},    {"TabSheet3", "Panel8", 2},
    {"TabSheet3", "Panel9", 2},
};

// Each frame's left edges, halfway down, must cover device pixels of the window in the colours
// they have unscaled: the scaled drawing of an edge can lose it altogether.
TEST_F(ScaledWindowTest, EveryFrameHasItsLeftEdges) {
    auto* pages = Find<QTabWidget>("PageControl");
    for (const TFrame& frame : frames) {
        SCOPED_TRACE(frame.name);
        pages->setCurrentWidget(Find<QWidget>(frame.page));
        const QImage window = form->grab().toImage();
        QWidget* widget = Find<QWidget>(frame.name);
        QImage unscaled(widget->size(), QImage::Format_ARGB32);
        unscaled.fill(Qt::transparent);
        widget->render(&unscaled);

        const QPoint place = widget->mapTo(form.get(), QPoint(0, 0));
        const int middle = widget->height() / 2;
        const int row = static_cast<int>((place.y() + middle + 0.5) * scale);
        for (int edge = 0; edge < frame.edges; ++edge) {
            const QRgb colour = unscaled.pixel(edge, middle);
            // The device pixels whose centres lie in the edge's pixel.
            const int first = static_cast<int>(std::ceil((place.x() + edge) * scale - 0.5));
            const int last = static_cast<int>(std::ceil((place.x() + edge + 1) * scale - 0.5));
            bool drawn = false;
            for (int column = first; column < last; ++column)
                drawn = drawn || window.pixel(column, row) == colour;
            EXPECT_TRUE(drawn) << "edge " << edge << " in #" << std::hex << colour;
        }
    }
}

// A picture scaled up from a bitmap of its own size is blurred; one made for the screen has a
// device pixel for each of the screen's.
TEST_F(ScaledWindowTest, PicturesAreMadeAtTheScreensResolution) {
    const struct {
        const char* name;
        QIcon picture;
        QSize size;
    } pictures[] = {
        {"Start button", Find<QAbstractButton>("Start_SB")->icon(), {32, 32}},
        {"logo", Find<TImage>("Ostrel_Image")->Picture(), {100, 50}},
        {"window icon", form->windowIcon(), {32, 32}},
    };
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.name);
        ASSERT_FALSE(picture.picture.isNull());
        const QImage image = picture.picture.pixmap(picture.size, scale).toImage();
        EXPECT_EQ(image.size(), (QSizeF(picture.size) * scale).toSize());
        EXPECT_EQ(image.devicePixelRatio(), scale);
        EXPECT_NE(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 0) << "blank";
    }
}

} // namespace
