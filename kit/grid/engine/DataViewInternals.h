// TamrinDataView::Internal::DataViewInternals: the grid engine. One class on
// the scrolling canvas that owns the link to its data source, the layout and
// picture caches, the span and overlap maps, the state of every pointer
// gesture, the timers that defer work, and the settings behind the public
// grid's properties. It is declared here once and defined across
// kit/grid/engine, render, interaction and output, one source file per
// concern; kit/grid/README.md lists the files. The public control
// (kit/grid/api) derives from it and forwards. Main thread only.
//
// Index of the declaration. Each banner below is followed by the file (under
// kit/grid) that holds a banner of the same words; the header_index test
// (tests/checks/CheckHeaderIndex.cmake) compares this list with the banners and
// each banner with its file.
//   types
//   construction
//   engine core: row caches and utilities
//   effective row height
//   addressing
//   change notifications and deferred completion
//   invalidation and redraw
//   row geometry
//   row structure
//   cell values
//   cell styles
//   columns
//   column attributes and headings
//   row attributes
//   selection
//   check boxes
//   cell heights and animations
//   column spans
//   cell overlaps
//   sort driver
//   life-cycle pieces
//   help tags
//   data source binding
//   column widths
//   layout rectangles and hit geometry
//   interactive column resizing
//   focused cell, editor placement and containers
//   cell text measurement
//   colour properties
//   heading and text appearance
//   selection, focus, scroll and sort properties
//   behaviour flags, state and row caches
//   system appearance switches
//   colour scheme
//   text drawing
//   drawing primitives: grid lines, borders, column feedback, the static heading
//   row rendering and the row cache
//   widget pictures
//   containers in cells
//   child-row, dragged-rows and column pictures
//   hierarchy, group and widget cells
//   heading
//   scrolling layer paint: locked columns, folder animation, grid lines, focus ring
//   clipboard, printing, PDF and XML
//   scrolling layer paint
//   pointer and keyboard input
//   heading press, release and commits
//   cell search and navigation
//   drag start
//   the edited cell
//   editing cycle
//   date picker glue
//   cell focus and edit entry
//   pop-up and date cells
//   press-and-hold and hover
//   the hit tracker
//   widget hit tests
//   drags, drag pictures, Edit menu, hover, wheel and context menus
//   input hooks (the canvas's per-level events)
//   events (the owner's table)
//   canvas hooks (protected virtual overrides)
//   life-cycle events (the canvas's hooks)
//   state
#pragma once

#include "kit/canvas/TamrinScrollingCanvas.h"
#include "kit/foundation/TimerTMN.h"
#include "kit/grid/engine/DeferredPass.h"
#include "kit/grid/engine/LifecycleResets.h"
#include "kit/grid/engine/OwnerEvents.h"
#include "kit/grid/engine/SpanMaps.h"
#include "kit/grid/engine/TextMeasure.h"
#include "kit/grid/model/ColumnSpaces.h"
#include "kit/grid/model/DataSource.h"
#include "kit/grid/model/DataSourceHost.h"
#include "kit/grid/model/FlatMap.h"
#include "kit/grid/model/ListColumn.h"
#include "kit/grid/model/ModelTypes.h"
#include "kit/grid/model/Variant.h"
#include "platform/core/color.h"

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QMimeData>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class QAction;
class QDrag;
class QMenu;
class QPaintDevice;
class QPainter;
class QPrinter;
class QWidget;

namespace imvaro {
class FolderItem;
} // namespace imvaro

namespace TamrinDataView {
class CellEdit;
struct PDF_Info_TMN;
// The record that describes one cell to the print events (output/CellInfo.h).
struct CellInfo;
} // namespace TamrinDataView

namespace TamrinDataView::Internal {

class HitTracker;

// Whether a display row, a data-source column or a cell lies inside the
// table: the one test of them, for the engine's interface and its input.
inline bool rowInTable(const DataSource& source, std::int64_t row) {
    return row >= 0 && row < source.Count();
}
inline bool columnInTable(const DataSource& source, std::int64_t column) {
    return column >= 0 && column < source.ColumnCount();
}
inline bool cellInTable(const DataSource& source, std::int64_t row, std::int64_t column) {
    return rowInTable(source, row) && columnInTable(source, column);
}
inline bool cellInTable(const DataSource& source, const Pair& cell) {
    return cellInTable(source, cell.Left, cell.Right);
}

class DataViewInternals : public TamrinScrollingCanvas, public DataSourceHost {
    Q_OBJECT

public:
    // ===== types
    // (engine/DataViewInternals.h)
    using i64 = std::int64_t;
    using ColorValue = imvaro::ColorValue;
    using Pair = TamrinDataView::Pair;
    // Row caches: display row → segment index → the rendered picture.
    using RenderedRowsDict = std::unordered_map<i64, std::unordered_map<i64, QImage>>;
    // An animated cell height: start time (microseconds), start and destination heights.
    struct CellHeightAnimation {
        double StartTime = 0.0;
        i64 StartHeight = 0;
        i64 DestinationHeight = 0;
    };

    // ===== construction
    // (engine/DataViewInternals_core.cpp)
    explicit DataViewInternals(QWidget* parent = nullptr);
    ~DataViewInternals() override;

    // ===== engine core: row caches and utilities
    // (engine/DataViewInternals_rowcache.cpp)
    // Every build stops when an engine entry runs off the main thread.
    static void assertMainThread(const char* where);
    // Once closed the engine stays inert: it does not open again, its timers
    // have no handlers, and the later calls that would restart a timer or
    // make a data source answer neutral values instead.
    bool EngineClosed() const { return mEngineClosed; }
    // Drops the row's pictures from all six row caches; the caller repaints.
    void Clear_CachedRow(i64 row);
    ListColumnRef CloneColumn(const ListColumnRef& column) const;
    // The integer column widths, laid out again when the cache is stale.
    std::vector<i64>& ColumnWidths();
    // Lets the owner fill a folder row in ExpandRow, then sorts and re-renders.
    void doExpandRow(i64 row);
    // Asks for one Change event about 1 ms after the last request.
    void doRaiseChangeEvent();
    // effectiveCellType (ColumnSpaces.h) of the engine's data source; 0 for a
    // negative row and after close.
    i64 EffectiveCellType(i64 row, SourceColumn column);
    i64 EffectiveCellValign(i64 row, i64 column);
    // Pieces of construction, opening and closing (engine/DataViewInternals_core.cpp).
    void stopTimers(); // after close they also lose their handlers
    void loadInitialValue();
    void finishClose();
    // Press-and-hold and rest-to-edit (interaction/DataViewInternals_holdhover.cpp).
    void HandleTimer_HoldingMouse(TimerTMN* timer);
    void HandleTimer_HoveringMouse(TimerTMN* timer);
    // Set around an owner's handler and put back on every path, an exception
    // included: `FlagScope busy(PopulatingContainer);`.
    class FlagScope {
    public:
        explicit FlagScope(bool& flag, bool value = true)
            : mFlag(flag)
            , mOld(flag) {
            mFlag = value;
        }
        ~FlagScope() { mFlag = mOld; }
        FlagScope(const FlagScope&) = delete;
        FlagScope& operator=(const FlagScope&) = delete;

    private:
        bool& mFlag;
        bool mOld;
    };

    // ===== effective row height
    // (engine/DataViewInternals_rowheight.cpp)
    // Stored heights (measure false): the row's height raised to its tallest
    // cell. Measured (printing): from the listed columns' contents at the
    // given widths; empty lists mean every column at the layout's widths, an
    // available width of -1 the control's width.
    i64 EffectiveRowHeight(i64 row, bool measure, const std::vector<i64>& columnList = {},
                           const std::vector<i64>& widthList = {}, i64 availableWidth = -1);

    // ===== addressing
    // (engine/DataViewInternals_addressing.cpp)
    // The engine's cell key (CellKey.h): display row in the low half, data-source
    // column in the high half. mapFirst: column is a view column, map it first.
    i64 Make_cellKey(i64 row, i64 column, bool mapFirst);
    // The one translation between the two column numberings (ColumnSpaces.h),
    // each the inverse of the other. Identities unless
    // iAccessColumnsByInsertionOrder is set; negative and out-of-range
    // columns are left as they are.
    SourceColumn toSourceColumn(ViewColumn column) const;
    ViewColumn toViewColumn(SourceColumn column) const;
    // The same two in place on plain integers, for the interface that still
    // carries columns as numbers: view to source, and source to the column
    // reported to callers and events.
    void mapColumn(i64& column);
    virtual void mapColumnGet(i64& column);
    // A row's values as the owner gives them (by view column), placed for the
    // data source (by source column): the value for view column i goes to
    // toSourceColumn(i), gaps are nil (never stored), values past the last
    // column keep their places. The same array while the numberings agree.
    VariantArray valuesBySourceColumn(const VariantArray& byView) const;
    // The width the column layout last stored for a data-source column; 0 for -1.
    i64 mColumnWidth(i64 column);
    // The one check of a row and a column the interface was given, made
    // where it reaches the data source: whether the row is one of the table
    // (0 to Count - 1), and the data-source column of a view column or of a
    // cell inside the table, none outside it. Outside the table a member
    // answers its neutral value and changes nothing; the -1 forms a member
    // documents (a whole row or column, every column) it tests first.
    bool tableRow(i64 row) const;
    std::optional<SourceColumn> tableColumn(ViewColumn column) const;
    std::optional<SourceColumn> tableCell(i64 row, ViewColumn column) const;

    // ===== change notifications and deferred completion
    // (engine/DataViewInternals_notifications.cpp)
    // The data source's notifications: they only mark rows or request a pass.
    void HandeDataSource_CellChanged(i64 row, i64 column, bool scroll) override;
    void HandeDataSource_ColumnAdded(i64 column) override;
    void HandeDataSource_CountChanged() override;
    void HandeDataSource_DataChanged() override;
    void HandeDataSource_RowChanged(i64 row, bool scroll) override;
    // The deferred passes, attached to their timers by the constructor; the
    // firing timer (its Mode is set to 0 first), or null.
    void HandleTimer_AddRowComplete(TimerTMN* timer);
    void HandleTimer_AddColumnComplete(TimerTMN* timer);
    void HandleTimer_RaiseChange(TimerTMN* timer);
    void HandleTimer_ZoomReRender(TimerTMN* timer);
    // Requests a deferred pass by restarting its timer: a burst is served once,
    // one period after its last request, but never later than
    // DeferredPass::kMaxDeferralMs after its first (DeferredPass.h).
    void restartDeferredPass(TimerTMN& timer, DeferredPass& pass);
    // Starts the timer only when no run is pending.
    void startDeferredPass(TimerTMN& timer, DeferredPass& pass);
    // Runs a pending row completion now, for code that needs fresh geometry
    // (rectangles, hit tests); nothing when none is pending.
    void flushAddRowComplete();

    // ===== invalidation and redraw
    // (engine/DataViewInternals_invalidation.cpp)
    // Marks the row; its pictures are dropped and the control repainted by the
    // row-invalidation pass (coalesced, bounded like the other passes).
    virtual void iInvalidateRow(i64 row);
    // The whole row of a view cell, deferred like iInvalidateRow.
    void iInvalidateCell(i64 row, i64 column);
    // At once: the band of the cell's row (an engine cell key) over the layer's width.
    void iInvalidateCell(i64 key);
    // At once: the row's pictures and its band, at its drawn height.
    void InvalidateRowImmediatly(i64 row);
    // Drops every rendered row; nothing before the control opens. The public
    // control replaces it (and calls this one).
    virtual void InvalidateAllCells();
    void iRerender(); // the heading too
    void iRedraw();   // and column widths and check-box pictures
    void HandleTimer_InvalidateRows(TimerTMN* timer);
    void Handle_resizing();

    // ===== row geometry
    // (engine/DataViewInternals_rowgeometry.cpp)
    // Layer points, y = 0 at the top of row 0 (the heading lies outside).
    // Fresh at any time: RowTop fills RowTops on demand (and brings the data
    // source's TotalRowsHeight and the layer height up to date); every change
    // that moves rows calls reset_rowtops with its first row.
    i64 RowTop(i64 row);                 // past the last row the rows go on at the default height
    virtual void reset_rowtops(i64 row); // forgets the tops below row
    // The row at y: -1 above the rows and in gaps; below the last row, Count
    // with pastEnd, else the row it would be at the default height.
    i64 RowFromY(i64 y, bool pastEnd);
    // 0 for a hidden row, else iRowHeight. countDragHidden: a row hidden only
    // because it is picked up for a drag counts as hidden too.
    i64 RowHeightBase(i64 row, bool countDragHidden);
    bool RowHasCellHeight(i64 row);
    i64 RowCount();
    i64 iRowHeight(i64 row); // the default height outside the rows
    void set_iRowHeight(i64 row, i64 height);
    // translate: (x, y) are in the control's coordinates.
    i64 iRowFromXY(i64 x, i64 y, bool translate);
    bool iRowIsVisible(i64 row);                    // also when only partly shown
    IntRect iRectFromCell(i64 row, i64 column);     // layer points, view column
    IntRect iViewRectFromCell(i64 row, i64 column); // the control's coordinates
    // duration in seconds, -1: the canvas's default.
    void iScrollCellIntoView(i64 row, i64 column, double duration);
    void iScrollRowIntoView(i64 row); // keeps the horizontal position

    // ===== row structure
    // (engine/DataViewInternals_rowstructure.cpp)
    // Each hands the change to the data source, forgets the row tops from the
    // first row that moves and restarts the row completion. Texts and values
    // go to view columns 0, 1, ... of the new row through set_iCell.
    virtual void iAddRow();
    void iAddRow(const QString& text);
    void iAddRow(const QStringList& texts);
    void iAddRow(const VariantArray& values);
    void iAddRows(const QStringList& texts, const VariantArray& values);
    void iAddChildRow(i64 parent, const QStringList& texts);
    void iAddChildRow(i64 parent, const QString& text);
    void iAddChildRow(i64 parent, const VariantArray& values);
    void iAddFolder(const QStringList& texts); // and switches the grid to hierarchical
    virtual void iInsertRow(i64 row, const QStringList& texts, i64 depth);
    void iInsertRow(i64 row, const QString& text, i64 depth);
    void iInsertRow(i64 row, const VariantArray& values, i64 depth);
    void iInsertRows(i64 row, const QStringList& texts, const VariantArray& values);
    void iInsertFolder(i64 row, const QString& text, i64 depth);
    // With its descendants; a negative row does nothing, one at or past the
    // count removes nothing but runs the upkeep all the same.
    void iRemoveRow(i64 row);
    // Everything, at once (no pass is left pending): the layer shrinks now.
    void iDeleteAllRows();
    i64 iListCount();
    // Stored rows, cut or extended; a count past what can be held changes nothing.
    void set_iListCount(i64 n);
    i64 iLastIndex();
    void iUnhideAllRows();
    // A new empty data source, not attached to anything.
    std::shared_ptr<DataSource> MakeNewDataSource();

    // ===== cell values
    // (engine/DataViewInternals_cellvalues.cpp)
    // View columns. A row past the last reads as the neutral value ("" for
    // iCell and iCellValue, null otherwise) and is not written.
    QString iCell(i64 row, i64 column);
    // Pop-up cells store the chosen option's index, date cells the date's
    // seconds; the row is then marked, and a write to the sort column (or to
    // row -1) starts the row completion for the re-sort.
    void set_iCell(i64 row, i64 column, const Variant& value);
    Variant iCellValue(i64 row, i64 column);
    Variant iCellTag(i64 row, i64 column);
    void set_iCellTag(i64 row, i64 column, const Variant& tag);
    QImage iCellPicture(i64 row, i64 column);
    // Nothing when the cell already holds this very picture (same cache key).
    void set_iCellPicture(i64 row, i64 column, const QImage& picture);
    // The cell's own list, else a copy of its column's (or its column tag's)
    // list, which then becomes the cell's own.
    OptionListRef iCellOptionList(i64 row, i64 column);
    // Stores a copy; a null list is refused (NilObjectException).
    void set_iCellOptionList(i64 row, i64 column, const OptionListRef& list);

