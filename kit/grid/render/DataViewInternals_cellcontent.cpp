// Cell content: Render_CellText draws what lies inside one cell over its
// background: which kind of cell it is, the text colour rules, the clips, the
// owner's CellTextPaint and the text with the cell's format. The background
// is _cellbackground.cpp; the text itself is drawn by DrawString (engine/).
// Cell kinds that later steps draw (check boxes, progress bars, pop-up and
// date widgets, pictures, containers, heading-like cells, the hierarchy and
// group headings) take their plainest form here, marked where they branch.
// Also the stand-ins of the text appearance getters.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/render/PainterState.h"
#include "platform/core/numeric.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>
#include <type_traits>

namespace TamrinDataView::Internal {

namespace {

using i64 = std::int64_t;
using imvaro::toInt64Saturating;

bool isSystemFontName(const QString& name) {
    return name.isEmpty() || name.compare(QLatin1String("System"), Qt::CaseInsensitive) == 0;
}

// The ClipGraphics pairs of one call, restored on every way out.
class CanvasClips {
public:
    CanvasClips(TamrinScrollingCanvas& canvas, QPainter& g, bool enabled)
        : mCanvas(canvas)
        , mG(g)
        , mEnabled(enabled) {}
    ~CanvasClips() {
        while (mDepth > 0)
            pop();
    }
    CanvasClips(const CanvasClips&) = delete;
    CanvasClips& operator=(const CanvasClips&) = delete;
    void push(i64 x, i64 y, i64 width, i64 height) {
        if (!mEnabled) return;
        mCanvas.ClipGraphics(mG, x, y, 0, 0, width, height, true);
        ++mDepth;
    }
    void pop() {
        if (mDepth == 0) return;
        mCanvas.ClipGraphics(mG, 0, 0, 0, 0, 0, 0, false);
        --mDepth;
    }

private:
    TamrinScrollingCanvas& mCanvas;
    QPainter& mG;
    bool mEnabled;
    int mDepth = 0;
};

} // namespace

void DataViewInternals::Render_CellText(QPainter& g, i64 x, i64 row, i64 column, i64 width,
                                        i64 height, double scale, ColorValue /*backgroundColor*/,
                                        bool /*dropTarget*/, bool isGroup, bool /*isFolder*/, i64 y,
                                        bool printing, bool opaqueBackground, i64 /*offsetX*/,
                                        i64 /*offsetY*/, bool exposeAllText) {
    assertMainThread("DataViewInternals::Render_CellText");
    i64 dataColumn = column;
    mapColumnGet(dataColumn);
    bool bold = iTextBold();
    bool italic = iTextItalic();
    double size = iTextSize() * scale;
    QString font = iTextFont();
    ColorValue textColor = iTextColor();
    double textLeft = double(miCellPadding) * scale;
    double textWidth = double(width) - 2.0 * double(miCellPadding) * scale;
    i64 wrap = get_cellWrap(row, column);
    if (exposeAllText) wrap = 1;

    const std::shared_ptr<DataSource> ds = iDataSource();
    if (row > ds->Count() - 1) return;
    QString cellText = ds->CellText(row, column);
    const i64 cellType = ds->CellType(row, column);
    bool useCellValign = true;
    if (height == 0 || width == 0) return;

    // The hierarchy, its indent and disclosure triangle are drawn by a later
    // step; until then a folder's hierarchy column shows its text only.
    const bool hierarchyColumn =
        ds->Column(0)->Type != CellTypeRowNumber ? column == 0 : column == 1;

    // Containers are drawn by a later step; until then a container cell shows nothing.
    if (ds->CellContainer(row, column) && !iRowIsGroup(row)) return;

    if (cellType == CellTypeEditableMasked) cellText = QString(cellText.size(), QChar(0x2022));
    // A row-number column's cells are heading cells, drawn by a later step;
    // until then they show their text as a plain cell does.
    // Check boxes and their room, and cell pictures, come with a later step.

    const bool selected = isCellSelected(row, column);
    if (isActiveWindow() && selected && !printing && FocusIsChild())
        textColor = iListHighlightedTextColor();
    if (!isEnabled()) textColor = iListDisabledTextColor();

    CanvasClips clips(*this, g, !printing);
    clips.push(x, y, toInt64Saturating(double(width) * LinuxScale),
               toInt64Saturating(double(g.device()->height()) * LinuxScale));

    // Progress bars are drawn by a later step; a progress cell has no text.
    if (cellType == CellTypeProgress) return;

    const ColorValue columnTextColor = ds->Column(column)->TextColor;
    if (columnTextColor != imvaro::kColorUnset) textColor = columnTextColor;
    if (!isEnabled()) textColor = iListDisabledTextColor();

    if (hierarchyColumn) {
        DisclosureHitRects.erase(row);
        // The group heading is drawn by a later step; until then a group row
        // shows its text as a plain cell does.
        (void)isGroup;
    }
    // Row pictures and the native pop-up and date widgets come with a later step.
    textLeft += double(ds->ColumnAlignmentOffset(column));

    if (isSystemFontName(font)) font = SystemFont();
    if (events.CellTextPaint) {
        // The owner draws in content points from the cell's top-left corner;
        // the style it leaves on the painter is the default text's.
        bool drawn = false;
        {
            const PainterState textG(g);
            g.setClipRect(QRect(int(x), int(y), int(width + 1), int(height + 1)),
                          Qt::IntersectClip);
            g.translate(double(x), double(y));
            g.scale(scale, scale);
            g.setRenderHint(QPainter::Antialiasing, true);
            g.setPen(imvaro::toQColor(textColor));
            const QFont f = TextFontFor(g.device(), font, bold, italic, size / scale);
            g.setFont(f);
            const QFontMetricsF metrics(f, g.device());
            // The baseline of one line centred in the cell, in content points.
            const i64 gap =
                i64(std::int32_t(toInt64Saturating(double(height) / scale - metrics.height()))) / 2;
            const i64 ty = toInt64Saturating(double(gap) + metrics.ascent());
            drawn = events.CellTextPaint(g, row, dataColumn, toInt64Saturating(textLeft / scale),
                                         ty, toInt64Saturating(textWidth));
            if (!drawn) {
                textColor = imvaro::fromQColor(g.pen().color());
                const QFont after = g.font();
                if (after != f) {
                    size = after.pixelSize() > 0 ? double(after.pixelSize()) * scale
                                                 : after.pointSizeF() * scale;
                    if (after.family() != f.family()) font = after.family();
                    bold = after.bold();
                    italic = after.italic();
                }
            }
        }
        if (drawn) return;
    }

    const i64 valign = useCellValign ? EffectiveCellValign(row, column) : 0;
    const Pair edited = editingCell();
    if (edited.Left == row && edited.Right == column) return; // the editor covers the cell

    clips.push(toInt64Saturating(double(x) + textLeft - double(ds->ColumnAlignmentOffset(column))),
               y, toInt64Saturating(textWidth), height);
    const i64 tx = toInt64Saturating(double(x) + textLeft);
    const i64 tw = toInt64Saturating(textWidth);
    i64 alignment = ds->ColumnAlignment(column);
    const FormatDictionaryRef format =
        ds->HasCellFormats() ? ds->CellFormat(row, column) : FormatDictionaryRef();
    if (format) {
        const auto number = [&](const char* key, auto fallback) {
            const Variant v = format->Value(QString::fromLatin1(key));
            using T = decltype(fallback);
            if (v.isNil()) return fallback;
            if constexpr (std::is_same_v<T, bool>)
                return v.toBool();
            else if constexpr (std::is_same_v<T, double>)
                return v.toDouble().value_or(fallback);
            else
                return T(v.toInt64().value_or(i64(fallback)));
        };
        alignment = number("Alignment", alignment);
        const Variant fontValue = format->Value(QStringLiteral("Font"));
        if (!fontValue.isNil()) font = fontValue.toString();
        bold = number("Bold", bold);
        italic = number("Italic", italic);
        size = number("TextSize", size / scale) * scale;
        textColor = number("TextColor", textColor);
    }
    DrawString(g, cellText, tx, y, tw, height, alignment, valign, font, bold, italic, size,
               textColor, printing, wrap, opaqueBackground, miCellPadding);
}

void DataViewInternals::mFillRoundRect(QPainter& g, i64 x, i64 y, i64 w, i64 h, i64 arcWidth,
                                       i64 arcHeight) {
    const QColor c = g.pen().color();
    g.save();
    g.setPen(Qt::NoPen);
    g.setBrush(c);
    // The framework's arcs are diameters; Qt's radii are half of them.
    g.drawRoundedRect(QRectF(double(x), double(y), double(w), double(h)), double(arcWidth) / 2.0,
                      double(arcHeight) / 2.0);
    g.restore();
}

// ----- stand-ins: the heading and text appearance step completes these.

QString DataViewInternals::iTextFont() {
    return mTextFont.isEmpty() ? QStringLiteral("System") : mTextFont;
}

double DataViewInternals::iTextSize() {
    return mTextSize == 0.0 ? double(SystemFontSize()) : mTextSize;
}

DataViewInternals::i64 DataViewInternals::SystemFontSize() {
    // The control's own font follows the application's, so a larger system
    // font makes larger cells.
    const QFont f = font();
    return f.pointSizeF() > 0.0 ? toInt64Saturating(f.pointSizeF())
                                : toInt64Saturating(double(f.pixelSize()));
}

} // namespace TamrinDataView::Internal
