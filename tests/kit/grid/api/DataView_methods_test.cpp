// The public control's methods where they do more than pass their arguments
// on: the gathered forms of AddRow, the composed AddGroup, List and
// Expanded (through the public methods, so overrides count), the one setter
// that adds an argument (CellState), and the behaviours a caller relies on
// through the forwarding: a negative RemoveRow and one past the end, the
// selectable rows outside the table, a list count past the identifiers,
// the rows an expansion adds under a collapsed folder,
// coalesced row redraws, a
// cell rectangle right after a new row, the selection count and headings
// split at tabs, the translucent background's heading offset, and the cell
// picture, colour copy, static heading and container setter.
#include "ApiFixture.h"
#include "kit/grid/interaction/CellContainer.h"
#include "kit/grid/output/DragPayload.h"

#include <QtGlobal>
#include <functional>
#include <limits>
#include <pugixml.hpp>
#include <string>
#include <vector>

namespace apitest {
namespace {

using TamrinDataView::VariantArray;

class DataViewMethods : public ApiFixture {};

TEST_F(DataViewMethods, AddRowWithSeparateTextsBuildsTheRowTheArrayFormBuilds) {
    show();
    addColumns(3);
    view->AddRow("a", QStringLiteral("b"));
    view->AddRow(QStringList{QStringLiteral("a"), QStringLiteral("b")});
    view->AddRow(QStringLiteral("x"));
    view->AddRow(QStringList{QStringLiteral("x")});
    ASSERT_EQ(view->ListCount(), 4);
    for (i64 pair : {0, 2}) {
        SCOPED_TRACE(pair);
        for (i64 c = 0; c < 3; ++c) {
            EXPECT_EQ(view->Cell(pair, c), view->Cell(pair + 1, c));
            EXPECT_EQ(view->CellValue(pair, c), view->CellValue(pair + 1, c));
        }
    }
    EXPECT_EQ(view->Cell(0, 1), QStringLiteral("b"));
    EXPECT_EQ(view->Cell(2, 1), QString());
    EXPECT_EQ(view->LastIndex(), 3);
}

// A group row's heading is its first column as the owner numbers it; a
// masked column shown in front keeps its type in the group row, so its
// value is never drawn (the title is the label) and stays out of what a
// drag shows.
TEST_F(DataViewMethods, AGroupRowKeepsAMaskedColumnMaskedWithColumnsByInsertionOrder) {
    show();
    for (const char* heading : {"A", "B", "P"})
        view->AddColumn(QString::fromLatin1(heading), QString::fromLatin1(heading).toLower());
    view->set_ColumnType(2, TamrinDataView::CellTypeEditableMasked);
    view->DataSource()->MoveColumn(2, 0); // shown: P, A, B
    view->set_AccessColumnsByInsertionOrder(true);
    view->AddGroup(QStringLiteral("G"), true, Variant(), false);
    const i64 group = view->LastIndex();
    EXPECT_EQ(view->Cell(group, 0), QStringLiteral("G"));
    // The same picture for two values of one length: what is drawn is not
    // the value.
    const auto drawn = [&](const QString& value) {
        view->set_Cell(group, 2, Variant(value));
        return view->Render_RowSeg(group, 0, 300, 20, false, 0, 3, 1.0, true);
    };
    const QImage secret = drawn(QStringLiteral("SECRET"));
    const QImage other = drawn(QStringLiteral("WWWWWW"));
    EXPECT_EQ(secret, other);
    // The title drawn is the label: another label draws another row.
    view->set_Cell(group, 0, Variant(QStringLiteral("Another label")));
    EXPECT_NE(drawn(QStringLiteral("SECRET")), secret);
    view->set_Cell(group, 0, Variant(QStringLiteral("G")));
    view->set_Cell(group, 2, Variant(QStringLiteral("SECRET")));
    EXPECT_EQ(view->CellType(group, 2), TamrinDataView::CellTypeEditableMasked);
    const TamrinDataView::Internal::DragDocument drag =
        TamrinDataView::Internal::dragDocument(*view->DataSource(), false, {group});
    EXPECT_TRUE(drag.whole.contains("SECRET"));
    EXPECT_FALSE(drag.shown.contains("SECRET"));
}

TEST_F(DataViewMethods, AddGroupRunsItsStepsThroughThePublicMethods) {
    show();
    addColumns(1);
    view->log.clear();
    view->AddGroup(QStringLiteral("G"), false, Variant(), false);
    EXPECT_EQ(view->log,
              (QStringList{QStringLiteral("AddFolder G"), QStringLiteral("RowIsGroup 0 1"),
                           QStringLiteral("GroupSuppressShowHideText 0 0")}));
    EXPECT_TRUE(view->RowIsGroup(0));
    EXPECT_TRUE(view->RowTag(0).isNil());
    EXPECT_FALSE(view->GroupSuppressShowHideText(0));

    // Not expanded requests no collapse: the group is as a folder marked a
    // group by hand.
    view->AddFolder(QStringLiteral("H"));
    view->set_RowIsGroup(1, true);
    EXPECT_EQ(view->RowExpanded(0), view->RowExpanded(1));

    view->log.clear();
    view->AddGroup(QStringLiteral("K"), true, Variant(5), true);
    EXPECT_EQ(view->log,
              (QStringList{QStringLiteral("AddFolder K"), QStringLiteral("RowIsGroup 2 1"),
                           QStringLiteral("GroupSuppressShowHideText 2 1"),
                           QStringLiteral("RowTag 2"), QStringLiteral("RowExpanded 2 1")}));
    EXPECT_EQ(view->RowTag(2), Variant(5));
    EXPECT_TRUE(view->GroupSuppressShowHideText(2));
    EXPECT_TRUE(view->RowExpanded(2));
}

TEST_F(DataViewMethods, ListAndExpandedGoThroughCellAndRowExpanded) {
    show();
    addColumns(2);
    view->AddRow("a", "b");
    view->log.clear();
    view->set_List(0, QStringLiteral("x"));
    EXPECT_EQ(view->List(0), QStringLiteral("x"));
    EXPECT_EQ(view->log, (QStringList{QStringLiteral("Cell 0 0"), QStringLiteral("Cell? 0 0")}));
    EXPECT_EQ(view->Cell(0, 0), QStringLiteral("x"));
    EXPECT_EQ(view->Cell(0, 1), QStringLiteral("b"));

    view->AddFolder(QStringLiteral("F"));
    view->AddChildRow(1, QStringLiteral("child"));
    ASSERT_TRUE(settle());
    for (bool expanded : {true, false, true}) {
        SCOPED_TRACE(expanded);
        view->set_Expanded(1, expanded);
        EXPECT_EQ(view->RowExpanded(1), expanded);
        view->set_RowExpanded(1, !expanded);
        EXPECT_EQ(view->Expanded(1), !expanded);
        view->set_RowExpanded(1, expanded);
    }
    view->log.clear();
    view->Expanded(1);
    EXPECT_EQ(view->log, QStringList{QStringLiteral("RowExpanded? 1")});
}

TEST_F(DataViewMethods, CellStatePropagatesAndCellCheckDoesNot) {
    show();
    addColumns(1);
    view->set_AutomaticCheckBoxes(true);
    view->AddFolder(QStringLiteral("F"));
    view->AddChildRow(0, QStringLiteral("c1"));
    view->AddChildRow(0, QStringLiteral("c2"));
    view->AddFolder(QStringLiteral("G"));
    view->AddChildRow(3, QStringLiteral("d"));
    ASSERT_EQ(view->ListCount(), 5);

    view->set_CellState(0, 0, TamrinDataView::CheckStateChecked);
    EXPECT_EQ(view->CellState(1, 0), TamrinDataView::CheckStateChecked);
    EXPECT_EQ(view->CellState(2, 0), TamrinDataView::CheckStateChecked);

    view->set_CellCheck(3, 0, true);
    EXPECT_EQ(view->CellState(3, 0), TamrinDataView::CheckStateChecked);
    EXPECT_EQ(view->CellState(4, 0), TamrinDataView::CheckStateUnchecked);
}

TEST_F(DataViewMethods, RowDepthOutsideTheRowsIsMinusOne) {
    show();
    addColumns(1);
    view->AddRow("a");
    view->AddRow("b");
    EXPECT_EQ(view->RowDepth(-1), -1);
    EXPECT_EQ(view->RowDepth(view->ListCount()), -1);
    EXPECT_EQ(view->RowDepth(0), 0);
}

TEST_F(DataViewMethods, RemoveRowMinusOneChangesAndRaisesNothing) {
    show();
    addColumns(1);
    for (const char* text : {"a", "b", "c"})
        view->AddRow(text);
    view->set_Selected(1, true);
    ASSERT_TRUE(settle());
    int raised = 0;
    view->events.Change = [&] { ++raised; };
    view->events.ScrollingLayerSizeChanged = [&] { ++raised; };

    view->RemoveRow(-1);
    EXPECT_EQ(view->AddRowCompleteTimer->Mode(), TimerTMN::kModeOff); // nothing asked for
    ASSERT_TRUE(settle());
    EXPECT_EQ(view->ListCount(), 3);
    EXPECT_EQ(view->Cell(0, 0), QStringLiteral("a"));
    EXPECT_EQ(view->Cell(2, 0), QStringLiteral("c"));
    EXPECT_TRUE(view->Selected(1));
    EXPECT_EQ(raised, 0);
}

// A row at or past the end is no row to remove, but the removal's upkeep
// runs as for any other: the row pass, the check-all sums and a full
// redraw. The sums show it: states written straight into the data source
// leave the check-all box behind until something sums again.
TEST_F(DataViewMethods, RemoveRowPastTheEndRemovesNothingButRunsTheUpkeep) {
    show();
    addColumns(2);
    view->set_ColumnType(1, TamrinDataView::CellTypeCheckBox);
    view->set_ColumnCheckAll(1, true);
    for (const char* text : {"a", "b", "c"})
        view->AddRow(text);
    ASSERT_TRUE(settle());
    for (const i64 past : {i64(3), i64(4), (i64(1) << 32) + 1, std::numeric_limits<i64>::max()}) {
        SCOPED_TRACE(past);
        for (i64 r = 0; r < 3; ++r)
            view->DataSource()->set_CellState(r, 1, past % 2 == 0 ? 1 : 0);
        view->set_iColumnCheckAllState(1, past % 2 == 0 ? 0 : 1);
        ASSERT_TRUE(settle());
        const int redraws = view->invalidateAllCalls;

        view->RemoveRow(past);
        EXPECT_NE(view->AddRowCompleteTimer->Mode(), TimerTMN::kModeOff);
        EXPECT_EQ(view->invalidateAllCalls, redraws + 1);
        EXPECT_EQ(view->ColumnCheckAllChecked(1), past % 2 == 0 ? 1 : 0);
        ASSERT_TRUE(settle());
        EXPECT_EQ(view->ListCount(), 3);
        EXPECT_EQ(view->Cell(2, 0), QStringLiteral("c"));
    }
    // A negative row does nothing at all, the sums included.
    view->DataSource()->set_CellState(0, 1, 0);
    const int redraws = view->invalidateAllCalls;
    view->RemoveRow(-1);
    EXPECT_EQ(view->invalidateAllCalls, redraws);
    EXPECT_EQ(view->ColumnCheckAllChecked(1), 0);
}

// A row the table does not hold is selectable, as the data source answers
// (its cells are another matter: none is there to select). So is a cell of a
// row there is in a column past the last; a negative column is not.
TEST_F(DataViewMethods, SelectableAnswersTrueForARowOutsideTheTable) {
    show();
    addColumns(3);
    view->AddRow("a");
    view->set_Selectable(0, false);
    EXPECT_FALSE(view->Selectable(0));
    for (const i64 row : {i64(-1), i64(1), std::numeric_limits<i64>::max(),
                          std::numeric_limits<i64>::min(), (i64(1) << 32)}) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(view->Selectable(row));
        EXPECT_FALSE(view->Selectable(row, 0));
    }
    for (const bool insertionOrder : {false, true}) {
        SCOPED_TRACE(insertionOrder);
        view->set_AccessColumnsByInsertionOrder(insertionOrder);
        EXPECT_TRUE(view->Selectable(0, 99));
        EXPECT_TRUE(view->Selectable(0, 3));
        EXPECT_TRUE(view->Selectable(0, std::numeric_limits<i64>::max()));
        EXPECT_FALSE(view->Selectable(0, -1));
        view->set_Selectable(0, 1, false);
        EXPECT_FALSE(view->Selectable(0, 1));
        view->set_Selectable(0, 1, true);
    }
}

// A count past the row identifiers (2^32 - 2 rows at most) leaves the rows as
// they were and says so in the log; it never throws. A count that fits still
// cuts and extends.
TEST_F(DataViewMethods, AListCountPastWhatIdentifiersHoldLeavesTheRows) {
    show();
    addColumns(1);
    for (const char* text : {"a", "b", "c"})
        view->AddRow(text);
    ASSERT_TRUE(settle());
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString&) {
            if (type == QtWarningMsg) logged << QString::fromLatin1(context.category);
        });
    for (const i64 n : {(i64(1) << 32) - 1, i64(1) << 32, i64(1) << 40, i64(1) << 62,
                        std::numeric_limits<i64>::max()}) {
        SCOPED_TRACE(n);
        logged.clear();
        EXPECT_NO_THROW(view->set_ListCount(n));
        ASSERT_TRUE(settle());
        EXPECT_EQ(view->ListCount(), 3);
        EXPECT_EQ(view->Cell(2, 0), QStringLiteral("c"));
        EXPECT_EQ(logged, QStringList{QStringLiteral("imvaro.kit")});
    }
    qInstallMessageHandler(previous);
    view->set_ListCount(5);
    EXPECT_EQ(view->ListCount(), 5);
    view->set_ListCount(2);
    EXPECT_EQ(view->ListCount(), 2);
    EXPECT_EQ(view->Cell(1, 0), QStringLiteral("b"));
}

