// The engine's paginated printing: one page of rows into any painter in page
// units (a QImage, a QPdfWriter, a QPrinter scaled to points), the printed
// height of the whole grid, and printing through the print dialog. The
// paginator and the font fallbacks are PrintLayout.h; the PDF export is
// _pdf.cpp.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/interaction/CellContainer.h"
#include "kit/grid/model/Saturating.h"
#include "kit/grid/output/CellInfo.h"
#include "kit/grid/output/PrintLayout.h"
#include "platform/core/numeric.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace TamrinDataView::Internal {

using i64 = DataViewInternals::i64;

namespace {
// g's drawable size in its own (logical) units, whatever scaling it carries.
QSizeF logicalSize(const QPainter& g) {
    const QPaintDevice* device = g.device();
    // A default QSizeF is -1 by -1, so a caller that left the height to the painter ends up with a
    // height below zero and iPrintPage lays out no page.
    if (!device) return {};
    // The inverse transform turns device pixels into painter units: a device of 2000 by 1000
    // pixels under a scale of 2 gives 1000 by 500.
    const QRectF r = g.worldTransform().inverted().mapRect(
        QRectF(0.0, 0.0, double(device->width()), double(device->height())));
    return r.size();
}

} // namespace

// Lays out and paints one page, then returns the row position the next page starts from. Cells are
// first gathered as records, so that the handlers and the drawing work on finished geometry, and
// are then painted from those records; the heading comes last. A width or height of 0 means the
// painter's own size, and empty columns mean all of them. Callers detect the end by comparing the
// result with the row count, and a stuck page by a result that did not grow.
double DataViewInternals::iPrintPage(QPainter& g, double startRow, std::vector<i64> columns,
                                     std::vector<i64> widths, bool printHeading,
                                     bool drawBackground, bool exposeAllText, i64 offsetX,
                                     i64 offsetY, i64 width, i64 height, double scale, i64 originX,
                                     i64 originY) {
    assertMainThread("DataViewInternals::iPrintPage");
    // Handed back by every early return, so that a page that was not finished does not report the
    // rows it had planned.
    const double whole = double(printFirstRow(startRow));
    std::vector<CellInfo> records;
    if (EngineClosed()) return whole;
    // Holds the data source for the whole page: handlers run in between, and the reference below
    // must outlive whatever they do to the grid.
    const std::shared_ptr<DataSource> keep = iDataSource();
    DataSource& source = *keep;

    const QSizeF page = logicalSize(g);
    if (width == 0) width = imvaro::toInt64Saturating(page.width());
    if (height == 0) height = imvaro::toInt64Saturating(page.height());
    // Both lists are moved in and must be taken back from the result, which may have filled or
    // replaced them.
    PrintColumns laid = printColumns(std::move(columns), std::move(widths), width, scale);
    columns = std::move(laid.columns);
    widths = std::move(laid.widths);
    const std::optional<double> fitted = laid.scale;
    if (!fitted || height <= 0) {
        // No page can be laid out: no rows, and the caller sees no progress.
        raise(events.PrintCellBorders, records);
        return whole;
    }
    // Grid units times s give page units; dividing by s goes back.
    const double s = *fitted;
    const i64 headingHeight = printHeading ? scaledLength(double(iHeadingHeight()) * s) : 0;

    // Row heights are asked for in grid units through the callback. With exposeAllText they come
    // from a cache, so measuring long texts is not repeated on the next page.
    const PageRows rows = paginate(startRow, source.Count(), height, s, headingHeight, [&](i64 r) {
        return printedRowHeight(r, exposeAllText, columns, widths);
    });

    // First pass: the records, nothing drawn.
    for (const PagedRow& pr : rows.rows) {
        const i64 r = pr.row;
        i64 x = 0;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const i64 c = columns[i];
            const i64 own = scaledLength(double(widths[i]) * s);
            // A cell covered by another's span gets no record, but its column still takes its
            // width, or the cells to its right would shift left.
            if (SpannedCells.count(Make_cellKey(r, c, true))) {
                x = saturatingAdd(x, own);
                continue;
            }
            i64 w = own;
            const i64 span = iColumnSpan(r, c);
            // The span runs over the printed columns that follow in the list and stops at the last
            // one. With widths 50, 30 and 20, s = 1 and a span of 2, w goes from 50 to 80. Only
            // the cell's own 50 is added to x below, since the covered column adds its 30 when its
            // turn comes.
            for (i64 k = 1; k < span && i + std::size_t(k) < widths.size(); ++k)
                w = scaledLength(double(widths[i + std::size_t(k)]) * s + double(w));
            CellInfo cell;
            cell.Row = r;
            cell.Column = c;
            cell.X = saturatingAdd(x, originX);
            cell.Y = saturatingAdd(pr.y, originY);
            cell.Width = w;
            // A cell with no height of its own, or with just the row's normal one, follows the
            // printed row, which may have grown to its text. Another height is kept and scaled: 60
            // at s = 0.5 prints as 30.
            const i64 ch = iCellHeight(r, c);
            cell.Height =
                (ch == 0 || ch == iRowHeight(r)) ? pr.height : scaledLength(double(ch) * s);
            cell.RowHeight = pr.height;
            // The row's colour is the starting point; a cell format replaces it only when it
            // really has a background entry.
            ColorValue bg = RowBGColor(r);
            if (source.HasCellFormats()) {
                const FormatDictionaryRef format = source.CellFormat(r, c);
                if (format && format->HasKey(QStringLiteral("BackgroundColor")))
                    bg = source.CellBackgroundColor(r, c);
            }
            cell.BGColor = bg;
            cell.TextFont = printFontName(iCellFont(r, c), iTextFont());
            cell.TextSize =
                imvaro::toInt64Saturating(printTextSize(double(iCellTextSize(r, c)), iTextSize()));
            cell.Italic = iCellItalic(r, c);
            cell.Bold = iCellBold(r, c);
            // Must be set before the colours below are looked up, as it tells them the text will
            // stand on paper or on something light. Without drawn backgrounds that holds whatever
            // bg is.
            const FlagScope paper(mPrintingOnPaper, !drawBackground || imvaro::lightOverWhite(bg));
            ColorValue text = iCellTextColor(r, c);
            // The text colour falls back from the cell to its column and then to the list,
            // stopping at the first one that is set.
            if (text == imvaro::kColorUnset)
                if (const ListColumnRef column = iColumn(c)) text = column->TextColor;
            if (text == imvaro::kColorUnset) text = liveListColor(ListColorRole::Text);
            cell.TextColor = text;
            records.push_back(std::move(cell));
            x = saturatingAdd(x, own);
        }
    }

    // A cell's background stays in the cell, or in its row where the row is
    // taller (grown to its text): it is filled in grid units, and on a page
    // scaled below 1 it would cover the top of the next row. Read after the
    // handler, which may move it. The text is not clipped: a wrapped text
    // prints every line, down over the rows below, as far as the page goes.
    const auto clipToCell = [&g](const CellInfo& cell) {
        // Intersected rather than set, so a clip the painter already carries stays in force. The
        // clip remains on the painter, hence the save and restore around its use.
        g.setClipRect(QRectF(double(cell.X), double(cell.Y), double(cell.Width),
                             double(std::max(cell.Height, cell.RowHeight))),
                      Qt::IntersectClip);
    };
    // Second pass: last record first, so a tall cell lies over the rows below.
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        // Taken by reference: what a container or handler changes in the record is used by the
        // steps after it and is still there when the borders event gets the list.
        CellInfo& cell = *it;
        // A handler may have removed rows meanwhile.
        if (cell.Row >= source.Count()) continue;
        // A container that returns true has printed the whole cell, so neither the background nor
        // the text event is raised for it.
        if (const CellContainerRef container = source.CellContainer(cell.Row, cell.Column)) {
            if (container->PrintCell(g, cell)) continue;
        }
        // A true result from raise means the handler has dealt with the background itself. The row
        // is checked again afterwards because the handler may have shortened the list.
        if (drawBackground && !raise(events.PrintCellBG, g, cell) && cell.Row < source.Count()) {
            g.save();
            clipToCell(cell);
            // The heights go back to grid units here, while x, y and width stay in page units: a
            // height of 30 at s = 0.5 is passed as 60.
            Render_CellBG(g, cell.X, cell.Row, cell.Column, cell.Width,
                          scaledLength(double(cell.Height) / s),
                          scaledLength(double(cell.RowHeight) / s), cell.BGColor, cell.Y);
            g.restore();
        }
        if (!raise(events.PrintCell, g, cell) && cell.Row < source.Count()) {
            const bool folder = cell.Column == 0 && iRowIsFolder(cell.Row);
            // Worked out anew from the record, as the first pass's flag ended with its own scope
            // and a handler may have changed the background since.
            const FlagScope paper(mPrintingOnPaper,
                                  !drawBackground || imvaro::lightOverWhite(cell.BGColor));
            g.save();
            Render_CellText(g, cell.X, cell.Row, cell.Column, cell.Width, cell.Height, s,
                            imvaro::kColorUnset, false, false, folder, cell.Y, true, true, offsetX,
                            offsetY, exposeAllText);
            g.restore();
        }
        if (EngineClosed()) return whole;
    }
    raise(events.PrintCellBorders, records);

    if (printHeading && !EngineClosed()) {
        double x = 0.0;
        const double hh = double(iHeadingHeight()) * s;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const i64 c = columns[i];
            const double w = double(widths[i]) * s;
            // A column number outside the source, which a caller's list may contain, prints a
            // heading without a caption.
            const QString caption = c >= 0 && c < source.ColumnCount()
                                        ? source.Columns()[std::size_t(c)]->Heading
                                        : QString();
            g.save();
            // Each heading cell is drawn at its own origin, so the painter is moved to the column
            // and restored after it.
            g.translate(x, 0.0);
            g.setClipRect(QRectF(0.0, 0.0, w, hh));
            // A printed heading always has its background, with or without
            // the cells' backgrounds (the flag only rides along as pressed).
            Render_HeaderCell(g, caption, c, 0, scaledLength(w), scaledLength(hh), s, true, true,
                              -1, drawBackground);
            g.restore();
            x = double(scaledLength(w + x));
        }
    }
    // During a run of pages the caches must last until the final page, and printPages clears them
    // and refreshes once. A page printed alone does both here.
    if (!mPrintingPages) endPrintedWalks();
    if (!mPrintingPages && !EngineClosed()) Refresh();
    return rows.next;
}

