// The hit boxes of the widgets drawn in cells: the check box's place by
// padding, indent and row picture, the triangle's recorded rectangle, the
// group label under scroll and zoom, and both edges counting.
#include "kit/grid/interaction/CellWidgetHits.h"

#include <gtest/gtest.h>

namespace {

using namespace TamrinDataView::Internal;
using i64 = std::int64_t;

TEST(CellWidgetHits, CheckboxSitsAfterPaddingIndentAndPicture) {
    const IntRect cell{40, 100, 120, 22};
    struct Case {
        const char* what;
        bool firstColumn;
        i64 depth;
        bool hierarchical, picture;
        i64 padding, left;
    };
    const Case cases[] = {
        {"plain cell", false, 0, false, false, 0, 42},
        {"other columns ignore the hierarchy", false, 2, true, true, 4, 46},
        {"depth 2, hierarchical, picture, padding 4", true, 2, true, true, 4, 40 + 73},
        {"column 0 flat", true, 0, false, false, 4, 46},
        {"a row outside the table has no depth", true, -1, false, false, 0, 42},
    };
    for (const Case& c : cases) {
        const IntRect box =
            checkboxHitBox(cell, c.padding, c.firstColumn, c.depth, c.hierarchical, c.picture);
        EXPECT_EQ(box.Left, c.left) << c.what;
        EXPECT_EQ(box.Top, 102) << c.what;
        EXPECT_EQ(box.Width, 18) << c.what;
    }
    // The top truncates toward zero: (21 - 18) / 2 = 1.5.
    EXPECT_EQ(checkboxHitBox(IntRect{0, 100, 50, 21}, 0, false, 0, false, false).Top, 101);
}

TEST(CellWidgetHits, BothEdgesOfABoxCount) {
    const IntRect box = checkboxHitBox(IntRect{0, 100, 120, 22}, 0, false, 0, false, false);
    struct Case {
        i64 dx, dy;
        bool hit;
    };
    const Case cases[] = {{0, 0, true},  {18, 0, true},  {19, 0, false}, {-1, 0, false},
                          {0, 18, true}, {0, 19, false}, {0, -1, false}, {18, 18, true}};
    for (const Case& c : cases)
        EXPECT_EQ(widgetBoxHits(box, box.Left + c.dx, box.Top + c.dy), c.hit)
            << c.dx << "," << c.dy;
}

TEST(CellWidgetHits, DisclosureBoxAndItsColumns) {
    EXPECT_TRUE(disclosureColumn(0, false));
    EXPECT_FALSE(disclosureColumn(1, false));
    EXPECT_TRUE(disclosureColumn(1, true));
    EXPECT_FALSE(disclosureColumn(2, true));

    const IntRect cell{60, 44, 100, 22};
    IntRect box = disclosureHitBox(cell, 2, 4, 0, std::nullopt);
    EXPECT_EQ(box, (IntRect{34, 44, 12, 22})) << "from the layer's edge, not the cell's";
    box = disclosureHitBox(cell, 2, 4, 60, std::nullopt);
    EXPECT_EQ(box.Left, 94) << "behind the row-number column";
    box = disclosureHitBox(cell, 2, 4, 0, IntRect{70, 0, 9, 0});
    EXPECT_EQ(box, (IntRect{70, 44, 9, 22})) << "the recorded left and width, the cell's height";
}

TEST(CellWidgetHits, GroupLabelUnderScrollAndZoom) {
    const IntRect cell{0, 66, 300, 22};
    // Scrolled 40 to the right at zoom 2: label drawn at 100 zoomed from the
    // visible edge is at 20 + 50 in the layer.
    IntRect box = groupHitBox(cell, 1000, -40.0, 100, 60, 2.0);
    EXPECT_EQ(box, (IntRect{70, 66, 30, 22}));
    box = groupHitBox(cell, 50, 0.0, 100, 60, 1.0);
    EXPECT_EQ(box.Left, 50) << "never past the layer";
    box = groupHitBox(cell, 1000, 0.0, 100, 0, 1.0);
    EXPECT_TRUE(widgetBoxHits(box, 100, 70));
    EXPECT_FALSE(widgetBoxHits(box, 101, 70)) << "no label: only its left edge";
}

} // namespace
