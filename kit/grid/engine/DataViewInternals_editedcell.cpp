// The grid's two special cells and the in-place editor over the first: the
// edited cell (opening the editor on a cell, moving it, closing it, with the
// owner's CellLostFocus and CellWillEdit), the focused cell (kept by the
// data source) and laying the editor over its cell: indented in a
// hierarchy, over the cell's edges, out of sight under the heading, at the
// zoom's text size. What the editor's keys and focus then do is the editing
// cycle (interaction/_editing.cpp); the editor is CellEdit.
//
// Call flow of set_editingCell(p)
//   a cell was open -> it ends: CellLostFocus -> (a handler that opened
//   another cell has the last word) -> the grid takes the focus back, the
//   editor hides -> p names a row: mode, alignment, CellWillEdit (true
//   refuses: the refused cell ends too) -> a pending row pass -> text,
//   size, font -> Adjust_EditCell -> shown, scrolled to, focused
//   p names none: re-sort when the ended cell was in the sort column, the
//   ended row redrawn, the editor parked and emptied
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/engine/Truncation.h"
#include "kit/grid/interaction/CellEdit.h"
#include "platform/core/numeric.h"

#include <cmath>

namespace TamrinDataView::Internal {

using i64 = DataViewInternals::i64;
using IntRect = DataViewInternals::IntRect;

namespace {

constexpr int kParkedEditorTop = -1000;
// Points of indentation per hierarchy level in the first column.
constexpr double kIndentPerLevel = 15.0;
// The editor overlaps its cell by this much on every side.
constexpr i64 kEditorOverlap = 3;
// An editor whose top is more than this above the heading's lower edge is
// hidden under the heading, out of sight.
constexpr i64 kUnderHeadingSlack = 5;
constexpr i64 kOutOfSightLeft = -500;
constexpr i64 kOutOfSightBelow = 100;

} // namespace

// ===== focused cell, editor placement and containers

double DataViewInternals::editedCellTextSize(i64 row, i64 column) {
    const FormatDictionaryRef format = iDataSource()->CellFormat(row, column);
    if (!format) return mTextSize;
    const Variant size = format->Value(QStringLiteral("TextSize"));
    return size.isNil() ? mTextSize : size.toDouble().value_or(mTextSize);
}

// ===== the edited cell

void DataViewInternals::set_editingCell(const Pair& cell) {
    assertMainThread("DataViewInternals::set_editingCell");
    if (!Edit || EngineClosed()) return;
    // Owner handlers below may add or remove rows: the row is followed by
    // its identifier (none to follow with a virtual count).
    Pair target = cell;
    const std::uint32_t targetID =
        cell.Left >= 0 ? std::uint32_t(iDataSource()->RowID(cell.Left)) : 0u;
    const auto followTarget = [&] {
        if (targetID == 0u) return true;
        const i64 row = iDataSource()->RowByID(targetID);
        if (row < 0) return false;
        target.Left = row;
        return true;
    };

    const Pair old = meditingCell;
    const bool hadOld = old.Left >= 0;
    if (hadOld) {
        meditingCell = Pair{};
        ++EditGeneration;
        i64 viewColumn = old.Right;
        mapColumnGet(viewColumn);
        raise(events.CellLostFocus, old.Left, viewColumn);
        if (!Edit || EngineClosed()) return;
        // A handler that opened a cell of its own has the last word: this
        // opening goes no further, and its text never lands over that cell.
        if (meditingCell.Left >= 0) return;
        if (target.Left >= 0 && !followTarget()) target = Pair{};
    }
    // The grid keeps the focus the editor had, so hiding the editor sends
    // it nowhere else in the window (meditingCell is none by now, so the
    // editor's losing it ends nothing).
    if (QWidget* top = TrueWindowOrNil(); top && Edit->isVisible()) {
        const QWidget* focused = top->focusWidget();
        if (focused && (focused == Edit.get() || Edit->isAncestorOf(focused)))
            setFocus(Qt::OtherFocusReason);
    }
    Edit->setVisible(false);

    if (target.Left > -1) {
        i64 viewColumn = target.Right;
        mapColumnGet(viewColumn);
        meditingCell = target;
        const std::uint64_t generation = ++EditGeneration;
        const Pair opened = target;
        // A handler that opens or ends an edit meanwhile has the last word.
        const auto stillThisEdit = [&] {
            return Edit && !EngineClosed() && EditGeneration == generation &&
                   meditingCell == opened;
        };
        if (EffectiveCellType(target.Left, SourceColumn(target.Right)) == CellTypeEditableMasked) {
            Edit->set_Multiline(false);
            Edit->Password = true;
        } else {
            Edit->set_Multiline(get_cellWrap(target.Left, target.Right) > 0);
            Edit->Password = false;
        }
        Edit->Editor()->set_Alignment(iCellAlignment(target.Left, viewColumn));
        Variant value = iDataSource()->CellValue(target.Left, target.Right);
        QString text = iDataSource()->CellText(target.Left, target.Right);
        const bool refused = raise(events.CellWillEdit, target.Left, viewColumn, value, text);
        if (!stillThisEdit()) return;
        if (!followTarget()) {
            // The row went while the owner was asked: nothing is left to edit.
            meditingCell = Pair{};
            ++EditGeneration;
            LastEditingRow = kNoEditingRow;
            return;
        }
        meditingCell = target;
        if (refused) {
            // The refused cell is ended like any other.
            set_editingCell(Pair{});
            return;
        }
        const std::shared_ptr<DataSource> source = iDataSource();
        // From here on the row is followed by its identifier, and a pending
        // row pass runs before the editor is laid out (which would run it
        // anyway): a sort it makes moves the editor with its row.
        LastEditingRow = std::uint64_t(std::uint32_t(source->RowID(target.Left)));
        flushAddRowComplete();
        if (!Edit || EngineClosed() || EditGeneration != generation || meditingCell.Left < 0)
            return;
        const i64 row = meditingCell.Left;
        const i64 column = target.Right;
        Edit->set_Value(value);
        TextEdit* control = Edit->Editor();
        control->set_Text(text);
        control->setSelection(0, control->Text().size());
        Edit->set_TextSize(trunc64(editedCellTextSize(row, column) * mZoom));
        const FormatDictionaryRef format = source->CellFormat(row, column);
        const Variant* font = format ? format->find(QStringLiteral("Font")) : nullptr;
        control->set_TextFont(font ? font->toString() : mTextFont);
        Adjust_EditCell();
        Edit->setVisible(true);
        Edit->raise();
        if (isOpen) Edit->update();
        iScrollCellIntoView(row, viewColumn, -1.0);
        iInvalidateCell(row, viewColumn);
        LastClickedCell = Pair{row, column};
        if (Edit) Edit->Editor()->SetFocus();
        return;
    }

    // No cell: clean up after the one that ended, if any.
    if (hadOld && old.Right == mSortColumn && mSortColumn >= 0) doSort(nullptr);
    LastEditingRow = kNoEditingRow;
    if (hadOld) Clear_CachedRow(old.Left);
    Invalidate();
    if (!Edit) return;
    Edit->move(Edit->x(), kParkedEditorTop);
    Edit->setVisible(false);
    Edit->Editor()->set_Text(QString());
}

// The focused cell.

Pair DataViewInternals::FocusedCell() {
    assertMainThread("DataViewInternals::FocusedCell");
    return iDataSource()->FocusedCell();
}

void DataViewInternals::set_FocusedCell(const Pair& cell) {
    assertMainThread("DataViewInternals::set_FocusedCell");
    if (EngineClosed()) return;
    const std::shared_ptr<DataSource> source = iDataSource();
    const auto invalidate = [this](const Pair& p) {
        i64 viewColumn = p.Right;
        mapColumnGet(viewColumn);
        iInvalidateCell(p.Left, viewColumn);
    };
    const Pair old = source->FocusedCell();
    if (old.Left >= 0) invalidate(old);
    // Written also when it names the same cell.
    source->set_FocusedCell(cell);
    if (cell.Left >= 0) invalidate(cell);
    Invalidate();
}

// The editor over its cell.

void DataViewInternals::Adjust_EditCell() {
    assertMainThread("DataViewInternals::Adjust_EditCell");
    if (!Edit || meditingCell.Left < 0) return;
    const i64 row = meditingCell.Left;
    const i64 column = meditingCell.Right;
    const IntRect r = Calculate_RectFromCell(row, column, false, false);
    i64 width = r.Width;
    i64 height = r.Height;
    // Placed in the parent's coordinates, less the grid's place in its parent:
    // the editor is the grid's child.
    const QPoint origin = Edit->parentWidget() == this ? QPoint(0, 0) : pos();
    i64 left = trunc64(mbounds.left() + double(r.Left) * lZoom + double(origin.x()));
    if (column == 0) {
        // The indents come off the width while it is in points (it is zoomed
        // below) and are added to a left edge that is zoomed already.
        const std::shared_ptr<DataSource> source = iDataSource();
        if (iHierarchical() && !source->isGroup(row)) {
            width = trunc64(double(width) - kIndentPerLevel * lZoom);
            left = trunc64(double(left) + kIndentPerLevel * lZoom);
        }
        const i64 depth = source->RowDepth(row);
        if (depth > 0) {
            width = trunc64(double(width) - kIndentPerLevel * double(depth) * lZoom);
            left = trunc64(double(left) + kIndentPerLevel * double(depth) * lZoom);
        }
    }
    i64 top = trunc64(mbounds.top() + double(r.Top) * lZoom + double(origin.y()));
    width = trunc64(double(width) * lZoom);
    height = trunc64(double(height) * lZoom);
    left -= kEditorOverlap;
    top -= kEditorOverlap;
    width += 2 * kEditorOverlap;
    height += 2 * kEditorOverlap;
    if (top < origin.y() + Calculate_HeadingSpace(true) - kUnderHeadingSlack) {
        top = Height() + kOutOfSightBelow;
        left = kOutOfSightLeft;
    }
    Edit->Reposition(left, top, width, height, mAutoExpandCellEditor);
    const i64 size = imvaro::toInt64Saturating(std::round(editedCellTextSize(row, column) * mZoom));
    if (Edit->TextSize() != size) Edit->set_TextSize(size);
    Edit->update();
}

} // namespace TamrinDataView::Internal
