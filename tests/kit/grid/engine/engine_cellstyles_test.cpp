// Cell styles through the engine: each fall-back chain from the cell to its
// column, the grid and a constant; the unset values that remove a cell's
// own value; which setters redraw how; wrap mode 0 as a mode of its own;
// rows outside the table; and columns by insertion order.
#include "EngineFixture.h"
#include "platform/core/numeric.h"

namespace enginetest {
namespace {

using TamrinDataView::ListColumnRef;
using TamrinDataView::Pair;
using ColorValue = DataViewInternals::ColorValue;

// Each test starts from a shown, settled grid of three rows and two columns, so no redraw work is
// pending when it looks at the caches or at InvalidRows.
class EngineCellStyles : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        show();
        fill(3, 2);
        ASSERT_TRUE(settle());
        // The colour tests store the grid's own colours and read them back, so the system's must
        // not take their place.
        grid->mUsesSystemColors = false;
    }
    // Takes a position in the data source and skips the engine's column mapping, unlike the iCell
    // calls.
    ListColumnRef column(i64 c) { return source()->Column(c); }
};

// Each numeric chain: the cell's own value, then the column's, then the
// grid's, then the constant; a level is skipped while it holds the unset value.
TEST_F(EngineCellStyles, NumericChainsFallFromCellToColumnToGridToConstant) {
    // A null setGrid marks a style with no grid level, and a negative constant marks an end value
    // that is not compared.
    struct Chain {
        const char* what;
        std::function<void(i64)> setCell, setColumn, setGrid;
        std::function<i64()> get;
        i64 constant;
    };
    const std::vector<Chain> chains = {
        {"alignment", [&](i64 v) { grid->set_iCellAlignment(1, 1, v); },
         [&](i64 v) { column(1)->Alignment = v; }, nullptr,
         [&] { return grid->iCellAlignment(1, 1); }, 1},
        {"vertical", [&](i64 v) { grid->set_iCellVerticalAlignment(1, 1, v); },
         [&](i64 v) { column(1)->VerticalAlignment = v; },
         [&](i64 v) { grid->mVerticalAlignment = v; },
         [&] { return grid->iCellVerticalAlignment(1, 1); }, 2},
        {"size", [&](i64 v) { grid->set_iCellTextSize(1, 1, v); },
         [&](i64 v) { column(1)->TextSize = v; }, [&](i64 v) { grid->mTextSize = double(v); },
         [&] { return grid->iCellTextSize(1, 1); }, -1 /* the system's size */},
        {"type", [&](i64 v) { grid->set_iCellType(1, 1, v); }, [&](i64 v) { column(1)->Type = v; },
         nullptr, [&] { return grid->iCellType(1, 1); }, 0},
    };
    for (const Chain& c : chains) {
        SCOPED_TRACE(c.what);
        // Three different values, so the answer shows which level it came from: 3 the cell, 4 the
        // column, 5 the grid.
        c.setCell(3);
        c.setColumn(4);
        // Calling an empty std::function throws, so styles without a grid level must skip this.
        if (c.setGrid) c.setGrid(5);
        EXPECT_EQ(c.get(), 3);
        c.setCell(0); // the unset value removes the cell's own
        EXPECT_EQ(c.get(), 4);
        // With cell and column both unset, alignment and type go straight to their constant, while
        // vertical alignment and size stop at the grid's 5 first.
        c.setColumn(0);
        if (c.setGrid) {
            EXPECT_EQ(c.get(), 5);
            c.setGrid(0);
        }
        // The system's text size differs between machines, so that chain ends without a
        // comparison.
        if (c.constant >= 0) {
            EXPECT_EQ(c.get(), c.constant);
        }
    }
    // Every chain above reset its cell value to 0, and the format object goes once the last own
    // value does. A setter that stored the 0 would leave it behind.
    EXPECT_EQ(source()->CellFormat(1, 1), nullptr); // nothing of the cell's own is left
    // Cell and column sizes are still unset from the loop, so the grid's fractional size is the
    // one read.
    grid->mTextSize = 12.9;
    EXPECT_EQ(grid->iCellTextSize(1, 1), 12); // cut, not rounded
}

