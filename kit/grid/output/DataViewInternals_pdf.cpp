// The engine's PDF export: the grid page by page through iPrintPage into a
// QPdfWriter at 72 dots per inch (page units are points), the record's
// document information in the file and its XMP packet, written to memory
// and published whole. Printing itself is _printing.cpp.
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/output/PDF_Info_TMN.h"
#include "kit/grid/output/PdfMetadata.h"
#include "kit/grid/output/PrintLayout.h"
#include "platform/core/numeric.h"
#include "platform/files/FileReplacement.h"
#include "platform/files/FolderItem.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

namespace TamrinDataView::Internal {

using i64 = DataViewInternals::i64;

namespace {
constexpr i64 kLetterWidth = 612;
constexpr i64 kLetterHeight = 792;
} // namespace

void DataViewInternals::handle_pdfPrinterPaint(QPainter& g) {
    assertMainThread("DataViewInternals::handle_pdfPrinterPaint");
    if (EngineClosed()) return;
    // A copy: the print events may replace the record.
    const std::shared_ptr<PDF_Info_TMN> info = mPDF_Info;
    if (!info) return;
    const PDF_Info_TMN settings = *info;
    // A grid without a heading prints no strip, so a single page stays whole.
    const bool heading = iHasHeading() && (mpdf_nextRow == 0.0 || settings.DrawHeaderOnEveryPage);
    g.scale(1.0, 1.0);
    const i64 height = mpdf_pageHeight > 0 ? mpdf_pageHeight : settings.Height;
    mpdf_nextRow = iPrintPage(g, mpdf_nextRow, settings.Columns, settings.Widths, heading,
                              settings.DrawBackground, settings.ExposeAllText, 0, 0, settings.Width,
                              height, 1.0, 0, 0);
}

double DataViewInternals::pdfPagesAtLeast(const PDF_Info_TMN& info, i64 pageHeight) {
    // Laid out as iPrintPage lays out the record's pages.
    const PrintColumns laid = printColumns(info.Columns, info.Widths, info.Width, 1.0);
    const std::vector<i64>& columns = laid.columns;
    const std::vector<i64>& widths = laid.widths;
    const std::optional<double>& fitted = laid.scale;
    if (!fitted || pageHeight <= 0) return 1.0; // no row is laid out: one page
    // A page holds at most its height of rows (a row cut at its foot goes
    // on over the next), whatever the heading takes.
    const double most = kMaxPdfPages * double(pageHeight);
    double rows = 0.0;
    for (i64 r = 0, n = iListCount(); r < n && rows <= most; ++r)
        rows += double(scaledLength(
            double(printedRowHeight(r, info.ExposeAllText, columns, widths)) * *fitted));
    return std::max(1.0, rows / double(pageHeight));
}

QByteArray DataViewInternals::pdfBytes(PDF_Info_TMN& info) {
    // Readers refuse pages beyond the format's limit: a wider page is scaled
    // to fit it, a taller one goes on over further pages.
    const double fit =
        info.Width > kMaxPdfPageSide ? double(kMaxPdfPageSide) / double(info.Width) : 1.0;
    const double pageWidth = std::min(double(info.Width) * fit, double(kMaxPdfPageSide));
    const double pageHeight = std::min(double(info.Height) * fit, double(kMaxPdfPageSide));
    mpdf_pageHeight = std::max<i64>(1, scaledLength(pageHeight / fit));
    // A document of more pages than a reader opens is not made at all: its
    // pages alone would take hours and its bytes all memory.
    if (pdfPagesAtLeast(info, mpdf_pageHeight) > kMaxPdfPages) {
        mpdf_pageHeight = 0;
        endPrintedWalks();
        return {};
    }

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    bool bounded = true;
    bool ended = false;
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setTitle(info.Title);
        writer.setCreator(info.Creator);
        writer.setDocumentXmpMetadata(
            pdfXmpMetadata(info.Title, info.Author, info.Subject, info.Creator));
        const bool landscape = pageWidth > pageHeight;
        const QSizeF portrait =
            landscape ? QSizeF(pageHeight, pageWidth) : QSizeF(pageWidth, pageHeight);
        writer.setPageLayout(
            QPageLayout(QPageSize(portrait, QPageSize::Point, QString(), QPageSize::ExactMatch),
                        landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                        QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        QPainter g;
        if (!g.begin(&writer)) return {};
        g.scale(fit, fit);
        mpdf_nextRow = 0.0;
        {
            FlagScope quiet(mPrintingPages);
            for (double pages = 1.0;; ++pages) {
                const double before = mpdf_nextRow;
                handle_pdfPrinterPaint(g);
                if (EngineClosed() || mpdf_nextRow >= double(iListCount())) break;
                // A page that holds nothing would come again for ever: the
                // document ends with the pages made.
                if (!(mpdf_nextRow > before)) break;
                // The headings on every page took more than the count allowed.
                if (pages >= kMaxPdfPages) {
                    bounded = false;
                    break;
                }
                if (!writer.newPage()) break;
            }
        }
        ended = g.end();
    }
    mpdf_pageHeight = 0;
    endPrintedWalks();
    if (!EngineClosed()) Refresh();
    return ended && bounded ? bytes : QByteArray();
}

bool DataViewInternals::iSaveAsPDF(const imvaro::FolderItem& file,
                                   std::shared_ptr<PDF_Info_TMN> info) {
    assertMainThread("DataViewInternals::iSaveAsPDF");
    if (!info || file.isNull() || EngineClosed()) return false;
    mPDF_Info = info;
    PDF_Info_TMN& in = *info;
    if (in.Columns.empty())
        for (i64 c = 0, n = iColumnCount(); c < n; ++c)
            if (!iColumnHidden(c)) in.Columns.push_back(c);
    if (!in.SinglePage) {
        if (in.Width < 1 || in.Height < 1) {
            in.Width = kLetterWidth;
            in.Height = kLetterHeight;
        }
    } else {
        if (in.Width < 1) in.Width = imvaro::toInt64Saturating(scrollBounds()->width());
        if (in.Width < 1) in.Width = kLetterWidth;
        in.Height = iPrintHeight(in.ExposeAllText, in.Columns, in.Width);
    }
    if (in.Height < 1) in.Height = kLetterHeight;
    if (in.Widths.empty()) in.Widths = Calculate_ColumnWidths(in.Columns, in.Width);

    const QByteArray bytes = pdfBytes(in);
    // The answer is whether the file was written.
    const bool replaced = !bytes.isEmpty() && imvaro::replaceFileContents(file, bytes);
    if (in.SinglePage) in.Height = 0;
    return replaced;
}

} // namespace TamrinDataView::Internal
