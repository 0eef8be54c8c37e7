// Cell content: Render_CellText draws what lies inside one cell over its
// background: which kind of cell it is, the text colour rules, the clips, the
// owner's CellTextPaint and the text with the cell's format. The background
// is _cellbackground.cpp; the text itself is drawn by DrawString. The tree
// column (_hierarchy.cpp), group headings (_groupheading.cpp) and the cells
// with widgets, pictures and containers (_cellwidgets.cpp) are steps it calls
// with its working values.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/interaction/CellContainer.h"
#include "kit/grid/render/PainterState.h"
#include "kit/grid/render/WrapRules.h"
#include "platform/core/numeric.h"
#include "platform/ui/TextLine.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>
#include <optional>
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
                                        i64 height, double scale, ColorValue backgroundColor,
                                        bool dropTarget, bool isGroup, bool /*isFolder*/, i64 y,
                                        bool printing, bool opaqueBackground, i64 offsetX,
                                        i64 offsetY, bool exposeAllText) {
    assertMainThread("DataViewInternals::Render_CellText");
    CellTextWork w;
    w.row = row;
    w.column = column;
    w.ownerColumn = toViewColumn(SourceColumn(column));
    w.x = x;
    w.y = y;
    w.width = width;
    w.height = height;
    w.scale = scale;
    w.backgroundColor = backgroundColor;
    w.printing = printing;
    w.opaqueBackground = opaqueBackground;
    w.offsetX = offsetX;
    w.offsetY = offsetY;
    w.bold = iTextBold();
    w.italic = iTextItalic();
    w.size = iTextSize() * scale;
    w.font = iTextFont();
    w.textColor = iTextColor();
    w.textLeft = double(miCellPadding) * scale;
    w.textWidth = double(width) - 2.0 * double(miCellPadding) * scale;
    i64 wrap = get_cellWrap(row, column);
    if (exposeAllText) wrap = 1;

    const std::shared_ptr<DataSource> ds = iDataSource();
    if (row > ds->Count() - 1) return;
    w.cellText = ds->CellText(row, column);
    w.cellType = effectiveCellType(*ds, row, SourceColumn(column));
    w.useCellValign = true;
    if (height == 0 || width == 0) return;

    const bool hierarchyColumn =
        ds->Column(0)->Type != CellTypeRowNumber ? column == 0 : column == 1;
    const bool folderHere = hierarchyColumn && ds->isFolder(row);
    const auto columnTextColor = [&] {
        const ColorValue c = ds->Column(column)->TextColor;
        if (c != imvaro::kColorUnset) w.textColor = c;
        if (!isEnabled()) w.textColor = iListDisabledTextColor();
    };

    CellContainerRef container = ds->CellContainer(row, column);
    if (container && printing && !container->Printable) container.reset();
    if (container && !iRowIsGroup(row)) {
        // A container cell: the container over the cell, after the tree
        // column's indent (and a folder's triangle); no text.
        if (hierarchyColumn) {
            w.indent = toInt64Saturating(double(ds->RowDepth(row) * 15) * scale);
            if (iRowIsFolder(row)) {
                columnTextColor();
                DisclosureHitRects.erase(row);
                cellDisclosureTriangle(g, w);
            }
            w.indent =
                toInt64Saturating(double(w.indent) + double(miCellPadding) * scale + 15.0 * scale);
        }
        cellContainer(g, w, container.get());
        return;
    }

    if (w.cellType == CellTypeEditableMasked)
        w.cellText = QString(w.cellText.size(), QChar(0x2022));
    if (ds->Column(column)->Type == CellTypeRowNumber) {
        // A row-number cell looks like a heading cell.
        const PainterState cell(g);
        g.translate(0.0, double(y));
        Render_HeaderCell(g, w.cellText, column, x, width, height, scale, printing, !printing, row,
                          false);
        return;
    }
    if (w.cellType == CellTypeCheckBox) cellCheckBoxPrepare(w);

    w.widgetLeft = toInt64Saturating(2.0 * scale);
    const bool selected = renderSelected(row, column);
    if (isActiveWindow() && selected && !printing && FocusIsChild())
        w.textColor = iListHighlightedTextColor();
    else
        w.textColor = iTextColor();
    if (!isEnabled()) w.textColor = iListDisabledTextColor();

    if (hierarchyColumn) cellHierarchyMetrics(w, isGroup);
    if (w.cellType == CellTypeCheckBox) cellCheckBoxRoom(w);
    cellPicture(g, w);

    CanvasClips clips(*this, g, !printing);
    clips.push(x, y, toInt64Saturating(double(width) * LinuxScale),
               toInt64Saturating(double(g.device()->height()) * LinuxScale));

    if (w.cellType == CellTypeProgress) cellProgressBar(g, w);
    columnTextColor();

    if (hierarchyColumn) {
        DisclosureHitRects.erase(row);
        if (isGroup) {
            // The title is the group's plain heading cell, the owner's first
            // column (where AddGroup writes the label), wherever the columns
            // are shown: a masked column moved in front is not the title.
            const SourceColumn heading = toSourceColumn(ViewColumn(0));
            if (heading.value != column && heading.value >= 0 &&
                heading.value < ds->ColumnCount() &&
                ds->Column(heading.value)->Type != CellTypeRowNumber)
                w.cellText = ds->CellText(row, heading.value);
            cellGroupHeading(g, w, dropTarget);
            return;
        }
        if (folderHere) cellDisclosureTriangle(g, w);
    }
    if (w.cellType == CellTypeProgress) return; // a progress cell has no text
    if (hierarchyColumn && !w.rowPicture.isNull()) cellRowPicture(g, w);
    if (!printing && (w.cellType == CellTypePopup || w.cellType == CellTypeDatePopup))
        cellPopupWidget(g, w, selected);
    if (w.cellType == CellTypeCheckBox) cellCheckBoxDraw(g, w);
    w.textLeft += double(ds->ColumnAlignmentOffset(column));

    QString font = w.font;
    bool bold = w.bold;
    bool italic = w.italic;
    double size = w.size;
    ColorValue textColor = w.textColor;
    double spacing = 0.0; // the owner's character spacing, for this cell's text
    if (isSystemFontName(font)) font = SystemFont();
    if (events.CellTextPaint) {
        // The owner draws in content points from the cell's top-left corner
        // (the text area's left and width both in points, on a scaled
        // painter); the style it leaves on the painter is the default text's.
        bool drawn = false;
        {
            const PainterState textG(g);
            g.setClipRect(QRectF(double(x), double(y), double(width) + 1.0, double(height) + 1.0),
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
            drawn = events.CellTextPaint(g, row, w.ownerColumn.value,
                                         toInt64Saturating(w.textLeft / scale), ty,
                                         toInt64Saturating(w.textWidth / scale));
            if (!drawn) {
                textColor = imvaro::fromQColor(g.pen().color());
                const QFont after = g.font();
                if (after != f) {
                    // Back in g's units: the font's points are the device's
                    // (fontForUnits), a pixel size is the painter's own unit.
                    if (after.pixelSize() > 0)
                        size = double(after.pixelSize()) * scale;
                    else if (after.pointSizeF() != f.pointSizeF())
                        size = after.pointSizeF() * imvaro::ui::unitsPerPoint(g.device()) * scale;
                    if (after.family() != f.family()) font = after.family();
                    bold = after.bold();
                    italic = after.italic();
                }
                spacing = WrapRules::characterSpacing(after);
            }
        }
        if (drawn) return;
    }

    const i64 valign = w.useCellValign ? EffectiveCellValign(row, column) : 0;
    const Pair edited = editingCell();
    if (edited.Left == row && edited.Right == column) return; // the editor covers the cell

    clips.push(
        toInt64Saturating(double(x) + w.textLeft - double(ds->ColumnAlignmentOffset(column))), y,
        toInt64Saturating(w.textWidth), height);
    const i64 tx = toInt64Saturating(double(x) + w.textLeft);
    const i64 tw = toInt64Saturating(w.textWidth);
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
    // The spacing rides on g's font to the text drawing, for this cell only.
    std::optional<PainterState> spaced;
    if (spacing != 0.0) {
        spaced.emplace(g);
        QFont carrier = g.font();
        carrier.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
        g.setFont(carrier);
    }
    DrawString(g, w.cellText, tx, y, tw, height, alignment, valign, font, bold, italic, size,
               textColor, printing, wrap, opaqueBackground, miCellPadding);
}

void DataViewInternals::mFillRoundRect(QPainter& g, i64 x, i64 y, i64 w, i64 h, i64 arcWidth,
                                       i64 arcHeight) {
    const QColor c = g.pen().color();
    g.save();
    g.setPen(Qt::NoPen);
    g.setBrush(c);
    // The grid's arcs are diameters, as its owners give them; Qt's radii are
    // half of them.
    g.drawRoundedRect(QRectF(double(x), double(y), double(w), double(h)), double(arcWidth) / 2.0,
                      double(arcHeight) / 2.0);
    g.restore();
}

} // namespace TamrinDataView::Internal