TEST_F(EngineCellStyles, ColourAndFontChainsEndAtTheRowAndTheGrid) {
    constexpr ColorValue unset = imvaro::kColorUnset;
    grid->miListBackgroundColorA = 0x00ABCDEFu;
    grid->miTextColor = 0x00123456u;
    // The background chain ends at the row's colour, which for row 1 is the list colour A set
    // above.
    EXPECT_EQ(grid->iCellBackgroundColor(1, 1), grid->RowBGColor(1));
    EXPECT_EQ(grid->iCellBackgroundColor(1, 1), 0x00ABCDEFu);
    column(1)->BGColor = 0x000000FFu;
    EXPECT_EQ(grid->iCellBackgroundColor(1, 1), 0x000000FFu);
    grid->set_iCellBackgroundColor(1, 1, 0x0000FF00u);
    EXPECT_EQ(grid->iCellBackgroundColor(1, 1), 0x0000FF00u);
    grid->set_iCellBackgroundColor(1, 1, unset); // stored, and read as unset
    EXPECT_EQ(grid->iCellBackgroundColor(1, 1), 0x000000FFu);

    EXPECT_EQ(grid->iCellTextColor(1, 1), 0x00123456u);
    column(1)->TextColor = 0x00654321u;
    EXPECT_EQ(grid->iCellTextColor(1, 1), 0x00654321u);
    grid->set_iCellTextColor(1, 1, 0x00111111u);
    EXPECT_EQ(grid->iCellTextColor(1, 1), 0x00111111u);

    EXPECT_EQ(grid->iCellFont(1, 1), QStringLiteral("System"));
    column(1)->TextFont = QStringLiteral("Column Font");
    EXPECT_EQ(grid->iCellFont(1, 1), QStringLiteral("Column Font"));
    grid->set_iCellFont(1, 1, QStringLiteral("Cell Font"));
    EXPECT_EQ(grid->iCellFont(1, 1), QStringLiteral("Cell Font"));
    grid->set_iCellFont(1, 1, QString());
    EXPECT_EQ(grid->iCellFont(1, 1), QStringLiteral("Column Font"));

    // Only the column is bold, so the cell's answer is inherited, and italic must not follow it.
    column(1)->TextBold = true;
    EXPECT_TRUE(grid->iCellBold(1, 1));
    EXPECT_FALSE(grid->iCellItalic(1, 1));
    grid->set_iCellItalic(1, 1, true);
    EXPECT_TRUE(grid->iCellItalic(1, 1));
    grid->set_iCellItalic(1, 1, false);
    EXPECT_FALSE(grid->iCellItalic(1, 1));
}

TEST_F(EngineCellStyles, WrapModeZeroIsAModeAtEveryLevel) {
    struct Case {
        i64 cell, column, grid, expected;
    };
    // Here -1 is the unset value. In the third case the cell is unset and the column's 0 ends the
    // search, so the grid's 2 is not reached.
    for (const Case& c : {Case{0, 1, 2, 0}, Case{-1, 1, 2, 1}, Case{-1, 0, 2, 0},
                          Case{-1, -1, 2, 2}, Case{3, -1, 0, 3}}) {
        SCOPED_TRACE(testing::Message() << c.cell << " " << c.column << " " << c.grid);
        // All three levels are written anew for each case, so nothing carries over from the one
        // before.
        source()->set_CellTextWrapMode(1, 0, c.cell);
        column(0)->TextWrapMode = c.column;
        grid->miTextWrapMode = c.grid;
        EXPECT_EQ(grid->iCellTextWrapMode(1, 0), c.expected);
    }
}

TEST_F(EngineCellStyles, SettersRedrawAsTheirStyleNeeds) {
    // Only the presence of these pictures matters. Planting them in two rows tells a setter that
    // drops every row from one that drops just its own.
    const auto cached = [&] {
        grid->mRenderedRows[0][0] = QImage(1, 1, QImage::Format_ARGB32);
        grid->mRenderedRows[2][0] = QImage(1, 1, QImage::Format_ARGB32);
    };
    // Alignments drop every row at once; a negative column does nothing.
    cached();
    grid->set_iCellAlignment(0, -1, 3);
    EXPECT_EQ(grid->mRenderedRows.size(), 2u);
    grid->set_iCellVerticalAlignment(0, 0, 3);
    EXPECT_TRUE(grid->mRenderedRows.empty());
    ASSERT_TRUE(settle());

    // The rest mark their row for the deferred pass.
    struct Case {
        const char* what;
        std::function<void()> set;
    };
    // Each entry changes cell (2, 1) to a value it does not have yet. The wrap mode 1 left here is
    // the one repeated after the loop.
    const std::vector<Case> marking = {
        {"background", [&] { grid->set_iCellBackgroundColor(2, 1, 0x00FF0000u); }},
        {"wrap", [&] { grid->set_iCellTextWrapMode(2, 1, 1); }},
        {"type", [&] { grid->set_iCellType(2, 1, 2); }},
        {"border", [&] { grid->set_iCellBorderLeft(2, 1, 4); }},
        {"border colour", [&] { grid->set_iCellBorderColorBottom(2, 1, 0x00FF0000u); }},
        {"bold, by the notification", [&] { grid->set_iCellBold(2, 1, true); }},
    };
    for (const Case& c : marking) {
        SCOPED_TRACE(c.what);
        c.set();
        // Has to be read before settling, which runs the deferred pass and empties the set for the
        // next case.
        EXPECT_EQ(grid->InvalidRows, (std::unordered_set<i64>{2}));
        ASSERT_TRUE(settle());
    }

    // A wrap mode the cell already has stores and marks nothing; the
    // column's mode can be made the cell's own.
    grid->set_iCellTextWrapMode(2, 1, 1);
    EXPECT_TRUE(grid->InvalidRows.empty());
    // The cell already reads 1 through its column but has no mode of its own, so the setter must
    // compare with the cell's own value, not the inherited one.
    column(0)->TextWrapMode = 1;
    grid->set_iCellTextWrapMode(1, 0, 1);
    EXPECT_EQ(source()->CellTextWrapMode(1, 0), 1);
    // Help tags redraw nothing.
    ASSERT_TRUE(settle());
    grid->set_iCellHelpTag(1, 1, QStringLiteral("tip"));
    EXPECT_EQ(grid->iCellHelpTag(1, 1), QStringLiteral("tip"));
    EXPECT_TRUE(grid->InvalidRows.empty());
}

