// Releases on a shown grid: heading clicks and the sort, the column move and
// resize commits, double clicks and the edit start, the focus step, check
// boxes by click and by key (one toggle), folders and their animation, the
// row move commit and its open cases, and the rows a press named found again
// by identifier at the release.
#include "kit/grid/interaction/CellWidgetHits.h"
#include "kit/grid/model/Variant.h"
#include "tests/kit/grid/interaction/InputFixture.h"

namespace {

using namespace inputtest;
using TamrinDataView::Variant;

// Shared ground for the release tests: it opens a grid with known column widths and turns cells,
// check boxes and triangles into points to press, so the tests go through real mouse events and
// the grid's own layout.
class Release : public InputFixture {
protected:
    // Three columns of 100 points make x 50, 150 and 250 the middles of columns 0, 1 and 2, and
    // the heading of 20 points puts y 10 in its middle.
    void openWithHeading(i64 rows) {
        grid->set_iHasHeading(true);
        grid->set_iHeadingHeight(20);
        open(rows, 3);
        grid->mAllowsUnderflow = true; // the columns keep their widths in the wider control
        grid->set_iColumnWidths(QStringLiteral("100,100,100"));
        settle();
    }
    void clickHeading(int x) { click(QPoint(x, 10)); }
    // Reads a column from top to bottom as text, which shows the order of the rows after a sort or
    // a move.
    QStringList column(i64 c) {
        QStringList texts;
        for (i64 r = 0; r < source()->Count(); ++r)
            texts << grid->iCell(r, c);
        return texts;
    }
    // The middle of a cell's check box (layer points: no heading, no scroll).
    QPoint boxPoint(i64 row, i64 column) {
        // The box is computed from the grid's own padding, depth and picture, so the point follows
        // the layout. Column 0 is passed on specially because the hierarchy is drawn there.
        const auto r = grid->Calculate_RectFromCell(row, column, false, false);
        const auto box = TamrinDataView::Internal::checkboxHitBox(
            r, grid->miCellPadding, column == 0, grid->iRowDepth(row), grid->iHierarchical(),
            !grid->iRowPicture(row).isNull());
        return QPoint(int(box.Left + box.Width / 2), int(box.Top + box.Height / 2));
    }
    // Gives the middle of a row's triangle. It also empties the grid's recorded hit rectangles on
    // each call, so call it for the layout as it stands just before the press or release.
    QPoint trianglePoint(i64 row) {
        grid->DisclosureHitRects.clear(); // as laid out, not as last painted
        const auto r = grid->Calculate_RectFromCell(row, 0, false, false);
        const auto box = TamrinDataView::Internal::disclosureHitBox(r, grid->iRowDepth(row),
                                                                    grid->miCellPadding, 0, {});
        return QPoint(int(box.Left + box.Width / 2), int(box.Top + box.Height / 2));
    }
    // Qt sends a double click as press, release, double-click event, release: the double-click
    // event takes the place of the second press.
    void doubleClick(QPoint p) {
        click(p);
        sendMouse(QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::NoModifier);
        release(p);
    }
};

// ===== heading clicks

TEST_F(Release, HeadingClicksSortAndTurnTheDirection) {
    openWithHeading(3);
    const char* one[] = {"c", "a", "b"};
    const char* two[] = {"x", "z", "y"};
    for (i64 r = 0; r < 3; ++r) {
        grid->set_iCell(r, 1, Variant(QString::fromLatin1(one[r])));
        grid->set_iCell(r, 2, Variant(QString::fromLatin1(two[r])));
    }
    source()->Column(2)->SortDirection = 1; // column 2 keeps its own direction
    settle();
    // Returning false lets the grid go on to sort; the list shows that each completed heading
    // click raised the event once.
    std::vector<i64> pressed;
    grid->events.HeaderPressed = [&](i64 c) {
        pressed.push_back(c);
        return false;
    };

    clickHeading(150);
    EXPECT_EQ(grid->mSortColumn, 1);
    EXPECT_EQ(column(1), (QStringList{"a", "b", "c"})) << "first click: ascending";
    clickHeading(150);
    EXPECT_EQ(column(1), (QStringList{"c", "b", "a"})) << "again: descending";
    // Direction 1 is descending. The second click turned column 1 to it because the grid was
    // already sorted by that column.
    EXPECT_EQ(source()->Column(1)->SortDirection, 1);
    // A click on a column that is not the sorted one uses its direction as it stands. Column 2 was
    // set to 1 beforehand, so its first click already sorts descending.
    clickHeading(250);
    EXPECT_EQ(grid->mSortColumn, 2);
    EXPECT_EQ(column(2), (QStringList{"z", "y", "x"})) << "column 2 in its own direction";
    EXPECT_EQ(pressed, (std::vector<i64>{1, 1, 2}));
    EXPECT_EQ(grid->LastHeadingColumnMouseDown, -1);

    // Pressed on one heading, released on another, or pressed in a cell and
    // released in the heading: nothing.
    press(QPoint(150, 10));
    release(QPoint(50, 10));
    // A press in a cell leaves no heading remembered, so the release over column 1 has nothing to
    // match and is no heading click.
    press(cellPoint(1, 1));
    release(QPoint(150, 10));
    EXPECT_EQ(grid->mSortColumn, 2);
    EXPECT_EQ(pressed.size(), 3u);
}

TEST_F(Release, TheOwnerAndTheColumnsDirectionCanStopTheSort) {
    openWithHeading(3);
    int sortEvents = 0;
    int headerEvents = 0;
    // SortColumn is asked first. While it returns true, neither HeaderPressed nor the sort
    // follows.
    bool takeSort = true;
    grid->events.SortColumn = [&](i64) {
        ++sortEvents;
        return takeSort;
    };
    grid->events.HeaderPressed = [&](i64) {
        ++headerEvents;
        return false;
    };
    clickHeading(150);
    EXPECT_EQ(sortEvents, 1);
    EXPECT_EQ(headerEvents, 0) << "SortColumn took it";
    EXPECT_EQ(grid->mSortColumn, -1);

    takeSort = false;
    // Direction 0 marks a column that is not sorted. The owner lets the click through now, so the
    // direction alone stops the sort, after both events.
    source()->Column(1)->SortDirection = 0;
    grid->RenderedHeading[7] = QImage(1, 1, QImage::Format_ARGB32);
    clickHeading(150);
    EXPECT_EQ(sortEvents, 2);
    EXPECT_EQ(headerEvents, 1) << "both events, then no sort";
    EXPECT_EQ(grid->mSortColumn, -1);
    EXPECT_EQ(grid->LastHeadingColumnMouseDown, -1);
}

// ===== column move and resize commits

TEST_F(Release, AColumnMoveCommitsAndTheSortFollowsItsColumn) {
    openWithHeading(2);
    std::vector<std::pair<i64, i64>> reorders;
    grid->events.ColumnReorder = [&](i64 from, i64 to) { reorders.emplace_back(from, to); };
    // Identifiers stay with their columns when the indexes change, so they show which column ended
    // up where.
    const std::uint32_t ids[] = {source()->Column(0)->ID, source()->Column(1)->ID,
                                 source()->Column(2)->ID};

    // Dropped on its own place: still a move, with equal indexes.
    press(QPoint(150, 10));
    // The fields a drag would have set are written by hand; the release commits the move from them
    // and not from the pointer's position.
    grid->ColumnDraggingIndex = 1;
    grid->ColumnDragNewIndex = 1;
    release(QPoint(150, 10));
    EXPECT_EQ(reorders, (std::vector<std::pair<i64, i64>>{{1, 1}}));
    EXPECT_EQ(source()->Column(1)->ID, ids[1]);
    EXPECT_EQ(grid->ColumnDraggingIndex, -1);
    // The release ends on the heading it was pressed on, yet must count as the end of a move and
    // not as a click, or column 1 would now be sorted.
    EXPECT_EQ(grid->mSortColumn, -1) << "no move sorts";

    // The sort is by column 2, which then moves to the front. Its index has to change from 2 to 0,
    // or the sort would point to another column.
    grid->mSortColumn = 2;
    press(QPoint(250, 10));
    grid->ColumnDraggingIndex = 2;
    grid->ColumnDragNewIndex = 0;
    release(QPoint(50, 10));
    EXPECT_EQ(reorders.back(), (std::pair<i64, i64>{2, 0}));
    EXPECT_EQ(source()->Column(0)->ID, ids[2]);
    EXPECT_EQ(grid->mSortColumn, 0) << "the sort stays on its column";
    EXPECT_EQ(grid->LastHeadingColumnMouseDown, -1);
}

TEST_F(Release, AResizeReplayThatMovesAnotherColumnKeepsTheDragsLayout) {
    openWithHeading(2);
    for (const bool tamper : {false, true}) {
        SCOPED_TRACE(tamper ? "replay moves column 2" : "replay agrees");
        // Both runs use the same grid, so the widths the first one dragged are set back here.
        grid->set_iColumnWidths(QStringLiteral("100,100,100"));
        // Column 0 ends at x 100, so a press at 99 grabs its right edge and starts a resize
        // instead of a heading click.
        press(QPoint(99, 10));
        ASSERT_EQ(grid->ColumnResizingIndex(), 0);
        grid->Calculate_ColumnWidthsDrag(0, 140); // one step of the drag
        // Makes sure that the drag step was accepted and, with the check on the width below,
        // really changed the layout; without that, the comparison after the release would prove
        // nothing.
        ASSERT_GE(grid->ColumnResizeLastAcceptedX, 0);
        const std::vector<i64> dragged = grid->ColumnWidths();
        ASSERT_NE(dragged[0], 100);
        // An origin the replay would give column 2 back, 60 points wider.
        if (tamper) grid->DragResizeColumnOrigins[2] = QStringLiteral("160");
        release(QPoint(140, 10));
        EXPECT_EQ(grid->ColumnResizingIndex(), -1);
        // The release applies the last step once more from the saved origins. Whatever that gives,
        // the widths the user saw during the drag must stay.
        EXPECT_EQ(grid->ColumnWidths(), dragged);
        // Where the replay agrees, column 2 keeps its expression of 100. Where it would have made
        // it 160, the width from the drag is written into the expression instead, so the column
        // does not jump.
        EXPECT_EQ(source()->Column(2)->WidthExpression,
                  tamper ? QString::number(dragged[2]) : QStringLiteral("100"));
    }
}

// ===== double click, focus and the edit delay

TEST_F(Release, DoubleClicksStartEditingOnlyOnTheOneSelectedTextCell) {
    open(4, 2);
    grid->mSelectionType = 1;
    source()->set_ColumnType(1, TamrinDataView::CellTypeEditable);
    std::vector<std::pair<i64, i64>> doubles;
    bool take = false;
    grid->events.DoubleClick = [&](i64 row, i64 column) {
        doubles.emplace_back(row, column);
        return take;
    };
    // The second press and its release come with one row selected and a text cell under the
    // pointer, so the edit starts right away and the hover timer is not needed.
    doubleClick(cellPoint(2, 1));
    EXPECT_EQ(doubles, (std::vector<std::pair<i64, i64>>{{2, 1}}));
    EXPECT_EQ(grid->editingCell(), (Pair{2, 1})) << "at once, without the edit delay";
    EXPECT_EQ(grid->HoveringTimer->Mode(), TimerTMN::kModeOff);
    grid->set_editingCell(Pair{});

    click(cellPoint(2, 1));
    source()->set_Selected(1, true); // two rows at the second press
    // The events are sent singly here, because the second row has to be selected between the first
    // click and the double click.
    sendMouse(QEvent::MouseButtonDblClick, cellPoint(2, 1), Qt::LeftButton, Qt::NoModifier);
    release(cellPoint(2, 1));
    EXPECT_EQ(grid->editingCell(), Pair{}) << "two rows selected";

    // Back to no selection, so that the owner's answer is the one thing left that can prevent the
    // edit.
    grid->iClearSelections();
    take = true;
    doubleClick(cellPoint(3, 1));
    EXPECT_EQ(grid->editingCell(), Pair{}) << "the owner took it";
    // DoubleClick was raised all three times, also when two rows were selected and no edit could
    // follow.
    EXPECT_EQ(doubles.size(), 3u);
}

TEST_F(Release, ADoubleClickInCellModeSelectsTheCellWithOneChange) {
    open(4, 2);
    grid->mCellSelectionMode = true;
    grid->mSelectionType = 1;
    // A cell selected from before, which must be gone at the end: the double click leaves its own
    // cell as the single selection.
    source()->set_Selected(0, 0, true);
    click(cellPoint(2, 1));
    settle();
    // The first click's changes are already delivered and counted, so the 1 below belongs to the
    // double click alone.
    changes = 0;
    sendMouse(QEvent::MouseButtonDblClick, cellPoint(2, 1), Qt::LeftButton, Qt::NoModifier);
    release(cellPoint(2, 1));
    EXPECT_EQ(source()->SelectedCells(), (std::vector<Pair>{{2, 1}}));
    settle();
    EXPECT_EQ(changes, 1);
}

TEST_F(Release, TheFocusStepAndTheEditDelay) {
    open(3, 2);
    source()->set_ColumnType(1, TamrinDataView::CellTypeEditable);
    click(cellPoint(1, 1));
    EXPECT_EQ(grid->FocusedCell(), (Pair{1, 1}));
    EXPECT_EQ(grid->HoveringTimer->Mode(), TimerTMN::kModeSingle) << "a text cell waits to edit";
    // Column 0 is not editable. The click there must also stop the wait begun by the click before,
    // or the earlier cell could open for editing later.
    click(cellPoint(1, 0));
    EXPECT_EQ(grid->HoveringTimer->Mode(), TimerTMN::kModeOff);

    // Pressed on a row, released below the rows: no focus, no edit later.
    press(cellPoint(2, 1));
    // The point at y 250 lies below the three rows. The cell pressed on must not take the focus
    // when the release misses it.
    release(QPoint(105, 250));
    EXPECT_EQ(grid->FocusedCell(), Pair{});
    EXPECT_EQ(grid->HoveringTimer->Mode(), TimerTMN::kModeOff);
}

TEST_F(Release, PopupAndDateCellsOpenOnTheReleaseAndKeepTheFocus) {
    open(3, 2);
    source()->set_CellType(1, 1, TamrinDataView::CellTypePopup);
    source()->set_CellType(2, 1, TamrinDataView::CellTypeDatePopup);
    // A known focus, so the two checks for it below show that a release on either kind of cell
    // leaves it where it was.
    grid->set_FocusedCell(Pair{0, 0});
    click(cellPoint(1, 1));
    EXPECT_FALSE(grid->inPopup);
    EXPECT_EQ(grid->LastClickedPopup, Pair{});
    EXPECT_EQ(grid->LastClickedCell, Pair{});
    EXPECT_EQ(grid->FocusedCell(), (Pair{0, 0}));
    // Differs from the pop-up cell above in one respect: LastClickedPopup still names the date
    // cell after the release.
    click(cellPoint(2, 1));
    EXPECT_EQ(grid->LastClickedPopup, (Pair{2, 1})) << "kept until the next press";
    EXPECT_EQ(grid->LastClickedCell, Pair{});
    EXPECT_EQ(grid->FocusedCell(), (Pair{0, 0}));
}

// ===== check boxes: the click's toggle, also from the keyboard

TEST_F(Release, CheckBoxesToggleOneWayByClickAndByKey) {
    open(4, 2);
    source()->set_ColumnType(1, TamrinDataView::CellTypeCheckBox);
    std::vector<i64> actions;
    grid->events.CellAction = [&](i64 row, i64 column) {
        // The column is checked inside the handler, so each way of toggling has to report the
        // check box's column.
        EXPECT_EQ(column, 1);
        actions.push_back(row);
    };
    struct Case {
        i64 before;
        bool enabled;
        // The state expected after one toggle. Enabled boxes go from 1 to 0 and from 0 to 1, and
        // the mixed state 2 becomes 1, not 0. Disabled boxes keep 1 and 2 as they are.
        i64 after;
    } cases[] = {{1, true, 0}, {0, true, 1}, {2, true, 1}, {1, false, 1}, {2, false, 2}};
    // The three ways are the release code called directly, the space bar and the Return key.
    // Running one table through all of them keeps click and keyboard from drifting apart.
    const std::function<void(i64)> ways[] = {
        [this](i64 row) {
            grid->releaseCheckBox(Pair{row, 1});
        },
        [this](i64 row) {
            grid->set_FocusedCell(Pair{row, 1});
            key(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        },
        [this](i64 row) {
            grid->set_FocusedCell(Pair{row, 1});
            key(Qt::Key_Return);
        },
    };
    for (std::size_t w = 0; w < std::size(ways); ++w)
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "way " << w << " from " << c.before);
            // Set again for each case, since the one before has changed the cell or locked it.
            source()->set_CellState(1, 1, c.before);
            source()->set_CellCheckEnabled(1, 1, c.enabled);
            actions.clear();
            ways[w](1);
            EXPECT_EQ(source()->CellState(1, 1), c.after);
            EXPECT_EQ(actions, (std::vector<i64>{1})) << "CellAction also for a disabled box";
        }
}

