// Cell backgrounds as a rendered row shows them: alternating rows (also over
// hidden rows), selected rows in an active and focused grid and otherwise,
// the live selection colours with system colours on, a cell's and a
// column's own background, the owner's CellBackgroundPaint, translucent
// colours over a tall cell.
#include "tests/kit/grid/render/RenderFixture.h"

namespace rendertest {
namespace {

class CellBackgroundTest : public RenderFixture {
protected:
    static constexpr int kColumnWidth = 100; // four columns over the 400-point window
    void SetUp() override {
        RenderFixture::SetUp();
        fill(6, 4);
        source()->set_DefaultRowHeight(20);
    }
    QImage row(i64 r) {
        return grid->Render_RowSeg(r, 0, kWindowWidth, 20, false, 0, 4, 1.0, true);
    }
    // A point of the cell's background away from its text.
    static QRgb at(const QImage& picture, int column) {
        return picture.pixel(column * kColumnWidth + kColumnWidth - 4, 2);
    }
};

TEST_F(CellBackgroundTest, RowsAlternateOverTheShownRows) {
    showFocused();
    struct Case {
        const char* name;
        std::vector<i64> hidden;
        std::vector<imvaro::ColorValue> expected; // rows 0 to 5
    };
    const std::vector<Case> cases = {
        {"no hidden rows", {}, {kRowA, kRowB, kRowA, kRowB, kRowA, kRowB}},
        // A hidden row takes the colour of the next shown row.
        {"row 1 hidden", {1}, {kRowA, kRowB, kRowB, kRowA, kRowB, kRowA}},
    };
    for (const Case& c : cases) {
        for (i64 r : c.hidden)
            source()->set_RowHidden(r, true);
        grid->reset_rowtops(0);
        for (i64 r = 0; r < 6; ++r)
            EXPECT_EQ(at(row(r), 2), rgb(c.expected[std::size_t(r)])) << c.name << ", row " << r;
        for (i64 r : c.hidden)
            source()->set_RowHidden(r, false);
    }
    grid->iUsesAlternatingRowColors = false;
    EXPECT_EQ(at(row(1), 2), rgb(kRowA));
}

TEST_F(CellBackgroundTest, ASelectedRowShowsTheStateOfTheGrid) {
    source()->set_Selected(2, true);
    showFocused();
    struct Case {
        const char* name;
        std::function<void()> enter;
        imvaro::ColorValue expected;
    };
    const std::vector<Case> cases = {
        {"active and focused", [] {}, kHighlight},
        {"focus on another control", [this] { focusNeighbour(); }, kInactiveHighlight},
        {"window inactive", [this] { deactivate(); }, kInactiveHighlight},
        {"disabled",
         [this] {
             focusGrid();
             grid->setEnabled(false);
         },
         kInactiveHighlight},
    };
    for (const Case& c : cases) {
        c.enter();
        const QImage picture = row(2);
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(at(picture, column), rgb(c.expected)) << c.name << ", column " << column;
        // The filler right of the last column is selected too.
        EXPECT_EQ(picture.pixel(kWindowWidth - 1, 2), rgb(c.expected)) << c.name;
        EXPECT_EQ(at(row(1), 0), rgb(kRowB)) << c.name;
    }
}

TEST_F(CellBackgroundTest, SystemColoursPaintTheLivePaletteSelection) {
    QPalette palette = grid->palette();
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(0x11, 0x66, 0xCC));
    palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0x88, 0x88, 0x88));
    grid->setPalette(palette);
    grid->mUsesSystemColors = true;
    source()->set_Selected(1, true);
    showFocused();
    ASSERT_TRUE(probe().isMojave);
    EXPECT_EQ(at(row(1), 1), QColor(0x11, 0x66, 0xCC).rgba());
    deactivate();
    EXPECT_EQ(at(row(1), 1), QColor(0x88, 0x88, 0x88).rgba());
}

TEST_F(CellBackgroundTest, ACellsOwnBackgroundAndItsColumns) {
    source()->set_CellBackgroundColor(3, 1, 0x00FF8000u);
    source()->Column(2)->BGColor = 0x0000A000u;
    showFocused();
    const QImage picture = row(3);
    EXPECT_EQ(at(picture, 0), rgb(kRowB));
    EXPECT_EQ(at(picture, 1), rgb(0x00FF8000u));
    EXPECT_EQ(at(picture, 2), rgb(0x0000A000u));
    EXPECT_EQ(at(row(4), 1), rgb(kRowA));
    EXPECT_EQ(at(row(4), 2), rgb(0x0000A000u));
}

TEST_F(CellBackgroundTest, TheOwnerMayPaintABackground) {
    showFocused();
    std::vector<std::pair<i64, i64>> asked;
    grid->events.CellBackgroundPaint = [&](QPainter& g, i64 r, i64 c) {
        asked.emplace_back(r, c);
        if (c != 1) return false;
        // Unzoomed points from the cell's corner, clipped to the cell.
        g.fillRect(QRectF(-50.0, -50.0, 1000.0, 1000.0), QColor(0x30, 0xC0, 0x30));
        return true;
    };
    const QImage picture = row(0);
    EXPECT_EQ(at(picture, 1), QColor(0x30, 0xC0, 0x30).rgba());
    EXPECT_EQ(at(picture, 0), rgb(kRowA));
    EXPECT_EQ(at(picture, 2), rgb(kRowA));
    // The four columns fill the row: there is no filler cell right of them.
    const std::vector<std::pair<i64, i64>> expected = {{0, 0}, {0, 1}, {0, 2}, {0, 3}};
    EXPECT_EQ(asked, expected);
}

TEST_F(CellBackgroundTest, NothingForAZeroWidthCellOrAnUnsetColour) {
    showFocused();
    int events = 0;
    grid->events.CellBackgroundPaint = [&](QPainter&, i64, i64) {
        ++events;
        return false;
    };
    QImage picture(40, 20, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter g(&picture);
        grid->Render_CellBG(g, 0, 0, 0, 0, 20, 20, 0x00FF0000u, 0);
        EXPECT_EQ(events, 0);
        grid->Render_CellBG(g, 0, 0, 0, 40, 20, 20, imvaro::kColorUnset, 0);
        EXPECT_EQ(events, 1);
    }
    EXPECT_EQ(picture.pixel(10, 10), 0u);
}

TEST_F(CellBackgroundTest, ATranslucentColourCoversATallCellAndItsRowTwice) {
    showFocused();
    source()->set_CellHeight(0, 0, 40);
    QImage picture(40, 40, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter g(&picture);
        grid->Render_CellBG(g, 0, 0, 0, 40, 40, 20, 0x80FF0000u, 0); // half transparent red
    }
    const int once = qAlpha(picture.pixel(5, 30));
    const int twice = qAlpha(picture.pixel(5, 5));
    EXPECT_NEAR(once, 127, 2);
    EXPECT_NEAR(twice, 191, 2);
}

} // namespace
} // namespace rendertest
