// Members of the clipboard step that the Edit menu and the public grid call:
// copy puts the selection text on the clipboard; cut and paste do nothing
// until the clipboard step completes them.
#include "kit/grid/engine/DataViewInternals.h"

#include <QClipboard>
#include <QGuiApplication>

namespace TamrinDataView::Internal {

void DataViewInternals::iCopy() {
    assertMainThread("DataViewInternals::iCopy");
    QGuiApplication::clipboard()->setText(SelectionAsText());
}

void DataViewInternals::iCut() {
    assertMainThread("DataViewInternals::iCut");
}

void DataViewInternals::iPaste() {
    assertMainThread("DataViewInternals::iPaste");
}

} // namespace TamrinDataView::Internal
