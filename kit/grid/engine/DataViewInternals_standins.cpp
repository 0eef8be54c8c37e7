// Members of the layout, properties, sorting and editing steps that opening,
// closing, the row caches and the row height already call. Each does what
// those callers need today; its own step completes it (the edited cell's
// editor, the owner's row comparison, the child-row picture, the native
// heading's look).
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/interaction/CellContainer.h"
#include "kit/grid/interaction/CellEdit.h"
#include "platform/core/numeric.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QStyle>
#include <QStyleOptionHeader>
#include <algorithm>
#include <cmath>

namespace TamrinDataView::Internal {

namespace {

constexpr std::int64_t kUnsetHeadingHeight = -1; // a stored -1 reads as this default
constexpr std::int64_t kDefaultHeadingHeight = 20;
constexpr std::int64_t kSystemHeadingTextSize = 11; // points
constexpr std::uint64_t kNoEditingRow = 0xFFFFFFFFu;
// The row caches keep twenty views' worth of rows, within these bounds.
constexpr std::int64_t kCacheViewsOfRows = 20;
constexpr std::int64_t kMinCacheRowCount = 50;
constexpr std::int64_t kMaxCacheRowCount = 2000;

} // namespace

// ===== properties

void DataViewInternals::set_ParentForDrag(i64 row) {
    assertMainThread("DataViewInternals::set_ParentForDrag");
    if (row == mParentForDrag) return;
    const i64 old = mParentForDrag;
    mParentForDrag = row;
    if (row >= 0) iInvalidateRow(row);
    if (old >= 0) iInvalidateRow(old);
}

void DataViewInternals::set_iUsesSystemHeaders(bool value) {
    assertMainThread("DataViewInternals::set_iUsesSystemHeaders");
    UpdateSystemColors();
    mUsesSystemHeaders = value;
    if (value) {
        QFont font = QApplication::font(this);
        font.setPointSize(int(kSystemHeadingTextSize));
        mHeadingFont = font.family();
        mHeadingTextSize = kSystemHeadingTextSize;
        // The height the style gives a table heading in that font.
        QStyleOptionHeader option;
        option.initFrom(this);
        option.fontMetrics = QFontMetrics(font);
        option.text = QStringLiteral("Xg");
        const QSize size =
            style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
        miHeadingHeight = std::max<i64>(size.height(), option.fontMetrics.height());
        raise(events.ThemeChanged);
    }
    RenderedHeading.clear();
    iRedraw();
}

DataViewInternals::i64 DataViewInternals::iHeadingHeight() const {
    if (!miHasHeading) return 0;
    return miHeadingHeight == kUnsetHeadingHeight ? kDefaultHeadingHeight : miHeadingHeight;
}

// ===== the edited cell (the editor itself comes with the editing cycle)

void DataViewInternals::set_editingCell(const Pair& cell) {
    assertMainThread("DataViewInternals::set_editingCell");
    if (cell.Left < 0) {
        if (meditingCell.Left < 0) return;
        const Pair old = meditingCell;
        meditingCell = Pair{};
        if (Edit) Edit->setVisible(false);
        raise(events.CellLostFocus, old.Left, old.Right);
        if (mSortColumn >= 0 && old.Right == mSortColumn) doSort(nullptr);
        LastEditingRow = kNoEditingRow;
        return;
    }
    Variant value;
    QString text;
    if (raise(events.CellWillEdit, cell.Left, cell.Right, value, text)) return;
    meditingCell = cell;
    LastEditingRow = std::uint64_t(std::uint32_t(iDataSource()->RowID(cell.Left)));
}

// ===== layout

DataViewInternals::i64 DataViewInternals::Calculate_HeadingSpace(bool scaled) const {
    if (!miHasHeading) return miHeaderOffset;
    const i64 heading = iHeadingHeight();
    if (!scaled) return heading + miHeaderOffset;
    // The offset is added after zooming: it never zooms.
    return imvaro::toInt64Saturating(std::floor(double(heading) * mZoom + double(miHeaderOffset)));
}

TamrinGeometry::IntRect DataViewInternals::Calculate_ScrollerBounds() {
    assertMainThread("DataViewInternals::Calculate_ScrollerBounds");
    const i64 width = Width();
    const i64 top = Calculate_HeadingSpace(true);
    const i64 height = imvaro::toInt64Saturating(
        double(Height()) - lZoom * double(iHeadingHeight()) - double(miHeaderOffset));
    i64 left = 0;
    if (LockedColumnCount > 0) {
        const i64 known = i64(ColumnWidths().size());
        for (i64 c = 0; c < LockedColumnCount && c < known; ++c)
            left = imvaro::toInt64Saturating(double(left) + double(mColumnWidth(c)) * lZoom);
    }
    return IntRect{left, top, width - left, height};
}

void DataViewInternals::AdjustScrollingLayerSize() {
    assertMainThread("DataViewInternals::AdjustScrollingLayerSize");
    std::shared_ptr<DataSource> source = iDataSource();
    i64 rows = source->TotalRowsHeight();
    const i64 heading = miHasHeading ? iHeadingHeight() + miHeaderOffset : 0;
    if (!DraggingRowsImage.isNull() && mBackingScale > 0.0)
        rows += imvaro::toInt64Saturating(double(DraggingRowsImage.height()) / mBackingScale);
    const double zoom = lZoom > 0.0 ? lZoom : 1.0;
    const i64 target = std::max(
        rows + heading, imvaro::toInt64Saturating(double(Height()) / zoom - double(heading)));
    if (ScrollingLayerHeight() != target) set_ScrollingLayerHeight(target);
}

void DataViewInternals::Calculate_cacheRowCount() {
    assertMainThread("DataViewInternals::Calculate_cacheRowCount");
    const double rowHeight = double(iDataSource()->DefaultRowHeight()) * lZoom;
    // A zero row height or zoom would divide by zero: the floor applies then.
    const i64 fit =
        rowHeight > 0.0
            ? imvaro::toInt64Saturating(double(Height()) / rowHeight * double(kCacheViewsOfRows))
            : 0;
    CacheRowCount = std::min(kMaxCacheRowCount, std::max(kMinCacheRowCount, fit));
}

// ===== row caches of the current focus state

DataViewInternals::RenderedRowsDict& DataViewInternals::RenderedRows() {
    assertMainThread("DataViewInternals::RenderedRows");
    QWidget* window = TrueWindowOrNil();
    const bool active = window && window->isActiveWindow();
    if (active && window->focusWidget() == this) return mRenderedRows;
    return active ? mRenderedRowsUnfocus : mRenderedRowsInactive;
}

void DataViewInternals::set_RenderedRows(RenderedRowsDict rows) {
    RenderedRows() = std::move(rows);
}

DataViewInternals::RenderedRowsDict& DataViewInternals::RenderedLockedColumnRows() {
    assertMainThread("DataViewInternals::RenderedLockedColumnRows");
    QWidget* window = TrueWindowOrNil();
    const bool active = window && window->isActiveWindow();
    if (active && window->focusWidget() == this) return mRenderedLockedColumnRows;
    return active ? mRenderedLockedColumnRowsUnfocus : mRenderedLockedColumnRowsInactive;
}

// ===== cells

DataViewInternals::i64 DataViewInternals::iColumnSpan(i64 row, i64 column) {
    assertMainThread("DataViewInternals::iColumnSpan");
    mapColumn(column);
    return iDataSource()->ColumnSpan(row, column);
}

CellContainerRef DataViewInternals::iCellContainer(i64 row, i64 column) {
    assertMainThread("DataViewInternals::iCellContainer");
    mapColumn(column);
    std::shared_ptr<DataSource> source = iDataSource();
    if (row >= source->Count()) return nullptr;
    // The data source answers the cell's own container, else its column's.
    return source->CellContainer(row, column);
}

DataViewInternals::i64 DataViewInternals::iCellTextHeight(i64 row, i64 column, i64 width) {
    assertMainThread("DataViewInternals::iCellTextHeight");
    Q_UNUSED(width); // one line for now; wrapped text is measured with the layout step
    mapColumn(column);
    std::shared_ptr<DataSource> source = iDataSource();
    const i64 type = EffectiveCellType(row, column);
    if (type == CellTypeProgress || type == CellTypePopup) return 0;
    QFont font = QApplication::font(this);
    QString family = source->CellFont(row, column);
    if (family.isEmpty()) family = mTextFont;
    if (!family.isEmpty() && family != QLatin1String("System")) font.setFamily(family);
    double size = double(source->CellTextSize(row, column));
    if (size <= 0.0) size = mTextSize;
    if (size > 0.0) font.setPointSizeF(size);
    font.setBold(source->CellBold(row, column) || mTextBold);
    font.setItalic(source->CellItalic(row, column) || mTextItalic);
    return imvaro::toInt64Saturating(std::ceil(QFontMetricsF(font).height()));
}

// ===== sorting and child rows

void DataViewInternals::doSort(TimerTMN* timer) {
    assertMainThread("DataViewInternals::doSort");
    Q_UNUSED(timer);
    // The data source's column sort only; the owner's CompareRows and the
    // cells that follow their rows come with the sort driver.
    std::shared_ptr<DataSource> source = iDataSource();
    if (mSortColumn < 0 || mSortColumn >= source->ColumnCount()) return;
    const bool ascending = source->Column(mSortColumn)->SortDirection == -1;
    source->SortByColumn(mSortColumn, ascending);
    reset_rowtops(0);
    InvalidateAllCells();
}

void DataViewInternals::Render_ChildRows(i64 row) {
    assertMainThread("DataViewInternals::Render_ChildRows");
    // The height the folder animation needs; the picture comes with the
    // child-row rendering.
    std::shared_ptr<DataSource> source = iDataSource();
    const i64 last = row + source->DeepChildCount(row);
    i64 height = 0;
    for (i64 r = row + 1; r <= last; ++r)
        if (!source->RowHidden(r, false)) height += iRowHeight(r);
    FolderAnimationMax = height;
}

// ===== timers of the pointer steps

void DataViewInternals::HandleTimer_HoldingMouse(TimerTMN* timer) {
    // Nothing starts this timer until the pointer handling does.
    Q_UNUSED(timer);
}

void DataViewInternals::HandleTimer_HoveringMouse(TimerTMN* timer) {
    Q_UNUSED(timer);
}

} // namespace TamrinDataView::Internal
