// The edited cell and the focused cell: every move of the editing state
// with the owner's events in order (a table), handlers that refuse, change
// the text or open another cell themselves, the editor's mode and text size,
// where the editor lies over its cell (the placement), and the focused
// cell's redraws.
#include "kit/grid/interaction/CellEdit.h"
#include "tests/kit/grid/engine/EngineFixture.h"

using namespace enginetest;
using TamrinDataView::Pair;
using TamrinDataView::Variant;

namespace {

// Lifts the canvas's zoom and bounds members into public reach, so a test can set a zoom or a
// scroll position directly, without going through the canvas's own calls.
class EditProbe : public EngineProbe {
public:
    using EngineProbe::EngineProbe;
    using TamrinScrollingCanvas::lZoom;
    using TamrinScrollingCanvas::mbounds;
    using TamrinScrollingCanvas::mZoom;
};

// Records the owner's events in one log and lets each test hang its own reaction on them. The
// table has 4 rows and 3 columns of 50, 50 and 80 points, so column 2 starts at 100; the placement
// test builds on that.
class EngineEditedCell : public EngineFixture {
protected:
    // The offset in the parent is there to tell two coordinate systems apart: with the control at
    // (0, 0), an editor placed in the parent's coordinates would look the same as one placed in
    // the grid's.
    EditProbe* makeGrid(QWidget& parent) override {
        // The control sits at (10, 20) in its parent.
        parent.resize(kWindowWidth + 20, kWindowHeight + 40);
        probe = place<EditProbe>(parent, QRect(10, 20, kWindowWidth, kWindowHeight));
        return probe;
    }
    void SetUp() override {
        EngineFixture::SetUp();
        show();
        ASSERT_TRUE(settle());
        fill(4, 3);
        // Keeps the widths as given; without it they could be stretched to the control, and the
        // expected rectangles would no longer hold.
        grid->mAllowsUnderflow = true;
        grid->set_iColumnWidths(QStringLiteral("50,50,80"));
        // Logs before it calls the hook, so that when the hook opens another cell itself, the
        // events of that inner move come after this one in the log. The hook is looked up at each
        // call, which lets a test swap it midway.
        grid->events.CellLostFocus = [this](i64 r, i64 c) {
            log << QStringLiteral("lost %1 %2").arg(r).arg(c);
            if (onLostFocus) onLostFocus(r, c);
        };
        // Returning true refuses the edit and false lets it go on, so a test without a hook
        // refuses nothing. Value and text come by reference: what the hook writes there goes back
        // to the engine.
        grid->events.CellWillEdit = [this](i64 r, i64 c, Variant& value, QString& text) {
            log << QStringLiteral("will %1 %2").arg(r).arg(c);
            return onWillEdit ? onWillEdit(r, c, value, text) : false;
        };
        ASSERT_TRUE(grid->Edit);
    }
    TamrinDataView::CellEdit& editor() { return *grid->Edit; }
    EditProbe* probe = nullptr;
    QStringList log;
    std::function<void(i64, i64)> onLostFocus;
    std::function<bool(i64, i64, Variant&, QString&)> onWillEdit;
};

} // namespace

