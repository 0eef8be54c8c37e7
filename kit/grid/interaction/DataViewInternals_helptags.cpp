// The grid's help tag: the tool tip of the control, set only when it
// changes. Cell help tags are the owner's text, never markup
// (PlainText.h); when the hover shows which one is the hover's business.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/interaction/PlainText.h"

namespace TamrinDataView::Internal {

// ===== help tags

void DataViewInternals::SetHelpTag(const QString& text) {
    const QString tip = plainToolTip(text);
    if (toolTip() != tip) setToolTip(tip);
}

} // namespace TamrinDataView::Internal
