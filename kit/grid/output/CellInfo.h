// TamrinDataView::CellInfo: one printed cell as the print events see it
// (PrintCellBG, PrintCell, PrintCellBorders and a container's PrintCell).
// A plain record; geometry is in page units. Printing fills it in.
#pragma once

#include "platform/core/color.h"

#include <QString>
#include <cstdint>

namespace TamrinDataView {

struct CellInfo {
    imvaro::ColorValue BGColor = imvaro::kColorUnset;
    bool Bold = false;
    std::int64_t Column = 0; // as listed in the printed columns
    std::int64_t Height = 0; // the row's height, or the cell's own, scaled
    bool Italic = false;
    std::int64_t Row = 0;
    std::int64_t RowHeight = 0; // the row's scaled height
    imvaro::ColorValue TextColor = imvaro::kColorUnset;
    QString TextFont;
    std::int64_t TextSize = 0;
    std::int64_t Width = 0; // widened over the cell's column span
    std::int64_t X = 0;     // originX included
    std::int64_t Y = 0;     // originY included
};

} // namespace TamrinDataView
