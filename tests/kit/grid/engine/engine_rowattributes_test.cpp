// Row attributes through the engine: what each setter leaves for the
// deferred passes (marks, the row completion, the row tops), pictures by
// identity, a cell's row span with its redraw bounded by the rows, and the
// row background colour's alternation over shown rows, group headings and
// rows past the end.
#include "EngineFixture.h"

namespace enginetest {
namespace {

using TamrinDataView::Variant;

class EngineRowAttributes : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        show();
        fill(6, 2);
        ASSERT_TRUE(settle());
    }

    bool rowCompletionPending() const {
        return grid->AddRowCompleteTimer->Mode() != TimerTMN::kModeOff;
    }
    bool nothingPending() const { return grid->InvalidRows.empty() && !rowCompletionPending(); }
};

TEST_F(EngineRowAttributes, DepthOutsideTheRowsIsMinusOneAndTheSameDepthRedrawsNothing) {
    EXPECT_EQ(grid->iRowDepth(-1), -1);
    EXPECT_EQ(grid->iRowDepth(6), -1);
    EXPECT_EQ(grid->iRowDepth(2), 0);
    grid->set_iRowDepth(2, 0);
    EXPECT_TRUE(nothingPending());
    grid->set_iRowDepth(2, 1);
    EXPECT_EQ(grid->iRowDepth(2), 1);
    EXPECT_TRUE(grid->InvalidRows.count(2));
}