// Settles which columns print, how wide they are and at what scale. The caller's widths count only
// when columns were given too and the two lists have the same length; otherwise the widths are
// calculated. An empty scale in the result means that nothing can be laid out.
DataViewInternals::PrintColumns DataViewInternals::printColumns(std::vector<i64> columns,
                                                                std::vector<i64> widths, i64 width,
                                                                double scale) {
    const bool givenColumns = !columns.empty();
    if (!givenColumns) {
        columns.resize(std::size_t(iColumnCount()));
        std::iota(columns.begin(), columns.end(), i64(0));
    }
    // Keeps zero, negative, infinite and NaN scales away from the division below.
    const bool scaleUsable = std::isfinite(scale) && scale > 0.0;
    // The room is converted to grid units first: a page 500 wide at scale 0.5 has room for columns
    // totalling 1000.
    if (!(givenColumns && widths.size() == columns.size()) && scaleUsable)
        widths = Calculate_ColumnWidths(columns, imvaro::toInt64Saturating(double(width) / scale));
    // Summed in doubles: the widths may be any numbers.
    const double total = widths.size() == columns.size()
                             ? std::accumulate(widths.begin(), widths.end(), 0.0,
                                               [](double sum, i64 w) { return sum + double(w); })
                             : 0.0;
    std::optional<double> fitted =
        scaleUsable ? printPageScale(scale, double(width), total) : std::nullopt;
    return {std::move(columns), std::move(widths), fitted};
}

