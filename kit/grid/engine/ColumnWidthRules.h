// Column width expressions as pure rules: reading a width or minimum-width
// expression, laying a list of columns out in an available width (fixed,
// percent and star forms), whole-point widths and device-pixel left edges,
// and the text form of the ColumnWidths property. No engine, no widget: the
// engine's Calculate_ColumnWidths and iColumnWidths call these. Maximum
// widths and the fitting to the resizing mode are not here.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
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
};

// "" and "*" are one share; any other text with a "*" is a star column whose
// share is the number before its last character (a text that starts with
// "*" counts one share); a text with "%" (and no "*") is that percentage of
// the available width; anything else is a width in points.
WidthExpression parseWidthExpression(QStringView expression);

// A minimum-width expression against the available width (already whole):
// a "%" text is that percentage of it, anything else points; never below 0.
double minimumWidth(QStringView minExpression, double availableWhole);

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
// minimum; star columns share what the others leave, in whole points that
// add up to the rounded remainder, each raised to its minimum. Shares that
// add up to nothing count one each. Every width stays within 0 and
// kMaxColumnWidth.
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
