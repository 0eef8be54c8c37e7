// Column attributes through the engine: the every-column forms, the header
// type's effect on sorting, heading texts, pressing a heading with and
// without the owner handling it, hiding a column, spans, and columns outside
// the columns, which must not reach the prototype every new column copies.
#include "EngineFixture.h"
#include "kit/grid/model/OptionList.h"

namespace enginetest {
namespace {

using TamrinDataView::ListColumn;
using TamrinDataView::Variant;
using TamrinDataView::VariantArray;

// Each test starts from a shown, settled grid of three rows and three columns, so an invalid row
// or an emptied cache found later comes from the test's own calls. The caches serve as markers: a
// test puts a dummy picture, rectangle or width list in, makes a call and looks whether it is
// still there.
class EngineColumnAttributes : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        show();
        fill(3, 3);
        ASSERT_TRUE(settle());
    }

    // A heading picture, to see whether a call renews the heading.
    void cacheHeading() { grid->RenderedHeading[0] = QImage(1, 1, QImage::Format_ARGB32); }
};

TEST_F(EngineColumnAttributes, AlignmentMovesTheHeadingWithTheCells) {
    cacheHeading();
    grid->set_iColumnAlignment(1, 3);
    EXPECT_EQ(grid->iColumnAlignment(1), 3);
    EXPECT_EQ(source()->Column(1)->HeadingAlignment, 3);
    EXPECT_TRUE(grid->RenderedHeading.empty());
    grid->set_iColumnAlignment(-1, 2); // no every-column form
    // Column 0 keeps its 0 after the write of 2 to column -1, so -1 is ignored here, unlike in the
    // resizable, direction and header type setters.
    EXPECT_EQ(grid->iColumnAlignment(0), 0);
}

TEST_F(EngineColumnAttributes, TheEveryColumnFormsReachEveryColumnAndTheOthersOne) {
    struct Case {
        i64 column;
        std::vector<bool> resizable;
        std::vector<i64> direction;
    };
    for (const Case& c :
         {Case{-1, {false, false, false}, {0, 0, 0}}, Case{1, {true, false, true}, {-1, 0, -1}}}) {
        SCOPED_TRACE(c.column);
        // The columns are reset on their own objects, so the second case does not start from what
        // the first one wrote. With -1 all three columns lose both values; with 1 only the middle
        // one does, which gives {true, false, true} and {-1, 0, -1}.
        for (const auto& col : source()->Columns()) {
            col->UserResizable = true;
            col->SortDirection = -1;
        }
        cacheHeading();
        // The direction has to go first: the resizable write drops the heading picture, and after
        // it nothing would be left to show that the direction leaves the picture in place.
        grid->set_iColumnSortDirection(c.column, 0);
        EXPECT_FALSE(grid->RenderedHeading.empty()); // no redraw for the direction
        grid->set_iColumnResizable(c.column, false);
        EXPECT_TRUE(grid->RenderedHeading.empty());
        for (i64 k = 0; k < 3; ++k) {
            EXPECT_EQ(grid->iColumnResizable(k), c.resizable[std::size_t(k)]);
            EXPECT_EQ(grid->iColumnSortDirection(k), c.direction[std::size_t(k)]);
        }
    }
}

TEST_F(EngineColumnAttributes, TheHeaderTypeDecidesWhetherAColumnSorts) {
    struct Step {
        i64 column, type;
        std::vector<i64> direction; // after the step
    };
    auto ds = source();
    ds->Column(2)->SortDirection = -1;
    ds->Column(0)->SortDirection = 1;
    ds->Column(1)->SortDirection = 1;
    // The steps build on one another, from {1, 1, -1}. Type 1 puts the direction to 0, so the
    // column no longer sorts. Type 0 turns a 0 into 1 but keeps a direction that is already set,
    // which is why column 2 still has -1 after the third step. Type 2 meets only zeros here and
    // makes each of them 1.
    for (const Step& s : {Step{1, 1, {1, 0, -1}}, Step{1, 0, {1, 1, -1}}, Step{-1, 0, {1, 1, -1}},
                          Step{-1, 1, {0, 0, 0}}, Step{-1, 2, {1, 1, 1}}}) {
        grid->set_iHeaderType(s.column, s.type);
        for (i64 k = 0; k < 3; ++k)
            EXPECT_EQ(grid->iColumnSortDirection(k), s.direction[std::size_t(k)])
                << "column " << k << " after (" << s.column << ", " << s.type << ")";
    }
}

