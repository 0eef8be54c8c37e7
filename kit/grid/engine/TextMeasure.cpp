// The wrapped text height and its one-line shortcut (TextMeasure.h), on Qt's
// text layout.
#include "kit/grid/engine/TextMeasure.h"

#include "platform/core/numeric.h"
#include "platform/ui/TextBlock.h"

#include <QFontMetricsF>
#include <algorithm>

namespace TamrinDataView::Internal {

namespace {
// How far short of the line a text's natural width must be to take the
// shortcut: the layout and the metrics round widths on their own.
constexpr double kFitSlack = 1.0;
constexpr char16_t kFirstPrintable = 0x20;
constexpr char16_t kLastPrintable = 0x7E;
// What kerning may add to the sum of the advances, per character, in ems:
// the pairs of Latin fonts take room away and add a few hundredths at most.
constexpr double kKerningPerCharacterEm = 0.05;
} // namespace

std::int64_t wrappedTextHeight(const QString& text, double width, const QFont& font) {
    // Walked a window at a time: a long text never lays out whole.
    double height = 0.0;
    imvaro::ui::walkWrappedLines(text, font, width, imvaro::ui::WrapAt::WordOrAnywhere,
                                 imvaro::ui::BlockAlign::Left, nullptr, 0, 0.0,
                                 [&height](const imvaro::ui::WrappedLine& line) {
                                     height += line.height;
                                     return true;
                                 });
    return imvaro::toInt64Saturating(height);
}

const OneLineTextHeights::FontLine& OneLineTextHeights::lineOf(const QFont& font) {
    if (const auto found = mFonts.constFind(font); found != mFonts.constEnd()) return *found;
    if (mFonts.size() >= kMaxFonts) mFonts.clear();
    FontLine line;
    // Measured as any one-line text is, so the figure is the layout's own.
    line.height = wrappedTextHeight(QStringLiteral("x"), 1.0e6, font);
    const QFontMetricsF metrics(font);
    for (char16_t ch = kFirstPrintable; ch <= kLastPrintable; ++ch) {
        line.held[ch] = metrics.inFont(QChar(ch));
        // The layout makes room for a glyph that reaches past its advance
        // (italics) at every break it weighs.
        if (line.held[ch]) {
            line.overhang = std::max(line.overhang, -metrics.rightBearing(QChar(ch)));
            line.advance[ch] = metrics.horizontalAdvance(QChar(ch));
        }
    }
    line.spaced = font.letterSpacing() != 0.0 || font.wordSpacing() != 0.0;
    // The line height stands in for the em: a little more, never less.
    line.kerning = kKerningPerCharacterEm * std::max(metrics.height(), metrics.ascent());
    return *mFonts.insert(font, line);
}

std::optional<std::int64_t> OneLineTextHeights::oneLine(const QString& text, double width,
                                                        const QFont& font) {
    const FontLine& line = lineOf(font);
    double sum = 0.0;
    for (const QChar ch : text) {
        const char16_t code = ch.unicode();
        if (code < kFirstPrintable || code > kLastPrintable || !line.held[code]) return {};
        sum += line.advance[code];
    }
    if (text.isEmpty()) return line.height;
    const double room = std::max(1.0, width) - line.overhang - kFitSlack;
    if (!line.spaced && sum + line.kerning * double(text.size()) <= room) return line.height;
    // Not shaped past the widest line: the metrics' width wraps around.
    if (sum > imvaro::ui::kMaxLineWidth) return {};
    // In doubt: the shaped width decides.
    if (QFontMetricsF(font).horizontalAdvance(text) > room) return {};
    return line.height;
}

std::int64_t OneLineTextHeights::height(const QString& text, double width, const QFont& font) {
    if (const std::optional<std::int64_t> one = oneLine(text, width, font)) return *one;
    return wrappedTextHeight(text, width, font);
}

} // namespace TamrinDataView::Internal