TEST_F(Release, APressedCheckBoxTogglesOnlyWhenReleasedOnIt) {
    open(4, 2);
    grid->mSelectionType = 1;
    source()->set_ColumnType(1, TamrinDataView::CellTypeCheckBox);
    std::vector<i64> actions;
    grid->events.CellAction = [&](i64 row, i64) { actions.push_back(row); };
    // Three rows are selected because a plain click on one of them would normally narrow the
    // selection to it; a click on the box must not.
    for (i64 r : {0, 1, 2})
        source()->set_Selected(r, true);
    click(boxPoint(1, 1));
    EXPECT_EQ(source()->CellState(1, 1), 1);
    EXPECT_EQ(actions, (std::vector<i64>{1}));
    EXPECT_EQ(selectedRows(), (std::set<i64>{0, 1, 2})) << "a box press keeps the selection";
    EXPECT_EQ(grid->LastClickedCheckbox, Pair{});
    EXPECT_EQ(grid->LastClickedCell, Pair{});

    // Released beside the box: no toggle, the cell takes the focus.
    press(boxPoint(2, 1));
    // 40 points to the right is outside the box but still in the same cell, so the release counts
    // as a cell click: the state stays 0 and the focus moves there.
    release(boxPoint(2, 1) + QPoint(40, 0));
    EXPECT_EQ(source()->CellState(2, 1), 0);
    EXPECT_EQ(actions.size(), 1u);
    EXPECT_EQ(grid->FocusedCell(), (Pair{2, 1}));
}

