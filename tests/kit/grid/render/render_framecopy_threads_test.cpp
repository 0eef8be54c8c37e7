// The grid's frame with its opaque rows copied straight into the target
// against the same frame with every row drawn by drawImage, pixel for pixel:
// at backing scales 1, 2 and 1.5 (where rows are drawn), whole and in two
// areas, over several scroll positions, with translucent rows among opaque
// ones, group rows, an opening folder's picture, locked columns scrolled
// sideways and a zoom. The view is
// large enough that the helper threads share the copy. With IMVARO_SHOT_DIR
// set the frames at scale 2 (light and dark) are saved there to be looked at.
#include "kit/canvas/OpaquePictureCopy.h"
#include "tests/kit/grid/render/RenderFixture.h"
#include "tests/support/palettes.h"

#include <QApplication>
#include <QDir>
#include <QStyle>

namespace rendertest {
namespace {

using TamrinCanvas::OpaquePictureCopy;
using TamrinGeometry::IntRect;

constexpr int kViewW = 900;
constexpr int kViewH = 640;

class FrameCopyTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        window->resize(kViewW, kViewH + kNeighbourHeight);
        grid->setGeometry(0, 0, kViewW, kViewH);
        neighbour->setGeometry(0, kViewH, kViewW, kNeighbourHeight);
        // Whether the painter the rows are drawn with takes copies.
        grid->events.PaintScrollingLayer = [this](QPainter& g, const auto&, double, double,
                                                  double) {
            copied = OpaquePictureCopy(g).copiesDirectly();
            return false;
        };
    }
    void TearDown() override {
        OpaquePictureCopy::set_CopyingAllowed(true);
        RenderFixture::TearDown();
    }

    // The view as the canvas paints it, into a picture filled first with a
    // colour no row has; copying off, every row is drawn by drawImage.
    QImage frame(double scale, bool copying, const std::vector<IntRect>& areas,
                 const QColor& ground = Qt::magenta) {
        OpaquePictureCopy::set_CopyingAllowed(copying);
        QImage image(int(std::ceil(kViewW * scale)), int(std::ceil(kViewH * scale)),
                     QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(ground);
        {
            QPainter g(&image);
            grid->Event_Paint(g, areas);
        }
        OpaquePictureCopy::set_CopyingAllowed(true);
        return image;
    }

    void checkFrames() {
        const std::vector<std::vector<IntRect>> areaSets = {
            {}, {IntRect{13, 7, 301, 211}, IntRect{350, 250, 433, 301}}};
        for (const double scale : {1.0, 2.0, 1.5}) {
            grid->set_BackingScale(scale);
            for (const double y : {0.0, 37.0, 1234.0, 1e7}) { // the last at the end
                grid->set_ScrollPositionY(y);
                (void)frame(scale, true, {}); // the rows in view rendered and cached
                for (const std::vector<IntRect>& areas : areaSets) {
                    SCOPED_TRACE(testing::Message() << "scale " << scale << ", scrolled to " << y
                                                    << ", " << areas.size() << " areas");
                    const QImage drawn = frame(scale, false, areas);
                    EXPECT_FALSE(copied);
                    const QImage copies = frame(scale, true, areas);
                    EXPECT_EQ(copied, scale != 1.5) << "rows are copied at whole scales";
                    ASSERT_EQ(copies.size(), drawn.size());
                    EXPECT_TRUE(copies == drawn) << "a pixel differs";
                }
            }
        }
    }

    void save(const QImage& image, const char* name) {
        const QByteArray dir = qgetenv("IMVARO_SHOT_DIR");
        if (dir.isEmpty()) return;
        QDir().mkpath(QString::fromLocal8Bit(dir));
        image.save(QStringLiteral("%1/framecopy_%2.png")
                       .arg(QString::fromLocal8Bit(dir), QString::fromLatin1(name)));
    }

    bool copied = false;
};

TEST_F(FrameCopyTest, CopiedRowsEqualDrawnOnes) {
    fill(300, 4);
    showFocused();
    for (const i64 r : {3, 4, 9})
        grid->set_iSelected(r, true);
    checkFrames();
}

TEST_F(FrameCopyTest, TranslucentAndGroupRowsKeepTheirPlaceAmongCopiedOnes) {
    fill(300, 4);
    grid->miListBackgroundColorB = 0x80D0E0F0u; // every other row half transparent
    for (const i64 r : {2, 5, 6, 70})
        grid->set_iRowIsGroup(r, true);
    showFocused();
    checkFrames();
}

TEST_F(FrameCopyTest, AnOpeningFolderDrawsItsPictureAmongCopiedRows) {
    std::shared_ptr<TamrinDataView::Internal::DataSource> ds = source();
    fill(10, 4);
    ds->set_isFolder(9, true);
    ds->set_RowExpanded(9, true);
    for (i64 c = 0; c < 8; ++c)
        ds->AddChildRow(9, QStringList{QStringLiteral("child %1").arg(c), QStringLiteral("c")});
    fill(200, 4);
    grid->set_iHierarchical(true);
    grid->reset_rowtops(0);
    showFocused();
    grid->FolderAnimationStartRow = 9;
    grid->FolderAnimationEndRow = 17;
    grid->FolderAnimationExpanding = true;
    grid->FolderAnimationpercent = 0.4;
    checkFrames();
    grid->FolderAnimationEndRow = -1;
    grid->FolderAnimationpercent = 1.0;
}

TEST_F(FrameCopyTest, LockedColumnsScrolledSidewaysAndZoomed) {
    fill(300, 8);
    grid->set_iColumnWidths(QStringLiteral("130,90,240,240,240,240,240,240"));
    grid->ColumnWidths();
    grid->LockedColumnCount = 1;
    showFocused();
    grid->set_ScrollPositionX(173.0);
    checkFrames();
    grid->set_Zoom(1.5);
    grid->set_ScrollPositionX(61.0);
    checkFrames();
}

TEST_F(FrameCopyTest, LightAndDarkSystemColours) {
    fill(300, 4);
    grid->mUsesSystemColors = true;
    for (const i64 r : {3, 4, 9})
        grid->set_iSelected(r, true);
    showFocused();
    for (const bool dark : {false, true}) {
        window->setPalette(dark ? imvarotest::darkPalette()
                                : QApplication::style()->standardPalette());
        settle();
        grid->InvalidateAllCells();
        checkFrames();
        grid->set_BackingScale(2.0);
        grid->set_ScrollPositionY(37.0);
        save(frame(2.0, true, {}, grid->palette().color(QPalette::Window)),
             dark ? "dark" : "light");
    }
}

} // namespace
} // namespace rendertest
