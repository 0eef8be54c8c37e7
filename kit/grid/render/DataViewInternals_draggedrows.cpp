// The dragged-rows picture: Render_DraggingRows makes DraggingRowsImage from
// the owner's RenderDraggedRows, else from the dragged rows' segments in the
// drag cache (drawn unselected, with grid lines and locked columns, at three
// quarters of their opacity, under a shadow), or in cell-selection mode from
// the one dragged cell or the selection's text. Also renderSelected, the
// renderers' selection test with the rows a drawing shows unselected.
// The overlay paint places the picture; the drag code starts and ends it.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/render/RenderRules.h"
#include "platform/core/numeric.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

namespace TamrinDataView::Internal {

namespace {

using i64 = std::int64_t;
using imvaro::toInt64Saturating;

constexpr double kShadowSize = 15.0;     // points
constexpr double kTextSize = 13.0;       // points, the selection text
constexpr double kTextMargin = 5.0;      // points
constexpr double kTextBoxPadding = 10.0; // points added to the measured text
constexpr imvaro::ColorValue kTextBox = 0x33FFFFFFu;

// The rows and the cell a drawing shows unselected, put back on every way out.
class UnselectedScope {
public:
    UnselectedScope(DataViewInternals& e, std::unordered_set<i64> rows, std::optional<Pair> cell)
        : mE(e)
        , mRows(std::move(e.RenderRowsUnselected))
        , mCell(e.RenderCellUnselected) {
        e.RenderRowsUnselected = std::move(rows);
        e.RenderCellUnselected = cell;
    }
    ~UnselectedScope() {
        mE.RenderRowsUnselected = std::move(mRows);
        mE.RenderCellUnselected = mCell;
    }
    UnselectedScope(const UnselectedScope&) = delete;
    UnselectedScope& operator=(const UnselectedScope&) = delete;

private:
    DataViewInternals& mE;
    std::unordered_set<i64> mRows;
    std::optional<Pair> mCell;
};

// The selection's text as far as a box of width x height pixels can show it:
// the lines that fit, each cut to what could fit across.
QString visiblePart(const QString& text, const QFontMetricsF& metrics, double width,
                    double height) {
    const double lineHeight = std::max(1.0, metrics.lineSpacing());
    const i64 lines = toInt64Saturating(std::ceil(height / lineHeight)) + 1;
    const double narrowest = std::max(1.0, metrics.horizontalAdvance(QLatin1Char('.')) / 2.0);
    const i64 chars = toInt64Saturating(std::ceil(width / narrowest)) + 1;
    QStringList kept;
    qsizetype from = 0;
    while (i64(kept.size()) < lines && from <= text.size()) {
        qsizetype end = text.indexOf(QLatin1String("\r\n"), from);
        const bool last = end < 0;
        if (last) end = text.size();
        kept << text.mid(from, std::min<qsizetype>(end - from, qsizetype(chars)));
        if (last) break;
        from = end + 2;
    }
    return kept.join(QStringLiteral("\r\n"));
}

} // namespace

bool DataViewInternals::renderSelected(i64 row, i64 column) {
    if (RenderRowsUnselected.count(row)) return false;
    if (RenderCellUnselected && RenderCellUnselected->Left == row &&
        RenderCellUnselected->Right == column)
        return false;
    return isCellSelected(row, column);
}

void DataViewInternals::Render_DraggingRows(bool sideShadow) {
    assertMainThread("DataViewInternals::Render_DraggingRows");
    GridLineRects scrolled;
    GridLineRects locked;
    DraggingRowsImage = QImage();
    // Copied: the owner's handlers, raised inside, may change the list.
    const std::vector<i64> rows = DraggingRows;
    if (events.RenderDraggedRows) {
        const QImage own = events.RenderDraggedRows(rows);
        if (!own.isNull()) {
            DraggingRowsImage = own;
            return;
        }
    }
    const std::shared_ptr<DataSource> ds = iDataSource();
    const double B = mBackingScale > 0.0 ? mBackingScale : 1.0;
    const double z = lZoom;
    double lockedWidth = 0.0;
    {
        const i64 known = i64(ColumnWidths().size());
        for (i64 c = 0; c < LockedColumnCount && c < known; ++c)
            lockedWidth += double(mColumnWidth(c)) * z;
    }

    QImage picture;
    if (!rows.empty()) {
        gridLineRects.clear();
        const bool lines = GridlinePaintRequired();
        const DoubleRect L = mbounds;
        const i64 n = iColumnCount() + 1;
        const double shift = std::min(0.0, L.left()) * B;
        // The picture's top follows the pointer, which stays over the
        // control: no more of it than the control's height (and the grip's
        // offset) is ever in view, however many rows are dragged.
        const i64 seen = std::clamp<i64>(
            toInt64Saturating(
                std::ceil((double(Height()) + double(std::max<i64>(0, DragReorderYOffset))) * B)),
            1, kMaxDraggingRowsSide);
        // Each row's top; only rows starting inside the picture are laid out
        // and drawn, while the gap counts them all.
        std::vector<i64> tops(rows.size(), std::numeric_limits<i64>::max());
        double y = 0.0;
        for (std::size_t k = 0; k < rows.size(); ++k) {
            const i64 r = rows[k];
            if (y < double(seen)) {
                tops[k] = toInt64Saturating(y);
                std::optional<IntRect> last;
                i64 lastKey = 0;
                for (i64 c = 0; lines && c < n - 1; ++c) {
                    const bool visible = Find_ColumnIsVisible(c);
                    if (!visible && c >= LockedColumnCount) continue;
                    i64 r2 = r, c2 = c;
                    std::optional<IntRect> rect = Calculate_GridRect(r2, c2);
                    if (!rect) continue;
                    rect->Top = toInt64Saturating(y);
                    rect->Left = toInt64Saturating(double(rect->Left) * B);
                    rect->Height = toInt64Saturating(double(rect->Height) * B);
                    rect->Width = toInt64Saturating(double(rect->Width) * B);
                    const i64 key = n * r2 + c2;
                    if (c < LockedColumnCount && !locked.count(key)) locked[key] = *rect;
                    if (visible && !scrolled.count(key)) {
                        rect->Left = toInt64Saturating(double(rect->Left) + shift);
                        scrolled[key] = *rect;
                    }
                    last = rect;
                    lastKey = key;
                }
                const double layerRight = double(ScrollingLayerWidth()) * z * B;
                if (last && double(last->Right()) < layerRight && !scrolled.count(lastKey + 1)) {
                    IntRect filler = *last;
                    filler.Left = last->Right();
                    filler.Width = toInt64Saturating(layerRight - double(filler.Left));
                    scrolled[lastKey + 1] = filler;
                }
            }
            y += double(RowHeightBase(r, true)) * B * z;
        }
        // The gap is every dragged row's, the picture only what it can hold.
        const i64 space = toInt64Saturating(y);
        const i64 width = std::max<i64>(
            1, toInt64Saturating(double(std::min<i64>(toInt64Saturating(L.width()), Width())) * B));
        const i64 height = std::clamp<i64>(space, 1, seen);
        DraggingRowsImageSpace = toInt64Saturating(double(space) / B);
        picture = QImage(int(std::min(width, kMaxDraggingRowsSide)), int(height),
                         QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);

        std::unordered_set<i64> shown;
        for (std::size_t k = 0; k < rows.size(); ++k)
            if (tops[k] < height) shown.insert(rows[k]);
        {
            // Drawn as if unselected, without touching the selection.
            const UnselectedScope unselected(*this, std::move(shown), std::nullopt);
            QPainter g(&picture);
            const i64 w = std::min<i64>(Width(), toInt64Saturating(L.width()));
            if (w >= 1) {
                const i64 f = std::max<i64>(0, toInt64Saturating(std::floor(-L.left()))) / w;
                const double zoom = mZoom > 0.0 ? mZoom : 1.0;
                i64 startColumn[2], endColumn[2];
                for (int s = 0; s < 2; ++s) {
                    const i64 seg = f + s;
                    startColumn[s] = std::max<i64>(
                        0, Calculate_ColumnFromXY(toInt64Saturating(double(seg * w) / zoom), 1,
                                                  true, false) -
                               1);
                    const i64 e = Calculate_ColumnFromXY(
                        toInt64Saturating(double((seg + 1) * w) / zoom), 1, true, false);
                    endColumn[s] = e == -1 ? ds->ColumnCount() : e;
                }
                for (std::size_t k = rows.size(); k-- > 0;) {
                    if (tops[k] >= height) continue;
                    const i64 r = rows[k];
                    const i64 h = toInt64Saturating(std::ceil(double(RowHeightBase(r, true)) * z));
                    for (int s = 0; s < 2; ++s) {
                        QImage seg = Render_AndCache_RowSeg(r, f + s, w, h, startColumn[s],
                                                            endColumn[s], true);
                        seg.setDevicePixelRatio(1.0);
                        g.drawImage(QPointF((std::min(0.0, L.left()) + double((f + s) * w)) * B,
                                            double(tops[k])),
                                    seg);
                    }
                }
            }
            if (lines) drawGridLines(g, scrolled, 0, 0, 0, B);
        }
        if (LockedColumnCount > 0) {
            std::unordered_set<i64> shownAgain;
            for (std::size_t k = 0; k < rows.size(); ++k)
                if (tops[k] < height) shownAgain.insert(rows[k]);
            const UnselectedScope unselected(*this, std::move(shownAgain), std::nullopt);
            QPainter g(&picture);
            // Laid out from the top like the segments: the picture may hold
            // only the first rows.
            for (std::size_t k = rows.size(); k-- > 0;) {
                if (tops[k] >= height) continue;
                const i64 r = rows[k];
                const QImage seg = Render_RowSeg(
                    r, 0, toInt64Saturating(lockedWidth * B),
                    toInt64Saturating(double(RowHeightBase(r, true)) * z * double(WinScale)), false,
                    0, ds->ColumnCount() - 1, z * B, true, nullptr);
                g.drawImage(QPointF(0.0, double(tops[k])), seg);
            }
            if (lines) drawGridLines(g, locked, 0, 0, 0, B);
        }
        RenderRules::applyMask(picture, RenderRules::draggedRowsMask());
        gridLineRects.clear();
        reset_rowtops(0);
        // Dragged rows end selected, as the drag shows them.
        for (const i64 r : rows)
            if (r >= 0 && r < ds->Count() && !iSelected(r)) set_iSelected(r, true);
    } else if (mCellSelectionMode) {
        // A selected cell that is gone is not dragged.
        const std::vector<Pair> cells = cellsThatAreThere(ds->SelectedCells());
        if (cells.size() >= 2) {
            QFont font = TextFontFor(nullptr, QString(), false, false, kTextSize * B);
            const QFontMetricsF metrics(font);
            const QString text =
                visiblePart(SelectionAsText(), metrics, double(kMaxDraggedTextWidth),
                            double(kMaxDraggedTextHeight));
            const int flags = Qt::TextWordWrap | Qt::TextExpandTabs | Qt::AlignLeft | Qt::AlignTop;
            const QString shownText =
                QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
            // The box: as wide as the text's widest line, as high as the
            // text wrapped at the cap, each with the padding.
            const double textWidth = metrics.size(Qt::TextExpandTabs, shownText).width();
            const QRectF wrapped = metrics.boundingRect(
                QRectF(0.0, 0.0, double(kMaxDraggedTextWidth), 1e7), flags, shownText);
            const i64 tw = toInt64Saturating(textWidth + kTextBoxPadding * B);
            const i64 th = toInt64Saturating(wrapped.height() + kTextBoxPadding * B);
            picture = QImage(int(std::clamp<i64>(tw, 1, kMaxDraggedTextWidth)),
                             int(std::clamp<i64>(th, 1, kMaxDraggedTextHeight)),
                             QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::transparent);
            QPainter g(&picture);
            g.fillRect(QRect(0, 0, int(tw), int(th)), imvaro::toQColor(kTextBox));
            g.setFont(font);
            g.setPen(QColor(0, 0, 0));
            // Plain text: no markup, no mnemonics. The first baseline lies
            // one line height below the box's top.
            const double top = metrics.lineSpacing() - metrics.ascent();
            g.drawText(QRectF(kTextMargin * B, top, double(kMaxDraggedTextWidth), 1e7), flags,
                       shownText);
        } else if (cells.size() == 1) {
            const Pair cell = cells.front();
            const i64 r = cell.Left, c = cell.Right;
            if (r >= 0 && r < ds->Count() && c >= 0 && c < ds->ColumnCount() &&
                c < i64(colx.size())) {
                const UnselectedScope unselected(*this, {}, cell);
                picture =
                    Render_RowSeg(r, toInt64Saturating(colx[std::size_t(c)]),
                                  toInt64Saturating(double(ds->Column(c)->WidthActual) * z * B),
                                  toInt64Saturating(std::ceil(double(ds->CellHeight(r, c)) * z)),
                                  false, c, c, z * B, true, nullptr);
            }
            i64 view = c;
            mapColumnGet(view);
            if (r >= 0 && r < ds->Count() && !iSelected(r, view)) set_iSelected(r, view, true);
        }
    }
    if (!picture.isNull())
        DraggingRowsImage = AddShadow(picture, toInt64Saturating(kShadowSize * B), true, true,
                                      sideShadow, sideShadow);
}

} // namespace TamrinDataView::Internal
