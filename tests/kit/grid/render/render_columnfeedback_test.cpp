// The column drag and resize feedback: the slide and size arithmetic by
// number; frames composed from cached column pictures (solid-colour
// stand-ins made by the test) at their sliding or side-by-side places with
// no row rendered again (RowWillRender counted); a slide that asks for
// frames until it arrives; the release of the button delivered by the
// canvas's frame step, never inside the paint; a resize step that renders
// only the column whose width changed; the locked columns' edge.
#include "kit/grid/render/FeedbackRules.h"
#include "tests/kit/grid/render/RenderFixture.h"

#include <QImage>
#include <QPainter>
#include <vector>

using namespace rendertest;
using TamrinDataView::Internal::DataSource;
namespace FR = TamrinDataView::Internal::FeedbackRules;

namespace {

// Makes the canvas's drag state public and counts calls to Invalidate and to the release handler,
// passing both on to the base. A release that comes while frame() has painting set is latched in
// releasedInPaint, so a later release outside the paint cannot hide it.
class FeedbackProbe : public RenderProbe {
public:
    using RenderProbe::RenderProbe;
    using TamrinScrollingCanvas::dragTimer;
    using TamrinScrollingCanvas::MouseDownScrolling;
    using TamrinScrollingCanvas::mPointer;
    using TamrinScrollingCanvas::mZoom;
    using TamrinScrollingCanvas::RefreshTimerRun;
    void Invalidate() override {
        ++invalidations;
        RenderProbe::Invalidate();
    }
    void MouseUpScrollingLayer(double x, double y) override {
        releasedInPaint = releasedInPaint || painting;
        ++releases;
        RenderProbe::MouseUpScrollingLayer(x, y);
    }
    int invalidations = 0;
    int releases = 0;
    bool painting = false;
    bool releasedInPaint = false;
};

QImage solid(int w, int h, QRgb c) {
    QImage p(w, h, QImage::Format_ARGB32_Premultiplied);
    // fill with a QColor converts to the premultiplied format; the overload taking a number would
    // store it as the raw pixel.
    p.fill(QColor::fromRgba(c));
    return p;
}

// Opaque and all different, so a pixel read back tells which column's picture was drawn there.
const QRgb kColours[] = {0xFFCC2222u, 0xFF22CC22u, 0xFF2222CCu, 0xFFCCCC22u, 0xFF22CCCCu};

// Draws feedback frames straight into an image, without a paint event. rowRenders tells whether a
// frame reused the pictures in DraggingColumnImages or rendered rows for new ones; tests set it to
// 0 first, since showing the grid may render rows too.
class Feedback : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // The new grid is another object under the same window, so the stepped time, geometry and
        // colour setting have to be given to it here.
        delete grid;
        grid = new FeedbackProbe(window.get());
        steppedTime.attach(*grid);
        grid->setGeometry(0, 0, kWindowWidth, kWindowHeight);
        grid->mUsesSystemColors = false;
        grid->events.RowWillRender = [this](i64) { ++rowRenders; };
    }
    // The cast holds because SetUp put a FeedbackProbe in grid.
    FeedbackProbe& fp() { return static_cast<FeedbackProbe&>(*grid); }

    // Shown, with columns of these widths (the last a star) and 40 rows.
    void columns(const QString& widths, i64 count) {
        fill(40, count);
        grid->set_iColumnWidths(widths);
        show();
        settle();
        grid->ColumnWidths();
    }
    // Each column's stand-in picture, as render_Column sizes it for -1.
    void standIns(i64 n) {
        grid->DraggingColumnImages.assign(std::size_t(n), QImage());
        for (i64 c = 0; c < n; ++c) {
            // Rounded up so that a fraction is not cut off: 33 points at a scale of 1.5 gives
            // 49.5, so 50 pixels. The minimum of 1 below avoids a QImage of no width, which is
            // null.
            const int w =
                int(std::ceil(double(grid->mColumnWidth(c)) * fp().mBackingScale * fp().lZoom));
            grid->DraggingColumnImages[std::size_t(c)] =
                solid(std::max(1, w), int(grid->height() * fp().mBackingScale), kColours[c % 5]);
        }
    }
    // One frame over white, so an untouched pixel reads 0xFFFFFFFF. Positions and pictures changed
    // by the draw stay in the grid, which makes successive calls successive frames.
    QImage frame(bool resize = false) {
        QImage image(grid->width(), grid->height(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter g(&image);
        fp().painting = true;
        // The left bound is negative when scrolled and includes the zoom: -100 at zoom 2 gives a
        // scroll of 50. With a zoom of 0 this is NaN or infinite, and the draw methods are handed
        // that.
        const double scrollX = -fp().mbounds.left() / fp().mZoom;
        if (resize)
            grid->Draw_ResizingCOlumns(g, scrollX, 0.0);
        else
            grid->Draw_DraggingColumns(g, scrollX, 0.0);
        fp().painting = false;
        return image;
    }
    int rowRenders = 0;
};

} // namespace

