// The events the public control passes on to its owner, listed once. The
// engine's table declares a std::function member for each
// (DataViewInternals::OwnerEvents, which DataView::events is), the public
// control forwards each to its owner (api/DataView_events.cpp), and its test
// raises each: an event added here is declared, forwarded and tested, and
// one cannot be declared without being forwarded.
//   TAMRIN_GRID_OWNER_EVENTS(X) expands X(Name, signature) once per event, in
//   alphabetical order; the signature may hold commas.
// Rows and columns are view indexes; references are in/out arguments the
// handler may change; a true result means the handler did the work and the
// engine's default is skipped. Drag items the grid is building are mutable,
// dropped ones const. The names are resolved where the list is expanded.
#pragma once

#define TAMRIN_GRID_OWNER_EVENTS(X)                                                                \
    X(AdjustScrollerBounds, void(IntRect & bounds))                                                \
    X(CellAction, void(i64 row, i64 column))                                                       \
    X(CellBackgroundPaint, bool(QPainter & g, i64 row, i64 column))                                \
    /* x, y relative to the cell */                                                                \
    X(CellClick, bool(i64 row, i64 column, i64 x, i64 y))                                          \
    X(CellConstructContextualMenu, bool(QMenu & base, i64 row, i64 column, i64 x, i64 y))          \
    X(CellContextualMenuAction, bool(QAction * hitItem, i64 row, i64 column))                      \
    /* reason: 0 Return or Enter, 1 Tab, 2 focus lost or another cell edited, 3 Escape */          \
    X(CellDidEdit,                                                                                 \
      bool(i64 row, i64 column, i64 reason, const QString& text, Variant& value, bool& flag))      \
    X(CellDropObject, bool(i64 row, i64 column, const QMimeData* obj, i64 action))                 \
    X(CellGotFocus, void(i64 row, i64 column))                                                     \
    /* editor: the in-place editor's text field */                                                 \
    X(CellKeyDown, bool(i64 row, i64 column, const QString& key, QWidget* editor))                 \
    X(CellLostFocus, void(i64 row, i64 column))                                                    \
    X(CellMouseDrag, void(i64 row, i64 column, i64 x, i64 y))                                      \
    X(CellMouseEnter, void(i64 row, i64 column))                                                   \
    X(CellMouseExit, void(i64 row, i64 column))                                                    \
    X(CellMouseMove, void(i64 row, i64 column, i64 x, i64 y))                                      \
    X(CellPopupMenuAction, bool(const OptionListRef& list, i64 row, i64 column))                   \
    X(CellTextChange, void(i64 row, i64 column))                                                   \
    X(CellTextPaint, bool(QPainter & g, i64 row, i64 column, i64 x, i64 y, i64 width))             \
    /* true cancels the edit */                                                                    \
    X(CellWillEdit, bool(i64 row, i64 column, Variant & value, QString & text))                    \
    X(Change, void())                                                                              \
    X(Close, void())                                                                               \
    X(CollapseRow, void(i64 row))                                                                  \
    X(ColumnDrag, bool(i64 column))                                                                \
    X(ColumnDragTo, bool(i64 column, i64 newPosition))                                             \
    X(ColumnReorder, void(i64 column, i64 newPosition))                                            \
    X(ColumnResize, void(i64 column))                                                              \
    /* True: the owner sorts, by comparing neighbours. Set result to -1 */                         \
    /* when row1 belongs before row2, 1 when after, 0 when equal (the */                           \
    /* sort column's direction is applied by the grid). */                                         \
    X(CompareRows, bool(i64 row1, i64 row2, i64 column, i64 & result))                             \
    X(ConstructContextualMenu, bool(QMenu & base, i64 x, i64 y))                                   \
    X(ContextualMenuAction, bool(QAction * hitItem))                                               \
    X(DepopulateCell, void(const CellContainerRef& container))                                     \
    X(DisclosureWidgetPaint,                                                                       \
      bool(QPainter & g, i64 row, i64 & x, i64 & y, i64 & width, i64 & height))                    \
    /* The cell the double click was released on (view column). */                                 \
    X(DoubleClick, bool(i64 row, i64 column))                                                      \
    /* Raised on the grid the rows came from; target is the grid they were */                      \
    /* dropped on (a DataView when it is a public grid). */                                        \
    X(DragAccepted, bool(const QMimeData* obj, DataViewInternals* target, i64 action, bool& move)) \
    /* The data source's SelectedCells: (row, data-source column) pairs. */                        \
    X(DragCells, bool(QMimeData * obj, const std::vector<Pair>& cells))                            \
    X(DragOut, bool(const std::vector<i64>& rows, QMimeData* obj, bool& move))                     \
    /* the cell under the pointer (row, view column); true refuses the drop there */               \
    X(DragOver, bool(i64 row, i64 column, const QMimeData* obj, i64 action))                       \
    X(DragReorderRows, bool(const std::vector<i64>& rows, i64 newPosition))                        \
    X(DragRows, bool(QMimeData * obj, const std::vector<i64>& rows, bool& move))                   \
    X(DrawCellRect, bool(QPainter & g, const IntRect& cell, i64 row, i64 column))                  \
    X(DropCells, bool(i64 & row, i64 & column, const QMimeData* obj))                              \
    X(DropObject, void(const QMimeData* obj, i64 action))                                          \
    X(DropRows, bool(i64 & row, const QMimeData* obj))                                             \
    X(EditCellPaste, bool())                                                                       \
    X(EditCopyHandler, bool())                                                                     \
    X(EditCutHandler, bool())                                                                      \
    X(EditPasteHandler, bool())                                                                    \
    X(ExpandRow, void(i64 row))                                                                    \
    /* null keeps the engine's own data source */                                                  \
    X(getDataSource, std::shared_ptr<DataSource>())                                                \
    X(GotFocus, void())                                                                            \
    X(GridlinePaint, bool(QPainter & g, i64 row, i64 column, const IntRect& cell))                 \
    X(HeaderPressed, bool(i64 column))                                                             \
    /* g clipped to the heading cell; left 0, width the cell's width plus 1 */                     \
    X(HeadingBackGroundPaint, bool(QPainter & g, i64 column, i64 left, i64 width))                 \
    X(HeadingConstructContextualMenu, bool(QMenu & base, i64 column, i64 x, i64 y))                \
    X(HeadingContextualMenuAction, bool(QAction * hitItem, i64 column))                            \
    /* x, y: the caption's origin (left edge, baseline) */                                         \
    X(HeadingTextPaint, bool(QPainter & g, i64 column, i64 x, i64 y, i64 width))                   \
    X(KeyDown, bool(const QString& key))                                                           \
    X(KeyUp, void(const QString& key))                                                             \
    X(LostFocus, void())                                                                           \
    X(MouseDown, bool(i64 x, i64 y))                                                               \
    X(MouseDrag, void(i64 x, i64 y))                                                               \
    X(MouseEnter, void())                                                                          \
    X(MouseExit, void())                                                                           \
    X(MouseMove, void(i64 x, i64 y))                                                               \
    X(MouseUp, void(i64 x, i64 y))                                                                 \
    X(MouseWheel, bool(i64 x, i64 y, i64 deltaX, i64 deltaY))                                      \
    X(Open, void())                                                                                \
    X(PaintOverlayLayer,                                                                           \
      bool(QPainter & g, const IntRect& area, double zoom, double x0, double y0))                  \
    X(PaintScrollingLayer,                                                                         \
      bool(QPainter & g, const DoubleRect& area, double zoom, double x0, double y0))               \
    /* The engine ignores the result. */                                                           \
    X(PopulateCell, bool(const CellContainerRef& container))                                       \
    X(prepareDatePicker,                                                                           \
      void(i64 row, i64 column, QDateTime & minimum, QDateTime & maximum, bool& flag))             \
    /* The record may be changed: the default drawing reads it afterwards. */                      \
    X(PrintCell, bool(QPainter & g, CellInfo & cell))                                              \
    X(PrintCellBG, bool(QPainter & g, CellInfo & cell))                                            \
    X(PrintCellBorders, void(std::vector<CellInfo> & cells))                                       \
    /* a null picture: the engine draws its own */                                                 \
    X(RenderDraggedRows, QImage(const std::vector<i64>& rows))                                     \
    X(Resized, void())                                                                             \
    X(Resizing, void())                                                                            \
    X(RowWillRender, void(i64 row))                                                                \
    X(ScrollingLayerSizeChanged, void())                                                           \
    X(SortColumn, bool(i64 column))                                                                \
    X(ThemeChanged, void())                                                                        \
    X(WillNavigateToCell,                                                                          \
      void(i64 fromRow, i64 fromColumn, i64 columnStep, i64 rowStep, i64 & row, i64 & column))     \
    X(ZoomChanged, void())
