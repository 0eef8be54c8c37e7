// The grid's appearance properties other than its colours: the heading
// (shown or not, height, offset above it, font, size, flat), the grid-wide
// text attributes (font, size, bold, italic, wrap mode, vertical alignment),
// painting empty rows, and the system font. Each setter stores and then asks
// for the refresh its property needs. The grid-line styles and colours are
// render/_gridlines.cpp.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/interaction/CellEdit.h"
#include "platform/core/numeric.h"
#include "platform/ui/TextLine.h"

#include <QApplication>
#include <QFont>
#include <algorithm>
#include <cmath>

namespace TamrinDataView::Internal {

using i64 = DataViewInternals::i64;
using ColorValue = DataViewInternals::ColorValue;

namespace {

constexpr i64 kStandardHeadingHeight = -1; // a stored -1 asks for the standard height
constexpr i64 kDefaultHeadingHeight = 20;

} // namespace

// ===== heading and text appearance

void DataViewInternals::set_iHasHeading(bool value) {
    assertMainThread("DataViewInternals::set_iHasHeading");
    if (value == miHasHeading) return;
    miHasHeading = value;
    ScrollerBounds = Calculate_ScrollerBounds();
    RenderedHeading = {};
    AdjustScrollingLayerSize();
    iRerender();
}

i64 DataViewInternals::iHeadingHeight() const {
    if (!miHasHeading) return 0;
    return miHeadingHeight == kStandardHeadingHeight ? kDefaultHeadingHeight : miHeadingHeight;
}

void DataViewInternals::set_iHeadingHeight(i64 height) {
    assertMainThread("DataViewInternals::set_iHeadingHeight");
    if (height == miHeadingHeight) return;
    miHeadingHeight = height;
    ScrollerBounds = Calculate_ScrollerBounds();
    AdjustVibrantHeader();
    AdjustNSScrollers();
    AdjustScrollingLayerSize();
    iRerender();
    RenderedHeading = {};
    update();
}

void DataViewInternals::set_iHeaderOffset(i64 offset) {
    assertMainThread("DataViewInternals::set_iHeaderOffset");
    miHeaderOffset = offset;
    AdjustScrollingLayerSize();
    Invalidate();
}

QString DataViewInternals::iHeadingFont() const {
    return mHeadingFont.isEmpty() ? QStringLiteral("System") : mHeadingFont;
}

void DataViewInternals::set_iHeadingFont(const QString& name) {
    assertMainThread("DataViewInternals::set_iHeadingFont");
    mHeadingFont = name;
    iRerender();
}

i64 DataViewInternals::iHeadingTextSize() const {
    return mHeadingTextSize == 0 ? SystemFontSize() : mHeadingTextSize;
}

void DataViewInternals::set_iHeadingTextSize(i64 size) {
    assertMainThread("DataViewInternals::set_iHeadingTextSize");
    mHeadingTextSize = size;
    iRerender();
}

void DataViewInternals::set_iFlatHeader(bool value) {
    assertMainThread("DataViewInternals::set_iFlatHeader");
    miFlatHeader = value;
    iRerender();
}

QString DataViewInternals::iTextFont() const {
    return mTextFont.isEmpty() ? QStringLiteral("System") : mTextFont;
}

void DataViewInternals::set_iTextFont(const QString& name) {
    assertMainThread("DataViewInternals::set_iTextFont");
    mTextFont = name;
    InvalidateAllCells();
    if (Edit) Edit->Editor()->set_TextFont(name);
}

double DataViewInternals::iTextSize() const {
    return mTextSize == 0.0 ? double(SystemFontSize()) : mTextSize;
}

void DataViewInternals::set_iTextSize(double size) {
    assertMainThread("DataViewInternals::set_iTextSize");
    mTextSize = size;
    iRerender();
    if (Edit) Edit->Editor()->set_TextSize(double(float(size)));
}

void DataViewInternals::set_iTextBold(bool value) {
    assertMainThread("DataViewInternals::set_iTextBold");
    mTextBold = value;
    InvalidateAllCells();
}

void DataViewInternals::set_iTextItalic(bool value) {
    assertMainThread("DataViewInternals::set_iTextItalic");
    mTextItalic = value;
    InvalidateAllCells();
}

void DataViewInternals::set_iTextWrapMode(i64 mode) {
    assertMainThread("DataViewInternals::set_iTextWrapMode");
    miTextWrapMode = mode;
    InvalidateAllCells();
}

void DataViewInternals::set_iVerticalAlignment(i64 alignment) {
    assertMainThread("DataViewInternals::set_iVerticalAlignment");
    mVerticalAlignment = alignment;
    InvalidateAllCells();
}

void DataViewInternals::set_iPaintEmptyRows(bool value) {
    assertMainThread("DataViewInternals::set_iPaintEmptyRows");
    mPaintEmptyRows = value;
    Invalidate();
}

i64 DataViewInternals::SystemFontSize() const {
    // Sizes in the grid are in its own units (logical pixels, a point of a
    // 72 dpi screen), so the application font's size is converted to them:
    // a 9 pt font on a 96 dpi screen is 12 units, as large as the rows' text.
    return std::max<i64>(1, imvaro::toInt64Saturating(std::round(imvaro::ui::systemFontSize())));
}

} // namespace TamrinDataView::Internal
