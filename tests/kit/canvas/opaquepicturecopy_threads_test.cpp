// Pictures drawn through OpaquePictureCopy against the same pictures drawn
// with QPainter::drawImage, pixel for pixel: at whole and fractional scales,
// under clips, transforms, opacity and modes the copy takes and those it
// leaves to drawImage, with overlapping pictures and translucent ones among
// them; onto a pixmap (a picture in memory on this platform); a widget's
// paint with the system's clip; and the targets that are not a picture in
// memory, where every picture is drawn by drawImage.
#include "kit/canvas/OpaquePictureCopy.h"

#include <QPainterPath>
#include <QPdfWriter>
#include <QPicture>
#include <QPixmap>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

using TamrinCanvas::OpaquePictureCopy;

// The target's size in device pixels: the first three pictures together
// are well over OpaquePictureCopy::kSharedCopyBytes, so the helpers share them.
constexpr int kTargetW = 1200;
constexpr int kTargetH = 900;

// A picture of w x h device pixels at the ratio dpr, every pixel its own
// colour; translucent ones are half transparent.
QImage picture(int w, int h, double dpr, int seed, bool translucent = false) {
    QImage image(w, h, translucent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const auto v = std::uint32_t(x * 2654435761u ^ y * 40503u ^ std::uint32_t(seed) * 97u);
            line[x] = translucent ? qPremultiply(qRgba(int(v & 0xFF), int(v >> 8 & 0xFF),
                                                       int(v >> 16 & 0xFF), 128))
                                  : (0xFF000000u | v);
        }
    }
    image.setDevicePixelRatio(dpr);
    return image;
}

// One frame's pictures, placed in device pixels of the scale s: wide rows
// that overlap by a pixel row, a translucent picture over two of them, one
// at half a device pixel, one of another ratio, and a last opaque one over
// the translucent picture.
struct Placed {
    QPointF at; // in points
    QImage picture;
};
std::vector<Placed> frameOf(double s) {
    std::vector<Placed> placed;
    const auto add = [&](double x, double y, QImage p) {
        placed.push_back({QPointF(x / s, y / s), std::move(p)});
    };
    add(10.0, 20.0, picture(1100, 300, s, 1));
    add(10.0, 319.0, picture(1100, 300, s, 2));  // over the first one's last pixel row
    add(-40.0, 610.0, picture(1300, 250, s, 3)); // beyond both sides
    add(100.0, 200.0, picture(300, 300, s, 4, true));
    add(-0.5, 150.5, picture(200, 100, s, 5));
    add(700.0, 500.0, picture(200, 100, s + 1.0, 6));
    add(150.0, 250.0, picture(120, 120, s, 7));
    return placed;
}

void paint(QPainter& g, const std::vector<Placed>& placed, bool throughCopy) {
    if (!throughCopy) {
        for (const Placed& p : placed)
            g.drawImage(p.at, p.picture);
        return;
    }
    OpaquePictureCopy copy(g);
    for (const Placed& p : placed)
        copy.draw(p.at, p.picture);
}

struct Case {
    const char* name;
    double scale;
    QImage::Format format;
    std::function<void(QPainter&)> state; // the painter's state before the pictures
    bool direct;                          // whether the copy writes the target itself
};

QImage target(const Case& c) {
    QImage image(kTargetW, kTargetH, c.format);
    image.setDevicePixelRatio(c.scale);
    image.fill(QColor(200, 30, 160));
    return image;
}

