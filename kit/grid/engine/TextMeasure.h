// The height of a text laid out over lines no wider than a width, pure: the
// measurement behind a cell's text height. The wrapped text drawing lays its
// lines out the same way (same font, same breaks), so a height measured here
// is the height drawn. The shortcut for texts that stay on one line is here too.
#pragma once

#include <QFont>
#include <QHash>
#include <QString>
#include <bitset>
#include <cstdint>
#include <optional>

namespace TamrinDataView::Internal {

// Lines break between words, inside a word only when it does not fit on a
// line of its own, and at every line feed (CR, LF, CR LF, U+2028, U+2029).
// The result is the sum of the lines' heights (ascent and descent, in the
// font's units) truncated toward zero; an empty text has one line. A width
// below 1 counts as 1. A long text is walked a window at a time
// (platform/ui/TextBlock.h), never laid out whole.
std::int64_t wrappedTextHeight(const QString& text, double width, const QFont& font);

// Answers wrappedTextHeight without a layout for the texts that certainly
// take one line: printable ASCII only, every character in the font itself
// (a fallback font may make a line taller), and a natural width, with the
// widest overhang of a glyph past its advance, a point short of the line.
// The natural width is the sum of the characters' own advances when that is
// short of the line by a margin that kerning cannot take up; only a text in
// doubt is shaped, and never one whose advances pass what the metrics can
// add up (their width wraps around past 2^25 units). Each font's one-line height and ASCII coverage
// are measured once and kept; the table is emptied when it reaches kMaxFonts and by clear() (when
// the fonts may have changed).
class OneLineTextHeights {
public:
    static constexpr qsizetype kMaxFonts = 64;

    // The height of text on one line, or nothing when it may need more
    // lines (or characters another font draws).
    std::optional<std::int64_t> oneLine(const QString& text, double width, const QFont& font);
    // The shortcut where it holds, else the full layout.
    std::int64_t height(const QString& text, double width, const QFont& font);
    void clear() { mFonts.clear(); }
    qsizetype fontCount() const { return mFonts.size(); }

private:
    struct FontLine {
        std::int64_t height = 0;
        // The most any held glyph reaches past its advance.
        double overhang = 0.0;
        // Each printable character's own advance.
        double advance[128] = {};
        // Letter or word spacing set: the advances alone do not add up.
        bool spaced = false;
        // What kerning may add per character.
        double kerning = 0.0;
        // Printable ASCII (0x20 to 0x7E) the font holds, by code.
        std::bitset<128> held;
    };
    const FontLine& lineOf(const QFont& font);
    QHash<QFont, FontLine> mFonts;
};

} // namespace TamrinDataView::Internal