// Children an expansion's handler adds follow the one rule for new
// children, whichever way it adds them: under a folder that is itself
// hidden inside a collapsed one (children persisting) they are hidden too;
// under a folder that shows they show.
TEST_F(DataViewMethods, RowsAddedOnExpandAreHiddenUnderACollapsedAncestor) {
    struct Form {
        const char* name;
        std::function<void(DataView&, const pugi::xml_document&)> add;
    };
    const std::vector<Form> forms = {
        {"AddRow", [](DataView& v, const pugi::xml_document&) { v.AddRow("n"); }},
        {"AddRows",
         [](DataView& v, const pugi::xml_document&) {
             v.AddRows(QStringList{QStringLiteral("n")}, VariantArray{});
         }},
        {"fromXML", [](DataView& v, const pugi::xml_document& doc) { v.fromXML(doc, -1); }},
    };
    for (const Form& form : forms) {
        for (const bool underCollapsed : {true, false}) {
            SCOPED_TRACE(std::string(form.name) + (underCollapsed ? " hidden" : " shown"));
            TearDown();
            SetUp();
            show();
            addColumns(1);
            view->set_ChildrenPersist(true);
            // A (collapsed) > B (a folder), then z; or B at the top, then z.
            if (underCollapsed) {
                view->AddFolder(QStringLiteral("A"));
                view->AddChildRow(0, "B");
                view->set_RowIsFolder(1, true);
            } else {
                view->AddFolder(QStringLiteral("B"));
            }
            view->AddRow("z");
            const i64 b = underCollapsed ? 1 : 0;
            ASSERT_EQ(view->RowHidden(b), underCollapsed);
            const auto doc = view->toXML({view->ListCount() - 1}, false, false, false);
            ASSERT_TRUE(settle());
            view->events.ExpandRow = [&](i64 row) {
                if (row == b) form.add(*view, *doc);
            };

            view->set_RowExpanded(b, true);
            ASSERT_TRUE(settle());
            const i64 child = b + 1;
            ASSERT_EQ(view->ListCount(), b + 3);
            EXPECT_EQ(view->RowDepth(child), b + 1);
            EXPECT_EQ(view->RowHidden(child), underCollapsed);
            EXPECT_EQ(view->DataSource()->TotalRowsHeight(), underCollapsed ? 40 : 60);
        }
    }
}