TEST_F(EngineEditedCell, EveryMoveOfTheEditingState) {
    const Pair A{0, 0};
    const Pair B{1, 2};
    const Pair none{};
    // The refusal concerns the assigned cell only. A is opened beforehand with no hook set, so a
    // case that starts out editing really does have A open.
    struct Case {
        const char* what;
        bool editingA;
        bool refuse;
        Pair assigned;
        QStringList events;
        Pair after;
    };
    // A refused cell still gets its lost event after its will event, and the grid ends with no
    // cell edited rather than going back to the one before: with A open and B refused, the log
    // reads lost A, will B, lost B.
    const Case cases[] = {
        {"idle, a cell", false, false, B, {"will 1 2"}, B},
        {"idle, refused", false, true, B, {"will 1 2", "lost 1 2"}, none},
        {"idle, none", false, false, none, {}, none},
        {"editing, another cell", true, false, B, {"lost 0 0", "will 1 2"}, B},
        {"editing, another refused", true, true, B, {"lost 0 0", "will 1 2", "lost 1 2"}, none},
        {"editing, none", true, false, none, {"lost 0 0"}, none},
        {"editing, row -1 is none", true, false, Pair{-1, 2}, {"lost 0 0"}, none},
        // Pairs are values: the same cell again is ended and opened anew.
        {"editing, the same cell", true, false, A, {"lost 0 0", "will 0 0"}, A},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Ends whatever the case before left open. This has to come before the log is cleared, as
        // does the opening of A, or their events would be counted with those of the move under
        // test.
        grid->set_editingCell(none);
        onWillEdit = nullptr;
        if (c.editingA) grid->set_editingCell(A);
        log.clear();
        onWillEdit = [&](i64, i64, Variant&, QString&) { return c.refuse; };
        grid->set_editingCell(c.assigned);
        EXPECT_EQ(log, c.events);
        EXPECT_EQ(grid->editingCell(), c.after);
        EXPECT_EQ(editor().isVisible(), c.after.Left >= 0);
        if (c.after.Left < 0) {
            // With no cell edited the row is the 32-bit all-ones value, not a 64-bit -1, so a
            // comparison with -1 widened to 64 bits would fail.
            EXPECT_EQ(grid->LastEditingRow, 0xFFFFFFFFu);
            EXPECT_EQ(editor().geometry().top(), -1000) << "parked";
            EXPECT_EQ(editor().Editor()->Text(), QString());
        } else {
            EXPECT_EQ(grid->LastClickedCell, c.after);
            // The row is remembered by its ID and not by its index, so the two must not be mixed
            // when this field is read.
            EXPECT_EQ(grid->LastEditingRow, std::uint64_t(source()->RowID(c.after.Left)));
        }
    }
}

TEST_F(EngineEditedCell, AHandlerThatOpensAnotherCellHasTheLastWord) {
    const Pair A{0, 0};
    const Pair B{2, 1};
    // CellWillEdit for A opens B: B is edited, with B's text, not A's.
    onWillEdit = [&](i64 r, i64, Variant&, QString&) {
        // Acts on A's row alone. The inner call raises CellWillEdit for B as well, and without the
        // test on the row it would open B again and again. The outer call then gets false, an
        // acceptance, and still must not put A over B.
        if (r == A.Left) grid->set_editingCell(B);
        return false;
    };
    grid->set_editingCell(A);
    EXPECT_EQ(grid->editingCell(), B);
    EXPECT_EQ(editor().Editor()->Text(), cellText(2, 1));
    EXPECT_TRUE(editor().isVisible());

    // CellLostFocus of B opens C while D is asked for: C it is.
    const Pair C{3, 0};
    onWillEdit = nullptr;
    onLostFocus = [&](i64 r, i64) {
        if (r == B.Left) grid->set_editingCell(C);
    };
    // Leaving B raises its lost event, whose hook opens C before the outer call has opened (1, 1).
    // The outer call has to notice that the state moved on meanwhile and give up its own cell.
    grid->set_editingCell(Pair{1, 1});
    EXPECT_EQ(grid->editingCell(), C);
    EXPECT_EQ(editor().Editor()->Text(), cellText(3, 0));
}

TEST_F(EngineEditedCell, TheEditorShowsWhatTheHandlerLeftAndTheCellsMode) {
    // Only the text reaches the editor; the value set beside it does not show.
    onWillEdit = [](i64, i64, Variant& value, QString& text) {
        text = QStringLiteral("changed");
        value = Variant(QStringLiteral("ignored"));
        return false;
    };
    grid->set_editingCell(Pair{1, 0});
    EXPECT_EQ(editor().Editor()->Text(), QStringLiteral("changed"));
    EXPECT_FALSE(editor().Multiline());

    onWillEdit = nullptr;
    // Wrapping alone would give several lines, as row 3 shows below, but the masked type outranks
    // it.
    source()->set_CellType(2, 0, TamrinDataView::CellTypeEditableMasked);
    source()->set_CellTextWrapMode(2, 0, 1);
    grid->set_editingCell(Pair{2, 0});
    EXPECT_FALSE(editor().Multiline()) << "masked text: one line";
    EXPECT_TRUE(editor().Password);
    grid->set_editingCell(Pair{});
    source()->set_CellTextWrapMode(3, 0, 1);
    grid->set_editingCell(Pair{3, 0});
    EXPECT_TRUE(editor().Multiline());
    // The same editor serves one cell after another, so the masking of row 2 has to be taken back
    // here.
    EXPECT_FALSE(editor().Password);
}