// Adds up the heading and all rows at the scale that fits the columns into the width, without any
// page breaks. A width of -1 stands for the control's current width. When no scale fits, only the
// unscaled heading height is returned.
i64 DataViewInternals::iPrintHeight(bool exposeAllText, std::vector<i64> columns, i64 width) {
    assertMainThread("DataViewInternals::iPrintHeight");
    if (EngineClosed()) return 0;
    const std::shared_ptr<DataSource> keep = iDataSource();
    DataSource& source = *keep;
    if (columns.empty()) {
        columns.resize(std::size_t(source.ColumnCount()));
        std::iota(columns.begin(), columns.end(), i64(0));
    }
    if (width == -1) width = i64(this->width());
    const i64 heading = iHasHeading() ? iHeadingHeight() : 0;
    const std::vector<i64> widths = Calculate_ColumnWidths(columns, width);
    const i64 total = std::accumulate(widths.begin(), widths.end(), i64(0), saturatingAdd);
    const std::optional<double> fitted = printPageScale(1.0, double(width), double(total));
    if (!fitted) return heading;
    const double s = *fitted;
    i64 height = iHasHeading() ? scaledLength(double(heading) * s) : 0;
    // The sum goes through scaledLength after each row, so rounding happens row by row and not
    // once at the end.
    for (i64 r = 0, n = source.Count(); r < n; ++r)
        height =
            scaledLength(double(height) +
                         double(EffectiveRowHeight(r, exposeAllText, columns, widths, total)) * s);
    return height;
}