TEST(FeedbackRulesTest, SlidesSizesAndEdges) {
    const auto slide = [](i64 from, i64 to) {
        std::vector<i64> seq{from};
        while (seq.back() != to)
            seq.push_back(FR::slideStep(seq.back(), to));
        return seq;
    };
    // A step is a quarter of the distance left, cut to a whole number but at least 1: 100 gives
    // 25, then 75 gives 18 (to 43). From 93 on a quarter is below 2, so the position moves by 1.
    // Without the minimum, the slide from 0 to 3 below would never start.
    EXPECT_EQ(slide(0, 100), (std::vector<i64>{0, 25, 43, 57, 67, 75, 81, 85, 88, 91, 93, 94, 95,
                                               96, 97, 98, 99, 100}));
    EXPECT_EQ(slide(200, 120), (std::vector<i64>{200, 180, 165, 154, 146, 140, 135, 132, 129, 127,
                                                 126, 125, 124, 123, 122, 121, 120}));
    EXPECT_EQ(slide(0, 3), (std::vector<i64>{0, 1, 2, 3}));
    EXPECT_EQ(FR::slideStep(7, 7), 7);

    // One is added to the width before scaling: (51 + 1) * 1.5 * 2 = 156.
    EXPECT_EQ(FR::resizePictureSize(51, 1.5, 2.0, 300).width, 156);
    EXPECT_EQ(FR::resizePictureSize(50, 1.0, 1.0, 300).width, 51);
    EXPECT_EQ(FR::resizePictureSize(0, 1.0, 2.0, 300).width, 2) << "a hidden column: trunc(s)";
    // An edge is cut to a whole pixel and the next starts from the cut value: 0 + 76.5 gives 76,
    // then 76 + 46.5 gives 122. Scaling the sum of the widths instead, 82 * 1.5, would give 123.
    EXPECT_EQ(FR::nextEdge(0, 51, 1.5), 76);
    EXPECT_EQ(FR::nextEdge(76, 31, 1.5), 122);
    EXPECT_EQ(FR::fillerWidth(400, 300, 15), 115);
    EXPECT_EQ(FR::fillerWidth(400, 300, 0), 100);
    EXPECT_EQ(FR::fillerWidth(300, 300, 0), 0);
    EXPECT_DOUBLE_EQ(FR::pictureRatio(2.0), 2.0);
    EXPECT_DOUBLE_EQ(FR::pictureRatio(1.5), 1.5);
    EXPECT_DOUBLE_EQ(FR::pictureRatio(1.0 / 3.0 + 1.0), 96.0 / 72.0);
    EXPECT_DOUBLE_EQ(FR::pictureRatio(0.0), 1.0);
    EXPECT_FALSE(FR::divisible(0.0));
    EXPECT_FALSE(FR::divisible(std::nan("")));
}

TEST_F(Feedback, ADragFrameComposesCachedPicturesAtTheirSlidingPlaces) {
    columns(QStringLiteral("100,100,*"), 3);
    const i64 n = 3;
    standIns(n);
    grid->ColumnDraggingIndex = 1;
    grid->ColumnDragImage = solid(100, grid->height(), 0xFF000000u);
    grid->ColumnDraggingOffset = 20;
    grid->dragx = 300;
    // Current and target positions are equal, so nothing slides and the pixels can be read at
    // fixed places.
    grid->ColumnDragCurrentPos = {0, 100, 200};
    grid->ColumnDragNewPositions = {0, 100, 200};
    rowRenders = 0;
    QImage image = frame();
    EXPECT_EQ(rowRenders, 0) << "no row rendered: every picture came from the cache";
    EXPECT_EQ(image.pixel(50, 150), kColours[0]);
    EXPECT_EQ(image.pixel(250, 150), kColours[2]);
    EXPECT_EQ(image.pixel(281, 150), 0xFF000000u) << "the dragged picture at dragx - offset";
    EXPECT_EQ(image.pixel(150, 150), 0xFFFFFFFFu) << "the dragged column's place stays empty";
    EXPECT_FALSE(grid->ColDragAnimating);

    // Zoom 2, scrolled so that L = -100 (scrollX 50): a column at 80 lands on 60.
    fp().mZoom = 2.0;
    fp().mbounds.set_left(-100.0);
    grid->ColumnDragCurrentPos = {80, 100, 200};
    grid->ColumnDragNewPositions = {80, 100, 200};
    // A null dragged picture cannot cover the pixels read below.
    grid->ColumnDragImage = QImage();
    image = frame();
    EXPECT_EQ(image.pixel(60, 150), kColours[0]);
    EXPECT_EQ(image.pixel(59, 150), 0xFFFFFFFFu);
}