TEST_F(Release, AFolderOpensAndClosesOnlyWhenPressedAndReleasedOnItsTriangle) {
    open(0, 1);
    std::shared_ptr<DataSource> ds = source();
    grid->set_iHierarchical(true);
    ds->AddRow(QStringLiteral("one"));
    // The first folder is open, so its child takes row 1 and the second folder is row 2, the
    // number used below.
    ds->set_RowExpanded(0, true);
    ds->AddChildRow(0, Variant(QStringLiteral("a")));
    ds->AddRow(QStringLiteral("two"));
    ds->AddChildRow(2, Variant(QStringLiteral("b")));
    ds->set_RowExpanded(2, false);
    settle();
    std::vector<i64> expanded, collapsed;
    grid->events.ExpandRow = [&](i64 row) { expanded.push_back(row); };
    grid->events.CollapseRow = [&](i64 row) { collapsed.push_back(row); };

    // Pressed on the triangle of row 0, released on that of row 2. Both points are triangles, so
    // the rows themselves have to be compared.
    press(trianglePoint(0));
    release(trianglePoint(2));
    EXPECT_TRUE(collapsed.empty());
    EXPECT_TRUE(expanded.empty()) << "pressed on one folder, released on another";

    click(trianglePoint(0));
    EXPECT_EQ(collapsed, (std::vector<i64>{0}));
    EXPECT_FALSE(ds->RowExpanded(0));
    // The folder is closed in the source at once; the timer flag shows that the picture is still
    // moving towards it.
    EXPECT_TRUE(grid->FolderAnimationTimer);
    EXPECT_EQ(grid->LastClickedDisclosure, Pair{});
}

