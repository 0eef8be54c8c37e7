// Cell background: Render_CellBG paints one cell's background before its
// content, through the owner's CellBackgroundPaint, the live selection colour
// or the colour its caller chose. The caller picks that colour
// (_rowsegment.cpp); the colour scheme itself is filled in engine/.
// Also the stand-ins of later steps that choose background and list colours:
// selection test, focus test, cell and row backgrounds, the list colours.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/render/PainterState.h"

#include <QPainter>
#include <algorithm>

namespace TamrinDataView::Internal {

namespace {

using i64 = std::int64_t;

constexpr imvaro::ColorValue kFullyTransparent = 255; // alpha byte

} // namespace

void DataViewInternals::Render_CellBG(QPainter& g, i64 x, i64 row, i64 column, i64 width,
                                      i64 height, i64 rowHeight, ColorValue color, i64 y) {
    assertMainThread("DataViewInternals::Render_CellBG");
    if (width == 0) return;
    const QColor fill = imvaro::toQColor(color);
    g.setPen(fill); // stays the painter's colour after the call
    i64 ownerColumn = column;
    mapColumnGet(ownerColumn);

    if (events.CellBackgroundPaint) {
        bool painted = false;
        {
            // The owner draws in unzoomed points from the cell's top-left corner.
            const PainterState state(g);
            const double s = lZoom * mBackingScale;
            g.setClipRect(QRect(int(x), int(y), int(width), int(height)), Qt::IntersectClip);
            g.translate(double(x), double(y));
            g.scale(s, s);
            g.setRenderHint(QPainter::Antialiasing, false);
            painted = events.CellBackgroundPaint(g, row, ownerColumn);
        }
        if (painted) return;
    }

    if (isMojave && mUsesSystemColors && isCellSelected(row, column)) {
        // The live selection colour of the state, whatever the caller passed.
        const QColor& live = isActiveWindow() && FocusIsChild() ? MojaveSelectedRowColor
                                                                : MojaveSelectedRowColorDisabled;
        // Before the first colour-scheme rebuild there is no live colour yet.
        if (live.isValid()) {
            g.fillRect(QRect(int(x), int(y), int(width), int(height)), live);
            return;
        }
    }

    if ((color >> 24) >= kFullyTransparent) return;
    const std::shared_ptr<DataSource> ds = iDataSource();
    // A cell taller than its row is filled whole, then its row's band again.
    if (ds->hasCellHeights() && ds->CellHasHeight(row, column) && rowHeight < height)
        g.fillRect(QRect(int(x), int(y), int(width), int(height)), fill);
    g.fillRect(QRectF(double(x), double(y), double(width),
                      double(rowHeight) * mBackingScale / double(WinScale)),
               fill);
}

// ----- stand-ins: the selection, row attribute, colour property and editing
// steps complete these.

bool DataViewInternals::isCellSelected(i64 row, i64 column) {
    const std::shared_ptr<DataSource> ds = iDataSource();
    return mCellSelectionMode ? ds->Selected(row, column) : ds->Selected(row);
}

bool DataViewInternals::FocusIsChild() {
    const QWidget* focused = window()->focusWidget();
    return !focused || focused == this || isAncestorOf(focused);
}

DataViewInternals::ColorValue DataViewInternals::iCellBackgroundColor(i64 row, i64 column) {
    const std::shared_ptr<DataSource> ds = iDataSource();
    i64 c = column;
    mapColumn(c);
    ColorValue v = ds->CellBackgroundColor(row, c);
    if (v == imvaro::kColorUnset) v = ds->Column(c)->BGColor;
    if (v == imvaro::kColorUnset) v = RowBGColor(row);
    return v;
}

DataViewInternals::ColorValue DataViewInternals::RowBGColor(i64 row) {
    const ColorValue a = iListBackgroundColorA();
    if (!iUsesAlternatingRowColors || row < 0) return a;
    const ColorValue b = iListBackgroundColorB();
    const std::shared_ptr<DataSource> ds = iDataSource();
    if (!ds->hasHiddenRows()) return row % 2 == 0 ? a : b;

    // With hidden rows only the shown ones alternate: one flag per row, true
    // for colour B, extended from its last entry as rows are asked for.
    std::vector<bool>& s = RowBGSequence;
    if (row < i64(s.size())) return s[std::size_t(row)] ? b : a;
    const i64 count = ds->Count();
    if (row > count - 1) {
        // Past the end the alternation goes on from the last row.
        const bool lastIsB = count == 0 || RowBGColor(count - 1) == b;
        const i64 k = row - count - 1;
        if (k % 2 == 0) return lastIsB ? b : a;
        return lastIsB ? a : b;
    }
    const i64 start = std::max<i64>(0, i64(s.size()) - 1);
    s.resize(std::size_t(count), false);
    if (s.empty()) return a;
    bool flag = s[std::size_t(start)];
    for (i64 i = start; i < i64(s.size()); ++i) {
        if (iRowIsGroup(i)) {
            flag = true; // the first row after a group heading takes B
            continue;
        }
        s[std::size_t(i)] = flag;
        if (!ds->RowHidden(i, false)) flag = !flag;
    }
    return s[std::size_t(row)] ? b : a;
}

DataViewInternals::ColorValue DataViewInternals::iListBackgroundColorA() {
    return mUsesSystemColors ? miListBackgroundColorASYS : miListBackgroundColorA;
}

DataViewInternals::ColorValue DataViewInternals::iListBackgroundColorB() {
    return mUsesSystemColors ? miListBackgroundColorBSYS : miListBackgroundColorB;
}

DataViewInternals::ColorValue DataViewInternals::iListHighlightColor() {
    return mUsesSystemColors ? SystemColor(QStringLiteral("ListHighlightColor"), 0x0000FFu)
                             : miListHighlightColor;
}

DataViewInternals::ColorValue DataViewInternals::iListDisabledHighlightColor() {
    return mUsesSystemColors ? SystemColor(QStringLiteral("ListDisabledHighlightColor"), 0x999999u)
                             : miListDisabledHighlightColor;
}

DataViewInternals::ColorValue DataViewInternals::iListHighlightedTextColor() {
    return mUsesSystemColors ? SystemColor(QStringLiteral("ListHighlightedTextColor"), 0xFFFFFFu)
                             : miListHighlightedTextColor;
}

DataViewInternals::ColorValue DataViewInternals::iListDisabledTextColor() {
    return mUsesSystemColors ? SystemColor(QStringLiteral("ListDisabledTextColor"), 0x333333u)
                             : miListDisabledTextColor;
}

DataViewInternals::ColorValue DataViewInternals::iTextColor() {
    return mUsesSystemColors ? SystemColor(QStringLiteral("TextColor"), 0x000000u) : miTextColor;
}

} // namespace TamrinDataView::Internal