TEST_F(EngineEditedCell, TheEditorsTextSizeFollowsTheCellAndTheZoom) {
    source()->set_CellTextsize(1, 1, 18);
    probe->mZoom = 1.5;
    probe->lZoom = 1.5;
    grid->set_editingCell(Pair{1, 1});
    // The cell's own size times the zoom: 18 * 1.5 = 27.
    EXPECT_EQ(editor().TextSize(), 27);
    grid->set_editingCell(Pair{});
    grid->mTextSize = 11;
    // Only mZoom changes and lZoom stays at 1.5, so the result also tells which one counts: 11 *
    // 1.25 = 13.75, where 1.5 would give 16.5.
    probe->mZoom = 1.25;
    grid->set_editingCell(Pair{2, 1});
    EXPECT_EQ(editor().TextSize(), 14) << "the placement rounds 13.75";
    grid->set_iTextSize(16);
    // The new size is taken as it is, without the zoom; 16 * 1.25 would be 20.
    EXPECT_EQ(editor().TextSize(), 16) << "the open editor follows the grid's size";
}

TEST_F(EngineEditedCell, TheEditorLiesOverItsCellInTheParentsCoordinates) {
    grid->miHasHeading = true;
    grid->miHeadingHeight = -1;
    grid->set_iRowHeight(1, 22);
    // Left is 50 + 50, and top is a heading of 20, which the height -1 stands for here, plus row
    // 0's 20.
    ASSERT_EQ(grid->Calculate_RectFromCell(1, 2, false, false),
              (DataViewInternals::IntRect{100, 40, 80, 22}));
    // The editor reaches 3 points past the cell on each side: 100 - 3, 40 - 3, 80 + 6 and 22 + 6.
    grid->set_editingCell(Pair{1, 2});
    // The parent's (107, 57): the editor lives inside the grid.
    EXPECT_EQ(editor().geometry(), QRect(97, 37, 86, 28));
    EXPECT_EQ(editor().parentWidget(), grid);

    // Column 0 of a hierarchical grid at depth 2 and zoom 2: the indents come
    // off the width in points, then the width is zoomed.
    grid->set_iColumnWidths(QStringLiteral("100,50,80"));
    grid->set_iHierarchical(true);
    source()->set_RowDepth(3, 2);
    probe->mZoom = 2.0;
    probe->lZoom = 2.0;
    grid->set_editingCell(Pair{3, 0});
    // The indents take 90 of the 100 points; the remaining 10 doubled are 20, and the 3 points on
    // each side make 26.
    EXPECT_EQ(editor().geometry().width(), 26);
    EXPECT_EQ(editor().geometry().left(), 90 - 3);

    // Scrolled up under the heading: out of sight.
    grid->set_editingCell(Pair{});
    probe->mZoom = 1.0;
    probe->lZoom = 1.0;
    grid->set_editingCell(Pair{0, 1});
    // Row 0 lies from 20 to 40 and now moves to -10 to 10, wholly behind the heading of 20. The
    // bounds are set directly here, so the test calls for the new placement itself.
    probe->mbounds.set_top(-30);
    grid->Adjust_EditCell();
    EXPECT_EQ(editor().geometry().left(), -500);
    EXPECT_EQ(editor().geometry().top(), kWindowHeight + 100);
}

TEST_F(EngineEditedCell, TheFocusedCellIsTheDataSourcesAndAlwaysRedraws) {
    EXPECT_EQ(grid->FocusedCell(), Pair{});
    grid->set_FocusedCell(Pair{2, 1});
    EXPECT_EQ(source()->FocusedCell(), (Pair{2, 1}));
    EXPECT_TRUE(grid->InvalidRows.count(2));
    // Emptied so that the mark checked next can only come from the second call.
    grid->InvalidRows.clear();
    grid->set_FocusedCell(Pair{2, 1});
    EXPECT_TRUE(grid->InvalidRows.count(2)) << "the same cell again still redraws";
    grid->set_FocusedCell(Pair{9, 9});
    EXPECT_EQ(grid->FocusedCell(), Pair{}) << "outside the table: none";
}