TEST_F(DataViewMethods, TenInvalidateRowCallsRedrawTheRowOnce) {
    show();
    addColumns(1);
    for (const char* text : {"a", "b", "c"})
        view->AddRow(text);
    ASSERT_TRUE(settle());
    paintLayer();

    int passes = 0;
    auto pass = view->RowInvalidateTimer->events.Action;
    view->RowInvalidateTimer->events.Action = [pass, &passes](TimerTMN& t) {
        ++passes;
        pass(t);
    };
    std::vector<int> renders(3, 0);
    view->events.RowWillRender = [&](i64 row) {
        if (row >= 0 && row < 3) ++renders[std::size_t(row)];
    };

    for (int i = 0; i < 10; ++i)
        view->InvalidateRow(1);
    ASSERT_TRUE(waitFor([&] { return passes > 0; }));
    ASSERT_TRUE(settle());
    paintLayer();
    paintLayer();
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(renders, (std::vector<int>{0, 1, 0}));
}

TEST_F(DataViewMethods, RectFromCellRightAfterAddRowHasTheNewRow) {
    show();
    addColumns(1);
    view->AddRow("a");
    view->AddRow("b");
    ASSERT_TRUE(settle());
    const DataView::IntRect above = view->RectFromCell(1, 0);

    view->AddRow("c");
    ASSERT_NE(view->AddRowCompleteTimer->Mode(), TimerTMN::kModeOff);
    const DataView::IntRect rect = view->RectFromCell(2, 0);
    // The pending layout ran first.
    EXPECT_EQ(view->AddRowCompleteTimer->Mode(), TimerTMN::kModeOff);
    EXPECT_EQ(rect.Top, above.Top + above.Height);
    EXPECT_EQ(rect.Height, view->RowHeight(2));
    EXPECT_EQ(rect.Left, above.Left);
    EXPECT_EQ(rect.Width, above.Width);
}

