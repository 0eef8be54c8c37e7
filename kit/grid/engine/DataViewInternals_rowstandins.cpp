// Members of later steps (layout rectangles, the hierarchy flag, the focused
// cell, cell containers, keyboard navigation)
// that the rows, their geometry and their values call today. Each does what those callers need; its
// own step completes it.
#include "kit/grid/engine/CellKey.h"
#include "kit/grid/engine/DataViewInternals.h"
#include "platform/core/numeric.h"

#include <algorithm>
#include <cmath>

namespace TamrinDataView::Internal {

using i64 = DataViewInternals::i64;
using IntRect = DataViewInternals::IntRect;

// ===== layout rectangles

// ===== properties

// ===== the focused cell

// ===== cell containers (none are placed before the container step)

} // namespace TamrinDataView::Internal
