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
        // are drawn too. Font and colour stay on g for what the page draws next.
        if (alignment < kLeft0 || alignment > kRight) return;
        g.setFont(font);
        g.setPen(color);
        const TextBlock block(*checked, font, bandW, wrap, blockAlign(alignment), device);
        if (block.lineCount() < 1 || block.naturalSize().isEmpty()) return;
        const double baseline = WrapRules::printFirstBaseline(
            metrics.ascent(), bandH, block.naturalSize().height(), verticalAlignment, cellPadding);
        const QPointF topLeft(double(x), double(y) + baseline - block.lineAscent(0));
        block.drawLines(g, topLeft, 0, block.lineCount(), color);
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
    for (qsizetype n = kFirstWindow;; n *= 2) {
        const bool whole = n >= checked->size();
        laid.emplace(whole ? *checked : windowOf(*checked, n), font, bandW, wrap,
                     blockAlign(alignment), device);
        const QSizeF measured = laid->naturalSize();
        if (!(measured.width() > 0.0) || !(measured.height() > 0.0)) {
            if (!whole) continue; // characters that draw nothing: further in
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
            metrics.horizontalAdvance(laid->textFrom(last)) > bandW + kWidthSlack)
            break;
    }
    const TextBlock& block = *laid;
    const QPointF topLeft(double(x), frame.top);
    if (fitting >= lines) {
        block.drawLines(g, topLeft, 0, lines, color);
        return;
    }
    // Too long: the lines that fit, the last of them the rest of the text
    // cut at its end. A band lower than a line still shows one, centred.
    const int shown = std::max(1, fitting);
    block.drawLines(g, topLeft, 0, shown - 1, color);
    const QString rest = block.textFromCut(shown - 1, bandW, metrics);
    if (rest.isEmpty()) return;
    // Left-aligned text needs no measuring of the cut.
    const bool leftAligned = alignment != kCentre && alignment != kRight;
    const double left = alignedLeft(double(x), bandW,
                                    leftAligned ? 0.0 : metrics.horizontalAdvance(rest), alignment);
    double baseline = 0.0;
    if (shown == 1) {
        // Its capitals centred in the band, wherever the frame lies, as the
        // one-line drawing centres a line.
        baseline = double(y) + (bandH + metrics.capHeight()) / 2.0;
    } else {
        baseline = frame.top + block.lineTop(shown - 1) + block.lineAscent(shown - 1);
    }
    imvaro::ui::drawLine(g, rest, font, color, QPointF(left, baseline));
}

} // namespace TamrinDataView::Internal