// Every row and column has a rectangle: column -1 is the whole row over all
// columns, a column past the last has no width at the left edge, rows past
// the last go on at the default height and rows above the first lie at the
// top; the largest rows saturate. Whether a row is visible follows the same
// tops. In both column numberings.
TEST_F(DataViewMethods, RectanglesOfRowsAndColumnsOutsideTheTable) {
    constexpr i64 kMax = std::numeric_limits<i64>::max();
    constexpr i64 kMin = std::numeric_limits<i64>::min();
    constexpr i64 kFar = i64(1) << 40;
    show();
    addColumns(3);
    view->set_ColumnWidths(QStringLiteral("100,50,70"));
    view->AddRow("a", "b", "c");
    view->AddRow("d", "e", "f");
    view->set_RowHeight(1, 30);
    for (const bool insertionOrder : {false, true}) {
        SCOPED_TRACE(insertionOrder ? "by insertion order" : "by view order");
        if (insertionOrder) {
            view->DataSource()->MoveColumn(2, 0);
            view->set_AccessColumnsByInsertionOrder(true);
        }
        ASSERT_TRUE(settle());
        const DataView::IntRect first = view->RectFromCell(0, 0);
        const i64 top = first.Top; // below the heading
        // The last column reaches the control's right edge.
        i64 all = 0;
        for (i64 c = 0; c < 3; ++c)
            all += view->RectFromCell(0, c).Width;
        const DataView::IntRect middle = view->RectFromCell(0, 1);
        const DataView::IntRect last = view->RectFromCell(0, 2);
        const struct {
            i64 row, column;
            DataView::IntRect expected;
        } cases[] = {
            {0, -1, {0, top, all, 20}},
            {1, -1, {0, top + 20, all, 30}},
            {0, 3, {0, top, 0, 20}},
            {1, kMax, {0, top + 20, 0, 30}},
            {2, 0, {first.Left, top + 50, first.Width, 20}},
            {4, 2, {last.Left, top + 90, last.Width, 20}},
            {-1, 0, {first.Left, top, first.Width, 20}},
            {kMin, 2, {last.Left, top, last.Width, 20}},
            {kFar, 1, {middle.Left, top + 50 + (kFar - 2) * 20, middle.Width, 20}},
        };
        for (const auto& t : cases) {
            SCOPED_TRACE(testing::Message() << "row " << t.row << ", column " << t.column);
            EXPECT_EQ(view->RectFromCell(t.row, t.column), t.expected);
            // Not scrolled: the view's coordinates are the layer's.
            EXPECT_EQ(view->ViewRectFromCell(t.row, t.column), t.expected);
        }
        const DataView::IntRect farthest = view->RectFromCell(kMax, -1);
        EXPECT_EQ(farthest.Top, kMax) << "saturated";
        EXPECT_EQ(farthest.Width, all);
        // The view is 300 high: the rows past the last show down to there.
        for (const i64 row : {i64(-1), kMin, i64(2), i64(5)})
            EXPECT_TRUE(view->RowIsVisible(row)) << row;
        for (const i64 row : {i64(20), kMax})
            EXPECT_FALSE(view->RowIsVisible(row)) << row;
    }
}

