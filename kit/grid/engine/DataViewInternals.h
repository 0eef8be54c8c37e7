// TamrinDataView::Internal::DataViewInternals: the grid engine. One class on
// the scrolling canvas that owns the link to its data source, the layout and
// picture caches, the span and overlap maps, the state of every pointer
// gesture, the timers that defer work, and the settings behind the public
// grid's properties. It is declared here once and defined across
// kit/grid/engine, render, interaction and output, one source file per
// concern; kit/grid/README.md lists the files. The public control
// (kit/grid/api) derives from it and forwards. Main thread only.
//
// Index of the declaration (each banner is spelled the same in the sources)
//   types
//   construction
//   engine core: construction, timers, open and close, row caches, utilities
//   effective row height
//   addressing
//   change notifications and deferred completion
//   invalidation and redraw
//   row geometry
//   row structure
//   cell values
//   data source binding
//   column widths
//   colour scheme
//   text drawing
//   row rendering and the row cache
//   scrolling layer paint
//   events (the owner's table)
//   canvas hooks (protected virtual overrides)
//   state (grouped as the engine's concerns are)
#pragma once

#include "kit/canvas/TamrinScrollingCanvas.h"
#include "kit/foundation/TimerTMN.h"
#include "kit/grid/model/DataSource.h"
#include "kit/grid/model/DataSourceHost.h"
#include "kit/grid/model/ListColumn.h"
#include "kit/grid/model/ModelTypes.h"
#include "kit/grid/model/Variant.h"
#include "platform/core/color.h"

#include <QHash>
#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace TamrinDataView {
class CellEdit;
struct PDF_Info_TMN;
} // namespace TamrinDataView

namespace TamrinDataView::Internal {

class DataViewInternals : public TamrinScrollingCanvas, public DataSourceHost {
    Q_OBJECT

public:
    // ===== types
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
    explicit DataViewInternals(QWidget* parent = nullptr);
    ~DataViewInternals() override;

    // ===== engine core: construction, timers, open and close, row caches, utilities

    // ===== effective row height

    // ===== addressing

    // ===== change notifications and deferred completion

    // ===== invalidation and redraw

    // ===== row geometry

    // ===== row structure

    // ===== cell values

    // ===== data source binding

    // ===== column widths

    // ===== colour scheme

    // ===== text drawing

    // ===== row rendering and the row cache

    // ===== scrolling layer paint

    // ===== events (the owner's table)
    // The engine's events, raised to the public control (which passes all but
    // Activate, BackingScaleChanged, Deactivate, EnableMenuItems and Scrolled
    // on to its owner). An unset event answers false or nothing.
    struct Events {};
    Events events;

protected:
    // ===== canvas hooks (protected virtual overrides)

public:
    // ===== state
    // Fields are public: the engine is internal, and its concerns (and tests)
    // read and write each other's state as one class.
    // ===== Data source, editing and initial content
    // the data model; read and replaced only through iDataSource, whose reading form creates and
    // attaches a data source when there is none; the constructor gives the engine its own
    std::shared_ptr<DataSource> mDataSource;
    // the real data source, parked while a user's column resize works on a temporary data source
    // (ColumnResizingIndex
    std::shared_ptr<DataSource> DataSourceTempStorageForResizing;
    // public UseTempDataSourceForColumnResize: a column resize works on a temporary data source
    bool mUseTempDataSourceForColumnResize = false;
    // the in-place editor, created hidden when the control opens and dropped when it closes
    std::unique_ptr<CellEdit> Edit;
    Pair meditingCell; // the cell being edited (editingCell
    // identifier of the row whose cell is being edited or was edited last, in its low 32 bits (all
    // ones means none), set and reset by editingCell; the sort driver finds that row again with
    // it; it reads 0 until the first edit
    std::uint64_t LastEditingRow = 0;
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
    std::shared_ptr<PDF_Info_TMN> mPDF_Info; // PDF export settings (PDF_Info, created on first use;
    double mpdf_nextRow = 0.0;               // first row of the next PDF page during an export

    // ===== Behaviour settings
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

    // ===== Columns and layout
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

    // ===== Heading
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

    // ===== Colours, fonts and grid lines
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