TEST_F(Feedback, ASlideAsksForFramesUntilItArrives) {
    columns(QStringLiteral("100,100,*"), 3);
    standIns(3);
    grid->ColumnDraggingIndex = 0;
    grid->ColumnDragCurrentPos = {0, 100, 200};
    // Columns 0 and 1 trade places; the test follows column 1, which is not the dragged one, from
    // 100 to 0.
    grid->ColumnDragNewPositions = {100, 0, 200};
    std::vector<i64> seen{grid->ColumnDragCurrentPos[1]};
    int frames = 0;
    fp().invalidations = 0;
    do {
        frame();
        ++frames;
        seen.push_back(grid->ColumnDragCurrentPos[1]);
        // A distance of 100 takes 17 steps, so 40 leaves room and still ends the loop if the slide
        // never arrives.
        ASSERT_LT(frames, 40);
    } while (grid->ColDragAnimating);
    EXPECT_EQ(seen.front(), 100);
    EXPECT_EQ(seen[1], 75);
    EXPECT_EQ(seen.back(), 0);
    EXPECT_EQ(fp().invalidations, frames - 1)
        << "each moving frame asks for the next, the last none";

    // Position arrays shorter than the columns (an owner changed them) are
    // stepped and drawn only where they have entries.
    grid->ColumnDragCurrentPos = {0};
    grid->ColumnDragNewPositions = {50};
    frame();
    // A quarter of 50, cut to 12; the array must also keep its single entry.
    EXPECT_EQ(grid->ColumnDragCurrentPos, std::vector<i64>{12});
}

TEST_F(Feedback, NoColumnsDrawNothingAndAskForNoFrame) {
    show();
    settle();
    grid->ColumnDragImage = solid(10, 10, 0xFF000000u);
    fp().invalidations = 0;
    const QImage image = frame();
    EXPECT_EQ(image, [&] {
        QImage w(image.size(), image.format());
        w.fill(Qt::white);
        return w;
    }());
    EXPECT_FALSE(grid->ColDragAnimating);
    EXPECT_EQ(fp().invalidations, 0);
    EXPECT_TRUE(frame(true) == image) << "nor does the resize feedback";

    // A zoom of 0 (or NaN) divides nothing: no frame is drawn.
    fill(3, 2);
    // Columns, pictures and positions are all present now, so it is the zoom that keeps the frame
    // blank.
    grid->ColumnWidths();
    standIns(2);
    grid->ColumnDragCurrentPos = {0, 100};
    grid->ColumnDragNewPositions = {0, 100};
    for (double z : {0.0, std::nan("")}) {
        fp().mZoom = z;
        EXPECT_TRUE(frame() == image);
        EXPECT_TRUE(frame(true) == image);
    }
}

// A release that happens while a frame is being painted reaches the grid in
// the canvas's next frame step, before the display: the owner's reorder
// never runs inside the paint.
TEST_F(Feedback, TheReleaseArrivesOutsideThePaint) {
    columns(QStringLiteral("100,100,*"), 3);
    standIns(3);
    grid->ColumnDraggingIndex = 1;
    grid->ColumnDragImage = solid(100, 50, 0xFF000000u);
    grid->ColumnDragCurrentPos = {0, 100, 200};
    grid->ColumnDragNewPositions = {0, 100, 200};
    // The state between the button going up and the canvas noticing it: the scrolling drag still
    // counts as down, the pointer no longer does.
    fp().MouseDownScrolling = true;
    fp().mPointer.buttonDown = false; // released
    fp().dragTimer->set_Mode(TimerTMN::kModeMultiple);
    frame();
    EXPECT_EQ(fp().releases, 0) << "not polled inside the paint";
    // Called directly in place of a timer tick, so the test decides when the frame step happens.
    fp().RefreshTimerRun(nullptr);
    EXPECT_EQ(fp().releases, 1);
    EXPECT_FALSE(fp().releasedInPaint);
    fp().dragTimer->set_Mode(TimerTMN::kModeOff);
}

