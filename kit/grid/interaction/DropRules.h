// The rules of drops on a grid as free functions: the grid's private drag
// types, what a drop is taken as (grid rows, grid cells, or a foreign drop
// for the owner), where dropped rows go, the bounds on a dropped document and
// the move flag of an action. The handlers are the engine's
// (DataViewInternals_drop.cpp); the drag itself starts elsewhere.
#pragma once

#include "kit/grid/model/GridXml.h"

#include <QString>
#include <cstdint>

namespace TamrinDataView::Internal {

// The private types a grid's drag carries: a table document of rows, or a
// cell-list document. Any process can offer data under these names, so they
// are grid data only when the drag comes from a grid of this process.
inline const QString kRowsDragType = QStringLiteral("rows");
inline const QString kCellsDragType = QStringLiteral("cels");

enum class DropPayload {
    Rows,    // rows of a grid of this process: inserted at the drop row
    Cells,   // a cell of a grid of this process: written into the drop cell
    Foreign, // everything else (files, text, pictures, and private types from
             // elsewhere): handed to the owner's DropObject
};

// "rows" wins over "cels" when a drag carries both.
DropPayload classifyDrop(bool hasRows, bool hasCells, bool fromGridOfThisProcess);

// The row after which the insertion gap is drawn for a rows drag over
// dropRow (-1 above the rows, -2 below them): the row before the drop row,
// never beyond the last row. Below the rows it is -3, which draws no gap.
std::int64_t dropInsertionAfterRow(std::int64_t rowCount, std::int64_t dropRow);

// The kit's code of a drag action as Qt reports it: 1 copy, 2 move, 3 link,
// 0 for none. The owner's drag and drop events get these codes.
std::int64_t kitDragAction(std::int64_t qtAction);

// The drag's rows leave their grid on actions 0 and 2 (a move), not on the others.
bool dragMoveFlag(std::int64_t action);

// Bounds on one dropped document. A grid's own drag stays far below them;
// anything larger is refused before it is parsed.
inline constexpr std::int64_t kMaxDropBytes = 64LL * 1024 * 1024;
inline constexpr std::int64_t kMaxDropRows = 1'000'000;
XmlLimits dropXmlLimits();

} // namespace TamrinDataView::Internal