    // ===== cell styles
    // (engine/DataViewInternals_cellstyles.cpp) View columns. A getter
    // answers the cell's own value, else its column's, else the grid's, else
    // a constant; unset is 0 (numbers), all ones (colours), "" (font) and any
    // negative wrap mode. A setter stores the cell's own value, where the
    // unset value removes it, and asks for its redraw.
    i64 iCellAlignment(i64 row, i64 column); // 1 when unset everywhere
    // Both alignments redraw every cell, and do nothing for a column below 0.
    void set_iCellAlignment(i64 row, i64 column, i64 value);
    i64 iCellVerticalAlignment(i64 row, i64 column); // 2 when unset everywhere
    void set_iCellVerticalAlignment(i64 row, i64 column, i64 value);
    ColorValue iCellBackgroundColor(i64 row, i64 column); // at last the row's colour
    void set_iCellBackgroundColor(i64 row, i64 column, ColorValue color);
    ColorValue iCellTextColor(i64 row, i64 column);
    void set_iCellTextColor(i64 row, i64 column, ColorValue color);
    QString iCellFont(i64 row, i64 column);
    void set_iCellFont(i64 row, i64 column, const QString& name);
    i64 iCellTextSize(i64 row, i64 column); // the grid's size cut to whole points
    void set_iCellTextSize(i64 row, i64 column, i64 size);
    bool iCellBold(i64 row, i64 column);
    void set_iCellBold(i64 row, i64 column, bool value);
    bool iCellItalic(i64 row, i64 column);
    void set_iCellItalic(i64 row, i64 column, bool value);
    i64 iCellTextWrapMode(i64 row, i64 column); // 0 is a mode like any other
    // Nothing when the cell already has this mode of its own.
    void set_iCellTextWrapMode(i64 row, i64 column, i64 mode);
    i64 iCellType(i64 row, i64 column);
    void set_iCellType(i64 row, i64 column, i64 type);
    QString iCellHelpTag(i64 row, i64 column);                       // "" outside the table
    void set_iCellHelpTag(i64 row, i64 column, const QString& text); // nothing past the last row
    // Edge styles: 0 the grid line, 1 no line at all, 2 dotted, 3 solid,
    // 4 double width, 5 double, 6 etched, above solid. Colours read 0 unset.
    i64 iCellBorderTop(i64 row, i64 column);
    i64 iCellBorderLeft(i64 row, i64 column);
    i64 iCellBorderBottom(i64 row, i64 column);
    i64 iCellBorderRight(i64 row, i64 column);
    void set_iCellBorderTop(i64 row, i64 column, i64 style);
    void set_iCellBorderLeft(i64 row, i64 column, i64 style);
    void set_iCellBorderBottom(i64 row, i64 column, i64 style);
    void set_iCellBorderRight(i64 row, i64 column, i64 style);
    ColorValue iCellBorderColorTop(i64 row, i64 column);
    ColorValue iCellBorderColorLeft(i64 row, i64 column);
    ColorValue iCellBorderColorBottom(i64 row, i64 column);
    ColorValue iCellBorderColorRight(i64 row, i64 column);
    void set_iCellBorderColorTop(i64 row, i64 column, ColorValue color);
    void set_iCellBorderColorLeft(i64 row, i64 column, ColorValue color);
    void set_iCellBorderColorBottom(i64 row, i64 column, ColorValue color);
    void set_iCellBorderColorRight(i64 row, i64 column, ColorValue color);

    // ===== columns
    // (engine/DataViewInternals_columns.cpp) New columns are copies of the
    // grid's prototype (iColumnDefaults); the layout after adding or removing
    // one is left to the deferred column pass the data source asks for.
    // A copy of column at a data-source position; -1, and any position
    // outside 0 to the column count, appends.
    void iAddColumn(const ListColumnRef& column, i64 index);
    void iAddColumn(const QString& heading, const QString& fieldName);
    void iAddColumn(const QString& widthExpression, const QString& heading,
                    const QString& fieldName);
    // After the view column; below 0 first, past the last appended.
    void iInsertColumn(i64 column, const QString& heading);
    void iRemoveColumn(i64 column);    // the sort column follows its column
    ListColumnRef iColumn(i64 column); // the live object; null outside the columns
    // Puts the object itself in the column's place (identity and cells kept).
    void set_iColumn(i64 column, const ListColumnRef& replacement);
    i64 iColumnByFieldName(const QString& name); // view column, -1 for none
    i64 iColumnByTitle(const QString& heading);
    // fromView: (x, y) are the control's coordinates, else the layer's. Right
    // of the last column, the column count.
    i64 iColumnFromXY(i64 x, i64 y, bool fromView);
    void iLockColumns(i64 count);

    // ===== column attributes and headings
    // (engine/DataViewInternals_columnattributes.cpp) View columns. Setters
    // ignore a column outside the columns (a one-column write there would
    // reach the prototype every new column copies); -1 means every column
    // where a setter says so.
    i64 iColumnAlignment(i64 column);
    void set_iColumnAlignment(i64 column, i64 value); // the heading's alignment too
    i64 iColumnAlignmentOffset(i64 column);
    void set_iColumnAlignmentOffset(i64 column, i64 value);
    VariantArray iColumnData(i64 column); // one value per row
    void set_iColumnData(i64 column, const VariantArray& values);
    QString iColumnFormatString(i64 column);
    void set_iColumnFormatString(i64 column, const QString& format);
    bool iColumnHidden(i64 column);                  // false outside the columns
    void set_iColumnHidden(i64 column, bool hidden); // lays the columns out again
    OptionListRef iColumnOptionList(i64 column);
    // Stores a copy and makes the column a pop-up column; null removes it.
    void set_iColumnOptionList(i64 column, const OptionListRef& list);
    bool iColumnResizable(i64 column);
    void set_iColumnResizable(i64 column, bool resizable); // -1: every column
    i64 iColumnSortDirection(i64 column); // 0 does not sort, -1 descending, else ascending
    void set_iColumnSortDirection(i64 column, i64 direction); // -1: every column
    i64 iColumnSpan(i64 row, i64 column);                     // 1 for a cell without a span
    void set_iColumnSpan(i64 row, i64 column, i64 span);
    Variant iColumnTag(i64 column);
    void set_iColumnTag(i64 column, const Variant& tag); // an option list makes a pop-up column
    i64 iColumnType(i64 column);
    void set_iColumnType(i64 column, i64 type);
    // -1: every column. Type 1 stops the column sorting; any other type lets
    // a column that does not sort sort ascending.
    void set_iHeaderType(i64 column, i64 type);
    QString iHeading(i64 column);
    // -1: the TAB-separated parts go to the first columns in display order.
    void set_iHeading(i64 column, const QString& text);
    // As a click on the heading: HeaderPressed (view column), then, unless
    // handled, sorts by the column in its present direction.
    void iPressHeader(i64 column);
    void iSort(); // by the present sort column, now

    // ===== row attributes
    // (engine/DataViewInternals_rowattributes.cpp) Display rows over the data
    // source's row model; each setter asks for the redraw, re-layout or row
    // completion its attribute needs (the data source notifies none).
    i64 iRowDepth(i64 row); // -1 outside the rows
    void set_iRowDepth(i64 row, i64 depth);
    bool iRowHidden(i64 row); // a row hidden only for a drag counts as shown
    void set_iRowHidden(i64 row, bool hidden);
    bool iRowIsFolder(i64 row);
    void set_iRowIsFolder(i64 row, bool value); // and the grid becomes hierarchical
    bool iRowIsGroup(i64 row);
    void set_iRowIsGroup(i64 row, bool value); // and the grid becomes hierarchical
    QImage iRowPicture(i64 row);
    // Nothing when the row already holds this very picture (same cache key).
    void set_iRowPicture(i64 row, const QImage& picture);
    i64 iRowSpan(i64 row, i64 column); // view column; 1 for none
    void set_iRowSpan(i64 row, i64 column, i64 span);
    Variant iRowTag(i64 row);
    void set_iRowTag(i64 row, const Variant& tag);
    bool iChildrenPersist();
    void set_iChildrenPersist(bool value);
    bool iGroupSuppressShowHideText(i64 row);
    void set_iGroupSuppressShowHideText(i64 row, bool value);
    void iClearBorders(); // every cell's border styles and colours
    // The row's background: colour A, or with alternating colours A and B in
    // turn over the shown rows (a hidden row takes the next shown row's, the
    // row after a group heading B); past the last row the turn goes on.
    ColorValue RowBGColor(i64 row);

    // ===== selection
    // (engine/DataViewInternals_selection.cpp) Kept by the data source by row
    // identifier and cell key; view columns. A setter that changes something
    // redraws its row, moves LastClickedCell there and asks for one Change
    // (coalesced); rows outside the rows are ignored. Selecting an
    // unselectable row or cell leaves it unselected but still counts as the
    // click.
    bool iSelected(i64 row);
    void set_iSelected(i64 row, bool selected);
    bool iSelected(i64 row, i64 column); // false outside the table
    void set_iSelected(i64 row, i64 column, bool selected);
    bool iSelectable(i64 row);                      // true for a row outside the table
    void set_iSelectable(i64 row, bool selectable); // no redraw, no Change
    bool iSelectable(i64 row, i64 column);
    void set_iSelectable(i64 row, i64 column, bool selectable);
    i64 iSelCount();                    // the larger of the selected rows and the selected cells
    std::vector<i64> iSelectedRows();   // ascending, without descendants
    std::vector<Pair> iSelectedCells(); // data-source columns
    // Every selectable row (row mode, no Change) or cell (cell mode, one Change).
    void iSelectAll();
    // Both selections, the mode's rows redrawn; no Change.
    void iClearSelections();
    // By the selection mode: the cell (data-source column) or its row.
    bool isCellSelected(i64 row, i64 column);
    bool RowHasSelection(i64 row); // in cell mode any cell of the row

    // ===== check boxes
    // (engine/DataViewInternals_checkboxes.cpp; the tally is CheckStates.h)
    // States 0 unchecked, 1 checked, 2 mixed. View columns.
    bool iCellCheck(i64 row, i64 column);                   // a mixed cell reads false
    void set_iCellCheck(i64 row, i64 column, bool checked); // this cell only
    bool iCellCheckEnabled(i64 row, i64 column);
    void set_iCellCheckEnabled(i64 row, i64 column, bool enabled);
    i64 iCellState(i64 row, i64 column);
    // With automatic check boxes, a state set in the first column spreads to
    // the row's descendants (propagate), the ancestors are worked out again
    // from their children, and a check-all heading box from every row, once.
    void set_iCellState(i64 row, i64 column, bool propagate, i64 state);
    bool iColumnCheckAll(i64 column); // the heading shows a check-all box
    void set_iColumnCheckAll(i64 column, bool value);
    i64 iColumnCheckAllState(i64 column);
    void set_iColumnCheckAllState(i64 column, i64 state); // stored as given
    // The row's state from its direct children; a row without children keeps its own.
    void Calculate_CheckState(i64 row, i64 column);
    // The heading box's state from every row of the column.
    void calculate_columnCheckAllState(i64 column);

    // ===== cell heights and animations
    // (engine/DataViewInternals_cellheights.cpp; the curves are Easing.h)
    // The frames are stepped from the canvas's doPreRender while their flags
    // are set, on the canvas's clock (Microseconds()).
    static constexpr double kCellHeightAnimationMicroseconds = 200000.0;
    i64 iCellHeight(i64 row, i64 column); // view column
    // Animated only when the cell is in view; else at once.
    void set_iCellHeight(i64 row, i64 column, bool animate, i64 height);
    bool iHasCellHeights();
    bool iRowExpanded(i64 row);
    void set_iRowExpanded(i64 row, bool expanded); // expands or collapses; ends editing
    void iCollapseRow(i64 row);
    void HandleTimer_CellHeightAnimation(); // one frame of the cell heights
    void HandleTimer_FolderAnimation();     // one frame of a folder's opening or closing
    void HandleTimer_DragRowAnimation();    // one frame of the gap for dragged rows

    // ===== column spans
    // (engine/DataViewInternals_spans.cpp; the passes are SpanMaps.h) The map
    // SpannedCells: each cell a column span covers -> the cell that spans it,
    // engine cell keys (display row, data-source column). Only visible owners
    // and visible covered columns have entries; a hidden column inside a span
    // counts towards it; a span is cut at the last column. Of two owners in a
    // row that claim a cell, the one further right holds it.
    void FindAllSpannedCells(); // after every change of row order
    // One cell (data-source column) after its span or visibility changed:
    // its old entries go, its new ones come, a cell it gave up goes back to
    // the owner on its left that reaches it.
    void FindSpannedCellsForCell(i64 row, i64 column);
    void Clear_SpansForCell(i64 row, i64 column); // its entries only

    // ===== cell overlaps
    // (engine/DataViewInternals_overlaps.cpp; the passes are SpanMaps.h)
    // OverlappedCells: a cell under a cell taller than its row -> that cell;
    // OverlappedRows: a covered row -> the tall cell's row; OverlappingCells:
    // the tall cells that cover something. Covered are the shown rows whose
    // top lies above the tall cell's bottom (up to the position one past the
    // last row), across the visible columns of its span. Where tall cells'
    // areas meet, the nearest one above holds the cell and the row, so
    // following OverlappedRows from row to owner row reaches the topmost tall
    // cell over a row. Rebuilt whole after every change of row order.
    void FindAllCellOverlaps(); // no cell heights: empty maps
    // One cell (data-source column) after its height, span or visibility
    // changed; a cell that gives up part of its area has the maps rebuilt.
    void FindOverlapsForCell(i64 row, i64 column);
    void Clear_OverlapsForCell(i64 row, i64 column); // its OverlappingCells entry
    // Brings the row tops up to date before a pass (which may resize the
    // layer and tell the owner), so that no owner event runs inside one.
    void fillRowTopsForOverlaps();

    // ===== sort driver
    // (engine/DataViewInternals_sort.cpp; the comparison sort is CompareSort.h)
    // Sorts now: by the owner's CompareRows when it answers the probe
    // (CompareRows(0, 1, column) with the view column), else by the data
    // source's column sort; then the row tops, overlap and span maps and all
    // rendered rows follow the new order, and the clicked cell and the open
    // editor stay on their rows (the editor keeps its text; when its row is
    // gone the edit ends without being stored). A sort asked for while one
    // runs (from an owner's handler) does nothing. The timer is not used.
    void doSort(TimerTMN* timer = nullptr);
    void doCompareRowsSort(); // the owner's comparison; only doSort calls it
    // Puts an open editor back on the row LastEditingRow names; ends the
    // edit (nothing stored) when that row is gone. Answers the row, -1 for none.
    i64 followEditedRow();
    bool SortRunning() const;

    // ===== life-cycle pieces
    // (engine/DataViewInternals_lifecycle.cpp; which caches each handler
    // drops is the table in LifecycleResets.h) The handlers are the canvas
    // hooks further down; these are their pieces.
    void dropCachesFor(LifecycleEvent event); // the table's row, applied
    // After a size change: layer size, the hovered cell's container, row
    // cache size, scroll-bar area, column layout, tool tip, grid-line rectangles.
    void relayoutAfterResize();
    // With SnapToRowTops and the button down: the first visible row's top to
    // the top edge, at once; a scroll already there asks for nothing.
    void snapToRowTop();

    // ===== help tags
    // (interaction/DataViewInternals_helptags.cpp) The control's tool tip,
    // shown as plain text whatever it holds; set only when it changes.
    void SetHelpTag(const QString& text);

    // ===== data source binding
    // (engine/DataViewInternals_binding.cpp) Reading binds a new, empty data
    // source when none is bound. After close nothing is bound any more: the
    // reading form then answers one empty source of its own that no grid
    // shows (so callers never meet a null), and binding does nothing.
    std::shared_ptr<DataSource> iDataSource();
    // Leaves the old source's hosts and joins the new one's; then the layer
    // size and the column layout follow the new source. Null only leaves.
    void set_iDataSource(std::shared_ptr<DataSource> source);
    // The bound source for the engine's own reads and writes, without a
    // reference count: a fresh one is bound through iDataSource when the
    // owner bound none; after close nothing (a lookup binds nothing then).
    DataSource* boundSource() {
        if (mDataSource) return mDataSource.get();
        return mEngineClosed ? nullptr : iDataSource().get();
    }
    // The default row height lives in the data source (shared by its grids);
    // below 1 (and NaN) stores 18, a fraction is cut off; the same value as
    // before does nothing.
    double iDefaultRowHeight();
    void set_iDefaultRowHeight(double value);
    i64 iCellPadding() const;
    void set_iCellPadding(i64 value); // drops the heading and every row picture
    bool iColorIzedHeader() const;
    void set_iColorIzedHeader(bool value); // the heading only; rows stay cached
    bool iAutomaticCheckBoxes();           // the data source's flag
    void set_iAutomaticCheckBoxes(bool value);
    i64 HeaderHoverColumn() const;
    void set_HeaderHoverColumn(i64 column); // no redraw of its own