TEST_F(EngineColumnAttributes, HeadingsForEveryColumnAreSplitAtTabs) {
    struct Case {
        QString text;
        QStringList expected;
    };
    // The cases run on the same headings in turn. "x" has one part and replaces column 0 alone,
    // leaving "b" and "c" from the case before. Of the five parts in the last case, the two
    // without a column are dropped.
    for (const Case& c : {Case{"a\tb\tc", {"a", "b", "c"}}, Case{"x", {"x", "b", "c"}},
                          Case{"1\t2\t3\t4\t5", {"1", "2", "3"}}}) {
        SCOPED_TRACE(c.text.toStdString());
        grid->set_iHeading(-1, c.text);
        for (i64 k = 0; k < 3; ++k)
            EXPECT_EQ(grid->iHeading(k), c.expected[qsizetype(k)]);
    }
    EXPECT_TRUE(grid->HeadingWasSet);
    grid->set_iHeading(1, QStringLiteral("one"));
    EXPECT_EQ(grid->iHeading(1), QStringLiteral("one"));
    grid->set_iHeading(7, QStringLiteral("nowhere")); // no column there, and no failure
}

TEST_F(EngineColumnAttributes, PressingAHeadingSortsUnlessTheOwnerHandlesIt) {
    auto ds = source();
    // Sorted either way, "b" leaves the first row.
    ds->set_CellValue(0, 1, Variant(QStringLiteral("b")));
    ds->set_CellValue(1, 1, Variant(QStringLiteral("a")));
    ds->set_CellValue(2, 1, Variant(QStringLiteral("c")));
    ds->Column(1)->SortDirection = 1;
    std::vector<i64> pressed;
    // The handler captures this by reference, so changing it further down changes the answer
    // without installing another handler.
    bool handled = true;
    grid->events.HeaderPressed = [&](i64 column) {
        pressed.push_back(column);
        return handled;
    };
    // With the answer true the press ends at the owner: no sort column is set and the rows stay b,
    // a, c.
    grid->iPressHeader(1);
    EXPECT_EQ(grid->mSortColumn, -1);
    EXPECT_EQ(grid->iCell(0, 1), QStringLiteral("b"));

    handled = false;
    grid->iPressHeader(1);
    EXPECT_EQ(grid->mSortColumn, 1);
    EXPECT_EQ(ds->Column(1)->SortDirection, 1); // not turned
    EXPECT_NE(grid->iCell(0, 1), QStringLiteral("b"));

    // A column that does not sort hears the press and stays as it is.
    ds->Column(2)->SortDirection = 0;
    grid->iPressHeader(2);
    EXPECT_EQ(grid->mSortColumn, 1);
    EXPECT_EQ(pressed, (std::vector<i64>{1, 1, 2}));

    // The owner hears the view column.
    ds->MoveColumn(2, 0);
    grid->iAccessColumnsByInsertionOrder = true;
    // The display order is now C2, C0, C1. The sort column is kept as a position, so it becomes 2,
    // while the event carries the 1 that was passed in.
    grid->iPressHeader(1); // the column inserted second, now at position 2
    EXPECT_EQ(pressed.back(), 1);
    EXPECT_EQ(grid->mSortColumn, 2);
}

TEST_F(EngineColumnAttributes, HidingAColumnLaysTheColumnsOutAgain) {
    EXPECT_FALSE(grid->iColumnHidden(3));
    EXPECT_FALSE(grid->iColumnHidden(-1));
    // Two widths cannot be the layout of three columns, so any fresh layout replaces this marker.
    grid->CachedColumnWidths = {1, 2};
    grid->mRenderedRows[0][0] = QImage(1, 1, QImage::Format_ARGB32);
    grid->set_iColumnHidden(1, true);
    EXPECT_TRUE(grid->iColumnHidden(1));
    EXPECT_NE(grid->CachedColumnWidths, (std::vector<i64>{1, 2}));
    EXPECT_TRUE(grid->mRenderedRows.empty());
}