TEST_F(EngineRowAttributes, FolderAndGroupMarksMakeTheGridATree) {
    auto ds = source();
    struct Case {
        const char* what;
        std::function<void()> set;
        bool restartsWhileExpanding;
    };
    const std::vector<Case> cases = {
        // False too: a grid with folder marks at all is a tree.
        {"folder false", [&] { grid->set_iRowIsFolder(1, false); }, false},
        {"folder", [&] { grid->set_iRowIsFolder(1, true); }, false},
        {"group", [&] { grid->set_iRowIsGroup(3, true); }, false},
        {"suppress", [&] { grid->set_iGroupSuppressShowHideText(3, true); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const i64 parent : {i64(-1), i64(0)}) {
            ASSERT_TRUE(settle());
            grid->set_iHierarchical(false);
            ds->CurrentParent = parent; // 0: as while the owner fills folder 0
            c.set();
            ds->CurrentParent = -1;
            EXPECT_TRUE(c.what == std::string("suppress") || grid->iHierarchical());
            // While a folder expands, its expansion completes the rows itself.
            EXPECT_EQ(rowCompletionPending(), parent == -1);
        }
    }
    EXPECT_TRUE(grid->iRowIsFolder(1));
    EXPECT_TRUE(grid->iRowIsGroup(3));
    EXPECT_TRUE(grid->iGroupSuppressShowHideText(3));
}

TEST_F(EngineRowAttributes, HidingAlwaysRestartsTheCompletionAndCutsTheTops) {
    grid->set_iRowHeight(0, 40); // tops are kept once rows have heights of their own
    ASSERT_EQ(grid->RowTop(5), 120);
    ASSERT_TRUE(settle());
    grid->set_iRowHidden(3, false); // no change, still a restart
    EXPECT_TRUE(rowCompletionPending());
    grid->set_iRowHidden(3, true);
    EXPECT_TRUE(grid->iRowHidden(3));
    EXPECT_EQ(grid->RowTops.size(), 4u);
    EXPECT_EQ(grid->RowTop(5), 100);
    // Hidden only for a drag counts as shown.
    source()->pickUpRow(1);
    EXPECT_FALSE(grid->iRowHidden(1));
}

TEST_F(EngineRowAttributes, TagsAndPersistenceRedrawNothingAndPicturesGoByIdentity) {
    grid->set_iRowTag(2, Variant(QStringLiteral("tag")));
    grid->set_iChildrenPersist(true);
    EXPECT_EQ(grid->iRowTag(2), Variant(QStringLiteral("tag")));
    EXPECT_TRUE(grid->iChildrenPersist());
    EXPECT_TRUE(nothingPending());

    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    grid->set_iRowPicture(2, picture);
    EXPECT_TRUE(grid->InvalidRows.count(2));
    ASSERT_TRUE(settle());
    grid->set_iRowPicture(2, picture); // the very same object
    EXPECT_TRUE(nothingPending());
    const QImage samePixels = picture.copy();
    grid->set_iRowPicture(2, samePixels);
    EXPECT_TRUE(grid->InvalidRows.count(2));
    EXPECT_EQ(grid->iRowPicture(2).cacheKey(), samePixels.cacheKey());
}

TEST_F(EngineRowAttributes, ARowSpanRedrawsTheRowsItCoversAndNoFurtherThanTheLast) {
    grid->mRenderedRows[3][0] = QImage(1, 1, QImage::Format_ARGB32);
    grid->gridLineRects[1] = TamrinGeometry::DoubleRect(0, 0, 1, 1);
    grid->set_iRowSpan(3, 1, 2);
    EXPECT_EQ(grid->iRowSpan(3, 1), 2);
    EXPECT_EQ(grid->InvalidRows, (std::unordered_set<i64>{3, 4, 5}));
    EXPECT_EQ(grid->mRenderedRows.count(3), 0u); // at once, not with the pass
    EXPECT_TRUE(grid->gridLineRects.empty());
    EXPECT_FALSE(rowCompletionPending());

    ASSERT_TRUE(settle());
    grid->set_iRowSpan(3, 1, 2);
    EXPECT_TRUE(nothingPending());

    // A span far past the rows marks the rows there are.
    grid->set_iRowSpan(4, 0, 1000000000);
    EXPECT_EQ(grid->InvalidRows, (std::unordered_set<i64>{4, 5}));
}

TEST_F(EngineRowAttributes, RowColoursAlternateOverTheShownRows) {
    constexpr DataViewInternals::ColorValue A = 0x00111111u;
    constexpr DataViewInternals::ColorValue B = 0x00222222u;
    grid->mUsesSystemColors = false;
    grid->miListBackgroundColorA = A;
    grid->miListBackgroundColorB = B;
    auto ds = source();
    struct Case {
        const char* what;
        bool alternating;
        std::vector<i64> hidden;
        i64 group;                                           // -1 none
        std::vector<DataViewInternals::ColorValue> expected; // rows 0 to 7 (6 and 7 past the end)
    };
    const std::vector<Case> cases = {
        {"off", false, {1}, -1, {A, A, A, A, A, A, A, A}},
        {"plain", true, {}, -1, {A, B, A, B, A, B, A, B}},
        // A hidden row takes the colour of the next shown row.
        {"row 1 hidden", true, {1}, -1, {A, B, B, A, B, A, B, A}},
        // The first row after a group heading is B; the heading's own entry stays A.
        {"group at 2", true, {5}, 2, {A, B, A, B, A, B, A, B}},
        // The first row past the end takes the other colour than the last row.
        {"row 4 hidden", true, {4}, -1, {A, B, A, B, A, A, B, A}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ds->UnhideAllRows();
        for (i64 r = 0; r < 6; ++r)
            ds->set_isGroup(r, false);
        grid->RowBGSequence.clear();
        grid->iUsesAlternatingRowColors = c.alternating;
        for (const i64 r : c.hidden)
            ds->set_RowHidden(r, true);
        if (c.group >= 0) ds->set_isGroup(c.group, true);
        for (i64 r = 0; r < 8; ++r)
            EXPECT_EQ(grid->RowBGColor(r), c.expected[std::size_t(r)]) << "row " << r;
        EXPECT_EQ(grid->RowBGColor(-1), A);
    }

    // System colours are read live, with no cache to clear.
    grid->mUsesSystemColors = true;
    grid->miListBackgroundColorASYS = 0x00333333u;
    grid->miListBackgroundColorBSYS = 0x00444444u;
    EXPECT_EQ(grid->RowBGColor(0), 0x00333333u);
    EXPECT_EQ(grid->RowBGColor(1), 0x00444444u);
}

TEST_F(EngineRowAttributes, ClearingBordersKeepsTheCachedRows) {
    auto ds = source();
    ds->set_CellBorderTop(1, 1, 3);
    ds->set_CellBorderColorLeft(2, 0, 0x00FF0000u);
    grid->mRenderedRows[1][0] = QImage(1, 1, QImage::Format_ARGB32);
    grid->iClearBorders();
    EXPECT_EQ(ds->CellBorderTop(1, 1), 0);
    EXPECT_EQ(ds->CellBorderColorLeft(2, 0, 7), 7u);
    EXPECT_EQ(grid->mRenderedRows.count(1), 1u);
}

} // namespace
} // namespace enginetest
