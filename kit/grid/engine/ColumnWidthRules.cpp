// The column width rules: expressions, the star/percent/fixed layout, whole
// points and scaled left edges, and the ColumnWidths text. The engine's use
// of them (reading the columns, writing the results back) is in
// DataViewInternals_columnwidths.cpp.
#include "kit/grid/engine/ColumnWidthRules.h"

#include "kit/grid/model/Saturating.h"
#include "platform/core/numeric.h"
#include "platform/core/parse.h"

#include <algorithm>
#include <cmath>

namespace TamrinDataView::Internal::ColumnWidthRules {

namespace {

// NaN and anything below 0 become 0; nothing grows past the cap.
double clampWidth(double w) {
    if (!(w >= 0.0)) return 0.0;
    return std::min(w, kMaxColumnWidth);
}

QStringView withoutLastCharacter(QStringView text) {
    return text.isEmpty() ? text : text.first(text.size() - 1);
}

} // namespace

double numberValue(QStringView text) {
    return imvaro::parseLeadingNumber(text);
}

WidthExpression parseWidthExpression(QStringView e) {
    if (e.isEmpty() || e == u"*") return {WidthKind::Star, 1.0};
    const qsizetype star = e.indexOf(u'*');
    if (star >= 0) {
        // "*x" has nothing before its star and takes one share; "-2*" takes none.
        if (star == 0) return {WidthKind::Star, 1.0};
        return {WidthKind::Star, std::max(0.0, numberValue(withoutLastCharacter(e)))};
    }
    if (e.contains(u'%')) return {WidthKind::Percent, numberValue(withoutLastCharacter(e))};
    return {WidthKind::Fixed, numberValue(e)};
}

double minimumWidth(QStringView e, double availableWhole) {
    if (e.contains(u'%'))
        return clampWidth(numberValue(withoutLastCharacter(e)) / 100.0 * availableWhole);
    return clampWidth(numberValue(e));
}

ResolvedColumns resolveColumnWidths(const std::vector<ColumnInput>& columns, double available) {
    const std::size_t n = columns.size();
    ResolvedColumns out;
    out.widths.assign(n, 0.0);
    out.minimums.assign(n, 0.0);
    const double availableWhole = std::trunc(available);

    std::vector<std::size_t> stars;
    std::vector<double> shares(n, 0.0);
    double shareTotal = 0.0;
    double used = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const ColumnInput& c = columns[i];
        if (c.hidden) continue;
        const double m = minimumWidth(c.minWidthExpression, availableWhole);
        out.minimums[i] = m;
        const WidthExpression e = parseWidthExpression(c.widthExpression);
        switch (e.kind) {
        case WidthKind::Star:
            stars.push_back(i);
            shares[i] = e.value;
            shareTotal += e.value;
            break;
        case WidthKind::Percent:
            out.widths[i] = clampWidth(std::max(m, std::round(e.value / 100.0 * available)));
            break;
        case WidthKind::Fixed:
            // A point width keeps its fraction; only the whole-point step drops it.
            out.widths[i] = clampWidth(std::max(m, e.value));
            break;
        }
        used += out.widths[i];
    }

    // Star columns only, so nothing divides by a total of 0 shares.
    if (!stars.empty() && !(shareTotal > 0.0)) {
        for (std::size_t i : stars)
            shares[i] = 1.0;
        shareTotal = double(stars.size());
    }
    // Each star column takes the step of the rounded running total, so the
    // star columns together fill exactly the rounded remainder instead of
    // overshooting it by a point when several shares round up.
    const double remaining = available - used;
    double runningExact = 0.0;
    double roundedBefore = 0.0;
    for (std::size_t i : stars) {
        runningExact += remaining * shares[i] / shareTotal;
        const double roundedNow = std::round(runningExact);
        const double share = roundedNow - roundedBefore;
        roundedBefore = roundedNow;
        out.widths[i] = clampWidth(std::round(std::max(out.minimums[i], share)));
    }
    return out;
}