    // ===== column widths
    // (engine/DataViewInternals_columnwidths.cpp; the rules themselves are
    // free functions in ColumnWidthRules.h)
    i64 iColumnCount();
    // The data source's column count; then the width cache is emptied, the
    // heading dropped and the control invalidated (the column pass follows).
    void set_iColumnCount(i64 count);
    // The grid's prototype for new columns, made on first use; the live object.
    ListColumnRef iColumnDefaults();
    void set_iColumnDefaults(ListColumnRef prototype); // null: a fresh one next time
    // Every column's width expression joined with ","; in insertion-order
    // mode listed by insertion number.
    QString iColumnWidths();
    // Spaces removed, split at ",", empty parts "*"; part i goes to display
    // column i (to the column whose Index is i in insertion-order mode, where a
    // text with another number of parts than there are columns is ignored);
    // "0" hides; minimums above the part's number are lowered to it. Then the
    // layout, layer, heading and rows follow at once.
    void set_iColumnWidths(const QString& text);
    QString iDefaultColumnWidth();
    // The prototype's; before open (and before any ColumnWidths text) every
    // column's as well.
    void set_iDefaultColumnWidth(const QString& expression);
    QString iDefaultMinColumnWidth();
    void set_iDefaultMinColumnWidth(const QString& expression); // before open every column's too
    // The column layout: fills CachedColumnWidths (whole points per column,
    // display order), ScaledColumnWidths and colx (device pixels: zoom x
    // backing scale; colx has one entry more, the right edge of the last
    // column), every column's WidthActual, WidthScaled, LeftActual,
    // LeftScaled and MinWidthActual, and the scrolling layer's width. Answers
    // CachedColumnWidths itself.
    std::vector<i64>& Calculate_ColumnWidths();
    // Widths of the listed data-source columns in a given total width, from
    // their width expressions alone (no minimum, hidden columns too); changes
    // nothing.
    std::vector<i64> Calculate_ColumnWidths(const std::vector<i64>& columnList, i64 availableWidth);
    // The column's minimum in points against an available width; 0 for a
    // hidden column. Stores MinWidthActual.
    double Calculate_ColumnMinWidth(i64 column, i64 available);
    // The width the layout shares out: the control's width less a shown
    // vertical scroll bar (when bars do not hide themselves) and the border.
    double ColumnLayoutAvailableWidth();
    // The column's maximum in points (10,000,000 for none; 0 hidden). Stores
    // MaxWidthActual when the column has a maximum. The layout never applies
    // it; a dragged edge does.
    double Calculate_ColumnMaxWidth(i64 column, i64 available);
    // Fits the laid-out widths (points, in place) to the control's width by
    // mColumnResizingMode, then a point at a time off (unless
    // mAllowsOverflow) and onto (unless mAllowsUnderflow or an edge is being
    // dragged) the visible columns; ColumnWidthRules::reduceColumnWidths.
    void Calculate_ColumnWidthsReduction(std::vector<double>& widths);

    // ===== layout rectangles and hit geometry
    // (engine/DataViewInternals_layoutgeometry.cpp) Layer points unless said;
    // data-source columns. The heading space is the heading's height (20 for
    // a stored -1, 0 without a heading) and the header offset, which never
    // zooms.
    i64 Calculate_HeadingSpace(bool scaled) const; // zoomed points when scaled
    // A cell's rectangle over its column span, the heading space above the
    // rows, after any pending row completion; zoomed points when scaled (top
    // rounded up, width and height down). Column -1: the whole row; a group
    // row: the visible width. extend: the last column reaches the control's
    // right edge.
    IntRect Calculate_RectFromCell(i64 row, i64 column, bool scaled, bool extend);
    // The grid-line rectangle (zoomed points, one point less high) of the
    // cell that owns this one (a taller cell above, else a spanning cell),
    // cached in gridLineRects; row and column become the owner's. A copy;
    // none for a cell outside the table.
    std::optional<IntRect> Calculate_GridRect(i64& row, i64& column);
    // The area a cell clears when it takes part in a span or an overlap
    // (zoomed points); none for a cell on its own. View column.
    std::optional<IntRect> Calculate_ClearRect(i64 row, i64 column);
    // The scroll bars' area: below the heading, right of the locked columns.
    IntRect Calculate_ScrollerBounds();
    // How many of the locked columns exist: LockedColumnCount keeps what the
    // owner set, any number, but widths are summed and cells painted only
    // for columns the data source has.
    i64 lockedColumnsPresent();
    // Their width at the zoom, as the pointer finds them.
    i64 lockedColumnsZoomedWidth();
    // The column at layer x; a boundary belongs to the column on its right.
    // Left of the columns 0 with clamp, else -1; right of them the last
    // column with clamp, the column count with pastEnd, else -1.
    i64 Calculate_ColumnFromXY(i64 x, i64 y, bool clamp, bool pastEnd);
    // The layer's height: the rows and the heading, never less than the view
    // (at its zoom) below the heading; set only when it differs.
    void AdjustScrollingLayerSize();
    // CacheRowCount: twenty views of default-height rows, 50 to 2000.
    void Calculate_cacheRowCount();
    // There is no translucent heading view on this platform: nothing to place.
    virtual void AdjustVibrantHeader() {}

    // ===== interactive column resizing
    // (engine/DataViewInternals_columnresizing.cpp; the arithmetic is
    // ColumnWidthRules::dragColumnEdge)
    i64 ColumnResizingIndex() const { return mColumnResizingIndex; }
    // The data-source column whose right edge the user drags; -1 ends the
    // resize. The resize works on the grid's own data source, also with
    // UseTempDataSourceForColumnResize (no copy of the rows is made). No
    // redraw of its own.
    void set_ColumnResizingIndex(i64 column);
    // One drag step to pointer x (points from the first column's left edge):
    // the column's expression, the next visible column's and (when either is
    // a star) every visible star column's are rewritten in their own kind; a
    // step that moves another visible column by more than one point (or, in
    // user mode 1 with a resizing mode and no underflow, leaves the view part
    // empty) is undone. Lays out and redraws; raises ColumnResize (view
    // column) unless the column is the last visible one.
    void Calculate_ColumnWidthsDrag(i64 column, i64 x);
    // The width the widths are fitted to and a drag works in: the control's
    // (over the zoom when the zoom scales the widths) less a scroll bar that
    // stays and the border, as the layout shares it out.
    double ColumnFitAvailableWidth();

    // ===== focused cell, editor placement and containers
    // (engine/DataViewInternals_editedcell.cpp, _containerplacement.cpp)
    // Cells are (display row, data-source column) unless said; events get
    // view columns. The edited cell itself is under "the edited cell".
    Pair FocusedCell(); // kept by the data source; Pair{} for none
    // Stores it (also when unchanged) and redraws the old and the new cell.
    void set_FocusedCell(const Pair& cell);
    // Lays the editor over the edited cell in the parent's coordinates (the
    // hierarchy's indent, 3 points over each edge, out of sight under the
    // heading) at the zoom's text size; nothing while no cell is edited.
    void Adjust_EditCell();
    // The edited cell's text size: its format's "TextSize", else the grid's.
    double editedCellTextSize(i64 row, i64 column);
    // A cell's container: its own, else its column's; none past the last
    // row. View column.
    CellContainerRef iCellContainer(i64 row, i64 column);
    // Stores a cell's container (null removes it). One object per container
    // class: a second object of a class the grid shows is hidden and
    // detached (never deleted), and the cell gets the one shown. View column.
    void set_iCellContainer(i64 row, i64 column, const CellContainerRef& container);
    // Lays the container over a cell (activate: live, filled, its cell
    // focused) or, with -1 and -1, takes it away (out of sight, unbound); a
    // bound container leaves its cell with DepopulateCell. For the cell it
    // is bound to already (and no force) it only moves to where that cell is.
    void AdjustContainer(i64 row, i64 column, const CellContainerRef& container, bool activate,
                         bool force);
    // The container of the cell at (x, y), the control's coordinates, laid
    // over it, and every other container taken away; none in the heading, on
    // a scroll bar or while rows are dragged.
    CellContainerRef AdjustContainers(i64 x, i64 y, bool force, bool onlyWhenMoved);
    // Where a container goes over its cell (the control's coordinates,
    // mapped into its parent's).
    void placeContainer(i64 row, i64 column, CellContainer& container);
    // A reference to a container the grid shows (a key of
    // CellContainerClones); it does not keep the container alive.
    static CellContainerRef shownContainer(CellContainer* container);
    // The live instance for a host's container, as a reference.
    CellContainerRef liveContainerRef(const CellContainerRef& container);
    // A container of no parent becomes the grid's child (and goes back to
    // its host before the grid's children are deleted).
    void adoptContainer(CellContainer& container);

    // ===== cell text measurement
    // (engine/DataViewInternals_textmeasure.cpp; the layout is TextMeasure.h)
    // The height a cell's text needs wrapped at the cell's text width (or at
    // width when that is 0 or more), padding included; -1 for pop-up and
    // progress cells, group rows, rows past the last and empty plain cells.
    // View column.
    i64 iCellTextHeight(i64 row, i64 column, i64 width);
    // The text laid out in width in that font; 1 when it cannot be.
    i64 Calculate_CellTextHeight(const QString& text, i64 width, const QString& fontName, bool bold,
                                 bool italic, i64 size);
    i64 Calculate_CellTextFittingRange(const QString& text, i64 a, i64 b, const QString& fontName,
                                       bool bold, bool italic, i64 size); // always 0

    // ===== colour properties
    // (engine/DataViewInternals_colorproperties.cpp) While UsesSystemHeaders
    // (the heading's) or UsesSystemColors (the list's and the text's) is on,
    // a getter answers from the colour scheme; setters always store.
    ColorValue iHeadingBGColor();
    void set_iHeadingBGColor(ColorValue color); // re-renders
    ColorValue iHeadingDisabledTextColor();     // the scheme's heading text colour
    void set_iHeadingDisabledTextColor(ColorValue color);
    ColorValue iHeadingSelectedBGColor();
    void set_iHeadingSelectedBGColor(ColorValue color);
    ColorValue iHeadingSelectedTextColor();
    void set_iHeadingSelectedTextColor(ColorValue color);
    ColorValue iHeadingTextColor();
    void set_iHeadingTextColor(ColorValue color); // re-renders
    ColorValue iListBackgroundColorA();           // the system's first alternating colour
    void set_iListBackgroundColorA(ColorValue color);
    ColorValue iListBackgroundColorB();
    void set_iListBackgroundColorB(ColorValue color);
    ColorValue iListDisabledHighlightColor();
    void set_iListDisabledHighlightColor(ColorValue color);
    ColorValue iListDisabledTextColor();
    void set_iListDisabledTextColor(ColorValue color);
    ColorValue iListHighlightColor();
    void set_iListHighlightColor(ColorValue color);
    ColorValue iListHighlightedTextColor();
    void set_iListHighlightedTextColor(ColorValue color);
    ColorValue iTextColor();
    void set_iTextColor(ColorValue color); // drops every row picture
    // The system's list and text colours become the grid's own (a scheme
    // colour that means "the live colour" as that live colour), and system
    // colours are left off.
    void iCopySystemColors();
    enum class ListColorRole {
        BackgroundA,
        BackgroundB,
        Highlight,
        DisabledHighlight,
        DisabledText,
        HighlightedText,
        Text
    };
    ColorValue liveListColor(ListColorRole role); // what the rendering paints for an unset one

    // ===== heading and text appearance
    // (engine/DataViewInternals_appearance.cpp) Setters store and redraw as
    // their property needs; the heading's two setters do nothing for the
    // value they hold.
    bool iHasHeading() const { return miHasHeading; }
    void set_iHasHeading(bool value);
    i64 iHeadingHeight() const; // 0 without a heading, 20 for a stored -1
    void set_iHeadingHeight(i64 height);
    i64 iHeaderOffset() const { return miHeaderOffset; } // never zooms
    void set_iHeaderOffset(i64 offset);
    QString iHeadingFont() const; // "System" when none is set
    void set_iHeadingFont(const QString& name);
    i64 iHeadingTextSize() const; // the system font size when 0
    void set_iHeadingTextSize(i64 size);
    bool iFlatHeader() const { return miFlatHeader; }
    void set_iFlatHeader(bool value);
    QString iTextFont() const;               // "System" when none is set
    void set_iTextFont(const QString& name); // the open editor's too
    double iTextSize() const;                // the system font size when 0
    void set_iTextSize(double size);         // the open editor's too
    bool iTextBold() const { return mTextBold; }
    void set_iTextBold(bool value);
    bool iTextItalic() const { return mTextItalic; }
    void set_iTextItalic(bool value);
    i64 iTextWrapMode() const { return miTextWrapMode; }
    void set_iTextWrapMode(i64 mode);
    i64 iVerticalAlignment() const { return mVerticalAlignment; }
    void set_iVerticalAlignment(i64 alignment);
    // (The grid-line styles and colours are with the grid-line drawing.)
    bool iPaintEmptyRows() const { return mPaintEmptyRows; }
    void set_iPaintEmptyRows(bool value);
    QString SystemFont() const { return mSystemFont; } // "" is the system font
    void set_SystemFont(const QString& name) { mSystemFont = name; }
    // The application font's point size, truncated; nothing sets it.
    i64 SystemFontSize() const;

    // ===== selection, focus, scroll and sort properties
    // (engine/DataViewInternals_viewproperties.cpp) View columns.
    Pair iFocusedCell(); // Pair{} for none
    void set_iFocusedCell(const Pair& cell);
    i64 iListIndex(); // the lowest selected row, -1 for none
    // Selects only that row (-1 none), moves the focused cell (its column
    // kept, else 0) and the clicked cell to it, and raises Change at once.
    void set_iListIndex(i64 row);
    i64 iScrollPosition();             // the row at the top of the view
    void set_iScrollPosition(i64 row); // scrolls it to the top, animated; rows outside ignored
    i64 iSortColumn();                 // no sorting of its own
    void set_iSortColumn(i64 column);
    bool mSortDesending(); // the sort column's direction is -1
    // -1 for true, 1 for false; nothing without a sort column among the
    // columns, nor for one that does not sort (direction 0).
    void set_mSortDesending(bool descending);
    i64 ParentForDrag() const { return mParentForDrag; }
    void set_ParentForDrag(i64 row); // a different row invalidates the old and the new one

    // ===== behaviour flags, state and row caches
    // (engine/DataViewInternals_flags.cpp)
    double iDragDelay() const { return mDragDelay; }
    void set_iDragDelay(double seconds); // the press-and-hold timer's period
    double iEditDelay() const { return mEditDelay; }
    void set_iEditDelay(double seconds); // the hover timer's period
    QString iGroupHideText() const;      // "Hide" when none is set
    void set_iGroupHideText(const QString& text) { miGroupHideText = text; }
    QString iGroupShowText() const; // "Show" when none is set
    void set_iGroupShowText(const QString& text) { miGroupShowText = text; }
    bool iHierarchical(); // the data source's flag
    void set_iHierarchical(bool value);
    bool IsLiveResizing() const { return mIsLiveResizing; }
    void set_IsLiveResizing(bool value);      // drops the dragged-column pictures
    std::shared_ptr<PDF_Info_TMN> PDF_Info(); // the record itself, made when first read
    void set_PDF_Info(std::shared_ptr<PDF_Info_TMN> info) { mPDF_Info = std::move(info); }
    // Focused: the window is active and its focus is the grid; unfocused:
    // active, the focus elsewhere; inactive. Each has its own row caches.
    enum class FocusState { Focused, Unfocused, Inactive };
    FocusState focusState() const;
    RenderedRowsDict& RenderedRows();
    void set_RenderedRows(RenderedRowsDict rows);
    // Before the control opens, the focused state's whatever the state.
    RenderedRowsDict& RenderedLockedColumnRows();
    void set_RenderedLockedColumnRows(RenderedRowsDict rows);
    RenderedRowsDict& lockedRowsOf(FocusState state);

    // ===== system appearance switches
    // (engine/DataViewInternals_systemswitches.cpp) Each setter acts on
    // every call, the same value included.
    bool iUsesSystemHeaders() const { return mUsesSystemHeaders; }
    // On: the heading takes the system font at size 11 and the style's
    // heading height, and ThemeChanged is raised; always a full redraw.
    void set_iUsesSystemHeaders(bool value);
    bool iUsesSystemColors() const { return mUsesSystemColors; }
    void set_iUsesSystemColors(bool value); // the theme refresh
    bool iUsesSystemSortIndicators() const { return mUsesSystemSortIndicators; }
    void set_iUsesSystemSortIndicators(bool value); // a full redraw
    // Runs a theme reaction; one asked for while one runs (an owner's
    // ThemeChanged handler switching again) makes the running one go once
    // more instead of nesting.
    void runThemeReaction(const std::function<void()>& react);
    i64 nativeHeadingHeight() const;

    // ===== colour scheme
    // (render/DataViewInternals_colorscheme.cpp; the names-to-palette-roles
    // table is platform/ui/SystemColors.h, the scheme's keys
    // render/ColorScheme.h)
    // Rebuilds SystemColorsDict, the alternating row colours, the live
    // selection and background colours and the system list backgrounds from
    // the control's palette, then applies them to the canvas (background,
    // scroll bars), the text font and the grid-line colours. A control that
    // is not in a window with a native window keeps an empty scheme.
    void UpdateSystemColors();
    // The whole reaction to a palette change: rebuild, border colour, the
    // owner's ThemeChanged, and a full redraw.
    void doRaiseThemechanged();
    // The palette's selected-text colour, opaque.
    ColorValue HighlightedTextColor();
    // A scheme entry, or fallback when the scheme has none (an empty scheme
    // before the control is in a window).
    ColorValue SystemColor(const QString& key, ColorValue fallback) const;
    // The canvas's appearance hook: its palette changed (and at its opening).
    void ThemeChanged() override;

