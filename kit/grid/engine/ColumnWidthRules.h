// Column width expressions as pure rules: reading a width, minimum or
// maximum expression, laying a list of columns out in an available width
// (fixed, percent and star forms), fitting the widths to the resizing mode
// (shrinking, overflow, underflow), whole-point widths and device-pixel left
// edges, the expressions a dragged heading edge leaves, and the text form of
// the ColumnWidths property. No engine, no widget: the engine's
// Calculate_ColumnWidths, Calculate_ColumnWidthsDrag and iColumnWidths call
// these.
//
// Index
//   reading expressions       numberValue, parseWidthExpression, minimumWidth, maximumWidth
//   the layout                resolveColumnWidths, wholePointWidths, scrollingLayerWidth,
//                             scaleColumns, widthsForTotal
//   fitting (reduction)       reduceColumnWidths, takeRoundRobin
//   a dragged edge            dragColumnEdge, formatDecimal, formatPercent
//   the ColumnWidths text     splitColumnWidthsText, loweredMinimum, insertion order
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <vector>

namespace TamrinDataView::Internal::ColumnWidthRules {

// No resolved width or minimum goes beyond this many points: it keeps
// "1e999" and friends from turning into infinite layers. The same figure
// stands for "no maximum".
inline constexpr double kMaxColumnWidth = 10000000.0;

// The number a text starts with, 0 when it does not start with one:
// "2*" gives 2, "40%" gives 40, "*" and "" give 0.
double numberValue(QStringView text);

enum class WidthKind { Star, Percent, Fixed };

struct WidthExpression {
    WidthKind kind = WidthKind::Star;
    // Star: the share (never negative); Percent: the percentage; Fixed: points.
    double value = 1.0;
    // Star: what the column adds to the share total. A text that starts
    // with "*" and goes on adds 0 there but still takes one share.
    double counted = 1.0;
};

// "" and "*" are one share; any other text with a "*" is a star column whose
// share is the number before its last character (a text that starts with
// "*" takes one share but counts none in the total); a text with "%" (and
// no "*") is that percentage of the available width; anything else is a
// width in points.
WidthExpression parseWidthExpression(QStringView expression);

// A minimum-width expression against the available width (already whole):
// a "%" text is that percentage of it, anything else points; never below 0.
double minimumWidth(QStringView minExpression, double availableWhole);

// A maximum-width expression: empty is no maximum (kMaxColumnWidth), a "%"
// text that percentage of the available width, anything else points.
double maximumWidth(QStringView maxExpression, double availableWhole);

struct ColumnInput {
    QString widthExpression;
    QString minWidthExpression;
    bool hidden = false;
};

struct ResolvedColumns {
    std::vector<double> widths;   // points, one per column; hidden columns 0
    std::vector<double> minimums; // points, one per column; hidden columns 0
};

// Lays the columns out in the available width: hidden columns get 0, fixed
// and percent columns their width (percent rounded), never below their
// minimum; star columns share what the others leave, each share rounded to
// whole points on its own and raised to its minimum, the last ones a point
// narrower where the rounded shares would exceed the rounded remainder.
// Shares that add up to nothing count one each. Every width stays within 0
// and kMaxColumnWidth.
ResolvedColumns resolveColumnWidths(const std::vector<ColumnInput>& columns, double available);

// The whole-point width of each column: its width truncated toward zero.
std::vector<std::int64_t> wholePointWidths(const std::vector<double>& widths);

// The width of the scrolling layer for these widths: the larger of the
// floored sum of the widths and the available width over the zoom, never
// below 0. A zoom that is not above 0 counts as 1.
double scrollingLayerWidth(const std::vector<double>& widths, double available, double zoom);

struct ScaledLayout {
    std::vector<double> widths; // device pixels, one per column
    std::vector<double> lefts;  // device pixels, one per column plus the right edge
};
// Each whole-point width times the scale, and the running left edges.
ScaledLayout scaleColumns(const std::vector<std::int64_t>& widths, double scale);

// Widths from width expressions alone in a total width, on whole points:
// percent columns (the percentage rounded) at least 15, fixed ones at least
// 0, star columns (at least one share each) sharing what is left but at
// least 15 together; no minimum, no hiding. Truncated, not rounded.
std::vector<std::int64_t> widthsForTotal(const std::vector<QString>& expressions,
                                         std::int64_t total);

// ---- fitting the widths to the available width ---------------------------------

// How many points each column gives (or takes) when points go round the
// columns one at a time, left to right, sweep after sweep, until total
// points have gone: column i never more than capacity[i] (no capacity, no
// points). When the capacities add up to less, each gives all of its own.
// Worked out in one go, not sweep by sweep, so a deficit of millions of
// points costs no more than one of three.
std::vector<std::int64_t> takeRoundRobin(const std::vector<std::int64_t>& capacity,
                                         std::int64_t total);

struct ReductionColumn {
    bool autoResizable = true; // the mode may shrink it down to its minimum
    bool hidden = false;       // the one-point passes leave it alone
};

struct ReductionSettings {
    // 1: a point at a time from each automatically resizable column in turn;
    // 2: as much as possible from the left; 3: the same from the right; any
    // other value: columns that are too wide stay so, and nothing else runs.
    std::int64_t mode = 0;
    bool allowsOverflow = false;  // false: then a point at a time off every visible column
    bool allowsUnderflow = false; // false: then a point at a time onto every visible column
    bool columnDrag = false;      // a heading edge is being dragged: no underflow pass
};

// Fits the layout's widths (points, hidden columns 0) to the available
// width in place. Totals count whole points column by column (each column's
// fraction dropped). minimumOf(i) answers column i's minimum and is asked
// only while the mode shrinks. The overflow pass takes a column down to 0
// at most, never below; an available width that is not finite changes
// nothing.
void reduceColumnWidths(std::vector<double>& widths, const std::vector<ReductionColumn>& columns,
                        double available, const ReductionSettings& settings,
                        const std::function<double(std::size_t)>& minimumOf);

// ---- a dragged heading edge -----------------------------------------------------

struct EdgeDrag {
    std::vector<QString> expressions; // every column's width expression, display order
    std::vector<bool> hidden;         // one per column
    std::vector<std::int64_t> widths; // the layout's whole-point widths, one per column
    std::int64_t column = 0;          // whose right edge moves
    std::int64_t x = 0;               // the pointer, points from the first column's left edge
    double minimum = 0.0;             // the column's minimum and maximum, points
    double maximum = kMaxColumnWidth;
    double nextMinimum = 0.0; // the same for the next visible column
    double nextMaximum = kMaxColumnWidth;
    std::int64_t userMode = 0; // 0: the next column gives; 1: stars become points
    double percentBase = 0.0;  // the width percentages are of (the layout's)
};

struct EdgeDragResult {
    std::vector<QString> expressions; // every column's expression after the step
    std::int64_t next = -1;           // the next visible column; -1: the last-column case
};

// The expressions after a drag step, each in its own kind: a point column
// gets its new width in points, a percent column its share of percentBase
// as "##.00%", and star columns (when the column or the next one is one)
// their widths over the narrowest visible star's as "#.00*" in mode 0, or
// their widths in points in mode 1. The boundary keeps to the column's
// limits and, in mode 0, the next column's, which takes up the change. The
// last visible column is resized in points, whatever its kind. Star
// columns whose narrowest is 0 wide are left as they were (no ratio to a
// zero width). Empty expressions of visible columns become "*".
EdgeDragResult dragColumnEdge(const EdgeDrag& drag);

// A number with at least two and at most twelve decimals, "." always, no
// grouping, a leading 0 before the point ("0.50", "1.666666666667").
QString formatDecimal(double value);
// A fraction as a percentage in that form followed by "%": 0.3 gives "30.00%".
QString formatPercent(double fraction);

// ---- the ColumnWidths text ----------------------------------------------------

// The parts of a ColumnWidths text: spaces removed, split at ",", empty
// parts as "*". A text that is empty once its spaces are gone has no parts.
QStringList splitColumnWidthsText(const QString& text);

// The minimum expression a column keeps when it is given the width part:
// a positive minimum whose number is above the part's number becomes the
// part itself ("50" under "30" becomes "30", under "*" becomes "*").
QString loweredMinimum(const QString& minExpression, const QString& part);

// Puts texts listed in insertion order (entry k for the column whose Index
// is k) into display order through the column map (entry k: the display
// position of the column whose Index is k), and back. An entry outside the
// map's range keeps its place.
QStringList insertionToDisplayOrder(const QStringList& texts,
                                    const std::vector<std::int64_t>& columnMap);
QStringList displayToInsertionOrder(const QStringList& texts,
                                    const std::vector<std::int64_t>& columnMap);

} // namespace TamrinDataView::Internal::ColumnWidthRules
