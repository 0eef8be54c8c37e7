// How tall a cell must be to show its whole text wrapped at its width: the
// width left once padding, check box, row picture and indentation are off,
// the cell's font, and the text laid out (TextMeasure.h). Drawing the text
// is DrawString's.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/engine/TextMeasure.h"
#include "kit/grid/engine/Truncation.h"
#include "kit/grid/model/Saturating.h"
#include "platform/core/numeric.h"

namespace TamrinDataView::Internal {

using i64 = DataViewInternals::i64;

namespace {

constexpr i64 kNoTextHeight = -1;
// The check box's width until one has been drawn, and the gap beside it.
constexpr double kCheckBoxWidth = 18.0;
constexpr double kCheckBoxGap = 4.0;
constexpr double kIndentPerLevel = 15.0;
// A row picture is scaled to the cell's height less this.
constexpr double kPictureMargin = 2.0;
// What a text that cannot be laid out measures.
constexpr i64 kUnmeasurable = 1;

} // namespace

// ===== cell text measurement

i64 DataViewInternals::iCellTextHeight(i64 row, i64 column, i64 width) {
    assertMainThread("DataViewInternals::iCellTextHeight");
    const std::optional<SourceColumn> at = tableCell(row, ViewColumn(column));
    if (!at) return kNoTextHeight;
    const i64 c = at->value;
    const std::shared_ptr<DataSource> source = iDataSource();
    const i64 type = source->CellType(row, c);
    if (type == CellTypePopup || type == CellTypeProgress) return kNoTextHeight;
    bool bold = iCellBold(row, column);
    bool italic = iCellItalic(row, column);
    const i64 size = iCellTextSize(row, column);
    QString font = iCellFont(row, column);
    const QString text = source->CellText(row, c);
    if (type == CellTypeDefault && text.isEmpty()) return kNoTextHeight;
    if (iRowIsGroup(row)) return kNoTextHeight;

    // The padding comes off zoomed, the check box's gap too; the column's
    // width is not zoomed.
    i64 w = trunc64(double(mColumnWidth(c)) - 2.0 * double(iCellPadding()) * lZoom);
    if (width >= 0) w = width;
    if (type == CellTypeCheckBox) {
        const double box = CheckboxUncheckedPic.isNull()
                               ? kCheckBoxWidth
                               : double(trunc64(double(CheckboxUncheckedPic.width()) * mZoom));
        w = trunc64(double(w) - (box + kCheckBoxGap * mZoom));
    }
    if (c == 0) {
        const QImage picture = iRowPicture(row);
        if (!picture.isNull() && picture.height() > 0) {
            const double scale =
                (double(source->CellHeight(row, c)) - kPictureMargin) / double(picture.height());
            w -= trunc64(double(picture.width()) * scale);
        }
        if (iHierarchical()) w -= trunc64(double(source->RowDepth(row) + 1) * kIndentPerLevel);
    }
    // Saturated: the padding may be any number.
    const i64 padding = saturatingMul(2, miCellPadding);
    if (text.isEmpty()) return padding;

    if (source->HasCellFormats()) {
        if (const FormatDictionaryRef format = source->CellFormat(row, c)) {
            if (const Variant v = format->Value(QStringLiteral("Font")); !v.isNil())
                font = v.toString();
            if (const Variant v = format->Value(QStringLiteral("Bold")); !v.isNil())
                bold = v.toBool();
            if (const Variant v = format->Value(QStringLiteral("Italic")); !v.isNil())
                italic = v.toBool();
        }
    }
    return saturatingAdd(padding, Calculate_CellTextHeight(text, w, font, bold, italic, size));
}

i64 DataViewInternals::Calculate_CellTextHeight(const QString& text, i64 width,
                                                const QString& fontName, bool bold, bool italic,
                                                i64 size) {
    assertMainThread("DataViewInternals::Calculate_CellTextHeight");
    // The text as the text layout takes it; one that is not well-formed
    // cannot be laid out.
    const std::optional<QString> laid = stringToNSString(text);
    if (!laid) return kUnmeasurable;
    // The wrapped drawing's font, in the same units.
    const QFont font = TextFontFor(nullptr, fontName, bold, italic, double(size));
    return mOneLineTextHeights.height(*laid, double(width), font);
}

i64 DataViewInternals::Calculate_CellTextFittingRange(const QString& /*text*/, i64 /*a*/, i64 /*b*/,
                                                      const QString& /*fontName*/, bool /*bold*/,
                                                      bool /*italic*/, i64 /*size*/) {
    return 0;
}

} // namespace TamrinDataView::Internal
