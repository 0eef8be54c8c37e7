// The engine's widget hit tests: which cells they apply to, what they
// remember of a hit or a miss, and that a test of the wrong kind of cell
// leaves the remembered cell alone; isChild.
#include "tests/kit/grid/interaction/InputFixture.h"

#include <QImage>

namespace {

using namespace inputtest;

class EngineWidgetHits : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        grid->miHasHeading = false;
        grid->mAllowsUnderflow = true;
        grid->mAllowsOverflow = true;
        open(4, 3);
        grid->set_iColumnWidths(QStringLiteral("80,80,80"));
        settle();
    }
    using IntRect = TamrinGeometry::IntRect;
    IntRect cellRect(i64 row, i64 column) {
        return grid->Calculate_RectFromCell(row, column, false, false);
    }
};

TEST_F(EngineWidgetHits, CheckboxHitsOnlyOnItsBoxAndRemembersTheCell) {
    grid->set_iCellType(1, 1, 2);
    grid->set_iCellType(2, 1, 2);
    grid->set_iCellPadding(4);
    settle();
    const IntRect r = cellRect(1, 1);
    const i64 left = r.Left + 4 + 2;
    const i64 top = r.Top + (r.Height - 18) / 2;
    EXPECT_TRUE(grid->hitTest_Checkbox(Pair{1, 1}, left + 18, top + 9));
    EXPECT_EQ(grid->LastClickedCheckbox, (Pair{1, 1}));
    EXPECT_FALSE(grid->hitTest_Checkbox(Pair{1, 0}, left, top)) << "not a check box";
    EXPECT_EQ(grid->LastClickedCheckbox, (Pair{1, 1})) << "the wrong kind leaves it";
    EXPECT_FALSE(grid->hitTest_Checkbox(Pair{1, 1}, left + 19, top + 9));
    EXPECT_EQ(grid->LastClickedCheckbox, Pair{}) << "a miss clears it";
    EXPECT_FALSE(grid->hitTest_Checkbox(Pair{}, 0, 0)) << "no cell";
    EXPECT_FALSE(grid->hitTest_Checkbox(Pair{99, 1}, 0, 0)) << "past the rows";
}

TEST_F(EngineWidgetHits, CheckboxInAHierarchicalFirstColumnWithAPicture) {
    grid->set_iCellType(1, 0, 2);
    grid->set_iCellPadding(4);
    grid->set_iHierarchical(true);
    grid->set_iRowDepth(1, 2);
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    grid->set_iRowPicture(1, picture);
    settle();
    const IntRect r = cellRect(1, 0);
    const i64 left = r.Left + 4 + 2 + 30 + 15 + r.Height;
    const i64 top = r.Top + (r.Height - 18) / 2;
    EXPECT_TRUE(grid->hitTest_Checkbox(Pair{1, 0}, left, top));
    EXPECT_FALSE(grid->hitTest_Checkbox(Pair{1, 0}, left - 1, top));
}

TEST_F(EngineWidgetHits, DisclosureAndGroupShareTheRememberedCell) {
    grid->set_iRowIsFolder(0, true);
    grid->set_iRowIsGroup(2, true);
    settle();
    const IntRect r = cellRect(0, 0);
    const i64 left = grid->iRowDepth(0) * 15 + grid->miCellPadding;
    EXPECT_FALSE(grid->hitTest_Disclosure(Pair{0, 1}, left, r.Top)) << "column 1, no row numbers";
    EXPECT_FALSE(grid->hitTest_Disclosure(Pair{1, 0}, left, r.Top)) << "not a folder";
    EXPECT_TRUE(grid->hitTest_Disclosure(Pair{0, 0}, left + 12, r.Top + r.Height));
    EXPECT_EQ(grid->LastClickedDisclosure, (Pair{0, 0}));

    // A rectangle the renderer recorded wins over the computed one.
    grid->DisclosureHitRects[0] = TamrinGeometry::DoubleRect(200.0, 0.0, 5.0, 1.0);
    EXPECT_TRUE(grid->hitTest_Disclosure(Pair{0, 0}, 205, r.Top + 1));
    EXPECT_FALSE(grid->hitTest_Disclosure(Pair{0, 0}, left, r.Top + 1));
    EXPECT_EQ(grid->LastClickedDisclosure, Pair{});

    grid->GroupHideShowLeft = 100;
    grid->GroupHideShowWidth = 40;
    const IntRect g = cellRect(2, 0);
    EXPECT_FALSE(grid->hitTest_Group(Pair{1, 0}, 110, g.Top)) << "not a group";
    EXPECT_TRUE(grid->hitTest_Group(Pair{2, 0}, 140, g.Top + 1));
    EXPECT_EQ(grid->LastClickedDisclosure, (Pair{2, 0}));
    EXPECT_FALSE(grid->hitTest_Group(Pair{2, 0}, 141, g.Top + 1));
    EXPECT_EQ(grid->LastClickedDisclosure, Pair{});
}

TEST_F(EngineWidgetHits, IsChildWalksTheParents) {
    auto* inner = new QWidget(grid);
    auto* deeper = new QWidget(inner);
    EXPECT_TRUE(grid->isChild(inner));
    EXPECT_TRUE(grid->isChild(deeper));
    EXPECT_FALSE(grid->isChild(grid)) << "not its own child";
    EXPECT_FALSE(grid->isChild(edit)) << "a sibling";
    EXPECT_FALSE(grid->isChild(nullptr));
}

} // namespace