    // ===== text drawing
    // (render/DataViewInternals_text.cpp; platform-generic pieces in
    // platform/ui/TextLine.h) Bands are in g's units, y measured down from
    // g's top; font sizes are in g's units too: pixels of g's device, as a
    // widget's coordinates at scale 1 (a Qt point size is not one: the system
    // font's size in these units is imvaro::ui::systemFontSize(), about 13
    // for a 10-point font at 96 dpi). Alignment: 0 and 1 left, 2
    // centre, 3 right, 4 decimal (the separator starts at the band's right
    // edge); vertical: 1 top, 0 and 2 middle, 3 bottom. Plain text only.
    // The one entry for cell and heading texts: nothing for a band under 1
    // wide or high; a size of 0 is 12; wrap mode 1 and above (not with
    // decimal alignment) wraps, anything else draws one line.
    void DrawString(QPainter& g, const QString& text, i64 x, i64 y, i64 width, i64 height,
                    i64 alignment, i64 verticalAlignment, const QString& fontName, bool bold,
                    bool italic, double textSize, ColorValue textColor, bool printing, i64 wrapMode,
                    bool opaqueBackground, i64 cellPadding);
    // One line, cut with "…" (left: at its end; centre: in the middle; right
    // and decimal without separator: at its start) to fit the band. printing
    // draws for a page: cut at the end, a right margin of 3 units instead of
    // 5 points, baselines from the font's ascent. fontName "" and "System":
    // the system font; "SmallSystem": the small system font at the backing
    // scale and zoom, whatever textSize says.
    void DrawStringTruncated(QPainter& g, const QString& text, double x, double y, double width,
                             double height, i64 alignment, i64 verticalAlignment,
                             const QString& fontName, bool bold, bool italic, double textSize,
                             ColorValue textColor, bool printing, bool opaqueBackground,
                             i64 cellPadding);
    // Wrapped text (render/DataViewInternals_multiline.cpp): wrap mode 1
    // breaks between words (or inside a word too long for a line), 2 and up
    // anywhere. The lines that fit the band are drawn where a frame placed by
    // the vertical alignment puts them, the last of them as the rest of the
    // text cut with "…"; a text that measures nothing is drawn on one line.
    // printing: every line, uncut, from the first baseline on.
    void DrawStringMultiline(QPainter& g, const QString& text, i64 x, i64 y, i64 width, i64 height,
                             i64 alignment, i64 verticalAlignment, const QString& fontName,
                             bool bold, bool italic, double textSize, ColorValue textColor,
                             bool printing, bool opaqueBackground, i64 wrapMode, i64 cellPadding);
    // Its printed page: the lines the page shows, walked to from the text's
    // start or from where the last page of the same text stopped.
    void printWrapped(QPainter& g, const QString& text, const QFont& font,
                      const QFontMetricsF& metrics, double x, double y, double width, double height,
                      i64 wrapMode, i64 alignment, i64 verticalAlignment, i64 padding);
    // The user's decimal separator, read once per process.
    static QString DecimalSeparator();
    // The cell's wrap mode: its own, else its column's, else the grid's
    // (data-source row and column, no mapping).
    virtual i64 get_cellWrap(i64 row, i64 column);
    // The text as the text layout takes it; nothing for a text that is not
    // well-formed UTF-16 (a lone surrogate), which is then not drawn.
    virtual std::optional<QString> stringToNSString(const QString& text);
    // The font a text is drawn in, sized for g's device (fontName as above).
    QFont TextFontFor(const QPaintDevice* device, const QString& fontName, bool bold, bool italic,
                      double textSize) const;

    // ===== drawing primitives: grid lines, borders, column feedback, the static heading
    // (render/DataViewInternals_gridlines.cpp, _borders.cpp, _columndrag.cpp,
    // _columnresize.cpp, _staticheader.cpp, _vibrancy.cpp, _utilities.cpp;
    // the rules are free functions in render/GridLineRules.h, WrapRules.h
    // and FeedbackRules.h; strokes, wrapped text, shadows and native-looking
    // widget pictures are platform/ui.) Coordinates are g's, y down; a whole
    // unit stands for a pixel's centre.
    // The grid-line pass must run: the owner's GridlinePaintEnabled, a
    // grid-line style above 1, or any cell border in the data source.
    bool GridlinePaintRequired();
    // One line in a line style (GridLineRules.h): 1 and below nothing, 2
    // dotted, 3 and 7 up solid, 4 twice as wide, 5 two lines width either
    // side, 6 etched (white one width towards smaller coordinates, then
    // 0x8F8F8F on the line). Lines with equal x are vertical, all others
    // offset in y.
    void DrawGridLine(QPainter& g, i64 x1, i64 y1, i64 x2, i64 y2, i64 style, ColorValue color,
                      i64 width);
    // One stroke (platform/ui/LineStroke.h); a dotted one's dots are anchored
    // to the scrolling layer's edge (mbounds), so they stay with the content.
    // g's own state is left as it was.
    void DrawLineNative(QPainter& g, i64 x1, i64 y1, i64 x2, i64 y2, ColorValue color, i64 width,
                        bool dotted);
    // Cell index (GridLines::cellIndex: row x (column count + 1) + column)
    // -> the cell's line rectangle in g's units: its layout rectangle one
    // unit lower, so its bottom is its last row while its right is the next
    // column's left. The callers enter each cell that owns an area once.
    using GridLineRects = std::map<i64, IntRect>;
    // The lines of the cells in rects, row by row and left to right: each
    // cell's own borders, then the grid lines, every shared edge once (the
    // upper and the left cell decide it). Line rectangles move left by
    // lineOffsetX and up by lineOffsetY; the rectangle GridlinePaint gets
    // (true: the owner drew the cell's lines, and its four edges count as
    // drawn) moves left by eventOffsetX only. Lines are trunc(scale) wide. A
    // pass asked for from inside a pass (an owner's GridlinePaint) draws
    // nothing.
    void drawGridLines(QPainter& g, const GridLineRects& rects, i64 lineOffsetX, i64 eventOffsetX,
                       i64 lineOffsetY, double scale);
    // The grid-wide line styles and colours; each setter invalidates the control.
    i64 iGridLinesHorizontal() const { return miGridLinesHorizontal; }
    void set_iGridLinesHorizontal(i64 style);
    i64 iGridLinesVertical() const { return miGridLinesVertical; }
    void set_iGridLinesVertical(i64 style);
    ColorValue iGridLinesHorizontalColor() const { return miGridLinesHorizontalColor; }
    void set_iGridLinesHorizontalColor(ColorValue color);
    ColorValue iGridLinesVerticalColor() const { return miGridLinesVerticalColor; }
    void set_iGridLinesVerticalColor(ColorValue color);

    // The overlay's column feedback, in view points: scrollX is the content
    // x at the view's left edge (-L / z), every picture is drawn with its
    // top at -scrollY. Column pictures (render_Column, device pixels) are
    // kept in DraggingColumnImages from frame to frame, so a frame renders
    // no row but those of a picture it lacks. Nothing at a zoom that is not
    // above 0.
    // One frame of a column drag: every column but the dragged one at its
    // sliding place, the filler, the dragged picture over them under the
    // pointer; another frame is asked for while a column still slides. The
    // pointer is not polled here: the canvas's frame step delivers its drags
    // and its release before the paint.
    void Draw_DraggingColumns(QPainter& g, double scrollX, double scrollY);
    // One frame of a column resize or a live window resize: the columns side
    // by side at the current widths, a picture re-rendered only when its
    // width no longer fits or it falls short of the control's height; with
    // the content scrolled sideways the locked columns over them, with their
    // edge.
    void Draw_ResizingCOlumns(QPainter& g, double scrollX, double scrollY);
    // The heading over the rows, from segment pictures cached in
    // RenderedHeading (segment k covers view x k W to (k + 1) W, W the
    // control's width), on the control background colour, at the header
    // offset (a heading that is not static follows an overscroll down);
    // locked columns are drawn again over a sideways scroll, with their
    // edge. forHeaderView: into the heading view's picture, whose origin is
    // the heading's top left. True when it drew nothing (a column is being
    // dragged: the drag feedback shows the headings).
    virtual bool Draw_StaticHeader(QPainter& g, bool forHeaderView);

    // Translucency. There are no visual-effect views on this platform: the
    // canvas's EnableVibrancy (called as the canvas's, never virtually)
    // answers false. The heading still moves below a title bar the content
    // runs under; then the theme change runs. Answers the canvas's result.
    bool iEnableVibrancy(bool fullSizeContent, bool behindWindow, i64 appearance,
                         NSVisualEffectMaterials material);
    // Without a translucent heading view only this remains: the heading
    // stays at the header offset during an overscroll (iStaticHeader).
    void iEnableVibrantHeader();
    // The picture a heading view with these bounds (points) shows: the
    // control's width by floor(height) + 1 points at the backing scale,
    // painted by Draw_StaticHeader, and the rectangle it fills.
    struct HeaderViewPicture {
        QImage picture;
        QRectF rect;
    };
    HeaderViewPicture headerDrawRect(const QRectF& bounds);

    // Utilities. The drop shadow of g for the pictures drawn afterwards
    // through DrawPictureNative and DrawPictureShadowed: offset (dx, dy), y
    // down, a blur radius and a colour; alpha byte 255 draws none.
    void CGSetShadow(QPainter& g, i64 dx, i64 dy, double blur, ColorValue color);
    // The source rectangle of picture (its pixels) into the destination
    // rectangle of g, scaled, under g's shadow.
    void DrawPictureNative(QPainter& g, const QImage& picture, i64 x, i64 y, i64 width, i64 height,
                           i64 sourceX, i64 sourceY, i64 sourceWidth, i64 sourceHeight);
    // The whole picture at (x, y), at its size in points, under g's shadow.
    void DrawPictureShadowed(QPainter& g, const QImage& picture, double x, double y);
    // One cell (view column) in a new picture of its own size, at zoom x
    // backing scale pixels per point (its pixel ratio), as the row shows it;
    // drawBackground: with the cell's background (selection, row colours).
    // Not cached; RowWillRender is raised. A column outside the columns
    // gives a transparent 1 x 1 picture.
    QImage iRenderCell(i64 row, i64 column, bool drawBackground);

    // ===== row rendering and the row cache
    // (render/DataViewInternals_rowsegcache.cpp, _rowsegment.cpp, _cellbackground.cpp,
    // _cellcontent.cpp.) Pictures are QImages in device pixels (zoom × backing
    // scale); a cached one carries the backing scale as its device pixel ratio,
    // so it is drawn at its size in view points.
    // One segment of one row from the row cache of the current focus state (or
    // from the drag cache), rendered and stored on a miss; the cached picture
    // itself (same cacheKey) on a hit. Segment width and height in view units.
    QImage Render_AndCache_RowSeg(i64 row, i64 segment, i64 segmentWidth, i64 height,
                                  i64 firstColumn, i64 lastColumn, bool useDragCache);
    // The cells firstColumn to lastColumn of a row, drawn into a new picture or
    // into target (cleared first). xOffset and width in device pixels of the
    // column layout (colx), height in view units; lastColumn may be the column
    // count, the filler right of the last column.
    QImage Render_RowSeg(i64 row, i64 xOffset, i64 width, i64 height, bool singleCell,
                         i64 firstColumn, i64 lastColumn, double scale, bool paintBackgrounds,
                         QImage* target = nullptr);
    // The whole row at the control's width; 1 x 1 before the control opens.
    QImage Render_Row(i64 row, i64 xOffset);
    // Pictures evicted from the row cache are kept, up to this many, to be
    // drawn into again for new rows of their size (RowPictureCache).
    static constexpr std::size_t kRowPicturePoolSize = 100;
    // New row pictures stay within what a QImage and a painter handle well.
    static constexpr i64 kMaxRowPictureSide = 32000; // device pixels
    // A kept picture of exactly this size in pixels, taken out of the pool;
    // a null picture when there is none.
    QImage takePooledPicture(i64 width, i64 height);
    // One cell's background in g's units: the owner's CellBackgroundPaint, the
    // live selection colour, or color unless it is fully transparent.
    void Render_CellBG(QPainter& g, i64 x, i64 row, i64 column, i64 width, i64 height,
                       i64 rowHeight, ColorValue color, i64 y);
    // One cell's content over its background (its text, or the picture of
    // its cell kind).
    void Render_CellText(QPainter& g, i64 x, i64 row, i64 column, i64 width, i64 height,
                         double scale, ColorValue backgroundColor, bool dropTarget, bool isGroup,
                         bool isFolder, i64 y, bool printing, bool opaqueBackground, i64 offsetX,
                         i64 offsetY, bool exposeAllText);
    // Fills a rounded rectangle in g's pen colour.
    void mFillRoundRect(QPainter& g, i64 x, i64 y, i64 w, i64 h, i64 arcWidth, i64 arcHeight);
    // Whether a renderer shows the cell selected: isCellSelected, except for
    // the rows and the cell a drawing asked to show unselected (the
    // dragged-rows picture), which keep their selection.
    bool renderSelected(i64 row, i64 column);

    // ===== widget pictures
    // (render/DataViewInternals_widgetpictures.cpp; the pictures are drawn by
    // the style, platform/ui/WidgetPictures.h) Pictures in device pixels at
    // the backing scale s, their pixel ratio, in the control's palette and
    // window state. Cached pictures are shared: a caller may set their pixel
    // ratio, never draw into them. The control is only tested for presence.
    // A square of max(1, trunc(18 s)) pixels; state 0 unchecked, 1 checked,
    // any other mixed. An inactive window and a disabled box share the
    // inactive slots, and one unchecked picture serves every case; the five
    // slots are dropped together when CHeckBoxImageValid is false or s has
    // changed. None before the control opens or without a control.
    QImage Render_CheckBox(i64 state, bool enabled, ColorValue color, QWidget* control);
    // The pop-up arrows at their natural size, one picture for every cell;
    // none without a control or for a size without width or height.
    QImage Render_PopupMenu(const QString& text, ColorValue color, const QSize& size,
                            QWidget* control, bool flag);
    // A picture of size (at least 1 x 1) with the pull-down arrow against its
    // right edge and the date mark left of it, on its centre line; the first
    // one made serves every size. None as for the pop-up.
    QImage Render_PopupCalendar(const QString& text, ColorValue color, const QSize& size,
                                QWidget* control, bool flag);
    // A determinate bar at value (a fraction, clamped to 0 .. 1) filling a
    // picture of size: the process's scratch picture ProgressBarPic, valid
    // until the next request. A transparent 1 x 1 before the control opens.
    QImage Render_ProgressBar(double value, ColorValue color, const QSize& size, QWidget* control);
    // Shared by every grid of the process (main thread only): the backing
    // scale the last check-box request saw, and the progress bars' picture.
    static inline double CheckboxPicsScale = 0.0;
    static inline QImage ProgressBarPic;
    // Puts the process-wide rendering state back as it is at start (tests).
    static void resetSharedRenderState();

    // ===== containers in cells
    // (render/DataViewInternals_containers.cpp) A container cell is drawn from
    // a clone, a fresh instance of the container's own class (made by its
    // Q_INVOKABLE constructor; a class without one throws), told its cell,
    // filled by PopulateCell and its PopulateValues, sized to the cell and
    // rendered with QWidget::render, which draws a hidden widget. The clone
    // and the live instance the grid places over cells (the container
    // itself, or, for a container that belongs to another parent, an
    // instance of its class made once and kept for it) are hidden children
    // of the grid. width, height, x, y in g's units (device pixels), scale
    // device pixels per point; plain widgets, never a name in data.
    void Render_CellContainer(QPainter& g, CellContainer* container, i64 row, i64 column, i64 width,
                              i64 height, i64 x, i64 y, ColorValue color, bool printing,
                              double scale);
    // A container's (or the editor's) current look with its top left at
    // (x, y) of g, one point drawn as scale units; colour and flag do not
    // change it.
    void mDrawInto(QWidget* container, QPainter& g, i64 x, i64 y, ColorValue color, bool flag,
                   double scale);
    // One control at (x, y) at its size in points; nothing before the
    // control opens.
    void mDrawInto(QWidget* control, QPainter& g, i64 x, i64 y);
    // The instance made for a container that belongs to another parent, or
    // the container itself; null for none.
    CellContainer* liveContainerFor(CellContainer* container);