TEST_F(EngineCellStyles, BordersReadTheirOwnStyleAndBlackWhenUnset) {
    EXPECT_EQ(grid->iCellBorderColorTop(0, 0), 0u);
    grid->set_iCellBorderTop(0, 0, 1);
    grid->set_iCellBorderRight(0, 0, 5);
    grid->set_iCellBorderColorRight(0, 0, 0x00FF00FFu);
    EXPECT_EQ(grid->iCellBorderTop(0, 0), 1);
    EXPECT_EQ(grid->iCellBorderRight(0, 0), 5);
    EXPECT_EQ(grid->iCellBorderLeft(0, 0), 0);
    EXPECT_EQ(grid->iCellBorderColorRight(0, 0), 0x00FF00FFu);
    grid->set_iCellBorderTop(0, 0, 0);
    EXPECT_EQ(grid->iCellBorderTop(0, 0), 0);
}

TEST_F(EngineCellStyles, RowsAndColumnsOutsideTheTableAnswerDefaultsAndStoreNothing) {
    // The table has rows 0 to 2 and columns 0 and 1, so these are one past the last row, one
    // before the first, and one past the last column.
    for (const Pair& cell : {Pair{3, 0}, Pair{-1, 0}, Pair{0, 2}}) {
        SCOPED_TRACE(testing::Message() << cell.Left << "," << cell.Right);
        grid->set_iCellAlignment(cell.Left, cell.Right, 3);
        grid->set_iCellVerticalAlignment(cell.Left, cell.Right, 3);
        grid->set_iCellBackgroundColor(cell.Left, cell.Right, 1);
        grid->set_iCellTextColor(cell.Left, cell.Right, 1);
        grid->set_iCellFont(cell.Left, cell.Right, QStringLiteral("f"));
        grid->set_iCellTextSize(cell.Left, cell.Right, 30);
        grid->set_iCellBold(cell.Left, cell.Right, true);
        grid->set_iCellItalic(cell.Left, cell.Right, true);
        grid->set_iCellHelpTag(cell.Left, cell.Right, QStringLiteral("tip"));
        EXPECT_EQ(grid->iCellHelpTag(cell.Left, cell.Right), QString());
        EXPECT_FALSE(grid->iCellBold(cell.Left, cell.Right));
    }
    // Asked of the whole source, so a write that landed on some other cell would show too.
    EXPECT_FALSE(source()->HasCellFormats());
}

TEST_F(EngineCellStyles, InsertionOrderReadsTheSameColumnAtEveryLevel) {
    auto ds = source();
    // C0 keeps insertion number 0 but now stands at position 1, so view column 0 has to reach
    // position 1.
    ds->MoveColumn(1, 0); // display order C1, C0
    grid->iAccessColumnsByInsertionOrder = true;
    ds->Column(1)->Alignment = 3; // C0's column level
    ds->Column(0)->Alignment = 2;
    // An unmapped read would find C1's 2 at position 0.
    EXPECT_EQ(grid->iCellAlignment(0, 0), 3);
    grid->set_iCellTextSize(0, 0, 20);
    // The data source takes positions, so the size written through view column 0 is found at
    // position 1.
    EXPECT_EQ(ds->CellTextSize(0, 1), 20);
    EXPECT_EQ(grid->iCellTextSize(0, 0), 20);
    // View column 1 is C1, which has no size of its own and falls to the grid's. Without mapping,
    // this would read C0's 20.
    EXPECT_EQ(grid->iCellTextSize(0, 1), imvaro::toInt64Saturating(grid->iTextSize()));
}

} // namespace
} // namespace enginetest