TEST_F(EngineColumnAttributes, ColumnsOutsideTheColumnsLeaveThePrototypeAlone) {
    // New columns are copied from this shared object, so its values are read before the writes and
    // compared afterwards.
    const auto prototype = ListColumn::defaults();
    const bool hidden = prototype->Hidden;
    const i64 alignment = prototype->Alignment;
    const bool resizable = prototype->UserResizable;
    const i64 direction = prototype->SortDirection;
    // 3 is the first index past the three columns, 50 one far beyond them.
    for (const i64 c : {i64(3), i64(50)}) {
        grid->set_iColumnHidden(c, true);
        grid->set_iColumnAlignment(c, 3);
        // The opposite of the prototype's own value, like the direction + 5 below, differs from it
        // whatever the default is, so a write that reached the prototype would show.
        grid->set_iColumnResizable(c, !resizable);
        grid->set_iColumnSortDirection(c, direction + 5);
        grid->set_iHeaderType(c, 1);
        grid->set_iColumnAlignmentOffset(c, 4);
        grid->set_iColumnFormatString(c, QStringLiteral("0.00"));
        grid->set_iColumnTag(c, Variant(1));
        grid->set_iColumnType(c, 2);
        grid->set_iColumnOptionList(c, std::make_shared<TamrinDataView::OptionList>());
    }
    EXPECT_EQ(prototype->Hidden, hidden);
    EXPECT_EQ(prototype->Alignment, alignment);
    EXPECT_EQ(prototype->UserResizable, resizable);
    EXPECT_EQ(prototype->SortDirection, direction);
    // The new column takes index 3, one of those written to above. It would come out hidden if the
    // prototype had been touched or the write had been kept for a later column.
    source()->AddColumn(QStringLiteral("born later"));
    EXPECT_FALSE(grid->iColumnHidden(3));
    // Getters of such columns answer neutral values.
    EXPECT_EQ(grid->iColumnOptionList(-1), nullptr);
    EXPECT_TRUE(grid->iColumnTag(-2).isNil());
    EXPECT_EQ(grid->iColumnType(-1), 0);
}

TEST_F(EngineColumnAttributes, ASpanRedrawsItsRowOnlyWhenItChanges) {
    grid->gridLineRects[1] = TamrinGeometry::DoubleRect(0, 0, 1, 1);
    grid->set_iColumnSpan(1, 0, 2);
    EXPECT_EQ(grid->iColumnSpan(1, 0), 2);
    EXPECT_TRUE(grid->InvalidRows.count(1));
    EXPECT_TRUE(grid->gridLineRects.empty());
    ASSERT_TRUE(settle());
    // The first write emptied the rectangles, so the marker is put back before the same span is
    // set again. An equal span must leave both the row and the rectangles alone.
    grid->gridLineRects[1] = TamrinGeometry::DoubleRect(0, 0, 1, 1);
    grid->set_iColumnSpan(1, 0, 2);
    EXPECT_TRUE(grid->InvalidRows.empty());
    EXPECT_FALSE(grid->gridLineRects.empty());
    // A cell whose span was not set answers 1, itself alone.
    EXPECT_EQ(grid->iColumnSpan(2, 0), 1);
}

TEST_F(EngineColumnAttributes, ColumnDataFollowsTheInsertionOrder) {
    auto ds = source();
    ds->MoveColumn(2, 0);
    grid->iAccessColumnsByInsertionOrder = true;
    const VariantArray values{Variant(1), Variant(2), Variant(3)};
    grid->set_iColumnData(0, values); // C0, at position 1
    // The data source is asked by position and the grid by view column. Reading back through the
    // grid alone would also succeed if setter and getter both skipped the translation from 0 to 1.
    EXPECT_EQ(ds->ColumnData(1), values);
    EXPECT_EQ(grid->iColumnData(0), values);
    grid->set_iColumnFormatString(0, QStringLiteral("0.0"));
    EXPECT_EQ(ds->ColumnFormatString(1), QStringLiteral("0.0"));
    EXPECT_EQ(grid->iColumnFormatString(0), QStringLiteral("0.0"));
}

} // namespace
} // namespace enginetest