    // ===== child-row, dragged-rows and column pictures
    // (render/DataViewInternals_childrows.cpp, _draggedrows.cpp,
    // _columnpicture.cpp) Device pixels; no pixel ratio is set.
    // ChildRowsImage: a folder's shown descendants down to the control's
    // bottom edge, one below the other at the current horizontal scroll,
    // with their grid lines (and, scrolled sideways, the locked columns
    // unscrolled); each side at most kMaxChildRowsSide. FolderAnimationMax
    // becomes all descendants' height. A row without descendants changes
    // neither (the picture stays null).
    void Render_ChildRows(i64 row);
    static constexpr i64 kMaxChildRowsSide = 5000;
    // DraggingRowsImage: the owner's RenderDraggedRows picture as it comes,
    // else the dragged rows (DraggingRows) from the drag cache as if
    // unselected, with grid lines and locked columns, at three quarters of
    // their opacity, under a shadow (at the sides too with sideShadow); in
    // cell-selection mode without rows the one selected cell, or the
    // selection's text on a light box. DraggingRowsImageSpace becomes the
    // rows' whole height in points, while the picture holds only the rows
    // within the control's height in pixels (what the pointer can show of
    // it), never more than kMaxDraggingRowsSide. Every dragged row ends
    // selected.
    void Render_DraggingRows(bool sideShadow);
    static constexpr i64 kMaxDraggingRowsSide = 32000;
    // The selection text picture's largest size, and the text measured for it.
    static constexpr i64 kMaxDraggedTextWidth = 2000;
    static constexpr i64 kMaxDraggedTextHeight = 1000;
    // One column as the screen shows it (the column count: the area right
    // of the last column): its cells of the rows in view at their on-screen
    // heights, with grid lines, under its heading cell; translucent: four
    // fifths of the opacity. width -1: its own width in device pixels; below
    // 1 an empty picture one pixel wide, as high as the control.
    QImage render_Column(i64 column, bool translucent, i64 width);

    // ===== hierarchy, group and widget cells
    // (render/DataViewInternals_hierarchy.cpp, _groupheading.cpp,
    // _cellwidgets.cpp) Steps of Render_CellText: the tree column's indent,
    // row picture and disclosure triangle; a group row's heading; check-box,
    // progress, pop-up and date cells, cell pictures and container cells. They
    // share the cell's working values, device pixels of g.
    struct CellTextWork {
        i64 row = 0;
        i64 column = 0;            // data-source column
        ViewColumn ownerColumn{0}; // the column the owner's events get
        i64 x = 0;
        i64 y = 0;
        i64 width = 0;
        i64 height = 0;
        double scale = 1.0;
        ColorValue backgroundColor = 0;
        bool printing = false;
        bool opaqueBackground = false;
        i64 offsetX = 0;
        i64 offsetY = 0;
        QString cellText;
        i64 cellType = 0;
        double textLeft = 0.0;
        double textWidth = 0.0;
        i64 indent = 0;
        i64 widgetLeft = 0;
        i64 triangleRoom = 0;
        bool useCellValign = true;
        bool bold = false;
        bool italic = false;
        double size = 0.0;
        QString font;
        ColorValue textColor = 0;
        QImage rowPicture;
        double rowPictureScale = 1.0;
        QImage checkPicture;
        double checkWidth = 0.0;
    };
    void cellHierarchyMetrics(CellTextWork& w, bool isGroup);
    // The triangle, or the owner's DisclosureWidgetPaint, and the hit
    // rectangle a handler's change leaves in DisclosureHitRects.
    void cellDisclosureTriangle(QPainter& g, CellTextWork& w);
    void cellRowPicture(QPainter& g, const CellTextWork& w);
    // The bold title (or the drop pill), and under the pointer the show/hide
    // label and the group's container (GroupHideShowWidth, GroupHideShowLeft).
    void cellGroupHeading(QPainter& g, CellTextWork& w, bool dropTarget);
    void cellCheckBoxPrepare(CellTextWork& w);
    void cellCheckBoxRoom(CellTextWork& w);
    void cellCheckBoxDraw(QPainter& g, CellTextWork& w);
    void cellPicture(QPainter& g, CellTextWork& w);
    void cellProgressBar(QPainter& g, const CellTextWork& w);
    void cellPopupWidget(QPainter& g, CellTextWork& w, bool selected);
    void cellContainer(QPainter& g, CellTextWork& w, CellContainer* container);

    // ===== heading
    // (render/DataViewInternals_heading.cpp, _headingbackground.cpp; the
    // shading and the sort triangle are free functions in
    // render/HeadingShapes.h) Device pixels; a cell's top is 0.
    // The heading from content x `left` over `width` pixels: a cell for
    // every shown column in the stretch, then a filler cell; a new picture,
    // never null, as high as the heading (each side at most 32000 pixels).
    QImage Render_HeaderSeg(double left, double width);
    // One heading cell (column -1: the filler; row -1 for a heading, else
    // the row of a row-number cell): background (HeadingBackGroundPaint or
    // the standard one), sort mark, caption (HeadingTextPaint or
    // CellTextPaint, else plain text) and the check-all box.
    void Render_HeaderCell(QPainter& g, const QString& caption, i64 column, i64 x, i64 width,
                           i64 height, double scale, bool printing, bool drawBackground, i64 row,
                           bool pressed);
    // The custom sort triangle in g's pen colour, 5 points high and 10 from
    // the cell's right edge: apex down ascending, up descending. Nothing with
    // system sort indicators.
    void Render_SortTriangle(QPainter& g, bool descending, const IntRect& cell);
    // A heading cell's standard background: the flat or shaded custom look,
    // or the native one (the style's section and sort arrow) with separator
    // lines; the last column also paints the rest of g as a filler.
    void StandardHeadingBackgroundPaint(QPainter& g, i64 column, i64 x, i64 width, i64 height,
                                        bool printing, const QString& caption);
    // The colour the standard background leaves under a column's caption:
    // the custom look's colour, the native section's, or none (unset: the
    // page or strip shows through) where only separators and arrows are drawn.
    ColorValue StandardHeadingBackgroundColor(i64 column);
    // The native heading cell of size pixels: the style's section (sunken
    // when pressed) only without appearances (isMojave false) and with system
    // headers, then the sort arrow for a sort direction with system sort
    // indicators. The caption is never drawn here.
    QImage Render_MacHeaderCell(const QSize& size, const QString& caption, bool pressed,
                                bool sorted, i64 sortDirection);

    // ===== scrolling layer paint: locked columns, folder animation, grid lines, focus ring
    // (render/DataViewInternals_lockedcolumns.cpp, _folderanimation.cpp,
    // _gridlinepaint.cpp) The row pass's steps over the values of one paint.
    struct ScrollPaintPass {
        double Z = 1.0;  // the paint's zoom
        double Zc = 1.0; // the canvas's zoom
        double B = 1.0;  // backing scale
        DoubleRect L;    // the layer in view coordinates as the paint began
        DoubleRect a;    // the area, normalized
        double originX = 0.0;
        double originY = 0.0;
        i64 Hc = 0; // the control's height
        i64 H = 0;  // heading space, zoomed
        i64 Ws = 1; // segment width
        i64 s0 = 0; // first segment
        i64 Lw = 0; // locked width, device pixels
        i64 firstColumn = 0;
        i64 lastColumn = 0;
        i64 rowCount = 0;
        i64 columnCount = 0;
        i64 verticalShift = 0; // the last shift a gap or the folder animation gave a row
        bool gridLines = false;
        GridLineRects scrolledRects;
        GridLineRects lockedRects;
        std::vector<std::pair<QImage, IntRect>> lockedPictures;
    };
    // FloatingGroupHeading and FloatingGroupBottom for this paint.
    void findFloatingGroupHeading(ScrollPaintPass& p);
    // The row pass's range while a folder animates: as far below the area
    // as rows can rise into it while the folder opens, as far above as they
    // can be pushed into it while it closes, and the row after the folder
    // when its picture reaches into the area.
    void folderAnimationRange(ScrollPaintPass& p, i64& startRow, i64& endRow);
    // The animation's part of one row (y in g): true when the row is shown
    // by the child-rows picture alone.
    bool folderAnimationRow(QPainter& g, ScrollPaintPass& p, i64 row, i64& y);
    // The row's locked-column picture (cached per focus state, edged once
    // when rendered) and its place; with grid lines their rectangles too.
    void lockedColumnsRow(ScrollPaintPass& p, i64 row, i64 y, i64 h);
    void drawLockedColumns(QPainter& g, const ScrollPaintPass& p);
    void collectGridLineRects(ScrollPaintPass& p, i64 row);
    void collectLockedGridLineRects(ScrollPaintPass& p, i64 row, i64 y);
    // The ring's colour: the focus colour (the inactive selection colour
    // when the window or the focus is elsewhere, or the scheme lacks it),
    // its value folded into 0.5 .. 0.85.
    ColorValue focusRingColor();
    void drawFocusRing(QPainter& g, const ScrollPaintPass& p);
    void drawEditorSnapshot(QPainter& g, const ScrollPaintPass& p);

    // ===== clipboard, printing, PDF and XML
    // (output/DataViewInternals_selectiontext.cpp, _paste.cpp, _printing.cpp,
    // _pdf.cpp, _xml.cpp; the pure rules are output/ClipboardRules.h and
    // PrintLayout.h) Main thread only.
    // The selection as text: fields by TAB, lines by CR LF, no final line
    // end. Row mode: every data-source column of each selected row; cell
    // mode: the selected cells' bounding box, unselected cells empty. A
    // masked cell (type 8) always gives an empty field.
    QString SelectionAsText();
    // The field of one cell.
    QString selectionField(i64 row, SourceColumn column, bool rowMode);
    QString selectionField(DataSource& source, i64 row, SourceColumn column, bool rowMode);
    // The lines of rows (display indexes, in the order given), every column.
    QString rowLines(DataSource& source, const std::vector<i64>& rows);
    virtual void iCopy(); // the selection text as text/plain and text/tab-separated-values
    // Cell mode: as iCopy, then empties the selected cells but masked ones and
    // removes the rows whose cells are all selected. Row mode: the selected
    // rows with their subtrees onto the clipboard, then removed. A row goes
    // only with its whole subtree on the clipboard and none of it holding a
    // masked value; in row mode the others are not put on the clipboard
    // either. Nothing at all when nothing would be carried.
    virtual void iCut();
    // The clipboard's text into the grid (pasteText).
    virtual void iPaste();
    // Writes text from the selection's anchor on (ClipboardRules.h), raises
    // CellTextChange (view column) per written cell and selects those cells.
    // An empty text writes nothing; a row a handler removed meanwhile is
    // passed over.
    void pasteText(const QString& text);
    void pasteField(i64 row, ViewColumn column, const QString& field);

    // One page of rows from startRow into g (page units); answers the next
    // page's start row. Without a usable scale, width or column total
    // nothing is printed, PrintCellBorders gets no cells and the whole part
    // of startRow comes back.
    double iPrintPage(QPainter& g, double startRow, std::vector<i64> columns,
                      std::vector<i64> widths, bool printHeading, bool drawBackground,
                      bool exposeAllText, i64 offsetX, i64 offsetY, i64 width, i64 height,
                      double scale, i64 originX, i64 originY);
    // The printed height of the heading and every row at width (-1: the
    // control's), at a scale of at most 1; the heading alone when no scale
    // can be found.
    i64 iPrintHeight(bool exposeAllText, std::vector<i64> columns, i64 width);
    // Prints every page after the print dialog; false when it was cancelled,
    // a page did not advance or the painter failed.
    virtual bool iPrint(bool printHeading = true, bool drawBackground = false,
                        bool exposeAllText = true);
    // The same into a printer already set up (a PDF-format one in tests):
    // pages in points at the printer's page size.
    bool printOn(QPrinter& printer, bool printHeading, bool drawBackground, bool exposeAllText);
    // Pages into an open painter until the rows are done: false when a page
    // did not advance (the pages made are kept) or a new page failed.
    // newPage starts the next page.
    bool printPages(QPainter& g, const std::vector<i64>& columns, const std::vector<i64>& widths,
                    bool printHeading, bool everyPage, bool drawBackground, bool exposeAllText,
                    i64 width, i64 height, const std::function<bool()>& newPage);
    // The columns a page prints (none given: every column), their widths
    // (computed for width / scale unless one is given per column) and the
    // page scale; no scale when none can be found.
    struct PrintColumns {
        std::vector<i64> columns;
        std::vector<i64> widths;
        std::optional<double> scale;
    };
    PrintColumns printColumns(std::vector<i64> columns, std::vector<i64> widths, i64 width,
                              double scale);
    // A printed row's height: measured from its contents with all text
    // shown (once per run of pages, for the columns and widths of the run),
    // else as stored.
    i64 printedRowHeight(i64 row, bool exposeAllText, const std::vector<i64>& columns,
                         const std::vector<i64>& widths);
    // Drops what a run of pages kept from page to page: the text walk and
    // the measured row heights.
    void endPrintedWalks();
    // Writes the grid as a PDF file with info's settings (info is kept as
    // PDF_Info); true only when the painter ended cleanly and the file was
    // replaced. False for a null record or file.
    virtual bool iSaveAsPDF(const imvaro::FolderItem& file, std::shared_ptr<PDF_Info_TMN> info);
    // One page of the export into g, from mpdf_nextRow on.
    virtual void handle_pdfPrinterPaint(QPainter& g);
    // The PDF bytes alone (what iSaveAsPDF writes); empty when painting
    // failed or the rows would take more pages than a reader opens.
    QByteArray pdfBytes(PDF_Info_TMN& info);
    // The fewest pages of that height (in iPrintPage's units) the record's
    // rows can take, as iPrintPage lays them out; counted up to past the
    // most a document may hold.
    double pdfPagesAtLeast(const PDF_Info_TMN& info, i64 pageHeight);
    // The most pages a document may hold: a reader numbers a file's objects
    // below 2^23, and each page takes five of QPdfWriter's.
    static constexpr double kMaxPdfPages = 1'000'000;

    // The data source's table document, always with hidden marks.
    virtual std::unique_ptr<pugi::xml_document>
    toXML(const std::vector<i64>& rows, bool withColumns, bool withParents, bool withPictures);
    // Loads a table document before row (-1 appends), then hierarchy mode,
    // caches and layout follow the new contents.
    virtual void fromXML(const pugi::xml_document& document, i64 row);
    // The tallest and widest page a PDF reader is sure to open, in points.
    static constexpr i64 kMaxPdfPageSide = 14400;
    // The scheme's text on paper: the light scheme's text colour.
    static constexpr ColorValue kPaperTextColor = 0x000000u;
    // A scheme's text colour as printed: where the page shows through
    // (onPaper) a light colour would vanish, so the page's text colour.
    static ColorValue paperTextColor(ColorValue text, bool onPaper) {
        return onPaper && imvaro::lightOverWhite(text) ? kPaperTextColor : text;
    }

protected:
    // ===== scrolling layer paint
    // (render/DataViewInternals_scrollpaint.cpp) The canvas's paint hooks: the
    // rows from the row cache (copied at once through OpaquePictureCopy where
    // the target takes copies), then the owner's PaintScrollingLayer; the
    // drag layer and the scroll bars are left to the canvas.
    bool PaintScrollingLayer(QPainter& g, const DoubleRect& area, double zoom, double originX,
                             double originY) override;
    // The rows PaintScrollingLayer will copy from opaque cached pictures,
    // when they form one unbroken band (the common frame while scrolling):
    // the canvas draws no background under them.
    QRectF OpaqueScrollingArea(const DoubleRect& area, double zoom, double originX,
                               double originY) override;
    bool PaintDragLayer(QPainter& g, const DoubleRect& area, double zoom, double originX,
                        double originY) override;
    bool PaintScrollers(QPainter& g) override;
    // (render/DataViewInternals_overlaypaint.cpp) While a column is dragged
    // or resized only its feedback; else the owner's PaintOverlayLayer, the
    // floating group heading, the rows dragged within the list, a locked
    // cell's focus ring, the heading and the header-offset line.
    bool PaintOverlayLayer(QPainter& g, const IntRect& area, double zoom, double originX,
                           double originY) override;

public:
    // ===== pointer and keyboard input
    // (interaction/DataViewInternals_routing.cpp, _mousedown.cpp, _keys.cpp,
    // _drop.cpp; the rules are free functions in interaction/SelectionRules.h,
    // KeyCommands.h and DropRules.h.) The canvas's hooks these implement are
    // under "input hooks" below.
    // The modifier keys of the input event being handled (Backtab counts as
    // Shift), else the keyboard's live state. Command is Qt's ControlModifier.
    Qt::KeyboardModifiers modifierKeys() const;
    // Whether a dragged item is grid data: the drag in progress of a grid of
    // this process (the shared inProgressDragItem), or a drop whose source is
    // such a grid. Private types from anywhere else are a foreign drop.
    bool isGridDragItem(const QMimeData* item) const;
    // The press in the heading band: a resize edge, the check-all box or a
    // column's heading; answers what the press answers.
    bool MouseDownInHeading(double x, double y);
    // After a drop of this grid's own drag that asked for a move: the rows
    // the drag carries leave the grid.
    void takeOutDraggedRows();
    // The parent that rows of another drag dropped at dropRow go under (-1:
    // the top level, always for rows holding a group row): the one answer
    // the drag-over highlights and the drop reads the rows under.
    i64 dropParentAt(i64 dropRow, const QMimeData& item);