TEST_F(DataViewMethods, SelCountCountsTheSelectedRows) {
    show();
    addColumns(1);
    view->set_SelectionType(1);
    for (const char* text : {"a", "b", "c", "d", "e"})
        view->AddRow(text);
    for (i64 row : {0, 2, 4})
        view->set_Selected(row, true);
    EXPECT_EQ(view->SelCount(), 3);
    EXPECT_EQ(view->SelectedRows(), (std::vector<i64>{0, 2, 4}));
}

TEST_F(DataViewMethods, HeadingMinusOneSplitsAtTabs) {
    show();
    addColumns(3);
    view->set_Heading(-1, QStringLiteral("A\tB"));
    EXPECT_EQ(view->Heading(0), QStringLiteral("A"));
    EXPECT_EQ(view->Heading(1), QStringLiteral("B"));
    EXPECT_EQ(view->Heading(2), QStringLiteral("C2"));
}

TEST_F(DataViewMethods, EnableVibrancyMovesTheHeadingBelowATitleBarAndRaisesThemeChanged) {
    show();
    int themeChanges = 0;
    view->events.ThemeChanged = [&] { ++themeChanges; };
    struct Case {
        bool fullSizeContent;
        int top;
        i64 offset;
    };
    for (const Case c : {Case{true, 0, 22}, Case{true, 10, 12}, Case{true, 22, 0},
                         Case{true, 40, 0}, Case{false, 0, 0}}) {
        SCOPED_TRACE(c.top);
        view->miHeaderOffset = 0;
        view->move(0, c.top);
        themeChanges = 0;
        EXPECT_FALSE(view->enableVibrancy(c.fullSizeContent, false, 0,
                                          DataView::NSVisualEffectMaterials::Light));
        EXPECT_EQ(view->iHeaderOffset(), c.offset);
        EXPECT_EQ(themeChanges, 1);
    }
    // The canvas's own entry (its material setters call it) lands there too.
    themeChanges = 0;
    view->set_NSVisualEffectMaterial(DataView::NSVisualEffectMaterials::Light);
    EXPECT_EQ(themeChanges, 1);
}

