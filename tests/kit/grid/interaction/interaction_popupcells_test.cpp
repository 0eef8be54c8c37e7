// Pop-up and date cells through the engine, the menu run by a stand-in
// runner: the choice written back with its events in order, the owner taking
// it, a dismissed menu, the row moving or going while the menu is up; the
// picker opening on a cell's date, the date written back, an older picker's
// late answer, the row going before the answer. Then the hold and hover
// actions of the pointer timers.
#include "kit/grid/interaction/CellWidgetHits.h"
#include "kit/grid/interaction/PopupCellRules.h"
#include "kit/grid/interaction/TamrinDatePicker.h"
#include "kit/grid/model/OptionList.h"
#include "tests/kit/grid/interaction/InputFixture.h"

#include <QAction>
#include <QMenu>
#include <string>

namespace {

using namespace inputtest;
using TamrinDataView::OptionList;
using TamrinDataView::TamrinDatePicker;
using TamrinDataView::Variant;
using namespace TamrinDataView::Internal;

// ===== the pure places

TEST(PopupCellRules, MenuWidthPlaceAndPickerAnchor) {
    // Both results fit (80 - 3) * zoom: 77 * 2 = 154 and 77 * 1 = 77. The 3 comes off before the
    // scaling; taken off afterwards, the first width would be 157.
    EXPECT_EQ(popupMenuMinimumWidth(80, 2.0), 154);
    EXPECT_EQ(popupMenuMinimumWidth(80, 1.0), 77);

    PopupMenuPlace place;
    place.cellLeft = 100;
    place.rowTop = 40;
    place.cellHeight = 20;
    place.headingHeight = 20;
    place.headerOffset = 3;
    place.scrollX = 30;
    place.scrollY = 10;
    // x is 100 - 30 + 2 = 72: the cell's left edge, less the scroll, plus a fixed 2. y adds up to
    // 53, with the scroll taken off and the heading and its offset added.
    EXPECT_EQ(popupMenuLocation(place), QPointF(72.0, 40.0 - 10 + 10 - 10 + 20 + 3));
    place.lockedColumn = true;
    EXPECT_EQ(popupMenuLocation(place).x(), 102.0) << "a locked column does not scroll";
    // The zoom scales the cell's left edge but not the fixed 2: 100 * 2 + 2 = 202, where scaling
    // both would give 204.
    place.zoom = 2.0;
    EXPECT_EQ(popupMenuLocation(place).x(), 202.0);

    // The anchor is measured back from the cell's right edge, 100 + 120 = 220. It lies 23 * zoom
    // to the left of it: 197 at zoom 1 and, below, 220 - 46 = 174 at zoom 2.
    EXPECT_EQ(datePickerAnchor(TamrinGeometry::IntRect{100, 40, 120, 20}, 1.0),
              (TamrinGeometry::IntRect{197, 54, 1, 20}));
    EXPECT_EQ(datePickerAnchor(TamrinGeometry::IntRect{100, 40, 120, 20}, 2.0).Left, 174);
}

TEST(PopupCellRules, PickerStartDate) {
    const QDateTime now(QDate(2026, 3, 4), QTime(5, 6));
    const QDateTime may(QDate(2024, 5, 17), QTime(9, 30));
    // The same count of seconds is wrapped below once as a date and once as a plain number; both
    // must lead back to the same day and time.
    const double seconds = TamrinDataView::secondsSince1904(may);
    EXPECT_EQ(datePickerStartDate(Variant(), now), now);
    EXPECT_EQ(datePickerStartDate(Variant::fromDate(seconds), now), may);
    EXPECT_EQ(datePickerStartDate(Variant(seconds), now), may) << "a number is the seconds";
    // Text that cannot be read as a date falls back to the current time, just as an empty value
    // does.
    EXPECT_EQ(datePickerStartDate(Variant("no date"), now), now);
    EXPECT_EQ(datePickerStartDate(Variant(1e300), now), now) << "past any date";
}

// ===== the engine

class PopupCells : public InputFixture {
protected:
    // Builds four rows and three columns: plain text in column 0, a pop-up menu in column 1 and
    // dates in column 2. The event handlers write into one log, so the tests can compare the order
    // of events as well as their number.
    void SetUp() override {
        InputFixture::SetUp();
        open(4, 3);
        source()->set_ColumnType(1, TamrinDataView::CellTypePopup);
        // The list belongs to the column, so the cells of column 1 share it and its Index. The
        // Index starts at -1, which names no option.
        source()->Column(1)->OptionList = std::make_shared<OptionList>(
            -1,
            QStringList{QStringLiteral("Low"), QStringLiteral("Medium"), QStringLiteral("High")});
        source()->set_ColumnType(2, TamrinDataView::CellTypeDatePopup);
        // A pop-up cell stores the zero-based position of its option, so 1 stands for Medium.
        for (i64 r = 0; r < 4; ++r)
            source()->set_CellValue(r, 1, Variant(1));
        // The return value decides who handles the choice: true leaves it to the owner, false lets
        // the grid store it and go on with the other events.
        grid->events.CellPopupMenuAction = [this](const TamrinDataView::OptionListRef& list,
                                                  i64 row, i64 column) {
            log.push_back("CellPopupMenuAction " + std::to_string(list->Index) + " " +
                          std::to_string(row) + "," + std::to_string(column));
            return ownerTakes;
        };
        grid->events.CellTextChange = [this](i64 row, i64) {
            log.push_back("CellTextChange " + std::to_string(row));
        };
        grid->events.CellAction = [this](i64 row, i64) {
            log.push_back("CellAction " + std::to_string(row));
        };
        // Takes the place of the menu's own blocking loop, so no user is needed. It notes the
        // items and the checked one, lets the test interfere while the menu counts as open, and
        // then answers with the chosen action.
        grid->PopupMenuRunner = [this](QMenu& menu, const QPoint&, QAction* checked) -> QAction* {
            items.clear();
            for (QAction* a : menu.actions())
                items.push_back(a->text().toStdString() + (a->isChecked() ? "*" : ""));
            checkedText = checked ? checked->text().toStdString() : "";
            // Runs before the answer is returned, so whatever it does to the rows happens between
            // the opening of the menu and the writing of the choice.
            if (duringMenu) duringMenu();
            // A null action stands for a dismissed menu. A position past the last item gives null
            // as well, because value() returns a default for an index out of range.
            return choose >= 0 ? menu.actions().value(int(choose)) : nullptr;
        };
    }
    void TearDown() override {
        // The current picker is reached through static calls and not through the fixture, so one
        // left open by a test would still be there for the next.
        TamrinDatePicker::Cancel();
        InputFixture::TearDown();
    }
    std::vector<std::string> log;
    std::vector<std::string> items;
    std::string checkedText;
    // Zero-based position of the item the runner picks; a negative number dismisses the menu. The
    // default 2 is High, which differs from the stored 1, so a write can be told from no write.
    i64 choose = 2;
    bool ownerTakes = false;
    // Left empty unless a test sets it; it stays set for later menus of the same test until it is
    // replaced.
    std::function<void()> duringMenu;
};

TEST_F(PopupCells, AChoiceIsStoredThenTheEventsFollowInOrder) {
    // Lets the changes pending from the set-up arrive first; otherwise they would be counted
    // together with the one the choice causes.
    settle();
    changes = 0;
    grid->iShowPopupMenu(1, 1);
    EXPECT_EQ(items, (std::vector<std::string>{"Low", "Medium*", "High"}));
    EXPECT_EQ(checkedText, "Medium") << "the current option lies under the pointer";
    EXPECT_EQ(source()->CellValue(1, 1), Variant(2));
    // The shared list already carries the new Index 2 when the first event arrives, so the owner
    // can read the choice from the list it is handed.
    EXPECT_EQ(log, (std::vector<std::string>{"CellPopupMenuAction 2 1,1", "CellTextChange 1",
                                             "CellAction 1"}));
    settle();
    EXPECT_EQ(changes, 1);
}

TEST_F(PopupCells, TheOwnerTakesTheChoiceOrTheMenuIsDismissed) {
    // When the owner takes the choice, the grid neither writes the cell nor raises the two later
    // events, so the log holds the single CellPopupMenuAction.
    ownerTakes = true;
    grid->iShowPopupMenu(1, 1);
    EXPECT_EQ(source()->CellValue(1, 1), Variant(1)) << "the owner dealt with it";
    EXPECT_EQ(log.size(), 1u);

    log.clear();
    choose = -1;
    grid->iShowPopupMenu(1, 1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(source()->CellValue(1, 1), Variant(1));

    // The cell's value and the shared list's Index are both cleared, so that neither can name a
    // current option. The runner is then handed no checked action.
    source()->set_CellValue(2, 1, Variant());
    source()->Column(1)->OptionList->Index = -1;
    grid->iShowPopupMenu(2, 1);
    EXPECT_EQ(checkedText, "") << "no current option: no item is marked";

    // Emptied first, because the runner fills the list whenever it runs; a list still empty
    // afterwards proves that no menu was shown.
    items.clear();
    grid->iShowPopupMenu(1, 0);
    EXPECT_TRUE(items.empty()) << "not a pop-up cell: no menu";
}

TEST_F(PopupCells, TheRowIsFollowedThroughTheMenusLoop) {
    // A mark in column 0 that travels with the row, to recognise it after its number has changed.
    source()->set_CellValue(2, 0, Variant("target"));
    // Removing row 0 while the menu is up turns row 2 into row 1. The choice and its events must
    // use the new number; writing to the old one would change a neighbour.
    duringMenu = [this] { grid->iRemoveRow(0); };
    grid->iShowPopupMenu(2, 1);
    EXPECT_EQ(source()->CellText(1, 0), QStringLiteral("target"));
    EXPECT_EQ(source()->CellValue(1, 1), Variant(2)) << "written where the row went";
    EXPECT_EQ(log.front(), "CellPopupMenuAction 2 1,1");

    log.clear();
    // This time the menu's own row is removed. Another row now has the number 1, and it must not
    // receive the choice in its place.
    duringMenu = [this] { grid->iRemoveRow(1); };
    grid->iShowPopupMenu(1, 1);
    EXPECT_TRUE(log.empty()) << "the row went: nothing written, nothing raised";

    // The row stays but its cell changes type under the open menu, so the type has to be checked
    // again after the menu returns and not just before it opens.
    duringMenu = [this] { source()->set_CellType(1, 1, TamrinDataView::CellTypeEditable); };
    grid->iShowPopupMenu(1, 1);
    EXPECT_TRUE(log.empty()) << "no longer a pop-up cell";
    EXPECT_EQ(source()->CellValue(1, 1), Variant(1));
}

TEST_F(PopupCells, APickedDateIsStoredAsADateThenActionThenTextChange) {
    const QDateTime may(QDate(2024, 5, 17), QTime(9, 30));
    // Stored as a plain number on purpose: the picker has to open on it, and the value written
    // back must have become a real date.
    source()->set_CellValue(1, 2, Variant(TamrinDataView::secondsSince1904(may)));
    QDateTime minimum(QDate(2024, 1, 1), QTime());
    // The owner is handed the limits by reference before the picker appears. The lower limit set
    // here turns up below as the calendar's minimum date.
    grid->events.prepareDatePicker = [&](i64 row, i64 column, QDateTime& low, QDateTime&, bool&) {
        EXPECT_EQ(row, 1);
        EXPECT_EQ(column, 2);
        low = minimum;
    };
    // Returns while the picker is still open. The answer comes later through a callback, so the
    // grid keeps inPopup and dateChooserCell to know which cell is waiting.
    grid->iShowDatePicker(1, 2);
    TamrinDatePicker* picker = TamrinDatePicker::CurrentPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(grid->inPopup);
    EXPECT_EQ(grid->dateChooserCell, (Pair{1, 2}));
    EXPECT_EQ(picker->SelectedDate(), may) << "opens on the stored number's date";
    EXPECT_EQ(picker->calendar()->minimumDate(), minimum.date());

    const QDateTime june(QDate(2024, 6, 2), QTime(9, 30));
    picker->doDateSelected(june);
    EXPECT_EQ(source()->CellValue(1, 2).kind(), Variant::Kind::Date);
    EXPECT_EQ(source()->CellValue(1, 2), Variant::fromDate(TamrinDataView::secondsSince1904(june)));
    // The order is the reverse of the pop-up menu's: here CellAction comes before CellTextChange.
    EXPECT_EQ(log, (std::vector<std::string>{"CellAction 1", "CellTextChange 1"}));
    EXPECT_FALSE(grid->inPopup);
    EXPECT_EQ(grid->dateChooserCell, Pair{});
}

TEST_F(PopupCells, ALateOrHomelessAnswerWritesNothing) {
    grid->iShowDatePicker(1, 2);
    TamrinDatePicker* first = TamrinDatePicker::CurrentPicker();
    ASSERT_NE(first, nullptr);
    // Opening a picker for another cell replaces the current one, and dateChooserCell now names
    // row 3. An answer from the first picker must be told apart by its picker, or its date would
    // land in row 3.
    grid->iShowDatePicker(3, 2);
    TamrinDatePicker* second = TamrinDatePicker::CurrentPicker();
    ASSERT_NE(second, first);
    first->doDateSelected(QDateTime(QDate(2020, 1, 1), QTime()));
    EXPECT_TRUE(log.empty()) << "the older picker's answer is not this cell's";
    EXPECT_EQ(grid->dateChooserCell, (Pair{3, 2}));

    // Row 3 is the last row, so its old number now names nothing. The answer must write nothing
    // but still end the choosing, or the grid would stay in its pop-up state.
    grid->iRemoveRow(3);
    second->doDateSelected(QDateTime(QDate(2020, 1, 1), QTime()));
    EXPECT_TRUE(log.empty()) << "the row went";
    EXPECT_EQ(grid->dateChooserCell, Pair{});
    EXPECT_FALSE(grid->inPopup);
}

TEST_F(PopupCells, NoDateOnlyEndsTheChoosing) {
    grid->iShowDatePicker(0, 2);
    const Variant before = source()->CellValue(0, 2);
    // An empty optional is the answer without a date. The handler is called directly, as the
    // picker's callback would call it.
    grid->Handle_DateSelection(grid, std::nullopt);
    EXPECT_FALSE(grid->inPopup);
    EXPECT_EQ(grid->dateChooserCell, Pair{});
    EXPECT_EQ(source()->CellValue(0, 2), before);
    EXPECT_TRUE(log.empty());
}

TEST_F(PopupCells, TheGridClosesOnlyItsOwnPicker) {
    // This picker belongs to the edit control and not to the grid, and its callback does nothing.
    TamrinDatePicker* other = TamrinDatePicker::SelectDate(
        std::nullopt, [](QWidget*, std::optional<QDateTime>) {}, edit, 0, 0, 10, 10, std::nullopt,
        std::nullopt, false);
    grid->CancelDatePicker();
    EXPECT_EQ(TamrinDatePicker::CurrentPicker(), other) << "another control's picker stays";
    // Clears the other control's picker away, so the one found next can only be the grid's own.
    TamrinDatePicker::Cancel();
    grid->iShowDatePicker(0, 2);
    ASSERT_NE(TamrinDatePicker::CurrentPicker(), nullptr);
    grid->CancelDatePicker();
    EXPECT_EQ(TamrinDatePicker::CurrentPicker(), nullptr);
}

TEST_F(PopupCells, ClosingTheWindowClosesTheGridsPicker) {
    grid->iShowDatePicker(0, 2);
    ASSERT_NE(TamrinDatePicker::CurrentPicker(), nullptr);
    // Closing the window also closes the engine, which must take its picker along: a later answer
    // would have no open grid to go to.
    window->close();
    ASSERT_TRUE(grid->EngineClosed());
    EXPECT_EQ(TamrinDatePicker::CurrentPicker(), nullptr);
    EXPECT_TRUE(log.empty()) << "nothing is written into a closed grid";
}

// ===== hold and hover

class HoverProbe : public InputProbe {
public:
    using InputProbe::InputProbe;
    // The hover action asks the grid where the pointer is. These overrides answer with numbers set
    // by the test, so the real pointer has no influence.
    i64 MousePositionX() const override { return mouseX; }
    i64 MousePositionY() const override { return mouseY; }
    i64 mouseX = 0, mouseY = 0;
};

class HoldAndHover : public InputFixture {
protected:
    // Puts the probe in place of the fixture's usual grid; probe and grid then point to the same
    // object, probe with the type that has the mouse fields.
    HoverProbe* makeGrid(QWidget& parent) override {
        probe = place<HoverProbe>(parent);
        return probe;
    }
    void SetUp() override {
        InputFixture::SetUp();
        grid->mSelectionType = 1;
        open(6, 2);
    }
    // Moves the pretended pointer onto a cell without sending a mouse event, so no press, move or
    // timer start comes with it.
    void restOn(i64 row, i64 column) {
        const QPoint p = cellPoint(row, column);
        probe->mouseX = p.x();
        probe->mouseY = p.y();
    }
    HoverProbe* probe = nullptr;
};

TEST_F(HoldAndHover, TheHoldStartsADragOfTheSelectedRows) {
    EXPECT_EQ(grid->HoldingTimer->Period(), 800) << "the drag delay's default";
    grid->mEnableDrag = true;
    std::vector<i64> dragged;
    grid->events.DragRows = [&](QMimeData*, const std::vector<i64>& rows, bool&) {
        dragged = rows;
        return false; // no platform drag in a test
    };
    source()->set_Selected(1, true);
    source()->set_Selected(2, true);
    // The timer's handler is called directly below, so the state a press would have left behind is
    // set by hand.
    grid->LastClickedCell = Pair{2, 0};
    grid->DidClickInSelection = true;
    grid->HandleTimer_HoldingMouse(grid->HoldingTimer.get());
    EXPECT_EQ(dragged, (std::vector<i64>{1, 2}));
    EXPECT_FALSE(grid->DidClickInSelection);
    EXPECT_EQ(grid->LastClickedCell, Pair{}) << "reset whatever the drag's outcome";
    EXPECT_TRUE(grid->DraggingRows.empty());

    dragged.clear();
    grid->HandleTimer_HoldingMouse(grid->HoldingTimer.get());
    EXPECT_TRUE(dragged.empty()) << "no clicked cell: nothing";
}

TEST_F(HoldAndHover, AHoldDragsAndLiftsOnlyTheSelectedRowsThatAreThere) {
    // Rows 1 and 2 went to another grid; their selection entries stay (-1).
    source()->set_Selected(1, true);
    source()->set_Selected(2, true);
    // Picking up and then removing takes the two rows out of the source while their selection
    // entries remain. The later list shows them as a single -1.
    source()->pickUpSelectedRows();
    source()->RemovePickedUpRows();
    grid->reset_rowtops(0);
    // Of r0 to r5, the rows r0, r3, r4 and r5 are left, so row 2 is r4.
    source()->set_Selected(2, true); // r4
    ASSERT_EQ(source()->SelectedRows(true), (std::vector<i64>{-1, 2}));

    grid->mEnableDrag = true;
    std::vector<i64> listed, carried;
    QString text;
    // DraggingRows and the text are copied inside the event, because a refused drag empties
    // DraggingRows again before the handler returns.
    grid->events.DragRows = [&](QMimeData* item, const std::vector<i64>& rows, bool&) {
        listed = rows;
        carried = grid->DraggingRows;
        text = item->text();
        return false;
    };
    grid->LastClickedCell = Pair{2, 0};
    grid->HandleTimer_HoldingMouse(grid->HoldingTimer.get());
    EXPECT_EQ(listed, (std::vector<i64>{-1, 2})) << "the selected rows as listed";
    EXPECT_EQ(carried, std::vector<i64>{2});
    EXPECT_EQ(text, QStringLiteral("r4c0\tr4c1"));

    // With reordering instead of a platform drag the rows are lifted in the list itself. The
    // clicked cell is set again because the first hold reset it.
    grid->mEnableDrag = false;
    grid->mEnableDragReorder = true;
    grid->LastClickedCell = Pair{2, 0};
    grid->HandleTimer_HoldingMouse(grid->HoldingTimer.get());
    EXPECT_EQ(grid->DraggingRows, std::vector<i64>{2});
    // Row 2 alone may be hidden: the -1 in the selection must not lead to the lifting of another
    // row.
    for (i64 r = 0; r < source()->Count(); ++r)
        EXPECT_EQ(source()->RowHidden(r, false), r == 2) << "row " << r;
    source()->CancelRowPickup(true);
}

TEST_F(HoldAndHover, WithReorderOnlyTheRowsAreLiftedInTheList) {
    grid->mEnableDragReorder = true;
    grid->mSortColumn = 1;
    source()->set_Selected(3, true);
    grid->LastClickedCell = Pair{3, 0};
    // The press lies 4 points below the top of row 3, and that distance has to come back as
    // DragReorderYOffset.
    grid->downy = grid->RowTop(3) + grid->Calculate_HeadingSpace(true) + 4;
    // The pointer has not moved since the press, so the insertion point computed from it is the
    // row's own place, after row 2.
    grid->DragY = grid->downy;
    grid->HandleTimer_HoldingMouse(grid->HoldingTimer.get());
    EXPECT_TRUE(grid->DragReordering);
    EXPECT_EQ(grid->DraggingRows, (std::vector<i64>{3}));
    EXPECT_EQ(grid->DragReorderYOffset, 4);
    EXPECT_EQ(grid->mSortColumn, -1) << "moving by hand clears the sort";
    EXPECT_TRUE(source()->RowHidden(3, false)) << "lifted";
    EXPECT_EQ(grid->DropInsertionAfterRow, 2) << "where it came from";
    source()->CancelRowPickup(true);
}

TEST_F(HoldAndHover, CellsAreNeverMovedInTheListAndLeaveNothingCarried) {
    grid->mEnableDragReorder = true;
    grid->mCellSelectionMode = true;
    // With three arguments a cell is selected, with two a whole row. Both exist here, and cell
    // mode must not pick up the row.
    source()->set_Selected(2, 1, true);
    source()->set_Selected(2, true); // a row selection left from before
    grid->LastClickedCell = Pair{2, 1};
    grid->HandleTimer_HoldingMouse(grid->HoldingTimer.get());
    EXPECT_FALSE(grid->DragReordering);
    EXPECT_TRUE(grid->DraggingRows.empty()) << "carried rows would keep containers away";
    EXPECT_FALSE(source()->RowHidden(2, false));
}

TEST_F(HoldAndHover, AFarPressHoldsThePictureCloser) {
    // The limit is strict: 1001 becomes 200, while 1000 itself and negative offsets pass
    // unchanged.
    EXPECT_EQ(DataViewInternals::holdPressOffset(1001), 200);
    EXPECT_EQ(DataViewInternals::holdPressOffset(1000), 1000);
    EXPECT_EQ(DataViewInternals::holdPressOffset(-5), -5);
}

TEST_F(HoldAndHover, RestingOnTheClickedTextCellEditsOnlyTypesThreeAndEight) {
    struct Case {
        i64 type;
        bool edits;
    };
    const Case cases[] = {{0, false}, {2, false}, {3, true}, {5, false}, {6, false}, {8, true}};
    for (const Case& c : cases) {
        // Ends the edit a previous case may have started; otherwise a type that refuses to edit
        // would seem to have started one.
        grid->set_editingCell(Pair{});
        source()->set_ColumnType(1, c.type);
        grid->LastClickedCell = Pair{2, 1};
        restOn(2, 1);
        grid->HandleTimer_HoveringMouse(grid->HoveringTimer.get());
        EXPECT_EQ(grid->editingCell() == (Pair{2, 1}), c.edits) << "type " << c.type;
    }
    // Column 1 still has type 8 from the last case, which does edit, so the type cannot be the
    // reason that nothing starts here.
    grid->set_editingCell(Pair{});
    restOn(3, 1);
    grid->HandleTimer_HoveringMouse(grid->HoveringTimer.get());
    EXPECT_EQ(grid->editingCell(), Pair{}) << "the pointer moved on to another cell";
    grid->LastClickedCell = Pair{};
    restOn(2, 1);
    grid->HandleTimer_HoveringMouse(grid->HoveringTimer.get());
    EXPECT_EQ(grid->editingCell(), Pair{}) << "no click";
}

} // namespace