    // ===== heading press, release and commits
    // (interaction/DataViewInternals_headingpress.cpp, _release.cpp; the
    // arithmetic is interaction/ReleaseRules.h) Data-source columns; events
    // get view columns, except the heading's (ColumnReorder, SortColumn,
    // HeaderPressed), which name data-source columns.
    // The keys of the release event being handled, else the keyboard's
    // ordinary (not live) state.
    Qt::KeyboardModifiers releaseModifierKeys() const;
    // Before the dispatch: a plain press on one of several selected items
    // narrows the selection to it, when the pointer stayed in the press's area.
    void narrowSelectionAtRelease(const std::optional<Pair>& cell, i64 x, i64 y);
    // MoveColumn (also to its own place), ColumnReorder, the sort column
    // followed by its identifier, spans, overlaps, widths and a redraw.
    void commitColumnMove();
    // Replays the last accepted edge position on the expressions the resize
    // began with; when that moves any column by more than a point, the
    // columns go back to what the drag left. Ends the resize.
    void commitColumnResize();
    // SortColumn, HeaderPressed and the sort, when released on the pressed column.
    void releaseHeadingClick(double x, double y);
    // DoubleClick, the cell-mode selection and the editor on the pressed cell.
    void releaseDoubleClick(const std::optional<Pair>& cell);
    // Folders and groups, check boxes, pop-up and date cells, then the focus
    // and the edit delay.
    void releaseInCells(const std::optional<Pair>& cell, double x, double y);
    // A click on a cell's check box (also from the keyboard): unless the box
    // is disabled, checked becomes unchecked, unchecked and mixed checked,
    // stored with propagation; CellAction either way.
    void clickCellCheckBox(i64 row, i64 column);
    void releaseCheckBox(const Pair& cell);
    // Expands or collapses the folder or group row and sets its animation up;
    // a running animation turns where it has got to.
    void releaseDisclosure(i64 row);
    // Puts lifted rows down (or removes them, released outside the layer);
    // without an insertion point or a pressed row the pick-up is cancelled,
    // so that no lifted row stays hidden.
    void commitRowMove(double x, double y);
    // Row identifiers beside the display rows the press records: the press
    // notes them, the release finds the rows again (a row that is gone names
    // nothing). A field rewritten since the press is left as written.
    struct PressRowID {
        Pair recorded;
        std::uint32_t id = 0xFFFFFFFFu;
    };
    void notePressRowIDs();
    void resolvePressRowIDs();
    // Whoever fills DraggingRows notes their identifiers; the row move hands
    // the rows' present indexes on (gone rows left out).
    void noteDraggingRowIDs();
    std::vector<i64> resolvedDraggingRows();

    // ===== cell search and navigation
    // (interaction/DataViewInternals_cellsearch.cpp; the search rule is
    // interaction/CellSearch.h) Data-source columns throughout; the owner's
    // WillNavigateToCell sees view columns.
    // The cell under a content point (x from the first column's left edge, y
    // from the layer's top, heading band included): none without columns or
    // outside 0..layer width; row -1 in the heading band, and below the rows
    // -1, or with reportBelowRows -2 (the last row with belowRowsAsLast);
    // column count right of the last column; column 0 in a group row; a cell
    // covered by a taller cell or a span answers with its owner.
    std::optional<Pair> Find_CellFromXY(i64 x, i64 y, bool reportBelowRows, bool belowRowsAsLast);
    // The keyboard's next cell from startCell (CellSearch.h), then the
    // owner's WillNavigateToCell, whose answer wins; never none.
    Pair find_nextValidCell(const Pair& startCell, i64 columnStep, i64 rowStep, bool wrapRows);
    // Every cell, or with TabToEditableCellsOnly the interactive types only.
    bool Find_CellCanAcceptTabFocus(i64 row, i64 column);
    // The next row after row (direction 1) or before it (-1) that is not
    // hidden (rows hidden for a drag count as shown); Count or -1 when there
    // is none; 0 for any other direction.
    i64 find_nextVisibleRow(i64 row, i64 direction);
    // The next column after column that is not hidden; column itself when none.
    i64 find_nextVisibleColumn(i64 column);
    // Whether the column (display position) reaches into the visible range.
    bool Find_ColumnIsVisible(i64 column);
    // The window's focused control is the grid or inside it (the editor, a
    // container), or there is none.
    bool FocusIsChild();

    // ===== drag start
    // (interaction/DataViewInternals_dragstart.cpp) A platform drag of the
    // dragged rows (row mode) or the selected cells: true when one ran. The
    // owner's DragRows, DragCells or DragOut must agree; the payload is the
    // "rows" or "cels" document and the selection as text. With the move
    // flag the rows are hidden while the drag runs and taken out (by
    // identifier) only when a target took it as a move; otherwise they show
    // again.
    bool doBeginDragItem(bool dragOut);
    // The source half of a drop of this grid's own drag: raises DragAccepted
    // with the move flag (true for actions 0 and 2). It takes no rows out:
    // the drop does, once the dropped rows are in.
    virtual bool doRaiseDragAccepted(const QMimeData* item, DataViewInternals* target, i64 action,
                                     bool& move);
    // (The drag's text is SelectionAsText, under "clipboard, printing, PDF and XML".)
    // The present indexes of the rows the running drag carries
    // (DragCarriedRowIDs), gone rows left out.
    std::vector<i64> dragCarriedRows();

protected:
    // Runs the drag's own event loop (QDrag::exec); tests replace it.
    virtual Qt::DropAction execDrag(QDrag& drag, Qt::DropActions supported,
                                    Qt::DropAction preferred);

public:
    // ===== the edited cell
    // (engine/DataViewInternals_editedcell.cpp) Row and data-source
    // column; Pair{} (a row below 0) is none. Assigning ends the edit in
    // progress (CellLostFocus) and opens the editor on a cell (CellWillEdit:
    // true refuses and the refused cell is ended again), or with none cleans
    // up (re-sort by its column, row pictures, the editor parked and
    // emptied). A handler that opens or ends an edit meanwhile has the last
    // word. Without an editor (before open, after close) nothing happens.
    Pair editingCell() const { return meditingCell; }
    void set_editingCell(const Pair& cell);

    // ===== editing cycle
    // (interaction/DataViewInternals_editing.cpp) The handlers of the
    // in-place editor's events and the one end of an edit. Data-source
    // columns; the owner's events see view columns.
    static constexpr i64 kEndReasonReturn = 0;    // Return, line feed or Enter
    static constexpr i64 kEndReasonTab = 1;       // Tab or Shift-Tab
    static constexpr i64 kEndReasonFocusLost = 2; // focus lost, or another cell edited
    static constexpr i64 kEndReasonEscape = 3;    // nothing is stored
    void attachEditorHandlers();                  // when the editor is made
    bool HandleEditCell_KeyDown(CellEdit& editor, const QString& key); // true: consumed
    void HandleEditCell_LostFocus(CellEdit& editor);
    void HandleEditCell_GotFocus(CellEdit& editor);
    bool HandleEditCell_Paste(CellEdit& editor); // true: the owner pasted
    void HandleEditCell_TextChanged(CellEdit& editor);
    // Raises CellDidEdit (value and accept by reference); unless the owner
    // handled it, stores value in the edited row (found by the identifier
    // the edit kept; nothing when the row is gone) and raises CellTextChange,
    // only when reason is not Escape and accept stayed true. Answers accept.
    bool HandleEditCell_EndEditing(i64 row, i64 column, const QString& text, Variant& value,
                                   i64 reason);
    // While an edit ends, an EditCell waits (true: noted, the last one wins)
    // and runs once the end is over.
    bool deferEditCell(i64 row, i64 column); // view column
    void runDeferredEditCell();
    // The in-place editor's active text control; none before the grid opens.
    QWidget* EditorControl() const;
    // Whether the window's focus is in the open in-place editor (the editor
    // or a control inside it): keys and Tab there are the editor's.
    bool FocusInEditor() const;
    // The identifier of the edited row, and the row it is at now (-1 gone;
    // fallback for rows without identifiers).
    std::uint32_t editedRowID(i64 row);
    i64 rowOfEditedID(std::uint32_t id, i64 fallback);
    void tabToNextCell(i64 row, i64 column, bool backwards);
    void refocusEditorLater(); // the focus back to the editor from the event loop

    // ===== date picker glue
    // (interaction/DataViewInternals_datepickerglue.cpp; the picker is
    // interaction/TamrinDatePicker.h)
    void CancelDatePicker(); // closes the open date picker, calls no delegate
    // Hands a key to the open date picker. None open: the grid's date
    // choosing ends (inPopup, dateChooserCell) and false lets the key go on.
    bool DatePickerHandleKeyDown(const QString& key);

    // ===== cell focus and edit entry
    // (interaction/DataViewInternals_editentry.cpp) View columns in; the
    // kept cells are data-source columns.
    // Ends a running edit (reason 2; refused: the old edit keeps the focus
    // and nothing opens) and opens the editor on the cell; a row or column
    // below 0 opens none and focuses the grid. Asked for while an edit ends,
    // it runs once that end is over (the last one asked for wins).
    void iEditCell(i64 row, i64 column);
    // Makes the cell the focused cell and redraws it: no scroll, no focus
    // change, no event.
    virtual void iFocusCell(i64 row, i64 column);
    // The focused cell one navigation step on (the owner's
    // WillNavigateToCell may redirect it), scrolled into view; nothing
    // without a focused cell or when the step finds no other cell.
    void iNavigateToNextCell(i64 columnStep, i64 rowStep, bool wrapRows, double duration);
    // Takes every placed container off the grid, then places the cell's
    // container (data-source column) and hands it the keyboard focus when it
    // wants events, else focuses the grid. Answers the cell's container
    // (also one that wants no events), none without. Backwards (Shift-Tab)
    // hands the focus to the container's last control instead of its first.
    CellContainerRef iActivateCell(i64 row, i64 column, bool keepFocus, bool backwards = false);
    // The editor's text control, shown or not; none before the grid opens.
    QWidget* iActiveCell() const;

    // ===== pop-up and date cells
    // (interaction/DataViewInternals_popupcells.cpp; the places and the
    // start date are interaction/PopupCellRules.h) View columns in.
    // A pop-up cell's options in a menu over the cell; a choice sets the
    // option list's Index, and unless the owner's CellPopupMenuAction takes
    // it, stores the index and raises CellTextChange, Change and CellAction.
    // The row is followed by identifier through the menu's loop: nothing is
    // written when it went or is no longer a pop-up cell.
    void iShowPopupMenu(i64 row, i64 column);
    // Lets the owner limit the dates (prepareDatePicker), then opens the
    // date picker under the cell; the choice arrives in Handle_DateSelection.
    void iShowDatePicker(i64 row, i64 column);
    // The picker's answer: a date is stored in the date cell (its row
    // followed by identifier) and CellAction, CellTextChange and Change
    // follow; none only ends the date choosing.
    void Handle_DateSelection(QWidget* control, std::optional<QDateTime> date);
    // Runs the pop-up menu at a global point with the checked item under it
    // and answers the chosen item (none: dismissed); unset, QMenu::exec.
    // Tests set it.
    std::function<QAction*(QMenu& menu, const QPoint& globalPos, QAction* checked)> PopupMenuRunner;

    // ===== press-and-hold and hover
    // (interaction/DataViewInternals_holdhover.cpp; HandleTimer_HoldingMouse
    // and HandleTimer_HoveringMouse are under "engine core: row caches and utilities")
    // The picture's distance from the press: offsets past 1000 become 200.
    static i64 holdPressOffset(i64 offset);

    // ===== the hit tracker
    // (interaction/DataViewInternals_widgethits.cpp; the tracker is
    // interaction/HitTracker.h) Made when the grid opens: a press on the
    // grid over a cell whose container is not placed goes to that container.
    void installHitTracker();
    friend class HitTracker;

    // ===== widget hit tests
    // (interaction/DataViewInternals_widgethits.cpp; the boxes are
    // interaction/CellWidgetHits.h) A cell (data-source column) and a layer
    // point without zoom. A test of the right kind of cell sets or clears
    // LastClickedCheckbox (check box) or LastClickedDisclosure (triangle and
    // group label share it); any other cell answers false and leaves it.
    bool hitTest_Disclosure(const Pair& cell, i64 x, i64 y);
    bool hitTest_Checkbox(const Pair& cell, i64 x, i64 y);
    bool hitTest_Group(const Pair& cell, i64 x, i64 y);
    // Whether control sits somewhere inside the grid (not the grid itself).
    bool isChild(const QWidget* control) const;

    // ===== drags, drag pictures, Edit menu, hover, wheel and context menus
    // (interaction/DataViewInternals_drags.cpp, _dragshadow.cpp, _editmenu.cpp,
    // _hover.cpp; the rules are interaction/DragRules.h)
    // The targets the columns slide to (ColumnDragNewPositions) once column
    // ColumnDraggingIndex stands at ColumnDragNewIndex.
    void Calculate_ColDragNewPos();
    // picture at (left margin, top margin) of a larger transparent picture,
    // over a blurred black shadow (opacity 0.6) that shows only where the
    // picture does not cover it; margins size / 2 left, size right, size / 3
    // above and 0.7 size below, per side asked for. picture is not changed.
    QImage AddShadow(const QImage& picture, i64 size, bool top, bool bottom, bool left, bool right);
    // The Edit menu's commands on the grid: true when handled. The owner's
    // EditCopyHandler, EditCutHandler and EditPasteHandler come first; while
    // an edit is open Copy, Cut and Paste work on the editor's text, and
    // Select All selects the editor's text while it shows.
    bool EditCopy_Action();
    bool EditCut_Action();
    bool EditPaste_Action(); // true whenever anything was pasted
    bool EditSelectAll_Action();
    // The range a row drag selection left selected at its last step (rows,
    // identifiers at its ends, counts), so that the next step of the same
    // drag touches only the rows between the two ranges.
    struct DragSelectionRecord {
        bool valid = false;
        i64 lo = -1;
        i64 hi = -1;
        i64 count = -1;
        i64 selectionCount = -1;
        i64 loID = 0;
        i64 hiID = 0;
    };
    // Clears every drop mark a rows drag-over left (insertion point, drop
    // parent, placeholder row and picture) and redraws.
    void clearDropFeedback();

protected:
    bool EdgeScroll(i64 x, i64 y) override; // true keeps the canvas from scrolling
    bool MouseMoveScrollingLayer(double x, double y) override;
    void MouseExit() override;
    bool MouseWheelOverlayLayer(i64 x, i64 y, i64 deltaX, i64 deltaY) override;
    bool MouseWheelScrollingLayer(double x, double y, double& deltaX, double& deltaY) override;
    bool ConstructContextualMenuScrollingLayer(QMenu& base, i64 x, i64 y) override;
    bool ContextualMenuActionScrollingLayer(QAction* hitItem) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;     // the drop marks go
    void contextMenuEvent(QContextMenuEvent* e) override; // the hover timer stops first

private:
    // The drag's branches (each answers true when it ended the drag event).
    bool columnDragStep(double x);
    void inListRowDrag(double x, double y);
    void dragSelection(double x, double y);

protected:
    // ===== input hooks (the canvas's per-level events)
    // (interaction/DataViewInternals_routing.cpp)
    // Control level: the owner's same-named events.
    bool MouseDown(i64 x, i64 y) override;
    void MouseDrag(i64 x, i64 y) override;
    void MouseUp(i64 x, i64 y) override;
    void MouseMove(i64 x, i64 y) override;
    void MouseEnter() override;
    void KeyUp(const QString& key) override;
    bool ConstructContextualMenu(QMenu& base, i64 x, i64 y) override;
    bool ContextualMenuAction(QAction* hitItem) override;
    bool DoubleClick(i64 x, i64 y) override; // marks the press; the release raises DoubleClick
    bool DragOver(i64 x, i64 y, const QMimeData* obj, i64 action) override; // never accepts
    void DropObject(const QMimeData* obj, i64 action) override;
    // Overlay level: no logic (drags are never accepted here).
    bool MouseDownOverlayLayer(i64 x, i64 y) override;
    void MouseDragOverlayLayer(i64 x, i64 y) override;
    void MouseUpOverlayLayer(i64 x, i64 y) override;
    bool MouseMoveOverlayLayer(i64 x, i64 y) override;
    bool ConstructContextualMenuOverlayLayer(QMenu& base, i64 x, i64 y) override;
    bool ContextualMenuActionOverlayLayer(QAction* hitItem) override;
    bool DragOverOverlayLayer(i64 x, i64 y, const QMimeData* obj, i64 action) override;
    void DropObjectOverlayLayer(const QMimeData* obj, i64 action) override;
    // Scrolling level (content points): the grid's own behaviour.
    bool MouseDownScrollingLayer(double x, double y) override;
    void MouseDragScrollingLayer(double x, double y) override;
    void MouseUpScrollingLayer(double x, double y) override;
    bool DragOverScrollingLayer(double x, double y, const QMimeData* obj, i64 action) override;
    void DropObjectScrollingLayer(const QMimeData* obj, i64 action) override;
    // Every key but Page Up and Page Down.
    bool KeyDown(const QString& key) override;
    // Qt's events: Tab and Backtab reach KeyDown, the event's modifier keys
    // are kept while it is handled, and a drop's source is noted.
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

public:
    // ===== events (the owner's table)
    // (engine/DataViewInternals.h)
    // The engine's events, raised to the public control (which passes all but
    // Activate, BackingScaleChanged, Deactivate, EnableMenuItems and Scrolled
    // on to its owner). An unset event answers false or nothing.
    // Rows and columns are view indexes; references are in/out arguments the
    // handler may change; a true result means the handler did the work and
    // the engine's default is skipped. Drag items the grid is building are
    // mutable, dropped ones const.
    // The events the public control passes on to its owner (DataView::events
    // is this table): a member for each event of the one list, OwnerEvents.h.
    struct OwnerEvents {
#define TAMRIN_GRID_DECLARE_EVENT(name, ...) std::function<__VA_ARGS__> name;
        TAMRIN_GRID_OWNER_EVENTS(TAMRIN_GRID_DECLARE_EVENT)
#undef TAMRIN_GRID_DECLARE_EVENT
    };
    // The engine's table: the owner's events and five the public control
    // keeps for itself.
    struct Events : OwnerEvents {
        std::function<void()> Activate;
        std::function<void(double scale)> BackingScaleChanged;
        std::function<void()> Deactivate;
        std::function<void()> EnableMenuItems;
        std::function<void()> Scrolled;
    };
    Events events;

