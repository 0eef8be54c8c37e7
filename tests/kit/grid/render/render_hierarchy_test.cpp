// The tree column and group rows by pixels and by what the owner's events
// see: the triangle's place and turn, the text's indent, a widened widget,
// the folder animation stepped by hand, the group heading across the
// control with its label under the pointer, and widget cells' room.
#include "tests/kit/grid/render/RenderFixture.h"

#include <QPainter>

namespace rendertest {
namespace {

using TamrinDataView::Pair;
using TamrinGeometry::IntRect;

using enginetest::cellText;

class Hierarchy : public RenderFixture {
protected:
    // Row 0 a root folder with two children, then plain rows.
    void tree(bool expanded) {
        std::shared_ptr<TamrinDataView::Internal::DataSource> ds = source();
        ds->AddColumn(QStringLiteral("C0"));
        ds->AddColumn(QStringLiteral("C1"));
        ds->AddRow(QStringList{QStringLiteral("folder"), QStringLiteral("x")});
        ds->set_isFolder(0, true);
        ds->set_RowExpanded(0, expanded);
        ds->AddChildRow(0, QStringList{QStringLiteral("child a"), QStringLiteral("a")});
        ds->AddChildRow(0, QStringList{QStringLiteral("child b"), QStringLiteral("b")});
        for (i64 r = 0; r < 5; ++r)
            ds->AddRow(QStringList{cellText(r, 0), cellText(r, 1)});
        grid->set_iHierarchical(true);
        grid->reset_rowtops(0);
    }
    QImage row(i64 r) { return grid->Render_RowSeg(r, 0, 400, 20, false, 0, 2, 1.0, true); }
    // The x where the text the owner is told to start at begins.
    i64 textLeftSeen(i64 r) {
        i64 seen = -1;
        grid->events.CellTextPaint = [&](QPainter&, i64 rr, i64 c, i64 x, i64, i64) {
            if (rr == r && c == 0) seen = x;
            return true;
        };
        (void)row(r);
        grid->events.CellTextPaint = nullptr;
        return seen;
    }
    // Columns of ink (text colour) in a band of a row picture.
    static std::vector<int> inkColumns(const QImage& image, int y0, int y1) {
        std::vector<int> xs;
        for (int x = 0; x < image.width(); ++x)
            for (int y = y0; y <= y1; ++y)
                if (qGray(image.pixel(x, y)) < 90) {
                    xs.push_back(x);
                    break;
                }
        return xs;
    }
};

TEST_F(Hierarchy, ARootFolderTriangleAndText) {
    tree(false);
    show();
    settle();
    const QImage pic = row(0);
    // The triangle is centred at x 6 on the middle of the row, pointing right:
    // its left edge is tall, its tip short.
    const std::vector<int> xs = inkColumns(pic, 0, 19);
    ASSERT_FALSE(xs.empty());
    EXPECT_NEAR(xs.front(), 6 - 4, 1);
    EXPECT_LE(xs.front(), 6);
    EXPECT_LT(qGray(pic.pixel(5, 10)), 90);
    EXPECT_GE(qGray(pic.pixel(9, 7)), 90);
    EXPECT_EQ(textLeftSeen(0), 15);
    EXPECT_EQ(textLeftSeen(1), 30); // a child one level further
}

TEST_F(Hierarchy, AnOpenFolderPointsDown) {
    tree(true);
    show();
    settle();
    const QImage pic = row(0);
    // Pointing down: the top row is wide, the bottom the tip.
    int top = 0, bottom = 0;
    for (int x = 0; x < 15; ++x) {
        if (qGray(pic.pixel(x, 7)) < 90) ++top;
        if (qGray(pic.pixel(x, 13)) < 90) ++bottom;
    }
    EXPECT_GT(top, bottom);
}

TEST_F(Hierarchy, AWiderWidgetMovesTheText) {
    tree(false);
    show();
    settle();
    grid->events.DisclosureWidgetPaint = [](QPainter&, i64, i64&, i64&, i64& w, i64&) {
        w = 20;
        return true;
    };
    const i64 before = 15;
    EXPECT_EQ(textLeftSeen(0), before + 12);
    ASSERT_TRUE(grid->DisclosureHitRects.count(0));
    EXPECT_EQ(grid->DisclosureHitRects[0].width(), 20.0);
    // No triangle is drawn when the owner drew the widget.
    EXPECT_TRUE(inkColumns(row(0), 0, 19).empty() || inkColumns(row(0), 0, 19).front() > 12);
}

TEST_F(Hierarchy, TheFolderAnimationIsSteppedByItsPercent) {
    tree(true);
    constexpr imvaro::ColorValue kMark = 0x00FF2000u;
    source()->set_CellBackgroundColor(3, 1, kMark); // the row after the block
    show();
    settle();
    grid->FolderAnimationStartRow = 0;
    grid->FolderAnimationEndRow = 2;
    grid->FolderAnimationExpanding = true;
    grid->Render_ChildRows(0);
    ASSERT_EQ(grid->FolderAnimationMax, 40);
    // Where the marked row is drawn: it rises by the part not shown yet.
    const auto markTop = [&](double p) {
        grid->FolderAnimationpercent = p;
        const QImage layer = paintLayer();
        for (int y = 0; y < layer.height(); ++y)
            if (layer.pixel(300, y) == rgb(kMark)) return y;
        return -1;
    };
    EXPECT_EQ(markTop(0.0), 20);
    EXPECT_EQ(markTop(0.5), 40);
    EXPECT_EQ(markTop(0.99), 60); // less than a point left to rise
    // Halfway the triangle has turned 0.81 radians: (3, 13), inside the
    // closed triangle's lower left, is clear of it.
    grid->FolderAnimationpercent = 0.5;
    grid->InvalidateAllCells();
    const QImage pic = row(0);
    EXPECT_LT(qGray(pic.pixel(5, 9)), 90);
    EXPECT_GE(qGray(pic.pixel(3, 13)), 90);
    grid->FolderAnimationEndRow = -1;
    grid->FolderAnimationpercent = 1.0;
}

TEST_F(Hierarchy, AGroupHeadingSpansTheControl) {
    std::shared_ptr<TamrinDataView::Internal::DataSource> ds = source();
    fill(0, 3);
    ds->AddRow(QStringList{QStringLiteral("Group title")});
    ds->set_isGroup(0, true);
    ds->set_RowExpanded(0, true);
    ds->AddChildRow(0, QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    grid->reset_rowtops(0);
    grid->iFloatGroupRows = false; // drawn in the rows, not floating over them
    show();
    settle();
    grid->miTextColor = 0x00000000u;
    const QImage layer = paintLayer();
    // The bold title in a lightened black (value 0.25).
    bool title = false;
    for (int x = 0; x < 100 && !title; ++x)
        for (int y = 0; y < 20; ++y) {
            const QColor c = layer.pixelColor(x, y);
            if (c.value() > 40 && c.value() < 90 && c.saturation() < 20) title = true;
        }
    EXPECT_TRUE(title);
    // Under the pointer the "Hide" label shows at the right of the row.
    grid->MousingCell = Pair{0, 0};
    grid->InvalidateAllCells();
    const QImage hover = paintLayer();
    EXPECT_GT(grid->GroupHideShowWidth, 0);
    EXPECT_GT(inkPixels(hover,
                        QRect(kWindowWidth - grid->GroupHideShowWidth, 0,
                              int(grid->GroupHideShowWidth), 20),
                        rgb(kRowA)),
              0);
    EXPECT_EQ(inkPixels(layer,
                        QRect(kWindowWidth - int(grid->GroupHideShowWidth), 0,
                              int(grid->GroupHideShowWidth), 20),
                        rgb(kRowA)),
              0);
}

TEST_F(Hierarchy, CheckBoxCellsLeaveRoomForTheBox) {
    fill(3, 2);
    grid->set_iColumnType(1, TamrinDataView::CellTypeCheckBox);
    show();
    settle();
    probe().mBackingScale = 2.0;
    i64 seen = -1;
    grid->events.CellTextPaint = [&](QPainter&, i64 r, i64 c, i64 x, i64, i64) {
        if (r == 0 && c == 1) seen = x;
        return true;
    };
    (void)grid->Render_RowSeg(0, 0, 800, 20, false, 1, 1, 2.0, true);
    // 36 pixels of box, 2 points, 3 points: 46 pixels, 23 points.
    EXPECT_EQ(seen, 23);
}

} // namespace
} // namespace rendertest
