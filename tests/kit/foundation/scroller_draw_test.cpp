// Drawing of the overlay scroll bar, checked at known pixels: knob alpha at
// rest and while dragged, the cut at the view edge, colour bytes, border,
// and nothing but the knob while hovered.
#include "kit/foundation/TamrinScrollerClass.h"
#include "tests/kit/foundation/FakeScrollerHost.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using TamrinGeometry::DoubleRect;
using TamrinGeometry::IntRect;

namespace {

constexpr int kW = 500;
constexpr int kH = 400;
constexpr int kTolerance = 2; // antialiasing and rounding of alpha

class ScrollerDrawTest : public ::testing::Test {
protected:
    FakeScrollerHost host;
    std::unique_ptr<TamrinScrollerClass> bar;

    // A vertical bar on 749 points of content: knob at (492, 0, 8, 51).
    void SetUp() override {
        host.width = kW;
        host.height = kH;
        host.scrollerBounds = IntRect{0, 0, kW, kH};
        host.bounds = DoubleRect(0, 0, kW, 749);
        bar = std::make_unique<TamrinScrollerClass>(&host, true, 8);
        bar->HasCounterpart = false;
        bar->AdjustBounds();
        bar->set_Opacity(TamrinScrollerClass::kShownOpacity);
    }

    QImage render(QColor background = Qt::white) {
        QImage img(kW, kH, QImage::Format_ARGB32_Premultiplied);
        img.fill(background);
        QPainter p(&img);
        bar->DrawInto(p, 0, 0);
        return img;
    }
};

int grey(const QImage& img, int x, int y) {
    return qGray(img.pixel(x, y));
}

} // namespace

TEST_F(ScrollerDrawTest, KnobAlphaAtRestAndWhileDragged) {
    // Opacity 80 is alpha 0.64 at rest and 0.8 while dragged; black on white.
    EXPECT_NEAR(grey(render(), 496, 25), 255 * (1 - 0.64), kTolerance);
    bar->Dragging = true;
    EXPECT_NEAR(grey(render(), 496, 25), 255 * (1 - 0.8), kTolerance);
    EXPECT_EQ(grey(render(), 496, 60), 255); // below the knob
    EXPECT_EQ(grey(render(), 488, 25), 255); // beside it
}

TEST_F(ScrollerDrawTest, KnobOverscrolledBelowStaysInsideAndAtLeastTwentyLong) {
    host.bounds = DoubleRect(0, -449, kW, 749); // 100 points past the end
    bar->AdjustBounds();
    ASSERT_GT(bar->Top(), kH);
    const QImage img = render();
    EXPECT_LT(grey(img, 496, kH - 10), 200);
    EXPECT_LT(grey(img, 496, kH - 1), 255);
    EXPECT_EQ(grey(img, 496, kH - 25), 255);
}

TEST_F(ScrollerDrawTest, ColourBytesAndBorder) {
    // The top byte of a colour is ignored: this is still opaque red.
    bar->set_FillColor(0xFFFF0000u);
    const QRgb fill = render().pixel(496, 25);
    EXPECT_GT(qRed(fill), 240);
    EXPECT_LT(qGreen(fill), 110);

    bar->set_FillColor(0x00FFFFFFu);
    bar->set_HasBorder(true);
    bar->set_BorderColor(0x000000FFu);
    bar->set_BorderWidth(4); // a stroke 2 points wide on the outline
    const QImage img = render(Qt::black);
    EXPECT_GT(qBlue(img.pixel(492, 25)), qRed(img.pixel(492, 25)) + 60);
    EXPECT_GT(qRed(img.pixel(496, 25)), 150); // the white fill inside
}

TEST_F(ScrollerDrawTest, HoveredBarDrawsTheKnobAlone) {
    const QColor mid(128, 128, 128);
    bar->MouseMove(496, 300);
    ASSERT_TRUE(bar->Hovered());
    bar->set_Opacity(TamrinScrollerClass::kShownOpacity);
    const QImage hovered = render(mid);
    EXPECT_EQ(grey(hovered, 496, 300), 128); // no track below the knob
    EXPECT_LT(grey(hovered, 496, 25), 128);  // the knob
}

TEST_F(ScrollerDrawTest, HorizontalKnobFollowsItsValue) {
    host.bounds = DoubleRect(0, 0, 800, kH);
    bar = std::make_unique<TamrinScrollerClass>(&host, false, 8);
    bar->HasCounterpart = false;
    bar->AdjustBounds(); // Maximum 299, knob 201 long at Top 393
    bar->set_Opacity(TamrinScrollerClass::kShownOpacity);
    bar->set_Value(100);
    const QImage img = render();
    EXPECT_LT(grey(img, 200, 396), 128);
    EXPECT_EQ(grey(img, 50, 396), 255);
    EXPECT_EQ(grey(img, 200, 380), 255);
}