    // Raises an event: the handler's result, or the result type's default
    // (false, nothing, a null picture or data source) when none is attached.
    //   if (raise(events.CellClick, row, column, x, y)) return;
    template <typename R, typename... P, typename... A>
    static R raise(const std::function<R(P...)>& event, A&&... args) {
        if (!event) return R();
        return event(std::forward<A>(args)...);
    }

protected:
    // ===== canvas hooks (protected virtual overrides)
    // (engine/DataViewInternals_core.cpp)
    // Opening and closing of the control (the canvas's Open and Close).
    void Open() override;
    void Close() override;
    // The open in-place editor keeps Tab for the editing cycle; every other
    // focus move goes on as for any widget (the grid's own Tab and Backtab
    // never come here: event() hands them to its keys, interaction/_routing.cpp).
    bool focusNextPrevChild(bool next) override;
    // ===== life-cycle events (the canvas's hooks)
    // (engine/DataViewInternals_lifecycle.cpp) The window's activation and the keyboard focus: the
    // owner's events of the same names; each focus state keeps its own row caches, so none is
    // dropped. A focus loss while this grid's date picker is open raises
    // nothing. The scroll-bar area lies below the heading and right of the
    // locked columns; the owner may change it (AdjustScrollerBounds).
    void Activate() override;
    void Deactivate() override;
    void GotFocus() override;
    void LostFocus() override;
    // Steps the running animations before each frame; true asks for another
    // frame (also while only the column drag animates).
    bool doPreRender() override;
    void AdjustScrollerBounds(IntRect& bounds) override;
    void BackingScaleChanged(double scale) override;
    void Resizing() override;
    void Resized() override;
    void Scrolled() override;
    void ScrollingLayerSizeChanged() override;
    void ZoomChanged() override;

public:
    // ===== state
    // (engine/DataViewInternals.h)
    // Fields are public: the engine is internal, and its concerns (and tests)
    // read and write each other's state as one class.
    // ----- Data source, editing and initial content
    // the data model; read and replaced only through iDataSource, whose reading form creates and
    // attaches a data source when there is none; the constructor gives the engine its own
    std::shared_ptr<DataSource> mDataSource;
    // What iDataSource answers after close: empty, and no grid's.
    std::shared_ptr<DataSource> mDetachedDataSource;
    // public UseTempDataSourceForColumnResize: kept and answered; a column resize works on the
    // grid's own data source either way
    bool mUseTempDataSourceForColumnResize = false;
    // the in-place editor, created hidden when the control opens and dropped when it closes
    std::unique_ptr<CellEdit> Edit;
    Pair meditingCell; // the cell being edited (editingCell
    // identifier of the row whose cell is being edited or was edited last, in its low 32 bits (all
    // ones means none), set and reset by editingCell; the sort driver finds that row again with
    // it; it reads 0 until the first edit
    std::uint64_t LastEditingRow = 0;
    static constexpr std::uint64_t kNoEditingRow = 0xFFFFFFFFu; // LastEditingRow's "none"
    std::uint64_t EditGeneration = 0;                           // counts the edits opened and ended
    std::optional<Pair> DeferredEditCell; // an EditCell asked for while an edit ends
    // public AutoExpandCellEditor: the editor grows with its text
    bool mAutoExpandCellEditor = false;
    QString mInitialValue; // public InitialValue: content loaded when the control opens
    // set when a heading is assigned through iHeading; once set, opening takes no headings from
    // InitialValue
    bool HeadingWasSet = false;
    // prototype copied for every new column (iColumnDefaults, created on first use)
    ListColumnRef miColumnDefaults;
    // the last text assigned to iColumnWidths (comma-separated width expressions);
    // iDefaultColumnWidth consults it
    QString inspectorColumnWidths;
    std::shared_ptr<PDF_Info_TMN> mPDF_Info; // PDF export settings (PDF_Info; null until given)
    double mpdf_nextRow = 0.0;               // first row of the next PDF page during an export
    // set while pages are printed in a run: the view is refreshed once at its end instead of after
    // every page
    bool mPrintingPages = false;
    // set while a printed cell shows a light page (no background, or a light or translucent one):
    // a dark scheme's light text colour (iTextColor) is then the light scheme's
    bool mPrintingOnPaper = false;
    // the export's page height in the units iPrintPage draws in (a single page taller than a PDF
    // page may be goes on over further pages)
    i64 mpdf_pageHeight = 0;

    // ----- Behaviour settings
    i64 mSelectionType = 0;               // SelectionType
    bool mCellSelectionMode = false;      // CellSelectionMode: cells rather than rows are selected
    bool IRequiresSelection = false;      // RequiresSelection
    bool iTabToEditableCellsOnly = false; // TabToEditableCellsOnly
    // EditDelay; assigning it sets the hover timer's period to 1000 times the value in
    // milliseconds; until it is assigned it reads 0 while the hover timer runs at 1000 ms
    double mEditDelay = 0.0;
    // DragDelay; assigning it sets the hold timer's period to 1000 times the value in milliseconds
    double mDragDelay = 0.8;
    bool mEnableDrag = false;         // EnableDrag
    bool mEnableDragReorder = false;  // EnableDragReorder
    bool iAllowColumnReorder = false; // AllowColumnReorder
    // AccessColumnsByInsertionOrder: column indexes handed to the engine are translated through
    // the data source's column order (mapColumn)
    bool iAccessColumnsByInsertionOrder = false;
    bool iSnapToRowTops = false; // SnapToRowTops
    i64 mSortColumn = -1;        // the sort column (iSortColumn), -1 for none
    // ParentForDrag (engine property): the folder row shown as the parent of a drop, -1 for none;
    // assigning a different value invalidates the old and the new row
    i64 mParentForDrag = -1;
    // FloatGroupRows: the group row of the rows at the top edge stays in view
    bool iFloatGroupRows = true;
    i64 iFolderAnimationStyle = 0;         // FolderAnimationStyle
    double mFolderAnimationDuration = 0.0; // FolderAnimationDuration
    double manimationDuration = 0.0;       // AnimationDuration (row drag animation)
    bool iDrawsCellRect = true; // DrawsCellRect: the painting of the layers raises DrawCellRect
    // GridlinePaintEnabled: the grid-line pass (with its GridlinePaint event) runs even when no
    // grid-line style above 1 and no cell border asks for it
    bool mGridlinePaintEnabled = true;
    // ControlCellsUseSystemFont: check-box, pop-up and similar cells draw their text in the system
    // font
    bool mControlCellsUseSystemFont = true;
    // iPaintEmptyRows (engine property): rows are painted below the last row
    bool mPaintEmptyRows = false;

    // ----- Columns and layout
    bool mColumnsResizable = true; // public ColumnsResizable
    i64 mColumnResizingMode = 0; // public ColumnResizingMode: how column widths are reduced to fit
    // public ColumnUserResizingMode: how a user's drag changes widths
    i64 mColumnUserResizingMode = 0;
    bool mAllowsOverflow = false;         // public AllowsOverflow
    bool mAllowsUnderflow = false;        // public AllowsUnderflow
    bool mZoomScalesColumnWidths = false; // public ZoomScalesColumnWidths
    i64 LockedColumnCount = 0;            // number of locked columns at the left (iLockColumns)
    // column being resized by the user (ColumnResizingIndex), -1 for none
    i64 mColumnResizingIndex = -1;
    // integer column widths last computed (ColumnWidths; emptied whenever they may be stale
    std::vector<i64> CachedColumnWidths;
    std::vector<double> ScaledColumnWidths; // column widths multiplied by zoom and backing scale
    std::vector<double> colx; // left edge of every column, plus the right edge of the last
    // area of the scroll bars below the heading and right of the locked columns
    // (Calculate_ScrollerBounds; the constructor sets 0, 0, 100, 100
    std::optional<IntRect> ScrollerBounds;
    // how many rows the row-picture caches keep; recomputed by Calculate_cacheRowCount
    i64 CacheRowCount = 200;
    // top of every row in the scrolling layer; cut back by reset_rowtops and computed again as
    // rows are asked for
    std::vector<i64> RowTops{0};
    // per row, which of the two alternating background colours it takes; emptied by reset_rowtops
    // and computed again as rows are asked for
    std::vector<bool> RowBGSequence{false};
    // group row floating at the top edge in the last paint, -1 for none
    i64 FloatingGroupHeading = -1;
    i64 FloatingGroupBottom = 0; // bottom edge of that floating group row
    // IsLiveResizing: the window is being resized live (set by the hit-tracker view
    bool mIsLiveResizing = false;

    // ----- Heading
    bool miHasHeading = false;     // iHasHeading: the grid shows a heading row
    i64 miHeadingHeight = 0;       // iHeadingHeight
    i64 miHeaderOffset = 0;        // iHeaderOffset: space above the heading
    QString mHeadingFont;          // iHeadingFont
    i64 mHeadingTextSize = 0;      // iHeadingTextSize
    bool miFlatHeader = false;     // iFlatHeader
    bool mColorIzedHeader = false; // iColorIzedHeader
    i64 iHeadingBGAlpha = 0;       // public HeadingBGAlpha
    bool iStaticHeader = false;    // public StaticHeader; also set by iEnableVibrantHeader
    // set by iEnableVibrantHeader; the heading is drawn over a native translucent view
    bool hasVibrantHeader = false;
    // iUsesSystemHeaders: heading colours come from the colour scheme and heading font, size and
    // height from the system
    bool mUsesSystemHeaders = true;
    bool mUsesSystemSortIndicators = true; // iUsesSystemSortIndicators
    // HeaderHoverColumn: column whose heading the pointer is over, -1 for none
    i64 mHeaderHoverColumn = -1;
    i64 LastHeadingColumnMouseDown = -1; // column whose heading is held down, -1 for none

    // ----- Colours, fonts and grid lines
    ColorValue miHeadingBGColor = 0x00444444u;           // iHeadingBGColor
    ColorValue miHeadingDisabledTextColor = 0x00666666u; // iHeadingDisabledTextColor
    ColorValue miHeadingSelectedBGColor = 0x00000000u;   // iHeadingSelectedBGColor
    ColorValue miHeadingSelectedTextColor = 0x00000000u; // iHeadingSelectedTextColor
    ColorValue miHeadingTextColor = 0x00FFFFFFu;         // iHeadingTextColor
    // iListBackgroundColorA, the first (or only) row background
    ColorValue miListBackgroundColorA = 0x00FFFFFFu;
    // iListBackgroundColorB, the second alternating row background
    ColorValue miListBackgroundColorB = 0x00FFFFFFu;
    // the first row background taken from the system by UpdateSystemColors; iListBackgroundColorA
    // returns it while mUsesSystemColors is set
    ColorValue miListBackgroundColorASYS = 0x00FFFFFFu;
    ColorValue miListBackgroundColorBSYS = 0x00FFFFFFu;    // the same for the second background
    ColorValue miListDisabledHighlightColor = 0x00CCCCCCu; // iListDisabledHighlightColor
    ColorValue miListDisabledTextColor = 0x00666666u;      // iListDisabledTextColor
    ColorValue miListHighlightColor = 0x00000000u;         // iListHighlightColor
    ColorValue miListHighlightedTextColor = 0x00FFFFFFu;   // iListHighlightedTextColor
    ColorValue miTextColor = 0x00000000u;                  // iTextColor
    bool mUsesSystemColors = true; // iUsesSystemColors: list colours come from the colour scheme
    bool iUsesAlternatingRowColors = false; // public UsesAlternatingBackgroundColors
    QString mTextFont;                      // iTextFont
    double mTextSize = 0.0;                 // iTextSize
    bool mTextBold = false;                 // iTextBold
    bool mTextItalic = false;               // iTextItalic
    i64 miTextWrapMode = 0;                 // iTextWrapMode
    // iVerticalAlignment: the grid's vertical alignment of cell content, used when neither cell
    // nor column sets one
    i64 mVerticalAlignment = 2;
    i64 miCellPadding = 0;         // iCellPadding
    QString mSystemFont;           // SystemFont
    QString miGroupHideText;       // iGroupHideText, the hide label of group rows
    QString miGroupShowText;       // iGroupShowText, the show label of group rows
    i64 miGridLinesHorizontal = 0; // iGridLinesHorizontal: style of the horizontal grid lines
    ColorValue miGridLinesHorizontalColor = 0x00000000u; // iGridLinesHorizontalColor
    i64 miGridLinesVertical = 0;                         // iGridLinesVertical
    ColorValue miGridLinesVerticalColor = 0x00000000u;   // iGridLinesVerticalColor
    // the colour scheme: colour name → colour, refilled by UpdateSystemColors; the constructor
    // creates it empty
    QHash<QString, ColorValue> SystemColorsDict;
    // the system's alternating row colours, filled by UpdateSystemColors
    std::vector<ColorValue> SystemAlternatingRowsColors;
    // the live colours the cell background paints selections and rows with (colours read from the
    // palette at each rebuild; invalid until then)
    std::vector<QColor> mojaveAlternatingContentColor; // Base, AlternateBase
    QColor MojaveSelectedRowColor;                     // Highlight (active)
    QColor MojaveSelectedRowColorDisabled;             // Highlight (inactive)
    QColor mojaveControlBackgroundColor;               // Base
    QImage popupMenuIMG; // no picture is kept here (PopupArrowsImage is); emptied by a rebuild

    // ----- Picture caches and drawing records
    // rendered rows of the scrolling columns while the window is active and the grid has the
    // focus: row → Dictionary of segment → Picture
    RenderedRowsDict mRenderedRows;
    // the same while the window is active and the grid has not the focus
    RenderedRowsDict mRenderedRowsUnfocus;
    RenderedRowsDict mRenderedRowsInactive; // the same while the window is inactive
    // the three caches for the locked columns, in the same three states
    RenderedRowsDict mRenderedLockedColumnRows;
    RenderedRowsDict mRenderedLockedColumnRowsUnfocus;  //
    RenderedRowsDict mRenderedLockedColumnRowsInactive; //
    // rendered heading pictures; replaced by a new empty dictionary whenever the heading must be
    // drawn again
    std::unordered_map<i64, QImage> RenderedHeading;
    // the cached row segments in the order they were cached, used to trim the caches to
    // CacheRowCount; each names the focus-state cache it was stored in, so that its eviction
    // reaches the picture whichever state is current then
    struct RowSegCacheEntry {
        i64 row = 0;
        i64 segment = 0;
        RenderedRowsDict DataViewInternals::*cache = nullptr;
    };
    std::deque<RowSegCacheEntry> RowSegCacheList;
    std::vector<QImage> RowPictureCache; // row pictures kept for reuse
    // the rows of the locked-column caches in the order their pictures were made, oldest first,
    // each with the focus-state cache it went into (segment unused), so the bound evicts from
    // the cache that holds the picture; emptied whenever all row caches are dropped
    std::deque<RowSegCacheEntry> CachedLockedColRows;
    // rendered pictures of rows being picked up for a drag
    RenderedRowsDict rendered_DraggingRows;
    // cell key → the cell's rectangle including spans and overlaps, as last computed
    // (Calculate_GridRect); replaced when stale
    std::unordered_map<i64, DoubleRect> gridLineRects;
    // the bottom edges the last grid-line pass drew (drawGridLines), by cell
    // index with its sign bit flipped (GridLines::markKey); kept until the next
    FlatSet<std::uint64_t> DrawnGridLinesB;
    FlatSet<std::uint64_t> DrawnGridLinesL; // the same for left edges
    FlatSet<std::uint64_t> DrawnGridLinesR; // the same for right edges
    FlatSet<std::uint64_t> DrawnGridLinesT; // the same for top edges
    // row → rectangle of its disclosure triangle as last drawn, used by the disclosure hit test
    std::unordered_map<i64, DoubleRect> DisclosureHitRects;
    i64 GroupHideShowLeft = 0;  // left edge of the show or hide label of a group row, as last drawn
    i64 GroupHideShowWidth = 0; // width of that label
    // every row waiting for the deferred row invalidation (iInvalidateRow)
    std::unordered_set<i64> InvalidRows;
    // whether the window was active at the last paint of the scrolling layer
    bool LastActiveState = true;
    QImage ChildRowsImage; // picture of the child rows during a folder's open or close animation
    QImage CheckboxCheckedPic;         // cached check-box picture, checked, active window
    QImage CheckboxUncheckedPic;       // unchecked
    QImage CheckboxMixedPic;           // mixed
    QImage CheckboxInactiveCheckedPic; // checked, inactive window
    QImage CheckboxInactiveMixedPic;   // mixed, inactive window
    // the check-box pictures are current; cleared by appearance changes and iRedraw
    bool CHeckBoxImageValid = false;
    QImage PopupArrowsImage; // cached arrows of a pop-up cell
    QImage PopupCalImage;    // cached calendar button of a date cell
    // the progress bar's frame in points, kept from request to request as the indicator widget's:
    // only a new width resizes it (Render_ProgressBar)
    QSizeF ProgressBarFrame;