// RenderCell, CopySystemColors, EnableVibrantHeader and the CellContainer
// setter, each called on the public control.
TEST_F(DataViewMethods, RenderCellSystemColorsVibrantHeaderAndContainerSetter) {
    show();
    addColumns(2);
    view->AddRow("left", "right");
    view->set_CellBackgroundColor(0, 1, imvaro::fromQColor(QColor(0, 160, 0)));
    ASSERT_TRUE(settle());

    // The one cell, with its background: green where the text is not.
    const QImage cell = view->RenderCell(0, 1, true);
    EXPECT_EQ(cell.size(), view->iRenderCell(0, 1, true).size());
    EXPECT_EQ(cell.deviceIndependentSize().height(), double(view->RowHeight(0)));
    EXPECT_EQ(cell.pixelColor(cell.width() - 2, 1).rgb(), qRgb(0, 160, 0));

    // The live list colours become the control's own.
    view->set_ListHighlightColor(imvaro::kColorUnset);
    view->CopySystemColors();
    EXPECT_FALSE(view->UsesSystemColors());
    EXPECT_NE(view->ListHighlightColor(), imvaro::kColorUnset);

    EXPECT_FALSE(view->StaticHeader());
    view->EnableVibrantHeader();
    EXPECT_TRUE(view->StaticHeader());

    auto container = std::make_shared<TamrinDataView::CellContainer>();
    EXPECT_EQ(view->CellContainer(0, 0), nullptr);
    view->set_CellContainer(0, 0, container);
    EXPECT_NE(view->CellContainer(0, 0), nullptr);
    EXPECT_EQ(view->CellContainer(0, 1), nullptr);
}

} // namespace
} // namespace apitest