TEST(OpaquePictureCopy, DrawsWhatDrawImageDraws) {
    const auto none = [](QPainter&) {};
    const std::vector<Case> cases = {
        {"scale 1", 1.0, QImage::Format_RGB32, none, true},
        {"scale 2", 2.0, QImage::Format_ARGB32_Premultiplied, none, true},
        {"scale 3", 3.0, QImage::Format_ARGB32_Premultiplied, none, true},
        {"scale 1.5", 1.5, QImage::Format_ARGB32_Premultiplied, none, false},
        {"clip on whole device pixels, half points", 2.0, QImage::Format_ARGB32_Premultiplied,
         [](QPainter& g) { g.setClipRect(QRectF(10.5, 7.5, 300.5, 200.0)); }, true},
        {"clips intersected", 1.0, QImage::Format_ARGB32_Premultiplied,
         [](QPainter& g) {
             g.setClipRect(QRectF(15.0, 0.0, 1e7, 1e7));
             g.setClipRect(QRect(0, 100, 700, 600), Qt::IntersectClip);
         },
         true},
        {"clip on half device pixels", 1.0, QImage::Format_ARGB32_Premultiplied,
         [](QPainter& g) { g.setClipRect(QRectF(10.5, 7.0, 300.0, 200.0)); }, false},
        {"clip of two rectangles", 1.0, QImage::Format_ARGB32_Premultiplied,
         [](QPainter& g) {
             g.setClipRegion(QRegion(0, 0, 400, 400) + QRegion(500, 300, 400, 400));
         },
         false},
        {"clip of an ellipse", 2.0, QImage::Format_ARGB32_Premultiplied,
         [](QPainter& g) {
             QPainterPath path;
             path.addEllipse(QRectF(20.0, 20.0, 400.0, 300.0));
             g.setClipPath(path);
         },
         false},
        {"empty clip", 1.0, QImage::Format_ARGB32_Premultiplied,
         [](QPainter& g) {
             g.setClipRect(QRect(0, 0, 10, 10));
             g.setClipRect(QRect(50, 50, 10, 10), Qt::IntersectClip);
         },
         true},
        {"clipping switched off", 1.0, QImage::Format_ARGB32_Premultiplied,
         [](QPainter& g) {
             g.setClipRect(QRect(0, 0, 10, 10));
             g.setClipping(false);
         },
         true},
        {"moved by whole device pixels, half points", 2.0, QImage::Format_ARGB32_Premultiplied,
         [](QPainter& g) { g.translate(0.5, 1.5); }, true},
        {"moved by half a pixel", 1.0, QImage::Format_ARGB32_Premultiplied,
         [](QPainter& g) { g.translate(0.5, 0.0); }, true},
        {"scaled by the painter", 1.0, QImage::Format_ARGB32_Premultiplied,
         [](QPainter& g) { g.scale(2.0, 2.0); }, true},
        {"rotated", 1.0, QImage::Format_ARGB32_Premultiplied, [](QPainter& g) { g.rotate(3.0); },
         false},
        {"smooth pictures", 2.0, QImage::Format_ARGB32_Premultiplied,
         [](QPainter& g) { g.setRenderHint(QPainter::SmoothPixmapTransform); }, true},
        {"half opaque", 1.0, QImage::Format_ARGB32_Premultiplied,
         [](QPainter& g) { g.setOpacity(0.5); }, false},
        {"source mode", 1.0, QImage::Format_ARGB32_Premultiplied,
         [](QPainter& g) { g.setCompositionMode(QPainter::CompositionMode_Source); }, true},
        {"multiply mode", 1.0, QImage::Format_ARGB32_Premultiplied,
         [](QPainter& g) { g.setCompositionMode(QPainter::CompositionMode_Multiply); }, false},
        {"unpremultiplied target", 1.0, QImage::Format_ARGB32, none, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Placed> placed = frameOf(c.scale);
        QImage drawn = target(c);
        {
            QPainter g(&drawn);
            c.state(g);
            paint(g, placed, false);
        }
        QImage copied = target(c);
        {
            QPainter g(&copied);
            c.state(g);
            EXPECT_EQ(OpaquePictureCopy(g).copiesDirectly(), c.direct);
            paint(g, placed, true);
        }
        EXPECT_TRUE(copied == drawn) << "a pixel differs";
    }
}

TEST(OpaquePictureCopy, OntoAPixmapAsDrawImage) {
    const std::vector<Placed> placed = frameOf(2.0);
    QPixmap drawn(kTargetW, kTargetH);
    drawn.setDevicePixelRatio(2.0);
    drawn.fill(Qt::black);
    QPixmap copied = drawn.copy();
    {
        QPainter g(&drawn);
        paint(g, placed, false);
    }
    {
        QPainter g(&copied);
        paint(g, placed, true);
    }
    EXPECT_TRUE(copied.toImage() == drawn.toImage());
}

TEST(OpaquePictureCopy, SwitchedOffItLeavesEveryPictureToDrawImage) {
    QImage image(kTargetW, kTargetH, QImage::Format_RGB32);
    QPainter g(&image);
    OpaquePictureCopy::set_CopyingAllowed(false);
    EXPECT_FALSE(OpaquePictureCopy(g).copiesDirectly());
    OpaquePictureCopy::set_CopyingAllowed(true);
    EXPECT_TRUE(OpaquePictureCopy(g).copiesDirectly());
}

// A widget drawing the pictures in its paint event, as the canvas does.
class PicturesWidget : public QWidget {
public:
    explicit PicturesWidget(bool throughCopy)
        : mThroughCopy(throughCopy) {
        resize(kTargetW, kTargetH);
    }
    bool direct = false;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter g(this);
        direct = OpaquePictureCopy(g).copiesDirectly();
        paint(g, frameOf(1.0), mThroughCopy);
    }

private:
    bool mThroughCopy;
};

TEST(OpaquePictureCopy, AWidgetPaintKeepsToTheSystemsClip) {
    const QRegion parts = QRegion(30, 40, 500, 300) + QRegion(600, 200, 400, 500);
    QImage drawn(kTargetW, kTargetH, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::black);
    QImage copied = drawn.copy();
    PicturesWidget plain(false);
    plain.render(&drawn, QPoint(), parts, QWidget::RenderFlags());
    PicturesWidget copying(true);
    copying.render(&copied, QPoint(), parts, QWidget::RenderFlags());
    EXPECT_TRUE(copying.direct);
    EXPECT_TRUE(copied == drawn);
}

TEST(OpaquePictureCopy, TargetsNotInMemoryAreDrawnThroughTheirEngine) {
    const std::vector<Placed> placed = frameOf(1.0);
    // Recorded: both recordings play back to the same pixels.
    QPicture recorded;
    QPicture recordedThroughCopy;
    for (QPicture* record : {&recorded, &recordedThroughCopy}) {
        QPainter g(record);
        if (record == &recordedThroughCopy) {
            EXPECT_FALSE(OpaquePictureCopy(g).copiesDirectly());
        }
        paint(g, placed, record == &recordedThroughCopy);
    }
    QImage played(kTargetW, kTargetH, QImage::Format_RGB32);
    played.fill(Qt::black);
    QImage playedThroughCopy = played.copy();
    {
        QPainter g(&played);
        recorded.play(&g);
    }
    {
        QPainter g(&playedThroughCopy);
        recordedThroughCopy.play(&g);
    }
    EXPECT_TRUE(playedThroughCopy == played);
    EXPECT_NE(playedThroughCopy.pixel(600, 100), QColor(Qt::black).rgb()) << "something drawn";

    // A PDF page.
    QTemporaryDir dir;
    QPdfWriter pdf(dir.filePath(QStringLiteral("page.pdf")));
    {
        QPainter g(&pdf);
        OpaquePictureCopy copy(g);
        EXPECT_FALSE(copy.copiesDirectly());
        copy.draw(QPointF(10.0, 10.0), placed.front().picture);
    }
}

} // namespace