    // ----- Spans, overlaps and cell containers
    // cell key of a cell covered by a column span → cell key of the spanning cell
    std::unordered_map<i64, i64> SpannedCells;
    // cell key of a cell covered by a taller cell above → cell key of that cell
    std::unordered_map<i64, i64> OverlappedCells;
    std::unordered_map<i64, i64> OverlappedRows; // covered row → row of the covering cell
    std::unordered_set<i64> OverlappingCells;    // cell key of a tall cell that covers something
    // owner → the covered keys it wrote (may list keys taken since), so one
    // cell's entries go without a walk over the map
    OwnerIndex SpanOwners;
    OwnerIndex OverlapOwners;
    // each live cell container embedded in the grid (the container a host gave, or the instance
    // made in its place) → its clone, the hidden stamp its cells are drawn from
    // (Render_CellContainer); emptied at close
    std::unordered_map<CellContainer*, CellContainerRef> CellContainerClones;
    Pair ActiveContainerCell; // cell whose container is placed for interaction (AdjustContainer
    // a container a host gave that belongs to another parent → the instance of its class the grid
    // shows and places instead (a key of CellContainerClones), made once for it
    std::unordered_map<CellContainer*, CellContainerRef> CellContainerInstances;
    // The grid's watch over the containers it embedded: a destroyed one's pair is forgotten, and
    // the hosts' own containers are handed back (no parent) before the grid goes, since their
    // hosts own them. Declared after the maps, so it goes first.
    struct EmbeddedContainers {
        QObject watch; // context of the destroyed connections
        std::vector<QPointer<QWidget>> hostOwned;
        EmbeddedContainers() = default;
        EmbeddedContainers(const EmbeddedContainers&) = delete;
        EmbeddedContainers& operator=(const EmbeddedContainers&) = delete;
        ~EmbeddedContainers();
    };
    EmbeddedContainers mEmbeddedContainers;
    // the data model's cell key (row and column identifiers, so an animation follows its cell
    // through sorts and moves) → record of an animated cell height (iCellHeight), in key order
    std::map<std::uint64_t, CellHeightAnimation> CellHeightAnimatingDict;
    // a cell height animation is running; stepped by each frame
    bool CellHeightAnimationTimer = false;

    // ----- Pointer, keyboard and menu state
    // the cell last clicked or selected; the hover timer starts editing when the pointer rests on
    // it
    Pair LastClickedCell;
    Pair LastClickedCheckbox;   // cell whose check box is being pressed
    Pair LastClickedDisclosure; // cell whose disclosure triangle or group label is being pressed
    Pair LastClickedPopup;      // cell whose pop-up or calendar button is being pressed
    // the rows of the three pressed cells above by identifier (notePressRowIDs)
    PressRowID LastClickedCellID;
    PressRowID LastClickedCheckboxID;
    PressRowID LastClickedDisclosureID;
    Pair ShiftKeyDownCell;                   // anchor cell of a selection extended with Shift
    Pair MousingCell;                        // cell under the pointer
    Pair LastMousingCell;                    // cell under the pointer at the previous move
    std::optional<IntRect> ClickAndHoldRect; // area of a press that can turn into a press-and-hold
    i64 downy = 0;                    // vertical position of the press, read by the hold timer
    bool DidClickInSelection = false; // the press landed on something already selected
    bool inDoubleClick = false;       // a double click is being handled
    bool PreventDoubleClick = false;  // the next double click is ignored
    Pair CMCell;                      // cell of the open contextual menu
    // the row identifier of CMCell's row at the context click (0: none, as for virtual rows, whose
    // index stands): the action resolves the row by it and drops the act when the row is gone
    std::int64_t CMCellRowID = 0;
    bool ContextualMenuInHeader = false;    // the contextual menu was opened on the heading
    Pair dateChooserCell;                   // cell whose pop-up calendar is open
    std::uint32_t dateChooserRowID = 0;     // identifier of dateChooserCell's row
    std::uint64_t DatePickerGeneration = 0; // answers of older pickers are ignored
    bool inPopup = false;                   // a cell's pop-up menu or calendar is open
    // the modifier keys of the input event being handled (modifierKeys); none between events
    std::optional<Qt::KeyboardModifiers> mEventModifiers;
    // the source Qt reports for the drag hovering or dropped now (isGridDragItem)
    QPointer<QObject> mDropEventSource;
    // the press catcher over cells with containers (installHitTracker)
    QPointer<HitTracker> hitTrackingView;

    // ----- Row drags
    QPointer<QMimeData> CurrentDragItem; // the drag item this grid is building or dragging
    // set when a drag starts and read when a drop arrives
    QPointer<DataViewInternals> inProgressDragSource;
    // the drag item of the drag a grid of this process started last, shared by
    // all grids; cleared by the next drop on any grid
    static inline QPointer<QMimeData> inProgressDragItem;
    Pair DragCell;                  // cell where a drag started
    Pair LastDragCell;              // cell under the pointer at the previous drag step
    Pair LastDragOverCell;          // cell under a dragged item at the previous drag-over
    std::vector<i64> DraggingRows;  // rows being dragged
    QImage DraggingRowsImage;       // picture of the dragged rows
    i64 DraggingRowsImageSpace = 0; // height kept free for the dragged-rows picture
    // rectangle of the dragged-rows picture (Calculate_draggingImageRect)
    std::optional<DoubleRect> DraggingImageRect;
    bool DragInLockedCol = false; // the press landed in a locked column
    bool DragIsOut = false;       // the drag has left the grid
    bool DragReordering = false;  // an in-grid reorder of rows is running
    // distance from the top of the first picked-up row to the press, times the zoom, set when rows
    // are picked up; a distance above 1000 is replaced by 200
    i64 DragReorderYOffset = 0;
    i64 DragY = 0; // vertical pointer position of the drag
    // row after which the drop mark stands (-1: before the first row); -2 while none is shown
    i64 DropInsertionAfterRow = -2;
    bool ExpandGroupOnDrop = false; // the drop will expand the group row under the pointer
    bool ShouldAutoscroll = false;  // the drag scrolls the grid at its edges
    // height of the dragged-rows gap at the previous step (row-drag animation)
    i64 lastheightofdrag = 0;
    i64 lasttopofdrag = 0;                  // top of that gap at the previous step
    double DragRowAnimationOffset = 0.0;    // offset of the row-drag animation
    double DragRowAnimationPercent = 0.0;   // progress of the row-drag animation
    double DragRowAnimationStartTime = 0.0; // start time of the row-drag animation
    bool DragRowAnimationTimer = false; // the row-drag animation is running; stepped by each frame
    // the painting has drawn the row-drag animation's current progress (the painting sets it)
    bool DragrowAnimationRendered = true;
    // the identifiers of DraggingRows (noteDraggingRowIDs)
    std::vector<std::uint32_t> DraggingRowIDs;
    bool mDropLandedHere = false; // a drop of this grid's own drag landed on it while it ran
    // the identifiers of the rows the running drag carries (its "rows"
    // payload): the only rows a move hides, moves or takes out
    std::vector<std::uint32_t> DragCarriedRowIDs;
    // the range the last step of a row drag selection left selected
    DragSelectionRecord mDragSelection;
    // rows and the cell a drawing shows unselected (renderSelected)
    std::unordered_set<i64> RenderRowsUnselected;
    std::optional<Pair> RenderCellUnselected; // row, data-source column

    // ----- Column drags and user resizing
    i64 ColumnDraggingIndex = -1; // column being dragged to a new place, -1 for none
    i64 ColumnDraggingOffset = 0; // pointer offset recorded when the column's heading was pressed
    QImage ColumnDragImage;       // picture of the dragged column
    i64 ColumnDragNewIndex = 0;   // place the dragged column would take
    // target left edges of the columns during a column drag (Calculate_ColDragNewPos)
    std::vector<i64> ColumnDragNewPositions;
    std::vector<i64> ColumnDragCurrentPos; // current, moving left edges of the columns
    bool ColDragAnimating = false; // columns are moving to their new places; read by each frame
    i64 dragx = 0;                 // horizontal pointer position of a column drag
    // pictures of the columns during a column drag or resize; emptied when they go stale
    std::vector<QImage> DraggingColumnImages;
    // the columns' width expressions recorded at a heading press that may start a resize
    std::vector<QString> DragResizeColumnOrigins;
    // last pointer position accepted by a user's resize (Calculate_ColumnWidthsDrag)
    i64 ColumnResizeLastAcceptedX = 0;

    // ----- Drawing primitives
    // The drop shadow CGSetShadow last set, and on which painter (and its
    // device): pictures drawn on another painter get none.
    struct PainterShadow {
        const QPainter* painter = nullptr;
        const QPaintDevice* device = nullptr;
        i64 dx = 0;
        i64 dy = 0;
        double blur = 0.0;
        ColorValue color = 0xFF000000u;
    };
    PainterShadow mShadow;
    // The font the wrapped drawing made last, and what for: a screen of
    // cells asks for the same one over and over, and a font made anew
    // resolves its glyph engine again (DrawStringMultiline).
    struct WrappedFont {
        QString name;
        bool bold = false;
        bool italic = false;
        double size = 0.0;
        double spacing = 0.0;
        double dpi = 0.0;
        double zoomScale = 0.0;
        int noSubpixel = 0;
        QFont base;
        bool operator==(const WrappedFont&) const = default;
    };
    WrappedFont mWrappedFontKey;
    QFont mWrappedFont;
    // How far the last printed long wrapped texts were walked, so that the
    // next page of the same text goes on from there instead of its start
    // (DrawStringMultiline): one walk a text, the most recent first, at most
    // kPrintedTextWalks of them (the other cells of a page, short texts,
    // keep none); dropped when the print ends.
    struct PrintedTextWalk;
    static constexpr std::size_t kPrintedTextWalks = 16;
    std::vector<std::shared_ptr<PrintedTextWalk>> mPrintedTextWalks;
    // The rows' heights measured with all text shown, at the columns and
    // widths they were measured for, kept like the walk (printedRowHeight):
    // a row that goes on over many pages is measured once, not on each.
    struct PrintedRowHeights {
        std::vector<i64> columns;
        std::vector<i64> widths;
        std::unordered_map<i64, i64> heights;
    };
    PrintedRowHeights mPrintedRowHeights;
    // The last long text stringToNSString checked, held, and what it found.
    static constexpr qsizetype kCheckedTextLength = 65536;
    QString mCheckedText;
    bool mCheckedTextWellFormed = false;
    // each font's one-line height (engine/DataViewInternals_textmeasure.cpp), so a text that
    // certainly fits one line is not laid out; kept by the font itself, so a font that changes is
    // a new entry
    OneLineTextHeights mOneLineTextHeights;

    // ----- Folder animation
    // a folder's open or close animation is running; stepped by each frame
    bool FolderAnimationTimer = false;
    bool FolderAnimationExpanding = false; // the folder is opening
    double FolderAnimationStartTime = 0.0; // start time of the animation
    double FolderAnimationpercent = 1.0;   // progress of the animation; 1.0 when none runs
    i64 FolderAnimationStartRow = 0;       // first row that moves
    i64 FolderAnimationEndRow = 0;         // last row that moves
    i64 FolderAnimationMax = 0;            // full height of the moving child rows

    // ----- Engine life cycle and focus
    bool mEngineOpened = false; // Open ran
    bool mEngineClosed = false; // Close ran; the engine is inert from then on
    bool UseFocusRing = false;  // the grid draws its own focus indication
    bool AcceptTabs = true;     // Tab goes to the grid's key handling
    // Drops the grid takes, set when it opens: text, and raw data of these types.
    bool mAcceptsTextDrop = false;
    QStringList mAcceptedRawDataTypes;

    // ----- Re-entry flags: set while a pass or an owner's handler runs, so that a nested call
    // waits, is served once more afterwards or does nothing
    // set_iListIndex is raising its Change; a nested setting raises one more Change afterwards
    bool mInListIndexChange = false;
    bool mListIndexChangePending = false;
    // a theme reaction (theme refresh or ThemeChanged of a switch) is running; one asked for
    // meanwhile makes it run once more (runThemeReaction)
    bool mInThemeReaction = false;
    bool mThemeReactionPending = false;
    bool mSortRunning = false; // doSort is running (SortRunning)
    // A layer is being painted: cell rectangles are read as laid out, since a
    // row pass run from a paint would raise owner events inside it.
    bool mInLayerPaint = false;
    bool SnappingToRowTop = false; // snapToRowTop is scrolling
    // a container is being filled with its cell's values (read by the cell setter =iCell)
    bool PopulatingContainer = false;
    // a container is handing its values back to its cell (set by AdjustContainer, read by =iCell)
    bool inDepopulate = false;
    bool mInGridLinePass = false;    // drawGridLines is running; a nested pass draws nothing
    bool EndingEdit = false;         // an edit is ending
    bool inAdjustContainers = false; // iActivateCell takes containers away

    // ----- Timers
    std::unique_ptr<TimerTMN> AddRowCompleteTimer;    // deferred work after row changes
    std::unique_ptr<TimerTMN> AddColumnCompleteTimer; // deferred work after column changes
    std::unique_ptr<TimerTMN> ChangeTimer;            // coalesces Change events
    std::unique_ptr<TimerTMN> HoldingTimer;           // press-and-hold
    std::unique_ptr<TimerTMN> HoveringTimer;          // rest on a clicked cell, then edit
    std::unique_ptr<TimerTMN> RowInvalidateTimer;     // deferred row invalidation

    // ----- Deferred passes: the bursts behind the restarts of the timers above
    // (restartDeferredPass), so a stream of requests cannot starve a pass
    DeferredPass AddRowCompletePass;
    DeferredPass AddColumnCompletePass;
    DeferredPass RowInvalidatePass;
    DeferredPass ChangePass;
    double LastZoom = 1.0; // the zoom at which the cells were last rendered
};

// The six row caches: the scrolling columns' and the locked columns', each
// in the three focus states. Dropping, choosing and naming a row cache all
// go through this one list.
struct RowCacheField {
    DataViewInternals::RenderedRowsDict DataViewInternals::*field;
    DataViewInternals::FocusState state;
    bool locked; // the locked columns' cache
};
inline constexpr std::array<RowCacheField, 6> kRowCaches{{
    {&DataViewInternals::mRenderedRows, DataViewInternals::FocusState::Focused, false},
    {&DataViewInternals::mRenderedRowsUnfocus, DataViewInternals::FocusState::Unfocused, false},
    {&DataViewInternals::mRenderedRowsInactive, DataViewInternals::FocusState::Inactive, false},
    {&DataViewInternals::mRenderedLockedColumnRows, DataViewInternals::FocusState::Focused, true},
    {&DataViewInternals::mRenderedLockedColumnRowsUnfocus, DataViewInternals::FocusState::Unfocused,
     true},
    {&DataViewInternals::mRenderedLockedColumnRowsInactive, DataViewInternals::FocusState::Inactive,
     true},
}};

// The field of the row cache for a focus state.
constexpr DataViewInternals::RenderedRowsDict DataViewInternals::*
rowCacheField(DataViewInternals::FocusState state, bool locked) {
    for (const RowCacheField& cache : kRowCaches)
        if (cache.state == state && cache.locked == locked) return cache.field;
    return nullptr;
}

// Which field a row cache of the engine is; the focused one for a cache
// that is none of them.
inline DataViewInternals::RenderedRowsDict DataViewInternals::*
rowCacheHolder(const DataViewInternals& engine, const DataViewInternals::RenderedRowsDict& cache,
               bool locked) {
    for (const RowCacheField& field : kRowCaches)
        if (field.locked == locked && &(engine.*field.field) == &cache) return field.field;
    return rowCacheField(DataViewInternals::FocusState::Focused, locked);
}

} // namespace TamrinDataView::Internal