std::vector<std::int64_t> wholePointWidths(const std::vector<double>& widths) {
    std::vector<std::int64_t> out;
    out.reserve(widths.size());
    for (double w : widths)
        out.push_back(imvaro::toInt64Saturating(w));
    return out;
}

double scrollingLayerWidth(const std::vector<double>& widths, double available, double zoom) {
    double sum = 0.0;
    for (double w : widths)
        sum += w;
    const double z = zoom > 0.0 ? zoom : 1.0;
    return std::max({0.0, std::floor(sum), available / z});
}

ScaledLayout scaleColumns(const std::vector<std::int64_t>& widths, double scale) {
    ScaledLayout out;
    out.widths.reserve(widths.size());
    out.lefts.reserve(widths.size() + 1);
    double x = 0.0;
    for (std::int64_t w : widths) {
        const double scaled = double(w) * scale;
        out.widths.push_back(scaled);
        out.lefts.push_back(x);
        x += scaled;
    }
    out.lefts.push_back(x);
    return out;
}

std::vector<std::int64_t> widthsForTotal(const std::vector<QString>& expressions,
                                         std::int64_t total) {
    constexpr std::int64_t kFloor = 15; // points: no percent column, nor the stars together, less
    const std::size_t n = expressions.size();
    std::vector<std::int64_t> widths(n, 0);
    std::vector<double> shares(n, 0.0);
    double shareTotal = 0.0;
    std::int64_t used = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const QString& e = expressions[k];
        if (e.isEmpty() || e.contains(u'*')) {
            shares[k] = e.isEmpty() ? 1.0 : std::max(1.0, numberValue(withoutLastCharacter(e)));
            shareTotal += shares[k];
            continue;
        }
        if (e.contains(u'%')) {
            const double percent = std::round(numberValue(e));
            widths[k] = std::max(
                kFloor, imvaro::toInt64Saturating(clampWidth(double(total) * percent / 100.0)));
        } else {
            widths[k] = imvaro::toInt64Saturating(clampWidth(numberValue(e)));
        }
        used += widths[k];
    }
    const std::int64_t remaining = std::max(kFloor, saturatingAdd(total, -used));
    for (std::size_t k = 0; k < n; ++k)
        if (shares[k] > 0.0)
            widths[k] = imvaro::toInt64Saturating(double(remaining) * shares[k] / shareTotal);
    return widths;
}

QStringList splitColumnWidthsText(const QString& text) {
    QString compact = text;
    compact.remove(u' ');
    if (compact.isEmpty()) return {};
    QStringList parts = compact.split(u',');
    for (QString& part : parts)
        if (part.isEmpty()) part = QStringLiteral("*");
    return parts;
}

QString loweredMinimum(const QString& minExpression, const QString& part) {
    const double m = numberValue(minExpression);
    if (m > 0.0 && m > numberValue(part)) return part;
    return minExpression;
}

QStringList insertionToDisplayOrder(const QStringList& texts,
                                    const std::vector<std::int64_t>& columnMap) {
    QStringList out = texts;
    for (qsizetype k = 0; k < texts.size() && std::size_t(k) < columnMap.size(); ++k) {
        const std::int64_t position = columnMap[std::size_t(k)];
        if (position >= 0 && position < texts.size()) out[qsizetype(position)] = texts[k];
    }
    return out;
}

QStringList displayToInsertionOrder(const QStringList& texts,
                                    const std::vector<std::int64_t>& columnMap) {
    QStringList out = texts;
    for (qsizetype k = 0; k < texts.size() && std::size_t(k) < columnMap.size(); ++k) {
        const std::int64_t position = columnMap[std::size_t(k)];
        if (position >= 0 && position < texts.size()) out[k] = texts[qsizetype(position)];
    }
    return out;
}

} // namespace TamrinDataView::Internal::ColumnWidthRules
