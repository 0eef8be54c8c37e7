// Members of the layout, properties and editing steps that opening,
// closing, the row caches and the row height already call. Each does what
// those callers need today; its own step completes it (the native heading's
// look).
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
// The row caches keep twenty views' worth of rows, within these bounds.
constexpr std::int64_t kCacheViewsOfRows = 20;
constexpr std::int64_t kMinCacheRowCount = 50;
constexpr std::int64_t kMaxCacheRowCount = 2000;

} // namespace

// ===== properties

// ===== layout

// ===== row caches of the current focus state

// ===== cells

} // namespace TamrinDataView::Internal
