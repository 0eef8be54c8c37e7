// Plain text wrapped over lines at a width: one QTextLayout pass, its
// measured size, which lines fit a height, and drawing some or all of them.
// Measuring and drawing use the same layout, so a height measured here is
// the height drawn. No rich text; where a block goes in a control is the
// control's business (the grid's is kit/grid/render/WrapRules.h).
#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QTextLayout>
#include <atomic>
#include <functional>
#include <memory>

class QPaintDevice;
class QPainter;

namespace imvaro::ui {

// Where lines may break: between words, or anywhere inside a word too long
// for the line; or anywhere at all.
enum class WrapAt { WordOrAnywhere, Anywhere };
enum class BlockAlign { Left, Centre, Right };

// One line of a wrapped text as walkWrappedLines hands it over: its units
// [start, end) in the text, its top below the text's top, height and
// baseline below its top, and the laid-out line to draw (invalid for an
// empty line between breaks, which draws nothing and is not laid out).
struct WrappedLine {
    qsizetype start = 0;
    qsizetype end = 0;
    double top = 0.0;
    double height = 0.0;
    double ascent = 0.0;
    QTextLine line;
    // Draws the line with the text's top-left at topLeft.
    void draw(QPainter& painter, const QPointF& topLeft) const;
};

// Hands over the lines of text wrapped at width, as one layout of the whole
// text breaks them, from the line that starts at unit from (top fromTop) on,
// until each answers false or the text ends. The text is laid out a window
// at a time from a line's start, each window's last few lines laid out
// again with the next (a break depends only on the text near it), so memory
// stays that of a window and lines far down cost only the walk to them; a
// run of breaks is counted, not laid out. A width below 1 lays out at 1,
// one above kMaxLineWidth at that (the layout's units overflow past 2^25).
constexpr double kMaxLineWidth = 16777216.0;
void walkWrappedLines(const QString& text, const QFont& font, double width, WrapAt wrap,
                      BlockAlign align, const QPaintDevice* device, qsizetype from, double fromTop,
                      const std::function<bool(const WrappedLine&)>& each);

// The UTF-16 units laid out so far by TextBlock and walkWrappedLines, all
// threads together: what a drawing or measurement cost, for tests.
std::uint64_t unitsLaidOut();

class TextBlock {
public:
    // Line and paragraph breaks in text start new lines. A width below 1
    // lays out at 1. device: the metrics' device (null: the screen's).
    TextBlock(const QString& text, const QFont& font, double width, WrapAt wrap, BlockAlign align,
              const QPaintDevice* device);

    int lineCount() const;
    // The widest line's natural width and the lines' summed height; 0 by 0
    // for an empty text.
    QSizeF naturalSize() const { return mNatural; }
    // How many lines from the first lie wholly within height.
    int linesWithin(double height) const;
    // Line i's top (0 for the first), height, baseline below its top, and
    // its left edge inside the width (the alignment's offset).
    double lineTop(int i) const;
    double lineHeight(int i) const;
    double lineAscent(int i) const;
    double lineLeft(int i) const;
    // The text from the start of line i to the end, breaks turned to spaces.
    QString textFrom(int i) const;
    // That text on one line, cut at its end with "…" to fit width in the
    // metrics' font (the block's): the cut of truncateLine, found from this
    // layout's line i with a measurement or two instead of a search.
    QString textFromCut(int i, double width, const QFontMetricsF& metrics) const;
    // Draws lines first to first + count - 1 with the block's top-left at
    // topLeft, in colour; the painter's pen is put back.
    void drawLines(QPainter& painter, const QPointF& topLeft, int first, int count,
                   const QColor& color) const;

private:
    QString mText;
    std::unique_ptr<QTextLayout> mLayout;
    QSizeF mNatural;
    int mDpi = 0; // the metrics device's, 0 for the screen's
};

} // namespace imvaro::ui