// Prints page after page, feeding each result of iPrintPage back in as the next start. With 100
// rows the starts might be 0, 40 and 80, and a result of 100 ends the run. Returns true only when
// the last row was reached; a closed engine, a page without progress or a failed newPage gives
// false.
bool DataViewInternals::printPages(QPainter& g, const std::vector<i64>& columns,
                                   const std::vector<i64>& widths, bool printHeading,
                                   bool everyPage, bool drawBackground, bool exposeAllText,
                                   i64 width, i64 height, const std::function<bool()>& newPage) {
    bool done = false;
    {
        // The inner block ends this flag before the clean-up and Refresh below, which belong to
        // the run as a whole.
        FlagScope quiet(mPrintingPages);
        double next = 0.0;
        for (bool first = true;; first = false) {
            const bool heading = printHeading && (first || everyPage);
            const double after = iPrintPage(g, next, columns, widths, heading, drawBackground,
                                            exposeAllText, 0, 0, width, height, 1.0, 0, 0);
            if (EngineClosed()) break;
            // The count is read again after each page because handlers may add or remove rows.
            // Testing it before newPage avoids a blank sheet at the end.
            if (after >= double(iListCount())) {
                done = true;
                break;
            }
            // A page that holds nothing would come again for ever.
            if (!(after > next)) break;
            next = after;
            if (!newPage()) break;
        }
    }
    endPrintedWalks();
    if (!EngineClosed()) Refresh();
    return done;
}

// Remembers heights only for exposed text. They depend on the column widths, so a change in either
// list drops them all.
i64 DataViewInternals::printedRowHeight(i64 row, bool exposeAllText,
                                        const std::vector<i64>& columns,
                                        const std::vector<i64>& widths) {
    if (!exposeAllText) return EffectiveRowHeight(row, false, columns, widths, -1);
    PrintedRowHeights& kept = mPrintedRowHeights;
    if (kept.columns != columns || kept.widths != widths) {
        kept.columns = columns;
        kept.widths = widths;
        kept.heights.clear();
    }
    if (const auto found = kept.heights.find(row); found != kept.heights.end())
        return found->second;
    const i64 height = EffectiveRowHeight(row, true, columns, widths, -1);
    kept.heights.emplace(row, height);
    return height;
}

// Heights and text walks hold for one print only; kept longer, they would outlive changes to the
// grid's contents.
void DataViewInternals::endPrintedWalks() {
    mPrintedTextWalks.clear();
    mPrintedRowHeights = PrintedRowHeights{};
}

// Prints all columns to an already configured printer, with the heading repeated on every page.
// True means that every row was printed and the painter also closed properly.
bool DataViewInternals::printOn(QPrinter& printer, bool printHeading, bool drawBackground,
                                bool exposeAllText) {
    assertMainThread("DataViewInternals::printOn");
    if (EngineClosed()) return false;
    QPainter g;
    if (!g.begin(&printer)) return false;
    // Pages are laid out in points, whatever the printer's resolution.
    const double factor = double(printer.resolution()) / 72.0;
    // At 600 dots per inch the factor is about 8.33, so one painter unit is 1/72 inch.
    g.scale(factor, factor);
    // Asked for in points to match the scaled painter; device pixels would make the page several
    // times too large.
    const QRectF page = printer.pageRect(QPrinter::Point);
    const bool done = printPages(g, {}, {}, printHeading && iHasHeading(), true, drawBackground,
                                 exposeAllText, imvaro::toInt64Saturating(page.width()),
                                 imvaro::toInt64Saturating(page.height()),
                                 [&printer] { return printer.newPage(); });
    // Called before the results are combined, so the painter is ended even when printing stopped
    // early.
    const bool ended = g.end();
    return done && ended;
}

// False covers a cancelled dialog as well as a failed print. The grid may close while the dialog
// is open, which printOn checks for again.
bool DataViewInternals::iPrint(bool printHeading, bool drawBackground, bool exposeAllText) {
    assertMainThread("DataViewInternals::iPrint");
    if (EngineClosed()) return false;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return false;
    return printOn(printer, printHeading, drawBackground, exposeAllText);
}

} // namespace TamrinDataView::Internal
