// The heading: the strip's cells and filler, the sort mark in both looks,
// the caption's room, the check-all box, the shading of low cells, and the
// native cell with and without appearances.
#include "tests/kit/grid/render/RenderFixture.h"

#include <QPainter>

namespace rendertest {
namespace {

class HeadingCells : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        grid->miHasHeading = true;
        grid->miHeadingHeight = 20;
        grid->mUsesSystemHeaders = false;
        grid->mUsesSystemSortIndicators = false;
        grid->mAllowsUnderflow = true; // columns keep their widths
        DataViewInternals::resetSharedRenderState();
    }
    // The caption widths the owner's HeadingTextPaint is told, by column.
    std::map<i64, i64> captionWidths() {
        std::map<i64, i64> widths;
        grid->events.HeadingTextPaint = [&](QPainter&, i64 c, i64, i64, i64 w) {
            widths[c] = w;
            return true;
        };
        (void)grid->Render_HeaderSeg(0.0, 400.0);
        grid->events.HeadingTextPaint = nullptr;
        return widths;
    }
    // Rows of a picture's column x that differ from its top row there.
    static std::vector<int> markRows(const QImage& image, int x0, int x1, QRgb background) {
        std::vector<int> counts;
        for (int y = 0; y < image.height(); ++y) {
            int n = 0;
            for (int x = x0; x < x1; ++x) {
                const QRgb p = image.pixel(x, y);
                if (std::abs(qRed(p) - qRed(background)) +
                        std::abs(qGreen(p) - qGreen(background)) +
                        std::abs(qBlue(p) - qBlue(background)) >
                    120)
                    ++n;
            }
            counts.push_back(n);
        }
        return counts;
    }
};

TEST_F(HeadingCells, NoColumnsIsOneFiller) {
    show();
    std::vector<i64> columns;
    grid->events.HeadingBackGroundPaint = [&](QPainter& g, i64 c, i64, i64 w) {
        columns.push_back(c);
        EXPECT_EQ(w, 401);
        g.fillRect(QRect(0, 0, 1000, 1000), Qt::red);
        return true;
    };
    const QImage strip = grid->Render_HeaderSeg(0.0, 400.0);
    EXPECT_EQ(strip.size(), QSize(400, 20));
    EXPECT_EQ(columns, std::vector<i64>{-1});
    EXPECT_EQ(strip.pixel(399, 19), qRgb(255, 0, 0));
}

TEST_F(HeadingCells, CellsShareEdgesThenTheFiller) {
    fill(0, 2);
    grid->set_iColumnWidths(QStringLiteral("100,100"));
    show();
    settle();
    std::vector<std::pair<i64, i64>> cells; // column, width + 1
    grid->events.HeadingBackGroundPaint = [&](QPainter&, i64 c, i64, i64 w) {
        cells.emplace_back(c, w);
        return true;
    };
    (void)grid->Render_HeaderSeg(0.0, 400.0);
    EXPECT_EQ(cells, (std::vector<std::pair<i64, i64>>{{0, 102}, {1, 102}, {-1, 200}}));
    cells.clear();
    // A stretch wholly right of the columns is one filler.
    (void)grid->Render_HeaderSeg(400.0, 400.0);
    EXPECT_EQ(cells, (std::vector<std::pair<i64, i64>>{{-1, 401}}));
}

TEST_F(HeadingCells, TheSortMarkAndTheCaptionsRoom) {
    fill(0, 2);
    grid->set_iColumnWidths(QStringLiteral("100,100"));
    show();
    settle();
    grid->mSortColumn = 1;
    grid->mUsesSystemSortIndicators = true;
    const std::map<i64, i64> native = captionWidths();
    EXPECT_EQ(native.at(0) - native.at(1), 10); // the sort mark's room, either look
    grid->mUsesSystemSortIndicators = false;
    const std::map<i64, i64> custom = captionWidths();
    EXPECT_EQ(custom.at(0) - custom.at(1), 10);

    // The room is 10 points at every scale.
    probe().mBackingScale = 2.0;
    grid->Calculate_ColumnWidths();
    const std::map<i64, i64> sharp = captionWidths();
    EXPECT_EQ(sharp.at(0) - sharp.at(1), 10);
    probe().mBackingScale = 1.0;
    grid->Calculate_ColumnWidths();

    // Ascending: apex down (wide rows first); descending: apex up.
    grid->miHeadingTextColor = 0x00000000u;
    grid->miHeadingSelectedTextColor = 0x00000000u;
    grid->miFlatHeader = true;
    grid->miHeadingBGColor = 0x00FFFFFFu;
    source()->Column(1)->SortDirection = 1;
    const QImage up = grid->Render_HeaderSeg(0.0, 400.0);
    std::vector<int> rows = markRows(up, 190, 200, qRgb(255, 255, 255));
    int first = -1, last = -1;
    for (int y = 0; y < int(rows.size()); ++y)
        if (rows[std::size_t(y)] > 0) {
            if (first < 0) first = y;
            last = y;
        }
    ASSERT_GE(first, 0);
    EXPECT_GT(rows[std::size_t(first)], rows[std::size_t(last)]);
    source()->Column(1)->SortDirection = -1;
    rows = markRows(grid->Render_HeaderSeg(0.0, 400.0), 190, 200, qRgb(255, 255, 255));
    first = -1;
    for (int y = 0; y < int(rows.size()); ++y)
        if (rows[std::size_t(y)] > 0) {
            if (first < 0) first = y;
            last = y;
        }
    EXPECT_LT(rows[std::size_t(first)], rows[std::size_t(last)]);
    // With system sort indicators the custom triangle is not drawn.
    grid->mUsesSystemSortIndicators = true;
    grid->mUsesSystemHeaders = false;
    grid->miFlatHeader = true;
    const QImage flat = grid->Render_HeaderSeg(0.0, 400.0);
    for (const int n : markRows(flat, 190, 200, qRgb(255, 255, 255)))
        EXPECT_EQ(n, 0);
}

