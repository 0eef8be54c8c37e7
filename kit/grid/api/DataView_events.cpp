// The public control's construction and its events: the engine's table is
// filled with forwarders to the owner's table, and the two overrides of the
// engine's operations. The methods are in DataView_rows.cpp and
// DataView_cells.cpp.
#include "kit/grid/api/DataView.h"

#include <functional>
#include <utility>

namespace TamrinDataView {

namespace {

// The engine's table is the owner's (one list, OwnerEvents) and five events
// more (Activate, BackingScaleChanged, Deactivate, EnableMenuItems,
// Scrolled), each a std::function of one size. An event added to the
// engine's five alone stops the build here.
static_assert(sizeof(Internal::DataViewInternals::Events) ==
                  sizeof(DataView::Events) + 5 * sizeof(std::function<void()>),
              "DataView::Events must list every engine event but the five kept by the engine");

// The engine's entry for an event calls the owner's handler of the same name
// as it is when the event is raised, so handlers may be attached or changed
// at any time. Both entries have one type, so the arguments (references
// included) pass through untouched; without a handler the result type's
// default comes back and in/out arguments keep the engine's values.
template <typename R, typename... P>
void passOn(std::function<R(P...)>& engineEvent, const std::function<R(P...)>& ownerEvent) {
    engineEvent = [&ownerEvent](P... args) -> R {
        if (!ownerEvent) return R();
        return ownerEvent(std::forward<P>(args)...);
    };
}

} // namespace

DataView::DataView(QWidget* parent)
    : Internal::DataViewInternals(parent) {
    Internal::DataViewInternals::Events& engine = Internal::DataViewInternals::events;
    passOn(engine.AdjustScrollerBounds, events.AdjustScrollerBounds);
    passOn(engine.CellAction, events.CellAction);
    passOn(engine.CellBackgroundPaint, events.CellBackgroundPaint);
    passOn(engine.CellClick, events.CellClick);
    passOn(engine.CellConstructContextualMenu, events.CellConstructContextualMenu);
    passOn(engine.CellContextualMenuAction, events.CellContextualMenuAction);
    passOn(engine.CellDidEdit, events.CellDidEdit);
    passOn(engine.CellDropObject, events.CellDropObject);
    passOn(engine.CellGotFocus, events.CellGotFocus);
    passOn(engine.CellKeyDown, events.CellKeyDown);
    passOn(engine.CellLostFocus, events.CellLostFocus);
    passOn(engine.CellMouseDrag, events.CellMouseDrag);
    passOn(engine.CellMouseEnter, events.CellMouseEnter);
    passOn(engine.CellMouseExit, events.CellMouseExit);
    passOn(engine.CellMouseMove, events.CellMouseMove);
    passOn(engine.CellPopupMenuAction, events.CellPopupMenuAction);
    passOn(engine.CellTextChange, events.CellTextChange);
    passOn(engine.CellTextPaint, events.CellTextPaint);
    passOn(engine.CellWillEdit, events.CellWillEdit);
    passOn(engine.Change, events.Change);
    passOn(engine.Close, events.Close);
    passOn(engine.CollapseRow, events.CollapseRow);
    passOn(engine.ColumnDrag, events.ColumnDrag);
    passOn(engine.ColumnDragTo, events.ColumnDragTo);
    passOn(engine.ColumnReorder, events.ColumnReorder);
    passOn(engine.ColumnResize, events.ColumnResize);
    passOn(engine.CompareRows, events.CompareRows);
    passOn(engine.ConstructContextualMenu, events.ConstructContextualMenu);
    passOn(engine.ContextualMenuAction, events.ContextualMenuAction);
    passOn(engine.DepopulateCell, events.DepopulateCell);
    passOn(engine.DisclosureWidgetPaint, events.DisclosureWidgetPaint);
    passOn(engine.DoubleClick, events.DoubleClick);
    passOn(engine.DragAccepted, events.DragAccepted);
    passOn(engine.DragCells, events.DragCells);
    passOn(engine.DragOut, events.DragOut);
    passOn(engine.DragOver, events.DragOver);
    passOn(engine.DragReorderRows, events.DragReorderRows);
    passOn(engine.DragRows, events.DragRows);
    passOn(engine.DrawCellRect, events.DrawCellRect);
    passOn(engine.DropCells, events.DropCells);
    passOn(engine.DropObject, events.DropObject);
    passOn(engine.DropRows, events.DropRows);
    passOn(engine.EditCellPaste, events.EditCellPaste);
    passOn(engine.EditCopyHandler, events.EditCopyHandler);
    passOn(engine.EditCutHandler, events.EditCutHandler);
    passOn(engine.EditPasteHandler, events.EditPasteHandler);
    passOn(engine.ExpandRow, events.ExpandRow);
    passOn(engine.getDataSource, events.getDataSource);
    passOn(engine.GotFocus, events.GotFocus);
    passOn(engine.GridlinePaint, events.GridlinePaint);
    passOn(engine.HeaderPressed, events.HeaderPressed);
    passOn(engine.HeadingBackGroundPaint, events.HeadingBackGroundPaint);
    passOn(engine.HeadingConstructContextualMenu, events.HeadingConstructContextualMenu);
    passOn(engine.HeadingContextualMenuAction, events.HeadingContextualMenuAction);
    passOn(engine.HeadingTextPaint, events.HeadingTextPaint);
    passOn(engine.KeyDown, events.KeyDown);
    passOn(engine.KeyUp, events.KeyUp);
    passOn(engine.LostFocus, events.LostFocus);
    passOn(engine.MouseDown, events.MouseDown);
    passOn(engine.MouseDrag, events.MouseDrag);
    passOn(engine.MouseEnter, events.MouseEnter);
    passOn(engine.MouseExit, events.MouseExit);
    passOn(engine.MouseMove, events.MouseMove);
    passOn(engine.MouseUp, events.MouseUp);
    passOn(engine.MouseWheel, events.MouseWheel);
    passOn(engine.Open, events.Open);
    passOn(engine.PaintOverlayLayer, events.PaintOverlayLayer);
    passOn(engine.PaintScrollingLayer, events.PaintScrollingLayer);
    passOn(engine.PopulateCell, events.PopulateCell);
    passOn(engine.prepareDatePicker, events.prepareDatePicker);
    passOn(engine.PrintCell, events.PrintCell);
    passOn(engine.PrintCellBG, events.PrintCellBG);
    passOn(engine.PrintCellBorders, events.PrintCellBorders);
    passOn(engine.RenderDraggedRows, events.RenderDraggedRows);
    passOn(engine.Resized, events.Resized);
    passOn(engine.Resizing, events.Resizing);
    passOn(engine.RowWillRender, events.RowWillRender);
    passOn(engine.ScrollingLayerSizeChanged, events.ScrollingLayerSizeChanged);
    passOn(engine.SortColumn, events.SortColumn);
    passOn(engine.ThemeChanged, events.ThemeChanged);
    passOn(engine.WillNavigateToCell, events.WillNavigateToCell);
    passOn(engine.ZoomChanged, events.ZoomChanged);
}

DataView::~DataView() {
    // The forwarders point into this object's table, which goes before the
    // engine does; whatever the engine raises while it is taken down reaches
    // no handler.
    Internal::DataViewInternals::events = {};
}

void DataView::InvalidateAllCells() {
    Internal::DataViewInternals::InvalidateAllCells();
}

bool DataView::EnableVibrancy(bool titleBar, bool window, i64 appearance,
                              NSVisualEffectMaterials material) {
    return enableVibrancy(titleBar, window, appearance, material);
}

bool DataView::enableVibrancy(bool fullSizeContent, bool behindWindow, i64 appearance,
                              NSVisualEffectMaterials material) {
    return iEnableVibrancy(fullSizeContent, behindWindow, appearance, material);
}

} // namespace TamrinDataView
