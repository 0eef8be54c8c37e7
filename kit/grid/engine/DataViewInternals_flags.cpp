// The remaining accessors: the press-and-hold and hover delays (the timers'
// periods), a group row's show and hide link texts, the hierarchy flag (the
// data source's), the live-resize state, the PDF export settings, and the
// row caches of the current focus state (focused, unfocused, inactive).
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/output/PDF_Info_TMN.h"
#include "platform/core/numeric.h"

#include <QCoreApplication>

namespace TamrinDataView::Internal {

namespace {

constexpr double kMillisecondsPerSecond = 1000.0;

// Seconds to a timer period in whole milliseconds; nonsense saturates.
double periodOf(double seconds) {
    return double(imvaro::toInt64Saturating(seconds * kMillisecondsPerSecond));
}

} // namespace

// ===== behaviour flags, state and row caches

void DataViewInternals::set_iDragDelay(double seconds) {
    assertMainThread("DataViewInternals::set_iDragDelay");
    mDragDelay = seconds;
    if (HoldingTimer) HoldingTimer->set_Period(periodOf(seconds));
}

void DataViewInternals::set_iEditDelay(double seconds) {
    assertMainThread("DataViewInternals::set_iEditDelay");
    mEditDelay = seconds;
    if (HoveringTimer) HoveringTimer->set_Period(periodOf(seconds));
}

// The public control's own constants (DataView::kHide and kShow): one
// translation serves the control's property and the rows the engine draws.
QString DataViewInternals::iGroupHideText() const {
    return miGroupHideText.isEmpty()
               ? QCoreApplication::translate("DataView", "Hide", "DataView.kHide")
               : miGroupHideText;
}

QString DataViewInternals::iGroupShowText() const {
    return miGroupShowText.isEmpty()
               ? QCoreApplication::translate("DataView", "Show", "DataView.kShow")
               : miGroupShowText;
}

bool DataViewInternals::iHierarchical() {
    return iDataSource()->iHierarchical;
}

void DataViewInternals::set_iHierarchical(bool value) {
    assertMainThread("DataViewInternals::set_iHierarchical");
    if (EngineClosed()) return;
    iDataSource()->iHierarchical = value;
}

void DataViewInternals::set_IsLiveResizing(bool value) {
    DraggingColumnImages.clear();
    mIsLiveResizing = value;
}

std::shared_ptr<PDF_Info_TMN> DataViewInternals::PDF_Info() {
    if (!mPDF_Info) mPDF_Info = std::make_shared<PDF_Info_TMN>();
    return mPDF_Info;
}

DataViewInternals::FocusState DataViewInternals::focusState() const {
    const QWidget* window = TrueWindowOrNil();
    if (!window || !window->isActiveWindow()) return FocusState::Inactive;
    return window->focusWidget() == this ? FocusState::Focused : FocusState::Unfocused;
}

DataViewInternals::RenderedRowsDict& DataViewInternals::RenderedRows() {
    assertMainThread("DataViewInternals::RenderedRows");
    return this->*rowCacheField(focusState(), false);
}

void DataViewInternals::set_RenderedRows(RenderedRowsDict rows) {
    RenderedRows() = std::move(rows);
}

DataViewInternals::RenderedRowsDict& DataViewInternals::lockedRowsOf(FocusState state) {
    return this->*rowCacheField(state, true);
}

DataViewInternals::RenderedRowsDict& DataViewInternals::RenderedLockedColumnRows() {
    assertMainThread("DataViewInternals::RenderedLockedColumnRows");
    if (!isOpen) return mRenderedLockedColumnRows;
    return lockedRowsOf(focusState());
}

void DataViewInternals::set_RenderedLockedColumnRows(RenderedRowsDict rows) {
    lockedRowsOf(focusState()) = std::move(rows);
}

} // namespace TamrinDataView::Internal