    // ===== Picture caches and drawing records
    // rendered rows of the scrolling columns while the window is active and the grid has the
    // focus: row → Dictionary of segment → Picture; created by the constructor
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
    // CacheRowCount
    std::vector<Pair> RowSegCacheList;
    std::vector<QImage> RowPictureCache; // row pictures kept for reuse
    // row list of the locked-column painting; emptied whenever all row caches are dropped
    std::vector<i64> CachedLockedColRows;
    // rendered pictures of rows being picked up for a drag
    std::unordered_map<i64, QImage> rendered_DraggingRows;
    // cell key → the cell's rectangle including spans and overlaps, as last computed
    // (Calculate_GridRect; created by the constructor, replaced when stale
    std::unordered_map<i64, DoubleRect> gridLineRects;
    // bottom grid-line edges already drawn in the current pass (drawGridLines
    std::unordered_set<i64> DrawnGridLinesB;
    std::unordered_set<i64> DrawnGridLinesL; // the same for left edges
    std::unordered_set<i64> DrawnGridLinesR; // the same for right edges
    std::unordered_set<i64> DrawnGridLinesT; // the same for top edges
    // row → rectangle of its disclosure triangle as last drawn, used by the disclosure hit test;
    // created by the constructor
    std::unordered_map<i64, DoubleRect> DisclosureHitRects;
    i64 GroupHideShowLeft = 0;  // left edge of the show or hide label of a group row, as last drawn
    i64 GroupHideShowWidth = 0; // width of that label
    // row → 1 for every row waiting for the deferred row invalidation (iInvalidateRow; created by
    // the constructor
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

    // ===== Spans, overlaps and cell containers
    // cell key of a cell covered by a column span → cell key of the spanning cell; created by the
    // constructor
    std::unordered_map<i64, i64> SpannedCells;
    // cell key of a cell covered by a taller cell above → cell key of that cell
    std::unordered_map<i64, i64> OverlappedCells;
    std::unordered_map<i64, i64> OverlappedRows; // covered row → row of the covering cell
    std::unordered_set<i64> OverlappingCells;    // cell key → 1
    // each cell container (TamrinDataView.CellContainer) embedded in the grid for display → the
    // container it was copied from; created by the constructor, emptied and dropped at close
    std::unordered_map<const CellContainer*, CellContainerRef> CellContainerClones;
    Pair ActiveContainerCell; // cell whose container is placed for interaction (AdjustContainer
    // a container is being filled with its cell's values (read by the cell setter =iCell)
    bool PopulatingContainer = false;
    // a container is handing its values back to its cell (set by AdjustContainer, read by =iCell)
    bool inDepopulate = false;
    // cell key → record of an animated cell height (start time, start height, destination height;
    // iCellHeight); created by the constructor
    std::unordered_map<i64, CellHeightAnimation> CellHeightAnimatingDict;
    // a cell height animation is running; stepped by each frame
    bool CellHeightAnimationTimer = false;

    // ===== Pointer, keyboard and menu state
    // the cell last clicked or selected; the hover timer starts editing when the pointer rests on
    // it
    Pair LastClickedCell;
    Pair LastClickedCheckbox;   // cell whose check box is being pressed
    Pair LastClickedDisclosure; // cell whose disclosure triangle or group label is being pressed
    Pair LastClickedPopup;      // cell whose pop-up or calendar button is being pressed
    Pair ShiftKeyDownCell;      // anchor cell of a selection extended with Shift
    Pair MousingCell;           // cell under the pointer
    Pair LastMousingCell;       // cell under the pointer at the previous move
    std::optional<IntRect> ClickAndHoldRect; // area of a press that can turn into a press-and-hold
    i64 downy = 0;                       // vertical position of the press, read by the hold timer
    bool DidClickInSelection = false;    // the press landed on something already selected
    bool inDoubleClick = false;          // a double click is being handled
    bool PreventDoubleClick = false;     // the next double click is ignored
    Pair CMCell;                         // cell of the open contextual menu
    bool ContextualMenuInHeader = false; // the contextual menu was opened on the heading
    Pair dateChooserCell;                // cell whose pop-up calendar is open
    bool inPopup = false;                // a cell's pop-up menu or calendar is open

    // ===== Row drags
    QPointer<QMimeData> CurrentDragItem; // the drag item this grid is building or dragging
    // set when a drag starts and read when a drop arrives
    QPointer<DataViewInternals> inProgressDragSource;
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

    // ===== Column drags and user resizing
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

    // ===== Folder animation
    // a folder's open or close animation is running; stepped by each frame
    bool FolderAnimationTimer = false;
    bool FolderAnimationExpanding = false; // the folder is opening
    double FolderAnimationStartTime = 0.0; // start time of the animation
    double FolderAnimationpercent = 1.0;   // progress of the animation; 1.0 when none runs
    i64 FolderAnimationStartRow = 0;       // first row that moves
    i64 FolderAnimationEndRow = 0;         // last row that moves
    i64 FolderAnimationMax = 0;            // full height of the moving child rows

    // ===== Timers
    std::unique_ptr<TimerTMN> AddRowCompleteTimer;    // deferred work after row changes
    std::unique_ptr<TimerTMN> AddColumnCompleteTimer; // deferred work after column changes
    std::unique_ptr<TimerTMN> ChangeTimer;            // coalesces Change events
    std::unique_ptr<TimerTMN> HoldingTimer;           // press-and-hold
    std::unique_ptr<TimerTMN> HoveringTimer;          // rest on a clicked cell, then edit
    std::unique_ptr<TimerTMN> RowInvalidateTimer;     // deferred row invalidation
};

} // namespace TamrinDataView::Internal