TEST_F(Feedback, AResizeStepRendersOnlyTheColumnThatChanged) {
    columns(QStringLiteral("60,80,*"), 3);
    rowRenders = 0;
    frame(true);
    EXPECT_GT(rowRenders, 0) << "the first frame renders the columns";
    std::vector<qint64> keys;
    // A QImage gets a new cacheKey when it is replaced or its pixels are modified, so an equal key
    // later means that the stored picture was kept.
    for (const QImage& p : grid->DraggingColumnImages)
        keys.push_back(p.cacheKey());
    ASSERT_EQ(grid->DraggingColumnImages.size(), 4u) << "n + 1 entries, the filler's last";
    EXPECT_EQ(grid->DraggingColumnImages[0].width(), 61);

    rowRenders = 0;
    frame(true);
    EXPECT_EQ(rowRenders, 0) << "nothing changed, nothing rendered";
    EXPECT_EQ(grid->DraggingColumnImages[1].cacheKey(), keys[1]);

    // Widening column 0 also moves column 1, but a picture holds no position, so column 1's can be
    // drawn at the new place.
    grid->set_iColumnWidths(QStringLiteral("90,80,*"));
    grid->ColumnWidths();
    rowRenders = 0;
    const QImage changed = frame(true);
    EXPECT_NE(grid->DraggingColumnImages[0].cacheKey(), keys[0]) << "column 0 changed";
    EXPECT_EQ(grid->DraggingColumnImages[1].cacheKey(), keys[1]) << "column 1 did not";
    EXPECT_GT(rowRenders, 0);
    EXPECT_EQ(grid->DraggingColumnImages[0].width(), 91);

    // With the width cache emptied (the moment after a column change) the
    // frame still draws the current widths.
    grid->CachedColumnWidths.clear();
    EXPECT_EQ(frame(true), changed);
    EXPECT_EQ(grid->DraggingColumnImages[1].cacheKey(), keys[1]);
}

TEST_F(Feedback, AStoredPictureIsKeptWhileItFitsItsColumn) {
    columns(QStringLiteral("51,31,*"), 3);
    fp().mBackingScale = 2.0;
    fp().mZoom = 1.5;
    grid->DraggingColumnImages.assign(4, QImage());
    // The height needed follows the backing scale but not the zoom, unlike the width, which is (51
    // + 1) * 1.5 * 2 = 156.
    const i64 h = i64(grid->height() * 2);
    struct Case {
        int width, height;
        bool kept;
    };
    // A picture one pixel too narrow or too low is rendered again, while extra height does no harm
    // and is kept.
    for (const Case& c : {Case{156, int(h), true}, Case{156, int(h) + 100, true},
                          Case{155, int(h), false}, Case{156, int(h) - 1, false}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        grid->DraggingColumnImages[0] = solid(c.width, c.height, kColours[0]);
        const qint64 key = grid->DraggingColumnImages[0].cacheKey();
        frame(true);
        EXPECT_EQ(grid->DraggingColumnImages[0].cacheKey() == key, c.kept);
        EXPECT_EQ(grid->DraggingColumnImages[0].width(), 156);
    }
}

TEST_F(Feedback, LockedColumnsOverASidewaysScrollGetTheirEdge) {
    columns(QStringLiteral("51,31,100,100,*"), 5);
    grid->LockedColumnCount = 2;
    fp().mZoom = 1.5;
    grid->DraggingColumnImages.assign(6, QImage());
    for (i64 c = 0; c < 5; ++c) {
        const i64 w =
            FR::resizePictureSize(grid->ColumnWidths()[std::size_t(c)], 1.5, 1.0, grid->height())
                .width;
        // White pictures of the expected size are kept and drawn as they are, so any other colour
        // in the frame comes from the edge.
        grid->DraggingColumnImages[std::size_t(c)] = solid(int(w), grid->height(), 0xFFFFFFFFu);
    }
    const QImage still = frame(true);
    // At zoom 1.5 the locked columns end at 122 (51 * 1.5 cut to 76, then 31 * 1.5 added and cut),
    // so 121 is their last pixel and 122 the first beyond them.
    EXPECT_EQ(still.pixel(121, 100), 0xFFFFFFFFu) << "not scrolled: no edge";
    fp().mbounds.set_left(-150.0);
    const QImage scrolled = frame(true);
    const QColor dark = scrolled.pixelColor(121, 100);
    const QColor light = scrolled.pixelColor(122, 100);
    // The top byte counts transparency here: 0x44 is 68, so the grey has 187 parts of 255 and the
    // white 68, giving 74 + 68 = 142. The light line's 0xEE lets 238 parts of the white through.
    EXPECT_NEAR(dark.red(), 0x66 * 187 / 255 + 255 * 68 / 255, 3) << "0x44666666 over white";
    EXPECT_NEAR(light.red(), 255 * 238 / 255, 3) << "0xEE000000 over white";
    EXPECT_EQ(scrolled.pixel(123, 100), 0xFFFFFFFFu);
    EXPECT_EQ(scrolled.pixel(120, 100), 0xFFFFFFFFu);
}