TEST_F(Release, TheKeyboardToggleSpreadsThroughAFolderAsAClickDoes) {
    open(0, 1);
    std::shared_ptr<DataSource> ds = source();
    ds->set_ColumnType(0, TamrinDataView::CellTypeCheckBox);
    grid->set_iHierarchical(true);
    ds->AddRow(QStringLiteral("folder"));
    ds->set_RowExpanded(0, true);
    ds->AddChildRow(0, Variant(QStringLiteral("a")));
    ds->AddChildRow(0, Variant(QStringLiteral("b")));
    grid->set_iAutomaticCheckBoxes(true);
    settle();
    ds->set_CellState(0, 0, 2);
    // The first child is checked and the second is not, which fits the folder's mixed state of 2.
    ds->set_CellState(1, 0, 1);
    grid->set_FocusedCell(Pair{0, 0});
    key(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_EQ(ds->CellState(0, 0), 1) << "mixed becomes checked";
    EXPECT_EQ(ds->CellState(1, 0), 1);
    EXPECT_EQ(ds->CellState(2, 0), 1) << "spread to the children";
    // The second child goes from 1 to 0 while the first stays checked, so the folder has to return
    // to 2.
    grid->set_FocusedCell(Pair{2, 0});
    key(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_EQ(ds->CellState(0, 0), 2) << "the folder sums its children again";
}

// ===== folders

TEST_F(Release, AFolderTurnedMidAnimationStartsWhereTheOtherHadGot) {
    open(0, 1);
    // The grid reads its time from this variable, in microseconds, so the test moves the clock
    // itself and the start times can be compared exactly.
    double now = 50'000'000.0;
    grid->set_MicrosecondClock([&] { return now; });
    std::shared_ptr<DataSource> ds = source();
    grid->set_iHierarchical(true);
    ds->AddRow(QStringLiteral("folder"));
    ds->set_RowExpanded(0, true);
    ds->AddChildRow(0, Variant(QStringLiteral("a")));
    ds->AddRow(QStringLiteral("after"));
    // One second, or 1,000,000 on the clock: a share of 0.3 equals 300,000 microseconds.
    grid->mFolderAnimationDuration = 1.0;
    settle();
    int expands = 0;
    grid->events.ExpandRow = [&](i64) { ++expands; };

    // A collapse 30 % through its animation, clicked again: 70 % into the expansion.
    ds->set_RowExpanded(0, false);
    grid->FolderAnimationpercent = 0.3;
    // Consistent with the 0.3 above: the collapse began 300,000 microseconds ago.
    grid->FolderAnimationStartTime = now - 300'000.0;
    grid->LastClickedDisclosure = Pair{0, 0};
    grid->releaseDisclosure(0);
    EXPECT_EQ(expands, 1);
    EXPECT_TRUE(grid->FolderAnimationExpanding);
    // At 30 % of the collapse, 70 % of the children still show. The start is therefore set back by
    // 0.7 * 1,000,000, and the expansion goes on from there without a jump.
    EXPECT_DOUBLE_EQ(grid->FolderAnimationStartTime, now - 700'000.0);
    EXPECT_TRUE(grid->FolderAnimationTimer);
    EXPECT_EQ(grid->FolderAnimationStartRow, 0);
    EXPECT_EQ(grid->LastClickedDisclosure, Pair{});
    EXPECT_TRUE(grid->PreventDoubleClick);

    // With no animation running it starts from 0 now.
    grid->FolderAnimationpercent = 1.0;
    grid->FolderAnimationTimer = false;
    // Moves the clock on by five seconds, so a start time left over from the first animation
    // cannot pass for the new one.
    now += 5'000'000.0;
    grid->releaseDisclosure(0);
    EXPECT_FALSE(ds->RowExpanded(0));
    EXPECT_DOUBLE_EQ(grid->FolderAnimationpercent, 0.0);
    EXPECT_DOUBLE_EQ(grid->FolderAnimationStartTime, now);
    EXPECT_EQ(grid->FloatingGroupHeading, -1);
}

TEST_F(Release, AnEmptyFolderClosedLeavesARunningAnimationRunningAndRunsItsOwnFrames) {
    open(0, 1);
    double now = 50'000'000.0;
    grid->set_MicrosecondClock([&] { return now; });
    std::shared_ptr<DataSource> ds = source();
    grid->set_iHierarchical(true);
    ds->AddRow(QStringLiteral("folder"));
    ds->set_RowExpanded(0, true);
    ds->AddChildRow(0, Variant(QStringLiteral("a")));
    ds->AddRow(QStringLiteral("empty"));
    // Row 2 is made a folder without children; the first folder and its child are rows 0 and 1.
    ds->set_isFolder(2, true);
    ds->set_RowExpanded(2, true);
    grid->mFolderAnimationDuration = 1.0;
    settle();

    // The first folder's opening is 30 % through when the empty one closes.
    grid->FolderAnimationExpanding = true;
    grid->FolderAnimationStartRow = 0;
    // Row 1 is the one child of the folder at row 0, so the animation set up by hand covers just
    // that row.
    grid->FolderAnimationEndRow = 1;
    grid->FolderAnimationpercent = 0.3;
    grid->FolderAnimationStartTime = now - 300'000.0;
    grid->FolderAnimationTimer = true;
    grid->LastClickedDisclosure = Pair{2, 0};
    grid->releaseDisclosure(2);
    EXPECT_FALSE(ds->RowExpanded(2));
    EXPECT_TRUE(grid->ChildRowsImage.isNull()) << "nothing of its own to animate";
    EXPECT_TRUE(grid->FolderAnimationTimer) << "the running animation goes on";
    // Two seconds are more than the animation's one, so the next call of the timer's handler has
    // to end it.
    now += 2'000'000.0;
    grid->HandleTimer_FolderAnimation();
    EXPECT_FALSE(grid->FolderAnimationTimer) << "and ends";
    EXPECT_DOUBLE_EQ(grid->FolderAnimationpercent, 1.0);

    // With nothing running, an empty folder runs the frames of its own
    // animation from its start, with no picture to move, to their end.
    ds->set_RowExpanded(2, true);
    grid->LastClickedDisclosure = Pair{2, 0};
    grid->releaseDisclosure(2);
    EXPECT_TRUE(grid->FolderAnimationTimer);
    EXPECT_DOUBLE_EQ(grid->FolderAnimationpercent, 0.0);
    // The start is exactly now, so nothing of the animation that ended above is carried over into
    // this one.
    EXPECT_DOUBLE_EQ(grid->FolderAnimationStartTime, now);
    EXPECT_TRUE(grid->ChildRowsImage.isNull());
    now += 2'000'000.0;
    grid->HandleTimer_FolderAnimation();
    EXPECT_FALSE(grid->FolderAnimationTimer);
    EXPECT_DOUBLE_EQ(grid->FolderAnimationpercent, 1.0);
}

// ===== row move

class RowMove : public Release {
protected:
    // F (expanded folder) > F1, F2; then A, B top-level. One check-box column.
    void openTree() {
        // Multiple selection and reordering are what a row drag needs. The rows become F 0, F1 1,
        // F2 2, A 3 and B 4, the numbers the tests below use.
        grid->mSelectionType = 1;
        grid->mEnableDragReorder = true;
        open(0, 1);
        std::shared_ptr<DataSource> ds = source();
        grid->set_iHierarchical(true);
        ds->AddRow(QStringLiteral("F"));
        ds->set_RowExpanded(0, true);
        ds->AddChildRow(0, Variant(QStringLiteral("F1")));
        ds->AddChildRow(0, Variant(QStringLiteral("F2")));
        ds->AddRow(QStringLiteral("A"));
        ds->AddRow(QStringLiteral("B"));
        settle();
        // The changes from building the tree are delivered by settle() and then forgotten, so that
        // a release alone accounts for the count checked later.
        changes = 0;
    }
    // Pressed on the first row, the rows lifted as the pick-up lifts them.
    void lift(const std::vector<i64>& rows, i64 insertionAfter) {
        // A real press, so the grid has a clicked cell and a held button; the release below needs
        // both. The rest of the drag is set by hand.
        press(cellPoint(rows.front()));
        for (i64 r : rows)
            source()->set_Selected(r, true);
        source()->pickUpSelectedRows();
        grid->DraggingRows = rows;
        // Has to come after DraggingRows is filled, since the identifiers are taken from those
        // rows. The release uses them to find the rows again.
        grid->noteDraggingRowIDs();
        grid->DragReordering = true;
        grid->DropInsertionAfterRow = insertionAfter;
        grid->set_ParentForDrag(-2); // the drag's mark for "outside"
    }
    QStringList names() { return column(0); }
    // The state that any end of a row move must leave, whether the rows were moved, removed or put
    // back. Call it before settle(), because it also checks that Change has already been raised.
    void expectIdle() {
        EXPECT_EQ(grid->DropInsertionAfterRow, -2);
        EXPECT_EQ(grid->ParentForDrag(), -1);
        EXPECT_TRUE(grid->DraggingRows.empty());
        EXPECT_FALSE(grid->DragReordering);
        EXPECT_EQ(grid->LastClickedCell, Pair{});
        for (i64 r = 0; r < source()->Count(); ++r)
            EXPECT_FALSE(source()->RowHidden(r, false)) << "row " << r << " still lifted";
        EXPECT_EQ(changes, 1) << "Change raised directly";
    }
};

TEST_F(RowMove, ReleasesPutTheRowsDownRemoveThemOrLeaveThemToTheOwner) {
    struct Case {
        const char* what;
        // The row that is lifted and the row it is to be inserted after; -1 means before the first
        // row.
        i64 row, after;
        QPoint at; // 0 means inside at row 2, x 40
        bool ownerMoves;
        QStringList names;
        i64 parentOfMoved; // of the row named "B" afterwards; -9: removed
    } cases[] = {
        {"outside above", 4, 1, QPoint(40, -5), false, {"F", "F1", "F2", "A"}, -9},
        {"owner moves", 4, 1, {}, true, {"F", "F1", "F2", "A", "B"}, -1},
        // At the top level, so after the folder whose children it was among.
        {"near the left edge", 4, 1, QPoint(10, 0), false, {"F", "F1", "F2", "B", "A"}, -1},
        {"further right", 4, 1, {}, false, {"F", "F1", "B", "F2", "A"}, 0},
        {"before the first row", 4, -1, {}, false, {"B", "F", "F1", "F2", "A"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openTree();
        std::vector<i64> seenRows;
        i64 seenAt = -9;
        // Notes what the owner is told and answers with the case's choice. With true the grid
        // moves nothing itself, so the names stay in their old order.
        grid->events.DragReorderRows = [&](const std::vector<i64>& rows, i64 at) {
            seenRows = rows;
            seenAt = at;
            return c.ownerMoves;
        };
        lift({c.row}, c.after);
        // The x of the release chooses the level. At 40 a row dropped between F1 and F2 becomes a
        // child of F; at 10 it goes to the top level, which puts it after F2.
        QPoint at = c.at == QPoint() ? QPoint(40, int(grid->RowTop(2)) + 2) : c.at;
        if (c.at == QPoint(10, 0)) at.setY(int(grid->RowTop(2)) + 2);
        release(at);
        EXPECT_EQ(names(), c.names);
        if (c.parentOfMoved == -9) {
            EXPECT_TRUE(seenRows.empty()) << "no event outside";
        } else {
            EXPECT_EQ(seenRows, (std::vector<i64>{c.row}));
            // The event counts the place as the row to insert before, one more than the row to
            // insert after: 1 becomes 2, and -1 becomes 0.
            EXPECT_EQ(seenAt, c.after + 1);
            // The moved row is looked up by its name, since it ends at a different number from
            // case to case.
            const i64 moved = names().indexOf(QStringLiteral("B"));
            EXPECT_EQ(source()->RowParent(moved), c.parentOfMoved);
        }
        if (c.ownerMoves) {
            EXPECT_TRUE(selectedRows().empty()) << "the owner's move clears";
        }
        expectIdle();
        // Takes the fixture down and builds it again, so each case starts with a fresh grid. After
        // the last case the new one is left for the test's normal end.
        TearDown();
        SetUp();
    }
}

TEST_F(RowMove, WithoutAnInsertionPointOrAPressedRowThePickUpIsCancelled) {
    for (const bool noInsertion : {true, false}) {
        SCOPED_TRACE(noInsertion ? "no insertion point" : "no pressed row");
        openTree();
        // -2 means that there is no insertion point. The other run has a valid one, after row 0,
        // but loses its pressed row on the next line.
        lift({3, 4}, noInsertion ? -2 : 0);
        // Has to come after lift(), whose press sets the clicked cell.
        if (!noInsertion) grid->LastClickedCell = Pair{};
        release(QPoint(40, int(grid->RowTop(1)) + 2));
        EXPECT_EQ(names(), (QStringList{"F", "F1", "F2", "A", "B"})) << "back where they were";
        expectIdle();
        TearDown();
        SetUp();
    }
}

TEST_F(RowMove, AReleaseDuringTheSystemDragItBecameLeavesEverything) {
    openTree();
    lift({4}, 1);
    // The rows went out as a platform drag: its end, not this release, decides.
    QMimeData item;
    // A drag item that is set tells the release that the platform's drag is running, so it must
    // leave the rows, the marks and the count of changes alone.
    grid->CurrentDragItem = &item;
    grid->LastDragCell = Pair{3, 0};
    release(QPoint(40, int(grid->RowTop(2)) + 2));
    EXPECT_TRUE(grid->DragReordering);
    EXPECT_EQ(grid->LastDragCell, (Pair{3, 0}));
    EXPECT_TRUE(source()->RowHidden(4, false)) << "still lifted";
    EXPECT_EQ(changes, 0);
    // The item is a local variable, so the grid must not keep its address beyond this test.
    grid->CurrentDragItem = nullptr;
}

TEST_F(RowMove, CheckedRowsIntoAnUncheckedFolderMakeItMixed) {
    openTree();
    std::shared_ptr<DataSource> ds = source();
    ds->set_ColumnType(0, TamrinDataView::CellTypeCheckBox);
    // B is checked before it is lifted; F and its two children are not.
    ds->set_CellState(4, 0, 1);
    lift({4}, 1);
    // At x 40 the drop makes B a child of F, between F1 and F2.
    release(QPoint(40, int(grid->RowTop(2)) + 2));
    ASSERT_EQ(names(), (QStringList{"F", "F1", "B", "F2", "A"}));
    EXPECT_EQ(ds->CellState(2, 0), 1);
    EXPECT_EQ(ds->CellState(0, 0), 2) << "one of three children checked";
}

TEST_F(RowMove, TheMovedRowsAreFoundByIdentifierAfterRowsCameAbove) {
    openTree();
    std::vector<i64> seen;
    grid->events.DragReorderRows = [&](const std::vector<i64>& rows, i64) {
        seen = rows;
        // Taken by the owner, so the grid moves nothing and the test looks only at the row numbers
        // it reported.
        return true;
    };
    lift({4}, 1);
    // Rows inserted above while the rows are lifted (a timer, a worker's post).
    source()->InsertRow(0, QStringLiteral("new"));
    release(QPoint(40, int(grid->RowTop(2)) + 2));
    EXPECT_EQ(seen, (std::vector<i64>{5})) << "B is row 5 now";
}

// ===== rows named by the press, found again at the release

TEST_F(Release, PressedRowsFollowTheirIdentifiersAndNameNothingOnceGone) {
    open(6, 2);
    grid->LastClickedCell = Pair{2, 0};
    grid->LastClickedCheckbox = Pair{3, 1};
    grid->LastClickedDisclosure = Pair{4, 0};
    // Stores the identifiers of the three rows while their numbers are still right; the changes
    // below then shift those numbers.
    grid->notePressRowIDs();
    source()->InsertRow(0, QStringLiteral("new")); // all move down one
    grid->iRemoveRow(4);                           // was row 3: the check box's
    grid->LastClickedDisclosure = Pair{1, 0};      // rewritten since: left alone
    // The clicked cell follows its row from 2 to 3. The check box's row was removed, so its mark
    // is emptied. The disclosure no longer holds the row noted for it, so it is not touched.
    grid->resolvePressRowIDs();
    EXPECT_EQ(grid->LastClickedCell, (Pair{3, 0}));
    EXPECT_EQ(grid->LastClickedCheckbox, Pair{}) << "its row is gone";
    EXPECT_EQ(grid->LastClickedDisclosure, (Pair{1, 0}));

    // Through a press and a release: a pressed check box whose row was
    // removed meanwhile toggles nothing, and not the row that took its place.
    source()->set_ColumnType(1, TamrinDataView::CellTypeCheckBox);
    int actions = 0;
    grid->events.CellAction = [&](i64, i64) { ++actions; };
    // Worked out before the removal: the release goes to the same spot on the screen, where the
    // next row lies by then.
    const QPoint box = boxPoint(2, 1);
    press(box);
    ASSERT_EQ(grid->LastClickedCheckbox, (Pair{2, 1}));
    // The row below moves up to number 2. By number alone the release would match the press and
    // toggle that row's box.
    grid->iRemoveRow(2);
    grid->flushAddRowComplete();
    release(box);
    EXPECT_EQ(actions, 0);
    EXPECT_EQ(source()->CellState(2, 1), 0);
}

} // namespace
