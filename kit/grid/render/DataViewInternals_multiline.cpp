// Wrapped cell and heading text: one layout of the text at the band's
// width, the lines that fit drawn where a frame placed by the vertical
// alignment puts them, the last of them replaced by the rest of the text cut
// with "…"; on a printed page every line, uncut. Of a long text on screen
// only a window from its start is laid out, as much as the band shows. The
// entry that sends text here is DrawString (_text.cpp); the frame rules are
// WrapRules.h, the layout platform/ui/TextBlock.h.
#include "kit/canvas/CanvasPainting.h"
#include "kit/grid/engine/DataViewInternals.h"
#include "kit/grid/render/WrapRules.h"
#include "platform/ui/TextBlock.h"
#include "platform/ui/TextLine.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

namespace TamrinDataView::Internal {

namespace {

using imvaro::ui::BlockAlign;
using imvaro::ui::TextBlock;
using imvaro::ui::WrapAt;

enum Alignment : std::int64_t { kLeft0 = 0, kLeft = 1, kCentre = 2, kRight = 3 };

BlockAlign blockAlign(std::int64_t alignment) {
    switch (alignment) {
    case kCentre:
        return BlockAlign::Centre;
    case kRight:
        return BlockAlign::Right;
    default:
        return BlockAlign::Left; // unknown codes draw left on screen
    }
}

// A text up to this long is laid out whole; a longer one from its start, in
// windows that double, until a window shows what the band shows.
constexpr qsizetype kFirstWindow = 4096;
// Lines a window must hold past the last one the band shows: breaks near the
// window's end may differ from the whole text's, those well before it do not.
constexpr int kSettledLines = 3;
// What a line's advance on its own may differ from the layout's, in units.
constexpr double kWidthSlack = 2.0;

// The first n units of text, or one more so as not to part a surrogate pair.
QString windowOf(const QString& text, qsizetype n) {
    if (n < text.size() && text[n].isLowSurrogate() && text[n - 1].isHighSurrogate()) ++n;
    return text.left(n);
}

// The width of text on one line, or width when it is at least that wide:
// measured over a prefix that grows until it reaches width, so a long text
// costs what its start costs.
double oneLineWidthUpTo(const QString& text, const QFontMetricsF& metrics, double width) {
    for (qsizetype n = 256;; n *= 4) {
        if (n >= text.size()) return std::min(metrics.horizontalAdvance(text), width);
        const double advance = metrics.horizontalAdvance(windowOf(text, n));
        if (advance >= width) return width;
    }
}

double alignedLeft(double x, double width, double advance, std::int64_t alignment) {
    switch (alignment) {
    case kCentre:
        return x + (width - advance) / 2.0;
    case kRight:
        return x + width - advance;
    default:
        return x;
    }
}

} // namespace

// ===== text drawing: wrapped

struct DataViewInternals::PrintedTextWalk {
    // The text (held, so its units stay where they are), how it was laid out,
    QString text;
    QFont font;
    double width = 0.0;
    i64 wrapMode = 0;
    int dpi = 0;
    // the first line's baseline below its top (−1: not yet known),
    double firstAscent = -1.0;
    // the height walked so far from the start (to unit measuredTo), whole or not,
    qsizetype measuredTo = 0;
    double measured = 0.0;
    bool measuredAll = false;
    // and a line's start above the last page's visible part, and its top;
    qsizetype resumeAt = 0;
    double resumeTop = 0.0;
    // the text's width on one line, up to the width (−1: not yet known).
    double oneLine = -1.0;
    bool same(const QString& t, const QFont& f, double w, i64 wr, int d) const {
        // The held text cannot change in place: one with its units is it.
        return text.constData() == t.constData() && text.size() == t.size() && font == f &&
               width == w && wrapMode == wr && dpi == d;
    }
};

// A printed wrapped text: every line from one left edge, the band's left for
// a text as wide as the band or wider whatever its alignment, else where the
// alignment puts the text's one-line width; only the lines the page shows
// are laid out and drawn, the walk to them kept for the next page of the
// same text; its height is measured only as far as the vertical alignment
// needs it (a band's height for middle, all of it for bottom).
void DataViewInternals::printWrapped(QPainter& g, const QString& text, const QFont& font,
                                     const QFontMetricsF& metrics, double x, double y, double width,
                                     double height, i64 wrapMode, i64 alignment,
                                     i64 verticalAlignment, i64 padding) {
    const QPaintDevice* device = g.device();
    const int dpi = device->logicalDpiY();
    const WrapAt wrap = wrapMode == 1 ? WrapAt::WordOrAnywhere : WrapAt::Anywhere;
    // Each line starts at the text's left edge.
    const BlockAlign align = BlockAlign::Left;
    // The walk of this text kept from an earlier page, moved to the front;
    // a short text walks afresh on each page and pushes no long one out.
    std::shared_ptr<PrintedTextWalk> kept;
    for (auto it = mPrintedTextWalks.begin(); it != mPrintedTextWalks.end(); ++it) {
        if (!(*it)->same(text, font, width, wrapMode, dpi)) continue;
        kept = *it;
        mPrintedTextWalks.erase(it);
        break;
    }
    if (!kept) {
        kept = std::make_shared<PrintedTextWalk>(PrintedTextWalk{
            .text = text,
            .font = font,
            .width = width,
            .wrapMode = wrapMode,
            .dpi = dpi,
        });
    }
    if (text.size() >= kFirstWindow) {
        mPrintedTextWalks.insert(mPrintedTextWalks.begin(), kept);
        if (mPrintedTextWalks.size() > kPrintedTextWalks) mPrintedTextWalks.pop_back();
    }
    PrintedTextWalk& walk = *kept;
    // The height walked to at least limit (or the whole of it).
    const auto measureTo = [&](double limit) {
        if (walk.measuredAll || walk.measured >= limit) return;
        bool stopped = false;
        imvaro::ui::walkWrappedLines(text, font, width, wrap, align, device, walk.measuredTo,
                                     walk.measured, [&](const imvaro::ui::WrappedLine& line) {
                                         if (line.top >= limit) {
                                             stopped = true;
                                             return false;
                                         }
                                         walk.measured = line.top + line.height;
                                         walk.measuredTo = line.end;
                                         return true;
                                     });
        walk.measuredAll = !stopped;
    };
    const bool middle = verticalAlignment == 0 || verticalAlignment == 2;
    const bool bottom = verticalAlignment == 3;
    // A text at least as tall as the band starts at its top whatever its
    // height: middle needs no more of it than that.
    if (middle) measureTo(height);
    if (bottom) measureTo(std::numeric_limits<double>::infinity());
    if (walk.firstAscent < 0.0)
        imvaro::ui::walkWrappedLines(text, font, width, wrap, align, device, 0, 0.0,
                                     [&](const imvaro::ui::WrappedLine& line) {
                                         walk.firstAscent = line.ascent;
                                         return false;
                                     });
    const double textHeight = walk.measuredAll ? walk.measured : std::max(walk.measured, height);
    const double baseline = WrapRules::printFirstBaseline(metrics.ascent(), height, textHeight,
                                                          verticalAlignment, padding);
    if (walk.oneLine < 0.0) walk.oneLine = oneLineWidthUpTo(text, metrics, width);
    const QPointF topLeft(alignedLeft(x, width, walk.oneLine, alignment),
                          y + baseline - std::max(0.0, walk.firstAscent));

    // What the page shows of g, in g's units.
    QRectF shown = g.worldTransform().inverted().mapRect(
        QRectF(0.0, 0.0, double(device->width()), double(device->height())));
    if (g.hasClipping()) shown &= g.clipBoundingRect();
    if (shown.isEmpty()) return;
    const double from = shown.top() - topLeft.y();
    const double to = shown.bottom() - topLeft.y();
    if (walk.resumeTop > from) {
        walk.resumeAt = 0;
        walk.resumeTop = 0.0;
    }
    imvaro::ui::walkWrappedLines(text, font, width, wrap, align, device, walk.resumeAt,
                                 walk.resumeTop, [&](const imvaro::ui::WrappedLine& line) {
                                     if (line.top > to) return false;
                                     if (line.top + line.height < from) {
                                         walk.resumeAt = line.start;
                                         walk.resumeTop = line.top;
                                         return true;
                                     }
                                     line.draw(g, topLeft);
                                     return true;
                                 });
}

void DataViewInternals::DrawStringMultiline(QPainter& g, const QString& text, i64 x, i64 y,
                                            i64 width, i64 height, i64 alignment,
                                            i64 verticalAlignment, const QString& fontName,
                                            bool bold, bool italic, double textSize,
                                            ColorValue textColor, bool printing,
                                            bool opaqueBackground, i64 wrapMode, i64 cellPadding) {
    assertMainThread("DataViewInternals::DrawStringMultiline");
    const QPaintDevice* device = g.device();
    if (!device) return;
    const std::optional<QString> checked = stringToNSString(text);
    if (!checked) return;

    const double spacing = WrapRules::characterSpacing(g.font());
    const int noSubpixel = g.font().styleStrategy() & QFont::NoSubpixelAntialias;
    const WrappedFont key{fontName,
                          bold,
                          italic,
                          textSize,
                          spacing,
                          double(device->logicalDpiY()),
                          mBackingScale * mZoom,
                          noSubpixel,
                          imvaro::ui::systemFont()};
    if (!(key == mWrappedFontKey)) {
        QFont made = TextFontFor(device, fontName, bold, italic, textSize);
        made.setStyleStrategy(QFont::StyleStrategy(made.styleStrategy() | noSubpixel));
        if (spacing != 0.0)
            made.setLetterSpacing(QFont::AbsoluteSpacing,
                                  WrapRules::kernForSpacing(spacing, textSize));
        mWrappedFont = made;
        mWrappedFontKey = key;
    }
    const QFont font = mWrappedFont;
    const QFontMetricsF metrics(font, device);
    const QColor color = imvaro::toQColor(textColor);
    const WrapAt wrap = wrapMode == 1 ? WrapAt::WordOrAnywhere : WrapAt::Anywhere;
    const double bandW = double(width);
    const double bandH = double(height);

    if (printing) {
        // A page wraps at the width and cuts nothing; lines below the band
        // are drawn as far as the page (or a clip its caller set) goes. Font and colour stay on g
        // for what the page draws next.
        if (alignment < kLeft0 || alignment > kRight) return;
        g.setFont(font);
        g.setPen(color);
        if (checked->isEmpty()) return;
        printWrapped(g, *checked, font, metrics, double(x), double(y), bandW, bandH, wrapMode,
                     alignment, verticalAlignment, cellPadding);
        return;
    }

    // Only as much of a long text is laid out as the band shows: a window
    // from its start with lines to spare past the band, whose rest from the
    // last shown line is wider than the band (so its cut lies inside the
    // window). Those lines break, and the cut falls, as the whole text's do.
    const double surfaceH = TamrinCanvas::graphicsSize(g).height();
    std::optional<TextBlock> laid;
    WrapRules::Frame frame;
    int lines = 0;
    int fitting = 0;
    for (qsizetype n = kFirstWindow, next = n;; n = std::max(2 * n, next)) {
        const bool whole = n >= checked->size();
        laid.emplace(whole ? *checked : windowOf(*checked, n), font, bandW, wrap,
                     blockAlign(alignment), device);
        const QSizeF measured = laid->naturalSize();
        // Lines without width (breaks, spaces) in a window of a longer text
        // are lines drawn like any: the text further in has width.
        if (!whole && !(measured.height() > 0.0)) continue;
        if (whole && (!(measured.width() > 0.0) || !(measured.height() > 0.0))) {
            DrawStringTruncated(g, text, double(x), double(y), bandW, bandH, alignment,
                                verticalAlignment, fontName, bold, italic, textSize, textColor,
                                printing, opaqueBackground, cellPadding);
            return;
        }
        frame = WrapRules::wrappedFrame(double(y), bandH, metrics.capHeight(), measured.height(),
                                        verticalAlignment, cellPadding, surfaceH);
        lines = laid->lineCount();
        fitting = laid->linesWithin(frame.height);
        if (whole) break;
        const int last = std::max(1, fitting) - 1;
        if (fitting + kSettledLines <= lines &&
            imvaro::ui::widerThan(laid->textFrom(last), metrics, bandW + kWidthSlack))
            break;
        // Long lines (a run of spaces is one line of thousands): the next
        // window holds as many more as the band and the spare lines need.
        if (lines > 0 && measured.height() > 0.0) {
            const double lineHeight = measured.height() / double(lines);
            const double wanted = std::ceil(frame.height / lineHeight) + kSettledLines + 1;
            next = qsizetype(std::min(double(checked->size()), double(n) / lines * wanted));
        }
    }
    const TextBlock& block = *laid;
    const QPointF topLeft(double(x), frame.top);
    if (fitting >= lines) {
        block.drawLines(g, topLeft, 0, lines, color);
        return;
    }
    // Too long: the lines that fit, the last of them the rest of the text
    // cut at its end. A frame that holds no line draws nothing.
    if (fitting < 1) return;
    block.drawLines(g, topLeft, 0, fitting - 1, color);
    const QString rest = block.textFromCut(fitting - 1, bandW, metrics);
    if (rest.isEmpty()) return;
    // Left-aligned text needs no measuring of the cut.
    const bool leftAligned = alignment != kCentre && alignment != kRight;
    const double left = alignedLeft(double(x), bandW,
                                    leftAligned ? 0.0 : metrics.horizontalAdvance(rest), alignment);
    double baseline = 0.0;
    if (fitting == 1) {
        // Its capitals centred in the band, wherever the frame lies, as the
        // one-line drawing centres a line.
        baseline = double(y) + (bandH + metrics.capHeight()) / 2.0;
    } else {
        baseline = frame.top + block.lineTop(fitting - 1) + block.lineAscent(fitting - 1);
    }
    imvaro::ui::drawLine(g, rest, font, color, QPointF(left, baseline));
}

} // namespace TamrinDataView::Internal