TEST_F(HeadingCells, TheNativeArrowPointsTheSameWay) {
    show();
    grid->mUsesSystemSortIndicators = true;
    const QRgb clear = qRgba(0, 0, 0, 0);
    const auto arrowRows = [&](i64 direction) {
        const QImage cell =
            grid->Render_MacHeaderCell(QSize(80, 20), QString(), false, true, direction);
        std::vector<int> rows;
        for (int y = 0; y < cell.height(); ++y) {
            int n = 0;
            for (int x = 0; x < cell.width(); ++x)
                if (cell.pixel(x, y) != clear) ++n;
            rows.push_back(n);
        }
        return rows;
    };
    const auto spread = [](const std::vector<int>& rows) {
        int first = -1, last = -1;
        for (int y = 0; y < int(rows.size()); ++y)
            if (rows[std::size_t(y)] > 0) {
                if (first < 0) first = y;
                last = y;
            }
        return std::pair{first, last};
    };
    const std::vector<int> ascending = arrowRows(1);
    const std::vector<int> descending = arrowRows(-1);
    const auto [a0, a1] = spread(ascending);
    const auto [d0, d1] = spread(descending);
    ASSERT_GE(a0, 0);
    ASSERT_GE(d0, 0);
    EXPECT_GT(ascending[std::size_t(a0)], ascending[std::size_t(a1)]);   // apex down
    EXPECT_LT(descending[std::size_t(d0)], descending[std::size_t(d1)]); // apex up
    // No sort, no arrow: with appearances the cell itself is left to the strip.
    for (const int n : arrowRows(0))
        EXPECT_EQ(n, 0);
}

TEST_F(HeadingCells, TheNativeCellWithoutAppearances) {
    show();
    grid->mUsesSystemHeaders = true;
    probe().isMojave = false;
    const QImage cell = grid->Render_MacHeaderCell(QSize(80, 20), QString(), false, false, 0);
    EXPECT_EQ(cell.width(), 79); // the frame is one point narrower
    EXPECT_EQ(qAlpha(cell.pixel(40, 10)), 255);
    const QImage pressed = grid->Render_MacHeaderCell(QSize(80, 20), QString(), true, false, 0);
    EXPECT_NE(pressed, cell);
    probe().isMojave = true;
    EXPECT_EQ(
        qAlpha(grid->Render_MacHeaderCell(QSize(80, 20), QString(), false, false, 0).pixel(40, 10)),
        0);
}

TEST_F(HeadingCells, ACheckAllBoxBeforeTheCaption) {
    fill(0, 2);
    grid->set_iColumnWidths(QStringLiteral("100,100"));
    grid->set_iColumnType(1, TamrinDataView::CellTypeCheckBox);
    grid->set_iColumnCheckAll(1, true);
    show();
    settle();
    i64 captionX = -1;
    grid->events.HeadingTextPaint = [&](QPainter&, i64 c, i64 x, i64, i64) {
        if (c == 1) captionX = x;
        return true;
    };
    grid->miFlatHeader = true;
    grid->miHeadingBGColor = 0x00FFFFFFu;
    const QImage strip = grid->Render_HeaderSeg(0.0, 400.0);
    // Box 18, gap 2, 2 more: the caption 22 points in.
    EXPECT_EQ(captionX, 22);
    // The box lies 2 points in, centred: ink in its square, none left of it.
    EXPECT_GT(inkPixels(strip, QRect(102, 1, 18, 18), qRgb(255, 255, 255)), 0);
    EXPECT_EQ(inkPixels(strip, QRect(100, 0, 1, 20), qRgb(255, 255, 255)), 0);

    // At backing scale 2 the box is 36 pixels square, centred on the 40-pixel
    // cell: ink reaches its lower part and nothing lies below it.
    grid->set_BackingScale(2.0);
    grid->Calculate_ColumnWidths();
    const QImage sharp = grid->Render_HeaderSeg(0.0, 400.0);
    ASSERT_EQ(sharp.height(), 40);
    EXPECT_GT(inkPixels(sharp, QRect(204, 28, 36, 10), qRgb(255, 255, 255)), 0);
    EXPECT_EQ(inkPixels(sharp, QRect(204, 39, 36, 1), qRgb(255, 255, 255)), 0);
}

TEST_F(HeadingCells, LowCellsPaint) {
    fill(0, 2);
    show();
    settle();
    grid->mSortColumn = 0;
    for (const i64 h : {0, 1}) {
        grid->miHeadingHeight = h;
        const QImage strip = grid->Render_HeaderSeg(0.0, 400.0);
        EXPECT_EQ(strip.height(), 1);
        QImage picture(50, 2, QImage::Format_ARGB32_Premultiplied);
        QPainter g(&picture);
        grid->StandardHeadingBackgroundPaint(g, 0, 0, 50, h, false, QString());
        grid->StandardHeadingBackgroundPaint(g, 1, 0, 50, h, false, QString());
    }
}

} // namespace
} // namespace rendertest
